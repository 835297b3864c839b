// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Voltwright's driver for SSD1306 OLED modules on I2C (128x64 or 128x32), written for Voltwright
// from the SSD1306 datasheet, with the class, method and constant names of the driver Arduino
// tutorials use, so their sketches compile unchanged. Drawing happens in a buffer in RAM
// (1,024 bytes for 128x64, taken by begin); display() sends it to the module.
//
// Offers: the constructors (width, height, &Wire, reset pin) and (reset pin) for 128x64;
// begin, display, clearDisplay, invertDisplay, dim, ssd1306_command, startscrollright,
// startscrollleft, stopscroll, getBuffer, getPixel, drawPixel, and everything of Adafruit_GFX
// (lines, rectangles, circles, triangles, bitmaps, text). SPI modules are not offered.

#include <Adafruit_GFX.h>
#include <Wire.h>

#define SSD1306_BLACK 0
#define SSD1306_WHITE 1
#define SSD1306_INVERSE 2
#ifndef NO_ADAFRUIT_SSD1306_COLOR_COMPATIBILITY
#define BLACK SSD1306_BLACK
#define WHITE SSD1306_WHITE
#define INVERSE SSD1306_INVERSE
#endif

// The supply of the panel: the module's own charge pump, or an external VCC.
#define SSD1306_EXTERNALVCC 0x01
#define SSD1306_SWITCHCAPVCC 0x02

// Commands of the datasheet's command table.
#define SSD1306_SETLOWCOLUMN 0x00
#define SSD1306_SETHIGHCOLUMN 0x10
#define SSD1306_MEMORYMODE 0x20
#define SSD1306_COLUMNADDR 0x21
#define SSD1306_PAGEADDR 0x22
#define SSD1306_RIGHT_HORIZONTAL_SCROLL 0x26
#define SSD1306_LEFT_HORIZONTAL_SCROLL 0x27
#define SSD1306_DEACTIVATE_SCROLL 0x2E
#define SSD1306_ACTIVATE_SCROLL 0x2F
#define SSD1306_SETSTARTLINE 0x40
#define SSD1306_SETCONTRAST 0x81
#define SSD1306_CHARGEPUMP 0x8D
#define SSD1306_SEGREMAP 0xA0
#define SSD1306_DISPLAYALLON_RESUME 0xA4
#define SSD1306_DISPLAYALLON 0xA5
#define SSD1306_NORMALDISPLAY 0xA6
#define SSD1306_INVERTDISPLAY 0xA7
#define SSD1306_SETMULTIPLEX 0xA8
#define SSD1306_DISPLAYOFF 0xAE
#define SSD1306_DISPLAYON 0xAF
#define SSD1306_COMSCANINC 0xC0
#define SSD1306_COMSCANDEC 0xC8
#define SSD1306_SETDISPLAYOFFSET 0xD3
#define SSD1306_SETDISPLAYCLOCKDIV 0xD5
#define SSD1306_SETPRECHARGE 0xD9
#define SSD1306_SETCOMPINS 0xDA
#define SSD1306_SETVCOMDETECT 0xDB

class Adafruit_SSD1306 : public Adafruit_GFX {
 public:
  Adafruit_SSD1306(uint8_t w, uint8_t h, TwoWire* twi = &Wire, int8_t rst_pin = -1,
                   uint32_t clkDuring = 400000UL, uint32_t clkAfter = 100000UL);
  explicit Adafruit_SSD1306(int8_t rst_pin = -1);  // a 128x64 module
  ~Adafruit_SSD1306();

  // Takes the buffer, starts I2C, resets the module when a reset pin is given and sets it up.
  // False when there is not enough RAM for the buffer. `i2caddr` 0 means 0x3C (0x3D is the
  // other address such modules take).
  bool begin(uint8_t switchvcc = SSD1306_SWITCHCAPVCC, uint8_t i2caddr = 0, bool reset = true,
             bool periphBegin = true);
  void display();
  void clearDisplay();
  void invertDisplay(bool i);
  void dim(bool dim);
  void ssd1306_command(uint8_t c);
  void startscrollright(uint8_t start, uint8_t stop);
  void startscrollleft(uint8_t start, uint8_t stop);
  void stopscroll();

  void drawPixel(int16_t x, int16_t y, uint16_t color) override;
  bool getPixel(int16_t x, int16_t y);
  uint8_t* getBuffer() { return buffer; }

 private:
  void commands(const uint8_t* list, uint8_t n);
  void scroll(uint8_t direction, uint8_t start, uint8_t stop);

  TwoWire* wire;
  uint8_t* buffer = nullptr;
  uint8_t i2caddr = 0x3C;
  uint8_t vccstate = SSD1306_SWITCHCAPVCC;
  int8_t rstPin;
  uint32_t wireClk, restoreClk;
};
