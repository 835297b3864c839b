// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu/display_results.h"

#include <gtest/gtest.h>

#include "model/catalogue.h"

namespace vw {
namespace {

// Holes named by a letter and a column; a column is one net (as a breadboard strip).
std::optional<int> columnNet(std::string_view hole) {
  if (hole.size() < 2 || hole[0] < 'A' || hole[0] > 'J') return std::nullopt;
  return std::stoi(std::string(hole.substr(1)));
}

// A microcontroller with d12, d11, d5, d4, d3, d2 on columns 1 to 6, and an LCD whose rs, e,
// d4 to d7 sit on the same columns (the wiring the default sketch expects); rw on column 9.
Part mcuPart(std::string id = "mcu_1") {
  return {std::move(id),
          "mcu",
          Pins{{"d12", "A1"},
               {"d11", "A2"},
               {"d5", "A3"},
               {"d4", "A4"},
               {"d3", "A5"},
               {"d2", "A6"},
               {"d13", ""}},
          {}};
}
Part lcdPart(std::string id = "lcd_1") {
  return {std::move(id),
          "lcd",
          Pins{{"rs", "B1"},
               {"rw", "B9"},
               {"e", "B2"},
               {"d4", "B3"},
               {"d5", "B4"},
               {"d6", "B5"},
               {"d7", "B6"}},
          {}};
}

struct Circuit {
  std::vector<Part> mcus;
  std::vector<SketchRun> runs;
  std::vector<bool> mcuPowered;
  std::vector<Part> lcds;
  std::vector<bool> lcdPowered;

  DisplayResults evaluate() const {
    std::vector<McuSketch> m;
    for (std::size_t i = 0; i < mcus.size(); ++i) m.push_back({&mcus[i], mcuPowered[i], &runs[i]});
    std::vector<LcdInput> l;
    for (std::size_t i = 0; i < lcds.size(); ++i) l.push_back({&lcds[i], lcdPowered[i]});
    return displayResults(m, l, columnNet);
  }
};

Circuit oneBoard(const std::string& code, bool mcuPowered = true, bool lcdPowered = true) {
  return {{mcuPart()}, {runSketch(code, mcuPowered)}, {mcuPowered}, {lcdPart()}, {lcdPowered}};
}

TEST(DisplayResults, DefaultSketchShowsHelloWorld) {
  DisplayResults r = oneBoard(defaultSketch()).evaluate();
  ASSERT_EQ(r.lcds.size(), 1u);
  EXPECT_EQ(r.lcdText, "Hello, world!");
  EXPECT_EQ(r.lcds[0].id, "lcd_1");
  EXPECT_EQ(r.lcds[0].text, "Hello, world!");
  EXPECT_TRUE(r.lcds[0].displayOn);
  EXPECT_FALSE(r.lcds[0].cursorOn);
  // The controller decoded the same text from the bus.
  EXPECT_EQ(lcdControllerText(r.lcds[0].controller), "Hello, world!   \n                ");
  EXPECT_EQ(r.lcds[0].cursorColumn, 13);
  EXPECT_FALSE(r.oledDriven);
}

TEST(DisplayResults, ControllerTextIsTheFallbackForWrite) {
  const std::string sketch =
      "LiquidCrystal lcd(12, 11, 5, 4, 3, 2);\n"
      "void setup() { lcd.begin(16, 2); lcd.write(72); lcd.write(105); lcd.cursor(); }\n";
  DisplayResults r = oneBoard(sketch).evaluate();
  EXPECT_EQ(r.lcds[0].text, "Hi              \n                ");
  EXPECT_EQ(r.lcdText, r.lcds[0].text);
  EXPECT_TRUE(r.lcds[0].cursorOn);
  EXPECT_EQ(r.lcds[0].cursorColumn, 2);
}

TEST(DisplayResults, ControllerTextNeedsTwoPrintableCharacters) {
  const std::string declaration = "LiquidCrystal lcd(12, 11, 5, 4, 3, 2);\n";
  // Without begin the controller stays in 8-bit mode and every nibble arrives as its own byte.
  for (std::string body : {"lcd.write(1); lcd.write(2);", "lcd.begin(16, 2); lcd.write(72);",
                           "lcd.begin(16, 2); lcd.write(1); lcd.write(2); lcd.write(3);"}) {
    DisplayResults r = oneBoard(declaration + body).evaluate();
    EXPECT_EQ(r.lcds[0].text, "") << body;
  }
}

TEST(DisplayResults, DigitalWritesOnTheBusReachTheController) {
  // 8-bit mode reads d4..d7 as the high half: "@" (0x40), then "P" (0x50), both with rs high.
  const std::string sketch =
      "void setup() {\n"
      "  digitalWrite(12, HIGH); digitalWrite(4, LOW);  digitalWrite(3, HIGH);\n"
      "  digitalWrite(11, HIGH); digitalWrite(11, LOW);\n"
      "  digitalWrite(5, HIGH);  digitalWrite(11, HIGH);\n"
      "  digitalWrite(11, LOW);\n}\n";
  DisplayResults r = oneBoard(sketch).evaluate();
  EXPECT_EQ(r.lcds[0].text.substr(0, 3), "@P ");
}

TEST(DisplayResults, PowerDecidesWhatIsShown) {
  // Unpowered microcontroller: no events, no soft text, the LCD stays blank.
  DisplayResults off = oneBoard(defaultSketch(), false).evaluate();
  EXPECT_EQ(off.lcdText, "");
  EXPECT_EQ(off.lcds[0].text, "");
  EXPECT_EQ(lcdControllerText(off.lcds[0].controller),
            std::string(16, ' ') + "\n" + std::string(16, ' '));
  // Unpowered LCD on a powered microcontroller: the record is dark, yet lcdText keeps the soft
  // text.
  DisplayResults dark = oneBoard(defaultSketch(), true, false).evaluate();
  EXPECT_EQ(dark.lcds[0].text, "");
  EXPECT_FALSE(dark.lcds[0].displayOn);
  EXPECT_EQ(dark.lcdText, "Hello, world!");
  EXPECT_EQ(dark.lcds[0].cursorColumn, 13);
}

TEST(DisplayResults, SoftTextWithoutAnyLcdOrWiring) {
  Circuit c = oneBoard(
      "LiquidCrystal lcd(7, 8, 9, 10, 6, 13);\nlcd.println(\"Top\t \");\n"
      "lcd.println(\"Bottom\");");
  c.lcds.clear();
  c.lcdPowered.clear();
  EXPECT_EQ(c.evaluate().lcdText, "Top\nBottom");
  // An LCD no pin reaches shows the soft text only.
  DisplayResults r =
      oneBoard("LiquidCrystal lcd(7, 8, 9, 10, 6, 13);\nlcd.print(\"Far\");").evaluate();
  EXPECT_EQ(r.lcds[0].text, "Far");
  EXPECT_EQ(r.lcds[0].cursorColumn, 0);
}

TEST(DisplayResults, LastPoweredMicrocontrollerWithTextWins) {
  const std::string a = "LiquidCrystal lcd(12, 11, 5, 4, 3, 2);\nlcd.print(\"First\");";
  const std::string b = "LiquidCrystal lcd(12, 11, 5, 4, 3, 2);\nlcd.print(\"Second\");";
  const std::string blank = "LiquidCrystal lcd(12, 11, 5, 4, 3, 2);\nlcd.print(\"   \");";
  Circuit c{{mcuPart("m1"), mcuPart("m2"), mcuPart("m3")},
            {runSketch(a, true), runSketch(b, true), runSketch(blank, true)},
            {true, true, true},
            {lcdPart()},
            {true}};
  EXPECT_EQ(c.evaluate().lcdText, "Second");
  c.mcuPowered[1] = false;
  EXPECT_EQ(c.evaluate().lcdText, "First");
  // The first microcontroller unpowered: lcdText falls back to the first LCD record.
  c.mcuPowered = {false, true, false};
  DisplayResults r = c.evaluate();
  EXPECT_EQ(r.lcds[0].text, "Second");
  EXPECT_EQ(r.lcdText, "Second");
}

TEST(DisplayResults, OledTextOfTheLastPoweredDrivingMicrocontroller) {
  Circuit c{{mcuPart("m1"), mcuPart("m2")},
            {runSketch("display.print(\"one\");", true),
             runSketch("display.setCursor(0, 8); display.print(\"two \");", true)},
            {true, true},
            {},
            {}};
  DisplayResults r = c.evaluate();
  EXPECT_TRUE(r.oledDriven);
  EXPECT_EQ(r.oledText, "\ntwo\n\n\n\n\n\n");
  c.mcuPowered = {true, false};
  EXPECT_EQ(c.evaluate().oledText, "one\n\n\n\n\n\n\n");
  c.mcuPowered = {false, false};
  EXPECT_FALSE(c.evaluate().oledDriven);
  EXPECT_EQ(c.evaluate().oledText, "");
}

}  // namespace
}  // namespace vw
