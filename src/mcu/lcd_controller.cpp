// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu/lcd_controller.h"

#include <algorithm>

#include "mcu/sketch_text.h"

namespace vw {

namespace {

// The controller's grid is 16 columns by 2 rows, the sizes of the fresh LcdController's lines;
// every cursor clamp and bounds check below uses these two limits.
constexpr int kLastColumn = 15;
constexpr int kLastRow = 1;

// Decodes a command byte by the range it falls in, as the HD44780 command set groups them; bytes
// 0x00 and 0x03 match no range and change nothing.
void runCommand(LcdController& s, int byte) {
  if (byte == 0x01) {
    s.lines = LcdController{}.lines;
    s.cursorRow = 0;
    s.cursorColumn = 0;
  } else if (byte == 0x02) {
    s.cursorRow = 0;
    s.cursorColumn = 0;
  } else if (byte >= 0x04 && byte <= 0x07) {
    // Bit 1 of entry mode set picks the direction; bit 0, the display shift, is not kept.
    s.entryLeftToRight = (byte & 0x02) != 0;
  } else if (byte >= 0x08 && byte <= 0x0F) {
    s.displayOn = (byte & 0x04) != 0;
    s.cursorOn = (byte & 0x02) != 0;
    s.blinkOn = (byte & 0x01) != 0;
  } else if (byte >= 0x10 && byte <= 0x1F) {
    // Display shifts (bit 3) move nothing that the text shows.
    if ((byte & 0x08) == 0)
      s.cursorColumn = (byte & 0x04) != 0 ? std::min(s.cursorColumn + 1, kLastColumn)
                                          : std::max(s.cursorColumn - 1, 0);
  } else if (byte >= 0x20 && byte <= 0x3F) {
    // Bit 4 of function set clear means 4-bit: 0x28 gives four-bit mode, while the 0x30 that a
    // wake-up nibble 3 makes in 8-bit mode keeps 8-bit.
    s.fourBitMode = (byte & 0x10) == 0;
  } else if (byte >= 0x80) {
    int address = byte & 0x7F;
    // Addresses 64 and up are the second row: 0xC0 gives address 64, row 1, column 0; address 20
    // (0x94) stays on row 0 with its column clamped to 15.
    s.cursorRow = address >= 64 ? 1 : 0;
    s.cursorColumn = std::min(kLastColumn, address >= 64 ? address - 64 : address);
  }
}

void writeCharacter(LcdController& s, int code) {
  // A cursor outside the grid drops the character without moving.
  if (s.cursorRow < 0 || s.cursorRow > kLastRow || s.cursorColumn < 0 ||
      s.cursorColumn > kLastColumn)
    return;
  s.lines[static_cast<std::size_t>(s.cursorRow)][static_cast<std::size_t>(s.cursorColumn)] =
      static_cast<char>(code & 0xFF);
  if (s.entryLeftToRight) {
    // Past column 15 the cursor wraps to column 0 of the next row; on the last row it stays on row
    // 1.
    if (++s.cursorColumn > kLastColumn) {
      s.cursorColumn = 0;
      s.cursorRow = std::min(s.cursorRow + 1, kLastRow);
    }
  } else if (--s.cursorColumn < 0) {
    s.cursorColumn = kLastColumn;
    s.cursorRow = std::max(s.cursorRow - 1, 0);
  }
}

}  // namespace

LcdController lcdBusStep(LcdController state, const LcdBus& previous, const LcdBus& next) {
  if (!(previous.e == 1 && next.e == 0) || next.rw != 0) return state;
  // d4 is the lowest bit: d4=1, d6=1 gives nibble 5.
  const int nibble = next.d4 + 2 * next.d5 + 4 * next.d6 + 8 * next.d7;
  int byte = 0;
  if (state.fourBitMode) {
    // The first nibble of a pair is only held; the second completes the byte, high nibble first,
    // e.g. 0x2 then 0x8 gives 0x28.
    if (!state.pendingNibble) {
      state.pendingNibble = nibble;
      return state;
    }
    byte = *state.pendingNibble * 16 + nibble;
    state.pendingNibble.reset();
  } else {
    // 8-bit mode: d4 to d7 are the high half of the byte; d0 to d3 are not wired and read low.
    byte = nibble * 16;
  }
  if (next.rs == 0) {
    runCommand(state, byte);
  } else {
    writeCharacter(state, byte);
  }
  return state;
}

std::string lcdControllerText(const LcdController& state) {
  if (!state.displayOn) return {};
  std::string out;
  for (std::size_t row = 0; row < state.lines.size(); ++row) {
    if (row > 0) out.push_back('\n');
    // Each cell byte becomes the code point of the same number, so 0xE9 becomes two UTF-8 bytes.
    for (char c : state.lines[row]) sketch::appendUtf8(out, static_cast<unsigned char>(c));
  }
  return out;
}

}  // namespace vw
