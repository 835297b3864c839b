// SPDX-License-Identifier: GPL-3.0-or-later
#include "U8g2lib.h"

// The one byte in each font array is the enlargement that setFont copies into scale. Every name
// draws the same built-in 5x7 glyphs, at one, two or three times their size.
const uint8_t u8g2_font_5x7_tr[] = {1};
const uint8_t u8g2_font_6x10_tf[] = {1};
const uint8_t u8g2_font_6x10_tr[] = {1};
const uint8_t u8g2_font_6x12_tr[] = {1};
const uint8_t u8g2_font_t0_11_tr[] = {1};
const uint8_t u8g2_font_profont12_tr[] = {1};
const uint8_t u8g2_font_helvR08_tr[] = {1};
const uint8_t u8g2_font_helvB08_tr[] = {1};
const uint8_t u8g2_font_ncenB08_tr[] = {1};
const uint8_t u8g2_font_ncenB10_tr[] = {1};
const uint8_t u8g2_font_ncenB12_tr[] = {2};
const uint8_t u8g2_font_ncenB14_tr[] = {2};
const uint8_t u8g2_font_helvB12_tr[] = {2};
const uint8_t u8g2_font_helvB14_tr[] = {2};
const uint8_t u8g2_font_logisoso16_tr[] = {2};
const uint8_t u8g2_font_logisoso24_tr[] = {3};

// The rotation value 0..3 (U8G2_R0..R3) goes straight to the driver's setRotation. The -1 tells
// the driver there is no reset pin.
U8G2::U8G2(uint8_t rotation) : oled(128, 64, &Wire, -1) { oled.setRotation(rotation); }

bool U8G2::begin() {
  // Fails when the SSD1306 driver cannot start at i2cAddress, so setI2CAddress must be called
  // before begin.
  if (!oled.begin(SSD1306_SWITCHCAPVCC, i2cAddress)) return false;
  clearDisplay();
  return true;
}

void U8G2::clearDisplay() {
  clearBuffer();
  sendBuffer();
}

// The whole 128x64 buffer is one page, so returning 0 ends the sketch's do...while loop after a
// single pass.
uint8_t U8G2::nextPage() {
  sendBuffer();
  return 0;
}

void U8G2::setContrast(uint8_t value) {
  oled.ssd1306_command(SSD1306_SETCONTRAST);
  oled.ssd1306_command(value);
}

uint16_t U8G2::drawStr(int16_t x, int16_t y, const char* s) {
  setCursor(x, y);
  const int16_t start = cursorX;
  while (*s) write(static_cast<uint8_t>(*s++));
  // Each character advances the cursor by 6*scale, so "Hi" at scale 2 returns 24.
  return cursorX - start;
}

// The glyph's 7 rows stand on the baseline: its top is 7 (enlarged) pixels above it.
size_t U8G2::write(uint8_t c) {
  if (c == '\n' || c == '\r') return 1;
  // The glyph's top is 7*scale above the baseline; with scale 2 and y 20 it starts at row 6.
  oled.drawChar(cursorX, cursorY - 7 * scale, c, drawColor, drawColor, scale);
  cursorX += 6 * scale;
  return 1;
}
