// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiquidCrystal.h"

namespace {

// Marks an RW line that is not connected; send and begin then skip it.
constexpr uint8_t kNoPin = 255;
// Execution times of the datasheet (at 270 kHz), with margin: 1.52 ms for clear and home,
// 37 us for the others.
constexpr unsigned kLongInstructionUs = 2000;
// Waited after every enable pulse, so each 4-bit byte costs about 200 us and each 8-bit byte about
// 100 us.
constexpr unsigned kInstructionUs = 100;

}  // namespace

LiquidCrystal::LiquidCrystal(uint8_t rs, uint8_t enable, uint8_t d0, uint8_t d1, uint8_t d2,
                             uint8_t d3, uint8_t d4, uint8_t d5, uint8_t d6, uint8_t d7) {
  init(0, rs, kNoPin, enable, d0, d1, d2, d3, d4, d5, d6, d7);
}

LiquidCrystal::LiquidCrystal(uint8_t rs, uint8_t rw, uint8_t enable, uint8_t d0, uint8_t d1,
                             uint8_t d2, uint8_t d3, uint8_t d4, uint8_t d5, uint8_t d6,
                             uint8_t d7) {
  init(0, rs, rw, enable, d0, d1, d2, d3, d4, d5, d6, d7);
}

LiquidCrystal::LiquidCrystal(uint8_t rs, uint8_t rw, uint8_t enable, uint8_t d0, uint8_t d1,
                             uint8_t d2, uint8_t d3) {
  // Four-bit bus: the four pins take bits 0..3 of each nibble. The zero entries in slots 4..7 are
  // never driven, because begin and writeBits use only the first four in 4-bit mode.
  init(1, rs, rw, enable, d0, d1, d2, d3, 0, 0, 0, 0);
}

LiquidCrystal::LiquidCrystal(uint8_t rs, uint8_t enable, uint8_t d0, uint8_t d1, uint8_t d2,
                             uint8_t d3) {
  init(1, rs, kNoPin, enable, d0, d1, d2, d3, 0, 0, 0, 0);
}

// Only records pins and the bus width; no pin is touched until begin.
void LiquidCrystal::init(uint8_t fourbitmode, uint8_t rs, uint8_t rw, uint8_t enable, uint8_t d0,
                         uint8_t d1, uint8_t d2, uint8_t d3, uint8_t d4, uint8_t d5, uint8_t d6,
                         uint8_t d7) {
  _rs_pin = rs;
  _rw_pin = rw;
  _enable_pin = enable;
  const uint8_t pins[8] = {d0, d1, d2, d3, d4, d5, d6, d7};
  for (uint8_t i = 0; i < 8; ++i) _data_pins[i] = pins[i];
  _displayfunction = (fourbitmode ? LCD_4BITMODE : LCD_8BITMODE) | LCD_1LINE | LCD_5x8DOTS;
}

void LiquidCrystal::begin(uint8_t cols, uint8_t lines, uint8_t dotsize) {
  if (lines > 1) _displayfunction |= LCD_2LINE;
  _numlines = lines;
  // Rows 2 and 3 continue rows 0 and 1 after `cols` characters. For begin(20, 4) the rows start at
  // 0x00, 0x40, 0x14 and 0x54.
  setRowOffsets(0x00, 0x40, 0x00 + cols, 0x40 + cols);
  // 5x10 dots exist only on one-line displays.
  if (dotsize != LCD_5x8DOTS && lines == 1) _displayfunction |= LCD_5x10DOTS;

  // begin must run before any other call, because the pins become outputs only here.
  pinMode(_rs_pin, OUTPUT);
  if (_rw_pin != kNoPin) pinMode(_rw_pin, OUTPUT);
  pinMode(_enable_pin, OUTPUT);
  const uint8_t dataLines = (_displayfunction & LCD_8BITMODE) ? 8 : 4;
  for (uint8_t i = 0; i < dataLines; ++i) pinMode(_data_pins[i], OUTPUT);

  // Initialising by instruction (datasheet figures 23 and 24): wait more than 40 ms after VCC
  // rises to 2.7 V, then function set with DL = 1 three times, 4.1 ms and 100 us apart, which
  // puts the controller in 8-bit mode from any state.
  delayMicroseconds(50000);
  // RS low selects instructions, and E low first makes the first pulse a clean rising and falling
  // edge.
  digitalWrite(_rs_pin, LOW);
  digitalWrite(_enable_pin, LOW);
  if (_rw_pin != kNoPin) digitalWrite(_rw_pin, LOW);
  // Each 0x03 nibble lands on the controller's D4..D7 as the upper half of an 8-bit function set.
  // The final 0x02 switches it to 4 bits, after which send splits every byte into two nibbles.
  if (dataLines == 4) {
    writeBits(0x03, 4);
    delayMicroseconds(4500);
    writeBits(0x03, 4);
    delayMicroseconds(4500);
    writeBits(0x03, 4);
    delayMicroseconds(150);
    writeBits(0x02, 4);  // now 4-bit
  } else {
    command(LCD_FUNCTIONSET | _displayfunction);
    delayMicroseconds(4500);
    command(LCD_FUNCTIONSET | _displayfunction);
    delayMicroseconds(150);
    command(LCD_FUNCTIONSET | _displayfunction);
  }
  // This is the first function set that carries the line count and font bits, sent in the bus
  // width now in force.
  command(LCD_FUNCTIONSET | _displayfunction);
  // display() sends this together with D on, so the display starts on with the cursor and blink
  // off.
  _displaycontrol = LCD_CURSOROFF | LCD_BLINKOFF;
  display();
  clear();
  // The cursor moves right after each character and the display does not shift.
  _displaymode = LCD_ENTRYLEFT | LCD_ENTRYSHIFTDECREMENT;
  command(LCD_ENTRYMODESET | _displaymode);
}

void LiquidCrystal::setRowOffsets(int row0, int row1, int row2, int row3) {
  _row_offsets[0] = row0;
  _row_offsets[1] = row1;
  _row_offsets[2] = row2;
  _row_offsets[3] = row3;
}

// Clear and home take longer than other instructions, so they wait on top of pulseEnable's 100 us.
void LiquidCrystal::clear() {
  command(LCD_CLEARDISPLAY);
  delayMicroseconds(kLongInstructionUs);
}

void LiquidCrystal::home() {
  command(LCD_RETURNHOME);
  delayMicroseconds(kLongInstructionUs);
}

// The row is clamped to 0..3 and then to the line count begin was given; the column is not
// checked. Example: on a 20x4 display, setCursor(3, 2) sends 0x80 | (3 + 0x14) = 0x97.
void LiquidCrystal::setCursor(uint8_t col, uint8_t row) {
  const uint8_t rows = sizeof _row_offsets / sizeof _row_offsets[0];
  if (row >= rows) row = rows - 1;
  if (row >= _numlines) row = _numlines - 1;
  command(LCD_SETDDRAMADDR | (col + _row_offsets[row]));
}

// `_displaycontrol` holds the D, C and B bits; each change resends all three, so the others keep
// their state.
void LiquidCrystal::setDisplayControl(uint8_t flag, bool on) {
  _displaycontrol = on ? (_displaycontrol | flag) : (_displaycontrol & ~flag);
  command(LCD_DISPLAYCONTROL | _displaycontrol);
}

void LiquidCrystal::noDisplay() { setDisplayControl(LCD_DISPLAYON, false); }
void LiquidCrystal::display() { setDisplayControl(LCD_DISPLAYON, true); }
void LiquidCrystal::noCursor() { setDisplayControl(LCD_CURSORON, false); }
void LiquidCrystal::cursor() { setDisplayControl(LCD_CURSORON, true); }
void LiquidCrystal::noBlink() { setDisplayControl(LCD_BLINKON, false); }
void LiquidCrystal::blink() { setDisplayControl(LCD_BLINKON, true); }

void LiquidCrystal::scrollDisplayLeft() { command(LCD_CURSORSHIFT | LCD_DISPLAYMOVE | LCD_MOVELEFT); }
void LiquidCrystal::scrollDisplayRight() { command(LCD_CURSORSHIFT | LCD_DISPLAYMOVE | LCD_MOVERIGHT); }

// `_displaymode` holds I/D and S, kept between calls the same way as `_displaycontrol`.
void LiquidCrystal::setEntryMode(uint8_t flag, bool on) {
  _displaymode = on ? (_displaymode | flag) : (_displaymode & ~flag);
  command(LCD_ENTRYMODESET | _displaymode);
}

void LiquidCrystal::leftToRight() { setEntryMode(LCD_ENTRYLEFT, true); }
void LiquidCrystal::rightToLeft() { setEntryMode(LCD_ENTRYLEFT, false); }
void LiquidCrystal::autoscroll() { setEntryMode(LCD_ENTRYSHIFTINCREMENT, true); }
void LiquidCrystal::noAutoscroll() { setEntryMode(LCD_ENTRYSHIFTINCREMENT, false); }

void LiquidCrystal::createChar(uint8_t location, const uint8_t charmap[]) {
  // Slot 0..7 becomes CGRAM address slot * 8. The eight rows go out as data with the address
  // counter stepping, and later writes keep landing in CGRAM until setCursor, clear or home sets a
  // DDRAM address.
  location &= 0x7;
  command(LCD_SETCGRAMADDR | (location << 3));
  for (uint8_t i = 0; i < 8; ++i) write(charmap[i]);
}

void LiquidCrystal::command(uint8_t value) { send(value, LOW); }

// Reports one byte written so Print's counts add up; the controller is never read back.
size_t LiquidCrystal::write(uint8_t value) {
  send(value, HIGH);
  return 1;
}

// One byte with RS at `mode`: in 4-bit mode the high nibble first.
void LiquidCrystal::send(uint8_t value, uint8_t mode) {
  digitalWrite(_rs_pin, mode);
  if (_rw_pin != kNoPin) digitalWrite(_rw_pin, LOW);
  // In 8-bit mode all eight data pins take the byte at once.
  if (_displayfunction & LCD_8BITMODE) {
    writeBits(value, 8);
  } else {
    // The high nibble goes first; writeBits puts only bits 0..3 of its argument on the pins.
    writeBits(value >> 4, 4);
    writeBits(value, 4);
  }
}

void LiquidCrystal::writeBits(uint8_t value, uint8_t count) {
  // Bit i goes to `_data_pins[i]` and must be settled before the enable pulse latches it.
  for (uint8_t i = 0; i < count; ++i) digitalWrite(_data_pins[i], (value >> i) & 0x01);
  pulseEnable();
}

// The controller latches on E's falling edge: E high at least 450 ns after the data settle,
// then low, then the instruction's execution time.
void LiquidCrystal::pulseEnable() {
  digitalWrite(_enable_pin, LOW);
  delayMicroseconds(1);
  digitalWrite(_enable_pin, HIGH);
  delayMicroseconds(1);
  digitalWrite(_enable_pin, LOW);
  // The wait follows the falling edge, where the controller latches and starts executing.
  delayMicroseconds(kInstructionUs);
}
