// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A number field bound to a value of a store. It passes on exactly what the user types (the
// owner decides what a text means) and shows every change of the value that did not come from
// its own typing. Only the step arrows keep to the range.

#include <QAbstractSpinBox>
#include <functional>
#include <memory>
#include <optional>

#include "widgets/bound_field.h"

namespace vw::app {

class NumberField : public QAbstractSpinBox {
  Q_OBJECT

 public:
  using Read = std::function<std::optional<double>()>;  // the store's value; none without one
  using Store = std::function<void(const QString& text)>;

  NumberField(double minimum, double maximum, double step, QWidget* parent = nullptr);
  // Binds the field: `read` gives the store's value, `store` hands typed text to the store.
  void bind(Read read, Store store);
  // After every change of the store.
  void refresh();
  QString text() const;
  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;
  QValidator::State validate(QString& input, int& pos) const override;

 private:
  void typed();

  double minimum_;
  double maximum_;
  double step_;
  Store store_;
  std::unique_ptr<BoundField<double>> binding_;
};

}  // namespace vw::app
