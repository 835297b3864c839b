// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Voltwright's graphics base for pixel displays, with the class, method and constant names
// Arduino tutorials use for it, so their sketches compile unchanged. Written for Voltwright
// from the public description of that interface.
//
// Offers: width, height, getRotation, setRotation, drawPixel (each display's own), drawLine,
// drawFastHLine, drawFastVLine, drawRect, fillRect, fillScreen, drawRoundRect, fillRoundRect,
// drawCircle, fillCircle, drawTriangle, fillTriangle, drawBitmap, drawChar, setCursor,
// getCursorX, getCursorY, setTextSize, setTextColor, setTextWrap, cp437, and print, println
// and write through Print. Text is the built-in 5x7 font in 6x8 cells (custom fonts,
// setFont and getTextBounds are not offered).

#include <Arduino.h>
#include <Print.h>

class Adafruit_GFX : public Print {
 public:
  Adafruit_GFX(int16_t w, int16_t h);
  virtual ~Adafruit_GFX() {}

  // The one thing each display does itself: light, clear or flip one pixel.
  virtual void drawPixel(int16_t x, int16_t y, uint16_t color) = 0;

  virtual void drawFastVLine(int16_t x, int16_t y, int16_t h, uint16_t color);
  virtual void drawFastHLine(int16_t x, int16_t y, int16_t w, uint16_t color);
  virtual void fillRect(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t color);
  virtual void fillScreen(uint16_t color);
  void drawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t color);
  void drawRect(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t color);
  void drawRoundRect(int16_t x, int16_t y, int16_t w, int16_t h, int16_t r, uint16_t color);
  void fillRoundRect(int16_t x, int16_t y, int16_t w, int16_t h, int16_t r, uint16_t color);
  void drawCircle(int16_t x0, int16_t y0, int16_t r, uint16_t color);
  void fillCircle(int16_t x0, int16_t y0, int16_t r, uint16_t color);
  void drawTriangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                    uint16_t color);
  void fillTriangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                    uint16_t color);
  // A 1-bit image in flash, rows of (w + 7) / 8 bytes, most significant bit leftmost.
  void drawBitmap(int16_t x, int16_t y, const uint8_t bitmap[], int16_t w, int16_t h,
                  uint16_t color);
  void drawBitmap(int16_t x, int16_t y, const uint8_t bitmap[], int16_t w, int16_t h,
                  uint16_t color, uint16_t bg);
  // A character at (x, y) (its cell's top left), `size` times enlarged; bg == color draws
  // only the lit pixels.
  void drawChar(int16_t x, int16_t y, unsigned char c, uint16_t color, uint16_t bg, uint8_t size);

  void setCursor(int16_t x, int16_t y) {
    cursor_x = x;
    cursor_y = y;
  }
  int16_t getCursorX() const { return cursor_x; }
  int16_t getCursorY() const { return cursor_y; }
  void setTextSize(uint8_t s) { textsize = s > 0 ? s : 1; }
  // One colour: the text is drawn over what is there; two: on its own background.
  void setTextColor(uint16_t c) { textcolor = textbgcolor = c; }
  void setTextColor(uint16_t c, uint16_t bg) {
    textcolor = c;
    textbgcolor = bg;
  }
  void setTextWrap(bool w) { wrap = w; }
  void cp437(bool) {}  // the font holds ASCII only

  void setRotation(uint8_t r);
  uint8_t getRotation() const { return rotation; }
  int16_t width() const { return _width; }
  int16_t height() const { return _height; }

  virtual size_t write(uint8_t c);
  using Print::write;

 protected:
  const int16_t WIDTH, HEIGHT;  // as the display is built
  int16_t _width, _height;      // as the rotation shows it
  int16_t cursor_x = 0, cursor_y = 0;
  uint16_t textcolor = 0xFFFF, textbgcolor = 0xFFFF;
  uint8_t textsize = 1;
  uint8_t rotation = 0;
  bool wrap = true;

 private:
  void circleQuarters(int16_t x0, int16_t y0, int16_t r, uint8_t quarters, int16_t stretch,
                      uint16_t color, bool filled);
};
