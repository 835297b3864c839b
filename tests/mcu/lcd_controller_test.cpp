// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu/lcd_controller.h"

#include <gtest/gtest.h>

namespace vw {
namespace {

// Drives the controller as a 4-bit library would: a nibble on d4..d7, then an e pulse.
struct Driver {
  // The controller state that each bus step replaces. A default one starts in 8-bit mode, as the
  // first test checks.
  LcdController state;
  // The bus levels as last driven. step passes them to lcdBusStep as the previous levels, so each
  // edge is judged against them.
  LcdBus bus;

  // Puts the four bits of n on d4..d7, with d4 the lowest, and sets the given rs. It then raises e
  // and lowers it again. The controller acts only on the falling edge. For example, n = 0x4 sets
  // only d6.
  void nibble(int n, int rs) {
    LcdBus next = bus;
    next.rs = rs;
    next.d4 = n & 1;
    next.d5 = (n >> 1) & 1;
    next.d6 = (n >> 2) & 1;
    next.d7 = (n >> 3) & 1;
    next.e = 1;
    step(next);
    next.e = 0;
    step(next);
  }
  // Sends the high nibble first and then the low one, the order a 4-bit controller assembles a
  // byte in. For example, 0x28 goes as 2 and then 8.
  void byte(int b, int rs) {
    nibble(b >> 4, rs);
    nibble(b & 15, rs);
  }
  // Three nibbles of 3 and then 2 are each read as a whole byte while the controller is still in
  // 8-bit mode, and they switch it to 4 bits. After that, 0x28, 0x0C, 0x01 and 0x06 go as full
  // command bytes.
  void wakeUp() {
    for (int n : {3, 3, 3, 2}) nibble(n, 0);
    for (int c : {0x28, 0x0C, 0x01, 0x06}) byte(c, 0);
  }
  // Each character goes as a data byte with rs 1. The cast stops bytes above 127 from being
  // shifted as negative values.
  void print(std::string_view text) {
    for (char c : text) byte(static_cast<unsigned char>(c), 1);
  }
  // The new state is computed before bus is overwritten, because lcdBusStep needs both the old and
  // the new levels to see an edge.
  void step(const LcdBus& next) {
    state = lcdBusStep(state, bus, next);
    bus = next;
  }
};

TEST(LcdController, PowersUpInEightBitModeSoTheWakeUpSelectsFourBits) {
  Driver d;
  EXPECT_FALSE(d.state.fourBitMode);
  d.wakeUp();
  EXPECT_TRUE(d.state.fourBitMode);
  EXPECT_FALSE(d.state.pendingNibble);
  d.print("Hi there");
  EXPECT_EQ(lcdControllerText(d.state), "Hi there        \n                ");
  EXPECT_EQ(d.state.cursorColumn, 8);
}

// Before the wake-up, a single nibble counts as a whole byte. Its high half comes from d4..d7 and
// its low half is zero.
TEST(LcdController, EightBitModeReadsTheFourDataLinesAsTheHighHalf) {
  Driver d;
  d.nibble(0x4, 1);  // 0x40 "@"
  d.nibble(0x8, 1);  // 0x80 as a character code
  EXPECT_EQ(lcdControllerText(d.state).substr(0, 4), "@\u0080 ");
}

// Only the last call, with e falling and rw low, latches a nibble. The other three leave
// pendingNibble unset.
TEST(LcdController, OnlyAFallingEdgeWithRwLowActs) {
  LcdController s;
  s.fourBitMode = true;
  LcdBus high{.e = 1, .d4 = 1};
  LcdBus low{.d4 = 1};
  EXPECT_FALSE(lcdBusStep(s, low, high).pendingNibble);   // rising edge
  EXPECT_FALSE(lcdBusStep(s, high, high).pendingNibble);  // no edge
  LcdBus readLow = low;
  readLow.rw = 1;
  EXPECT_FALSE(lcdBusStep(s, high, readLow).pendingNibble);  // a read cycle
  EXPECT_EQ(lcdBusStep(s, high, low).pendingNibble, 1);
}

// Each case starts from a woken controller, sends its commands as rs-0 bytes, then checks the
// display flags and the cursor. For example, 0xC5 sets address 0x45, which is row 1, column 5. An
// address past a row's 16 columns clamps to column 15.
TEST(LcdController, CommandsTable) {
  struct Case {
    std::vector<int> commands;
    bool displayOn, cursorOn, blinkOn;
    int row, column;
  };
  const Case cases[] = {
      {{0x0F}, true, true, true, 0, 0},
      {{0x08}, false, false, false, 0, 0},
      {{0x0E, 0x0D}, true, false, true, 0, 0},
      {{0xC5}, true, false, false, 1, 5},
      {{0x80 + 64 + 40}, true, false, false, 1, 15},  // past the last column
      {{0x80 + 30}, true, false, false, 0, 15},
      {{0xC3, 0x02}, true, false, false, 0, 0},
      {{0x83, 0x14, 0x14}, true, false, false, 0, 5},  // cursor right
      {{0x81, 0x10, 0x10}, true, false, false, 0, 0},  // cursor left, stops at column 0
      {{0x8F, 0x14}, true, false, false, 0, 15},
      {{0x83, 0x1C, 0x18}, true, false, false, 0, 3},  // display shifts move no cursor
      {{0x83, 0x00, 0x03, 0x40, 0x7F}, true, false, false, 0, 3},
  };
  for (const auto& c : cases) {
    Driver d;
    d.wakeUp();
    for (int command : c.commands) d.byte(command, 0);
    EXPECT_EQ(d.state.displayOn, c.displayOn);
    EXPECT_EQ(d.state.cursorOn, c.cursorOn);
    EXPECT_EQ(d.state.blinkOn, c.blinkOn);
    EXPECT_EQ(d.state.cursorRow, c.row);
    EXPECT_EQ(d.state.cursorColumn, c.column);
  }
}

// The first 16 characters fill row 0 and the next 16 fill row 1. The last two, W and X, overwrite
// row 1's first two columns, which leaves the cursor at row 1, column 2.
TEST(LcdController, WritingWrapsAndClearResets) {
  Driver d;
  d.wakeUp();
  d.print("0123456789ABCDEFghijklmnopqrstuvWX");  // 34 characters: row 1 is written twice
  EXPECT_EQ(d.state.lines[0], "0123456789ABCDEF");
  EXPECT_EQ(d.state.lines[1], "WXijklmnopqrstuv");
  EXPECT_EQ(d.state.cursorRow, 1);
  EXPECT_EQ(d.state.cursorColumn, 2);
  d.byte(0x01, 0);
  EXPECT_EQ(lcdControllerText(d.state), std::string(16, ' ') + "\n" + std::string(16, ' '));
  EXPECT_EQ(d.state.cursorColumn, 0);
}

// With entry mode 0x04 the cursor moves left after each write. So a lands at (1,1) and b at (1,0),
// then c at (0,15) and d at (0,14), and the cursor ends at (0,13).
TEST(LcdController, RightToLeftEntryGoesBackToThePreviousRow) {
  Driver d;
  d.wakeUp();
  d.byte(0x04, 0);  // entry right to left
  d.byte(0xC1, 0);  // row 1, column 1
  d.print("abcd");
  EXPECT_EQ(d.state.lines[1], "ba              ");
  EXPECT_EQ(d.state.lines[0], std::string(14, ' ') + "dc");
  EXPECT_EQ(d.state.cursorRow, 0);
  EXPECT_EQ(d.state.cursorColumn, 13);
}

// Command 0x08 turns the display off, so lcdControllerText returns an empty string even though the
// characters are still stored.
TEST(LcdController, TextIsEmptyWhileTheDisplayIsOff) {
  Driver d;
  d.wakeUp();
  d.print("Hi");
  d.byte(0x08, 0);
  EXPECT_EQ(lcdControllerText(d.state), "");
}

}  // namespace
}  // namespace vw
