// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/slider_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace vw::app {

SliderField::SliderField(double minimum, double maximum, Scale scale, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), scale_(scale) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  slider_ = new QSlider(Qt::Horizontal, this);
  // Positions are whole numbers 0 … kSteps, and a page step moves kSteps / 20 = 50 positions, a
  // twentieth of the track.
  slider_->setRange(0, kSteps);
  slider_->setPageStep(kSteps / 20);
  slider_->setFocusPolicy(Qt::StrongFocus);
  row->addWidget(slider_, 1);
  text_ = new QLabel(this);
  text_->setMinimumWidth(72);
  text_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(text_);
  // Drags, keys and clicks all arrive here; show() blocks the slider's signals, so moves made by
  // refresh never store back.
  connect(slider_, &QSlider::valueChanged, this, [this](int position) {
    const double v = valueAt(position);
    text_->setText(format_ ? format_(v) : QString::number(v));
    if (binding_ && store_) binding_->typed([&] { store_(v); });
  });
  connect(slider_, &QSlider::sliderReleased, this, &SliderField::released);
}

void SliderField::bind(Read read, Store store, Text text) {
  store_ = std::move(store);
  format_ = std::move(text);
  binding_ = std::make_unique<BoundField<double>>(std::move(read),
                                                  [this](const double& v) { show(v); });
  refresh();
}

void SliderField::refresh() {
  if (binding_) binding_->refresh();
}

double SliderField::value() const { return valueAt(slider_->value()); }

double SliderField::valueAt(int position) const {
  const double f = std::clamp(position, 0, kSteps) / double(kSteps);
  if (scale_ == Scale::Logarithmic)
    return std::exp(std::log(minimum_) + f * (std::log(maximum_) - std::log(minimum_)));
  return minimum_ + f * (maximum_ - minimum_);
}

// Out-of-range values pin to an end. Logarithmic 1…1000: value 10 gives f = 1/3, rounded to
// position 333.
int SliderField::positionOf(double value) const {
  const double v = std::clamp(value, minimum_, maximum_);
  const double f = scale_ == Scale::Logarithmic
                       ? (std::log(v) - std::log(minimum_)) / (std::log(maximum_) - std::log(minimum_))
                       : (v - minimum_) / (maximum_ - minimum_);
  return static_cast<int>(std::lround(f * kSteps));
}

// The label prints the exact value, not the one its rounded position stands for.
void SliderField::show(double value) {
  const QSignalBlocker block(slider_);
  slider_->setValue(positionOf(value));
  text_->setText(format_ ? format_(value) : QString::number(value));
}

}  // namespace vw::app
