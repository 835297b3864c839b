// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A slider bound to a number of a store, on a linear or a logarithmic scale, with the value
// printed beside it. Dragging stores every position at once (so a running circuit follows
// it) as one run of edits that ends when the slider is let go; every change that did not
// come from the slider moves it.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "widgets/bound_field.h"

class QLabel;
class QSlider;

namespace vw::app {

class SliderField : public QWidget {
  Q_OBJECT

 public:
  enum class Scale { Linear, Logarithmic };
  using Read = std::function<std::optional<double>()>;
  using Store = std::function<void(double value)>;
  using Text = std::function<QString(double value)>;

  SliderField(double minimum, double maximum, Scale scale, QWidget* parent = nullptr);
  void bind(Read read, Store store, Text text);
  // After every change of the store.
  void refresh();
  double value() const;
  // The value a slider position stands for, and back (positions 0 … kSteps).
  double valueAt(int position) const;
  int positionOf(double value) const;
  QSlider* slider() const { return slider_; }

  static constexpr int kSteps = 1000;

 signals:
  void released();

 private:
  void show(double value);

  double minimum_;
  double maximum_;
  Scale scale_;
  QSlider* slider_;
  QLabel* text_;
  Store store_;
  Text format_;
  std::unique_ptr<BoundField<double>> binding_;
};

}  // namespace vw::app
