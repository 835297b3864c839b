// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/placement.h"

#include <gtest/gtest.h>

namespace vw {
namespace {

std::vector<std::string> drop(const char* board, const char* tool, const char* hole) {
  auto holes = dropHoles(Board::forPreset(board), *partTemplate(tool), hole);
  return holes.value_or(std::vector<std::string>{"refused"});
}

std::vector<std::string> columns(char row, int from, int to) {
  std::vector<std::string> holes;
  for (int c = from; c <= to; ++c) holes.push_back(row + std::to_string(c));
  return holes;
}

TEST(DropHoles, TwoPinPartsNearTheRightEdge) {
  struct Case {
    const char* tool;
    const char* hole;
    std::vector<std::string> holes;
  };
  const Case cases[] = {
      {"resistor", "E10", {"E10", "E13"}}, {"resistor", "E62", {"E62", "E63"}},
      {"resistor", "E63", {"E63", "E63"}}, {"capacitor", "J1", {"J1", "J4"}},
      {"wire", "E10", {"E10", "E11"}},     {"wire", "E63", {"E63", "E63"}},
      {"wire", "tp5", {"tp5", "tp5"}},     {"resistor", "tp5", {"refused"}},
      {"led", "tp5", {"refused"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(drop("standard-830", c.tool, c.hole), c.holes) << c.tool << " " << c.hole;
}

TEST(DropHoles, LedsAndDiodesStraddleTheChannel) {
  struct Case {
    const char* board;
    const char* tool;
    const char* hole;
    const char* cathode;
  };
  const Case cases[] = {
      {"standard-830", "led", "C5", "F5"},
      {"standard-830", "led", "H5", "E5"},
      {"standard-830", "diode", "E9", "F9"},
      {"standard-830", "diode", "F9", "E9"},
      // The lower board of the double board has its own channel between rows O and P.
      {"full-1660", "led", "L7", "P7"},
      {"full-1660", "led", "R7", "O7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drop(c.board, c.tool, c.hole), (std::vector<std::string>{c.hole, c.cathode}))
        << c.board << " " << c.tool << " " << c.hole;
  }
}

TEST(DropHoles, SevenSegmentDigitStraddlesTheChannelInTwoRowsOfFive) {
  // Pins e d com1 c dp along the dropped row, b a com2 f g back along the row across.
  EXPECT_EQ(drop("standard-830", "seven-segment", "F10"),
            (std::vector<std::string>{"F10", "F11", "F12", "F13", "F14", "E14", "E13", "E12",
                                      "E11", "E10"}));
  EXPECT_EQ(drop("standard-830", "seven-segment", "C62"),
            (std::vector<std::string>{"C59", "C60", "C61", "C62", "C63", "F63", "F62", "F61",
                                      "F60", "F59"}));
  EXPECT_EQ(drop("full-1660", "seven-segment", "P3"),
            (std::vector<std::string>{"P3", "P4", "P5", "P6", "P7", "O7", "O6", "O5", "O4",
                                      "O3"}));
}

TEST(DropHoles, ManyPinPartsTakeConsecutiveColumnsOnTheBoard) {
  EXPECT_EQ(drop("standard-830", "lcd", "A60"), columns('A', 48, 63));
  EXPECT_EQ(drop("standard-830", "mcu", "J1"), columns('J', 1, 23));
  EXPECT_EQ(drop("standard-830", "pot", "E63"), columns('E', 61, 63));
  // Wider than the board: it starts at the first column and runs off the far edge.
  EXPECT_EQ(drop("mini-170", "mcu", "B5"), columns('B', 1, 23));
}

// Pin 1 … n/2 along the row below the channel, the rest back along the row above it.
TEST(DropHoles, DualInlineChipsStraddleTheChannel) {
  struct Case {
    const char* board;
    const char* hole;
    std::vector<std::string> holes;
  };
  const Case cases[] = {
      {"standard-830", "C10", {"F10", "F11", "F12", "F13", "E13", "E12", "E11", "E10"}},
      {"standard-830", "H10", {"F10", "F11", "F12", "F13", "E13", "E12", "E11", "E10"}},
      // Pulled left so pin 4 stays on the board.
      {"standard-830", "F62", {"F60", "F61", "F62", "F63", "E63", "E62", "E61", "E60"}},
      // The lower board of the double board straddles its own channel.
      {"full-1660", "R7", {"P7", "P8", "P9", "P10", "O10", "O9", "O8", "O7"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(drop(c.board, "timer555", c.hole), c.holes) << c.board << " " << c.hole;
}

}  // namespace
}  // namespace vw
