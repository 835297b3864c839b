// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Voltwright's small subset of the "u8g2" monochrome display interface Arduino tutorials use,
// for SSD1306 128x64 modules on I2C, with the same class, method and constant names so their
// sketches compile unchanged. It draws through Voltwright's SSD1306 driver with the built-in
// 5x7 font: every font name below selects that font, the larger ones enlarged twice or three
// times. Coordinates of text are its baseline's left end, as in u8g2.
//
// Offers: the classes U8G2_SSD1306_128X64_NONAME_F_HW_I2C and ..._F_SW_I2C (both talk through
// the chip's I2C unit on a4/a5), begin, clearBuffer, sendBuffer, clearDisplay, firstPage,
// nextPage, setFont, drawStr, setCursor, print and println through Print, drawPixel, drawLine,
// drawHLine, drawVLine, drawFrame, drawBox, drawCircle, drawDisc, setDrawColor, setPowerSave,
// setContrast, setI2CAddress, getDisplayWidth and getDisplayHeight.

#include <Adafruit_SSD1306.h>
#include <Arduino.h>
#include <Print.h>

#define U8X8_PIN_NONE 255
#define U8G2_R0 0
#define U8G2_R1 1
#define U8G2_R2 2
#define U8G2_R3 3

// The fonts a sketch may name; the byte is the enlargement of the built-in font.
extern const uint8_t u8g2_font_5x7_tr[];
extern const uint8_t u8g2_font_6x10_tf[];
extern const uint8_t u8g2_font_6x10_tr[];
extern const uint8_t u8g2_font_6x12_tr[];
extern const uint8_t u8g2_font_t0_11_tr[];
extern const uint8_t u8g2_font_profont12_tr[];
extern const uint8_t u8g2_font_helvR08_tr[];
extern const uint8_t u8g2_font_helvB08_tr[];
extern const uint8_t u8g2_font_ncenB08_tr[];
extern const uint8_t u8g2_font_ncenB10_tr[];
extern const uint8_t u8g2_font_ncenB12_tr[];
extern const uint8_t u8g2_font_ncenB14_tr[];
extern const uint8_t u8g2_font_helvB12_tr[];
extern const uint8_t u8g2_font_helvB14_tr[];
extern const uint8_t u8g2_font_logisoso16_tr[];
extern const uint8_t u8g2_font_logisoso24_tr[];

class U8G2 : public Print {
 public:
  explicit U8G2(uint8_t rotation);

  bool begin();
  void clearBuffer() { oled.clearDisplay(); }
  void sendBuffer() { oled.display(); }
  void clearDisplay();
  // The page loop of u8g2's page-buffer classes, here one full page: do { ... } while (nextPage()).
  void firstPage() { clearBuffer(); }
  uint8_t nextPage();
  void setFont(const uint8_t* font) { scale = font ? font[0] : 1; }
  // Text at (x, y): y is the baseline. drawStr returns the width drawn.
  uint16_t drawStr(int16_t x, int16_t y, const char* s);
  void setCursor(int16_t x, int16_t y) {
    cursorX = x;
    cursorY = y;
  }
  size_t write(uint8_t c) override;
  using Print::write;

  void setDrawColor(uint8_t color) { drawColor = color; }
  void drawPixel(int16_t x, int16_t y) { oled.drawPixel(x, y, drawColor); }
  void drawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1) { oled.drawLine(x0, y0, x1, y1, drawColor); }
  void drawHLine(int16_t x, int16_t y, int16_t w) { oled.drawFastHLine(x, y, w, drawColor); }
  void drawVLine(int16_t x, int16_t y, int16_t h) { oled.drawFastVLine(x, y, h, drawColor); }
  void drawFrame(int16_t x, int16_t y, int16_t w, int16_t h) { oled.drawRect(x, y, w, h, drawColor); }
  void drawBox(int16_t x, int16_t y, int16_t w, int16_t h) { oled.fillRect(x, y, w, h, drawColor); }
  void drawCircle(int16_t x, int16_t y, int16_t r) { oled.drawCircle(x, y, r, drawColor); }
  void drawDisc(int16_t x, int16_t y, int16_t r) { oled.fillCircle(x, y, r, drawColor); }
  void setPowerSave(uint8_t on) { oled.ssd1306_command(on ? SSD1306_DISPLAYOFF : SSD1306_DISPLAYON); }
  void setContrast(uint8_t value);
  // The address as u8g2 takes it: shifted left by one (0x78 for 0x3C).
  void setI2CAddress(uint8_t address) { i2cAddress = address >> 1; }
  int16_t getDisplayWidth() { return oled.width(); }
  int16_t getDisplayHeight() { return oled.height(); }

 private:
  Adafruit_SSD1306 oled;
  uint8_t i2cAddress = 0x3C;
  uint8_t scale = 1;
  uint8_t drawColor = 1;
  int16_t cursorX = 0, cursorY = 0;
};

class U8G2_SSD1306_128X64_NONAME_F_HW_I2C : public U8G2 {
 public:
  explicit U8G2_SSD1306_128X64_NONAME_F_HW_I2C(uint8_t rotation, uint8_t reset = U8X8_PIN_NONE,
                                               uint8_t clock = U8X8_PIN_NONE,
                                               uint8_t data = U8X8_PIN_NONE)
      : U8G2(rotation) {
    (void)reset, (void)clock, (void)data;
  }
};

class U8G2_SSD1306_128X64_NONAME_F_SW_I2C : public U8G2 {
 public:
  U8G2_SSD1306_128X64_NONAME_F_SW_I2C(uint8_t rotation, uint8_t clock, uint8_t data,
                                      uint8_t reset = U8X8_PIN_NONE)
      : U8G2(rotation) {
    (void)reset, (void)clock, (void)data;
  }
};
