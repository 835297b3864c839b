// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A number field that passes on exactly what the user types: the owner reads the text with
// the rules of its readout (readout_format.h). Only the step arrows keep to the range.

#include <QAbstractSpinBox>

namespace vw::lab {

class NumberField : public QAbstractSpinBox {
  Q_OBJECT

 public:
  NumberField(double minimum, double maximum, double step, QWidget* parent = nullptr);
  // Shows the value unless the user is typing or the text already means it.
  void showNumber(double value);
  QString text() const;
  void stepBy(int steps) override;

 signals:
  void edited(const QString& text);

 protected:
  StepEnabled stepEnabled() const override;
  QValidator::State validate(QString& input, int& pos) const override;

 private:
  double minimum_;
  double maximum_;
  double step_;
};

}  // namespace vw::lab
