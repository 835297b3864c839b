// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu/liquid_crystal.h"

#include <gtest/gtest.h>

#include "mcu/lcd_controller.h"

namespace vw {
namespace {

constexpr std::string_view kDeclaration = "LiquidCrystal lcd(12, 11, 5, 4, 3, 2);\n";

std::array<std::string, 2> softLines(std::string_view body) {
  SketchRun run = runSketch(std::string(kDeclaration) + std::string(body), true);
  EXPECT_TRUE(run.state.lcdSoftLines);
  return run.state.lcdSoftLines.value_or(std::array<std::string, 2>{});
}

std::string pad(std::string text) {
  std::size_t characters = 0;
  for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return text + std::string(16 - characters, ' ');
}

TEST(LiquidCrystal, SoftLinesFollowPrintAndPrintlnInKindOrder) {
  struct Case {
    std::string body;
    std::string row0;
    std::string row1;
  };
  const Case cases[] = {
      {"lcd.print(\"Hello\"); lcd.print(\"World\");", "HelloWorld", ""},
      {"lcd.println(\"Hello\"); lcd.println(\"World\");", "Hello", "World"},
      {"lcd.println(\"A\"); lcd.print(\"B\");", "BA", ""},  // every print before any println
      {"lcd.print(\"ABCDEFGHIJKLMNOPQRST\");", "ABCDEFGHIJKLMNOP", ""},
      {"lcd.print(\"Old\"); lcd.clear(); lcd.print(\"New\");", "OldNew", ""},  // clears come first
      {"lcd.setCursor(0, 1); lcd.print(\"World\");", "World", ""},
      {"Serial.print(\"x\");", "x", ""},
      {"lcd.print(\"one\ntwo\nthree\");", "one", "three"},  // a real line break inside the literal
      {"lcd.print(\"a\\nb\");", "a\\nb", ""},               // an escape is two characters
      {"lcd.print(42); lcd.print(name); lcd.print(\"a\" \"b\");", "", ""},
      {"LCD . print(\"no\"); lcd.PRINT ( \"yes\" ) ;", "yes", ""},
      {"2lcd.print(\"no\"); _x.print(\"é\");", "é", ""},  // é is one character
  };
  for (const auto& c : cases) {
    auto lines = softLines(c.body);
    EXPECT_EQ(lines[0], pad(c.row0)) << c.body;
    EXPECT_EQ(lines[1], pad(c.row1)) << c.body;
  }
}

TEST(LiquidCrystal, BeginDrivesTheFourBitWakeUpThenCommands) {
  SketchRun run = runSketch(std::string(kDeclaration) + "lcd.begin(16, 2);", true);
  const auto& ev = run.pinEvents;
  // A nibble is d4..d7 then an e pulse: six events. Four wake-up nibbles, then four commands of
  // an rs level and two nibbles each.
  ASSERT_EQ(ev.size(), 4 * 6 + 4 * 13u);
  EXPECT_EQ(
      std::vector<PinEvent>(ev.begin(), ev.begin() + 6),
      (std::vector<PinEvent>{{"d5", 1}, {"d4", 1}, {"d3", 0}, {"d2", 0}, {"d11", 1}, {"d11", 0}}));
  EXPECT_EQ(ev[24], (PinEvent{"d12", 0}));
  // The levels the bus was left at are the sketch's digital levels.
  EXPECT_EQ(*run.state.digital.find("d11"), 0);
  EXPECT_EQ(*run.state.digital.find("d12"), 0);
}

TEST(LiquidCrystal, EachKindIsSearchedOnItsOwn) {
  // The home call inside the literal counts: eight data bytes and one command of 13 events.
  SketchRun run = runSketch(std::string(kDeclaration) + "lcd.print(\"z.home()\");", true);
  EXPECT_EQ(run.pinEvents.size(), 9 * 13u);
  // A print inside a print's literal does not: the search goes on after the first match.
  run = runSketch(std::string(kDeclaration) + "lcd.print(\"a.print(\");", true);
  EXPECT_EQ(run.pinEvents.size(), 8 * 13u);
}

TEST(LiquidCrystal, WriteSendsTheLowByteAsData) {
  SketchRun run = runSketch(std::string(kDeclaration) + "lcd.write(328); lcd.write( 65 );", true);
  ASSERT_EQ(run.pinEvents.size(), 26u);
  EXPECT_EQ(run.pinEvents[0], (PinEvent{"d12", 1}));
  // 328 & 255 = 0x48: high nibble 4 then low nibble 8.
  auto nibbleAt = [&](std::size_t first) {
    int n = 0;
    for (int bit = 0; bit < 4; ++bit)
      n |= run.pinEvents[first + static_cast<std::size_t>(bit)].value << bit;
    return n;
  };
  EXPECT_EQ(nibbleAt(1), 0x4);
  EXPECT_EQ(nibbleAt(7), 0x8);
  EXPECT_EQ(nibbleAt(14), 0x4);
  EXPECT_EQ(nibbleAt(20), 0x1);
  EXPECT_EQ(softLines("lcd.write(65);")[0], pad(""));
}

}  // namespace
}  // namespace vw
