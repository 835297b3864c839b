// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An HD44780-style controller that decodes the levels on an LCD's bus.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vw {

// Levels on the LCD's signal pins, each 0 or 1.
struct LcdBus {
  int rs = 0;
  int rw = 0;
  int e = 0;
  int d4 = 0;
  int d5 = 0;
  int d6 = 0;
  int d7 = 0;
  friend bool operator==(const LcdBus&, const LcdBus&) = default;
};

// The LCD part's signal pins, each with the level of the bus it sets.
inline constexpr std::array<std::pair<std::string_view, int LcdBus::*>, 7> kLcdBusPins = {{
    {"rs", &LcdBus::rs},
    {"rw", &LcdBus::rw},
    {"e", &LcdBus::e},
    {"d4", &LcdBus::d4},
    {"d5", &LcdBus::d5},
    {"d6", &LcdBus::d6},
    {"d7", &LcdBus::d7},
}};

// One LCD's controller, fresh at every evaluation. It powers up in 8-bit mode, as the real
// chip does, so the library's 3, 3, 3, 2 wake-up nibbles switch it to 4-bit mode.
struct LcdController {
  bool displayOn = true;
  bool cursorOn = false;
  bool blinkOn = false;
  int cursorColumn = 0;  // 0 to 15
  int cursorRow = 0;     // 0 to 1
  bool entryLeftToRight = true;
  // Display memory, one byte per cell (character codes 0 to 255).
  std::array<std::string, 2> lines{std::string(16, ' '), std::string(16, ' ')};
  bool fourBitMode = false;
  std::optional<int> pendingNibble;  // first half of a byte in 4-bit mode
};

// Acts only on a falling edge of `e` (previous 1, next 0) while next `rw` is 0.
LcdController lcdBusStep(LcdController state, const LcdBus& previous, const LcdBus& next);

// Empty while the display is off; otherwise the two lines joined by a line break, as UTF-8
// (character codes above 127 become the code points of the same number).
std::string lcdControllerText(const LcdController& state);

}  // namespace vw
