// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in font of the graphics library: printable ASCII in cells of 6x8 pixels (5x7 glyph
// and a one-pixel gap right and below).
#include <avr/pgmspace.h>
#include <stdint.h>

extern const uint8_t kGlyphs5x7[95][7] PROGMEM;
