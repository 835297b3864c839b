// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/number_field.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "lab/readout_format.h"
#include "model/number_text.h"
#include "schematic/schematic_layout.h"

namespace vw::lab {

// Keyboard tracking is on, and edits reach the owner through edited as the user types.
NumberField::NumberField(double minimum, double maximum, double step, QWidget* parent)
    : QAbstractSpinBox(parent), minimum_(minimum), maximum_(maximum), step_(step) {
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setKeyboardTracking(true);
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  // textEdited fires only for the user's own typing, not for setText, so showNumber does not echo
  // back as an edit.
  connect(lineEdit(), &QLineEdit::textEdited, this, &NumberField::edited);
}

QString NumberField::text() const { return lineEdit()->text(); }

void NumberField::showNumber(double value) {
  // Skipped while focused, so typing is not overwritten. Also skipped when the text already parses
  // to the value, so "1.50" stays as typed. Text that does not parse gives no value, so it is
  // replaced.
  if (hasFocus() || parseNumberField(text().toStdString()) == value) return;
  lineEdit()->setText(QString::fromStdString(numberText(value)));
}

// Both arrows stay enabled even at the limits; stepBy clamps instead.
QAbstractSpinBox::StepEnabled NumberField::stepEnabled() const {
  return StepUpEnabled | StepDownEnabled;
}

// Any text is let through: an empty or invalid entry has its own meaning for the owner.
QValidator::State NumberField::validate(QString&, int&) const { return QValidator::Acceptable; }

// Steps from the parsed text, or from the minimum when it does not parse. The result is clamped to
// the range: with range 0 to 5 and step 0.1, text "4.95" stepped up gives 5.05, which becomes 5.
void NumberField::stepBy(int steps) {
  const double now = parseNumberField(text().toStdString()).value_or(minimum_);
  double next = std::clamp(now + steps * step_, minimum_, maximum_);
  next = std::round(next * 1e6) / 1e6;  // keeps 0.1 steps free of binary noise
  lineEdit()->setText(QString::fromStdString(numberText(next)));
  // setText raises no textEdited, so the edit is reported here.
  emit edited(text());
}

}  // namespace vw::lab
