// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key of the voltage overlay: the colour scale from 0 V to the supply, the grey of nets no
// solve reaches, and the exact voltage of the hole under the pointer.

#include <QFrame>
#include <optional>
#include <string>

class QLabel;

namespace vw::lab {

class VoltageLegend : public QFrame {
  Q_OBJECT

 public:
  explicit VoltageLegend(QWidget* parent = nullptr);
  // The scale's top, and the hovered hole with its voltage (none: its net is not reached).
  void showScale(double supply, bool powered);
  void showHover(const std::optional<std::string>& hole, std::optional<double> volts);
  QString hoverText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double supply_ = 0;
  bool powered_ = false;
  QLabel* top_ = nullptr;
  QLabel* hover_ = nullptr;
};

}  // namespace vw::lab
