// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Voltwright's driver for HD44780 character LCDs, written for Voltwright from the HD44780
// datasheet, with the class, method and constant names of the library Arduino tutorials use,
// so their sketches compile unchanged. The bus is 4 or 8 data lines; an RW pin, when given, is
// held low (the driver waits the datasheet's execution times instead of reading the busy flag).
//
// Offers: the constructors (rs, enable, d4..d7), (rs, rw, enable, d4..d7),
// (rs, enable, d0..d7) and (rs, rw, enable, d0..d7); begin, clear, home, setCursor,
// setRowOffsets, print, println and write through Print, cursor, noCursor, blink, noBlink,
// display, noDisplay, scrollDisplayLeft, scrollDisplayRight, leftToRight, rightToLeft,
// autoscroll, noAutoscroll, createChar and command.

#include <Arduino.h>
#include <Print.h>
#include <inttypes.h>

// Instructions (the datasheet's instruction table).
#define LCD_CLEARDISPLAY 0x01
#define LCD_RETURNHOME 0x02
#define LCD_ENTRYMODESET 0x04
#define LCD_DISPLAYCONTROL 0x08
#define LCD_CURSORSHIFT 0x10
#define LCD_FUNCTIONSET 0x20
#define LCD_SETCGRAMADDR 0x40
#define LCD_SETDDRAMADDR 0x80

// Entry mode: I/D and S.
#define LCD_ENTRYRIGHT 0x00
#define LCD_ENTRYLEFT 0x02
#define LCD_ENTRYSHIFTINCREMENT 0x01
#define LCD_ENTRYSHIFTDECREMENT 0x00

// Display control: D, C and B.
#define LCD_DISPLAYON 0x04
#define LCD_DISPLAYOFF 0x00
#define LCD_CURSORON 0x02
#define LCD_CURSOROFF 0x00
#define LCD_BLINKON 0x01
#define LCD_BLINKOFF 0x00

// Cursor or display shift: S/C and R/L.
#define LCD_DISPLAYMOVE 0x08
#define LCD_CURSORMOVE 0x00
#define LCD_MOVERIGHT 0x04
#define LCD_MOVELEFT 0x00

// Function set: DL, N and F.
#define LCD_8BITMODE 0x10
#define LCD_4BITMODE 0x00
#define LCD_2LINE 0x08
#define LCD_1LINE 0x00
#define LCD_5x10DOTS 0x04
#define LCD_5x8DOTS 0x00

class LiquidCrystal : public Print {
 public:
  LiquidCrystal(uint8_t rs, uint8_t enable, uint8_t d0, uint8_t d1, uint8_t d2, uint8_t d3,
                uint8_t d4, uint8_t d5, uint8_t d6, uint8_t d7);
  LiquidCrystal(uint8_t rs, uint8_t rw, uint8_t enable, uint8_t d0, uint8_t d1, uint8_t d2,
                uint8_t d3, uint8_t d4, uint8_t d5, uint8_t d6, uint8_t d7);
  LiquidCrystal(uint8_t rs, uint8_t rw, uint8_t enable, uint8_t d0, uint8_t d1, uint8_t d2,
                uint8_t d3);
  LiquidCrystal(uint8_t rs, uint8_t enable, uint8_t d0, uint8_t d1, uint8_t d2, uint8_t d3);

  void begin(uint8_t cols, uint8_t rows, uint8_t charsize = LCD_5x8DOTS);
  void clear();
  void home();
  void noDisplay();
  void display();
  void noBlink();
  void blink();
  void noCursor();
  void cursor();
  void scrollDisplayLeft();
  void scrollDisplayRight();
  void leftToRight();
  void rightToLeft();
  void autoscroll();
  void noAutoscroll();
  void setRowOffsets(int row0, int row1, int row2, int row3);
  // One of the eight characters 0..7 the controller lets a program draw: eight rows of five
  // pixels, bit 4 leftmost.
  void createChar(uint8_t location, const uint8_t charmap[]);
  void setCursor(uint8_t col, uint8_t row);
  virtual size_t write(uint8_t value);
  void command(uint8_t value);
  using Print::write;

 private:
  void init(uint8_t fourbitmode, uint8_t rs, uint8_t rw, uint8_t enable, uint8_t d0, uint8_t d1,
            uint8_t d2, uint8_t d3, uint8_t d4, uint8_t d5, uint8_t d6, uint8_t d7);
  void setDisplayControl(uint8_t flag, bool on);
  void setEntryMode(uint8_t flag, bool on);
  void send(uint8_t value, uint8_t mode);
  void writeBits(uint8_t value, uint8_t count);
  void pulseEnable();

  uint8_t _rs_pin;
  uint8_t _rw_pin;  // 255: not connected
  uint8_t _enable_pin;
  uint8_t _data_pins[8];
  uint8_t _displayfunction = 0;
  uint8_t _displaycontrol = 0;
  uint8_t _displaymode = 0;
  uint8_t _numlines = 1;
  uint8_t _row_offsets[4];
};
