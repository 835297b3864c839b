// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/number_field.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "model/number_text.h"

namespace vw::app {

// The range and step govern only the arrows in stepBy; typed text is never clamped or rejected.
// Keyboard tracking reports every keystroke, and textEdited fires only for user edits, not for
// setText, so the binding's own display in refresh never loops back into the store.
NumberField::NumberField(double minimum, double maximum, double step, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum), step_(step) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setKeyboardTracking(true);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  connect(lineEdit(), &QLineEdit::textEdited, this, &NumberField::typed);
}

void NumberField::bind(Read read, Store store) {
  store_ = std::move(store);
  binding_ = std::make_unique<BoundField<double>>(std::move(read), [this](double value) {
    lineEdit()->setText(QString::fromStdString(numberText(value)));
  });
  binding_->refresh();
}

void NumberField::refresh() {
  if (binding_) binding_->refresh();
}

void NumberField::typed() {
  // Does nothing until bind has run; the store then gets the raw line-edit text, empty or
  // unparseable text included.
  if (binding_) binding_->typed([this] { store_(text()); });
}

QString NumberField::text() const { return lineEdit()->text(); }

QAbstractSpinBox::StepEnabled NumberField::stepEnabled() const {
  return StepUpEnabled | StepDownEnabled;
}

// Any text is let through: an empty or invalid entry has its own meaning for the owner.
QValidator::State NumberField::validate(QString&, int&) const { return QValidator::Acceptable; }

// An empty or unreadable entry steps from the minimum. With range 0…1 and step 0.1, the text "0.3"
// and one step up give 0.4 after clamping and rounding to six decimals. setText does not emit
// textEdited, so typed() is called directly to store the stepped text.
void NumberField::stepBy(int steps) {
  const double now = parseNumberText(text().toStdString()).value_or(minimum_);
  double next = std::clamp(now + steps * step_, minimum_, maximum_);
  next = std::round(next * 1e6) / 1e6;  // keeps 0.1 steps free of binary noise
  lineEdit()->setText(QString::fromStdString(numberText(next)));
  typed();
}

}  // namespace vw::app
