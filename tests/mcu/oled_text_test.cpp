// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu/oled_text.h"

#include <gtest/gtest.h>

namespace vw {
namespace {

using Lines = std::array<std::string, kOledRows>;

// Strips comments first, as the interpreter's input would be stripped. It then runs only the OLED
// emulation on a fresh state.
SketchState oled(std::string_view code) {
  SketchState state;
  emulateOledText(stripComments(code), state);
  return state;
}

// setCursor's y picks an 8-pixel row, so 16 gives row 2, and x picks a 6-pixel column. The cases
// show a row clamped to 7 and a column clamped to 20. They also show 7.9 falling to row 0, rows
// cut at 21 characters, trailing whitespace dropped, and a single setCursor argument taken as x.
TEST(OledText, CallsFillTheBufferInTextOrder) {
  struct Case {
    std::string code;
    Lines lines;
  };
  const Case cases[] = {
      {"display.setCursor(0, 16); display.println(\"Temp\"); display.print(23.5);",
       {"", "", "Temp", "23.5"}},
      {"U8G2_SSD1306 u8g2; u8g2.drawStr(0, 10, \"Hi\");", {"", "Hi"}},
      {"display.setCursor(200, 100); display.print(\"abc\");",
       {"", "", "", "", "", "", "", std::string(20, ' ') + "a"}},
      {"display.setCursor(-5, 7.9); display.print(\"x\");", {"x"}},
      {"display.print(\"A\"); display.clearDisplay(); display.print(\"B\");", {"B"}},
      {"display.println(\"1\"); display.println(); display.println(\"3\");", {"1", "", "3"}},
      {"display.print(\"" + std::string(30, 'z') + "\");", {std::string(21, 'z')}},
      {"display.print(x); display.print(-1); display.print(1.); display.print(7);", {"7"}},
      {"oled . print(\"a\"); myoled.print(\"b\"); DISPLAY.Print(\"c\");", {"ac"}},
      {"u8g2.drawStr(0, 0, label); u8g2.drawStr(6, 8, \"a, b\");", {"", " a, b"}},
      {"display.setCursor(12); display.print(\"q\");", {"  q"}},
      {"display.print(\"l1\nl2\"); display.print(\"tab\t \");", {"l1", "l2tab"}},
  };
  // Rows a case does not list compare equal to empty strings in the Lines array.
  for (const auto& c : cases) {
    SketchState s = oled(c.code);
    EXPECT_EQ(s.oledActive, true) << c.code;
    EXPECT_EQ(s.oledLines, c.lines) << c.code;
  }
}

// oledActive and oledLines stay unset unless the sketch is recognised as an OLED one. A recognised
// sketch whose calls go to an unmatched object name stays inactive with an empty buffer.
TEST(OledText, DetectionDecidesWhetherTheBufferExists) {
  // Not an OLED sketch: nothing is set.
  for (std::string code : {"lcd.print(\"x\");", "screen.print(\"x\");", "// SSD1306\nfoo();"}) {
    SketchState s = oled(code);
    EXPECT_FALSE(s.oledActive) << code;
    EXPECT_FALSE(s.oledLines) << code;
  }
  // An OLED sketch whose calls use another object name stays empty and inactive.
  SketchState other = oled("Adafruit_SSD1306 screen(128, 64);\nscreen.print(\"x\");");
  EXPECT_EQ(other.oledActive, false);
  EXPECT_EQ(other.oledLines, Lines{});
  // Only display() marks it active without text.
  SketchState shown = oled("display.display ();");
  // With a space before the parenthesis, display() is not matched. The form without the space
  // marks the display active even though no text is written.
  EXPECT_EQ(shown.oledActive, false);
  EXPECT_EQ(oled("display.display();").oledActive, true);
}

}  // namespace
}  // namespace vw
