// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The LiquidCrystal library as a sketch uses it: each recognised call becomes the pin events a
// real library would drive on the LCD bus, plus a text capture of what `print` writes.

#include <string_view>
#include <vector>

#include "mcu/sketch_interpreter.h"

namespace vw {

// `stripped` is the sketch after stripComments; `state.lcdPins` must be set. Appends pin events
// (also setting those pins in `state.digital`) and writes `state.lcdSoftLines`. Throws
// std::length_error when the events would pass kMaxPinEvents.
void emulateLiquidCrystal(std::string_view stripped, SketchState& state,
                          std::vector<PinEvent>& events);

}  // namespace vw
