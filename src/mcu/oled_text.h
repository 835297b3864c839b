// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The OLED as a text buffer of 8 rows by 21 columns (6x8 pixel character cells), filled by
// Adafruit_SSD1306-style and U8g2-style calls on objects named display, u8g2 or oled.

#include <string_view>

#include "mcu/sketch_interpreter.h"

namespace vw {

// `stripped` is the sketch after stripComments. Sets `state.oledActive` and `state.oledLines`
// when the sketch uses an OLED; leaves them absent otherwise.
void emulateOledText(std::string_view stripped, SketchState& state);

}  // namespace vw
