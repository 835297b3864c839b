// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu/sketch_interpreter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/catalogue.h"

namespace vw {
namespace {

// Returns a pin's level, or -1 for a pin the state does not hold.
int level(const SketchState& s, std::string_view pin) {
  const int* v = s.digital.find(pin);
  return v ? *v : -1;
}

// Returns the name of a pin's mode, or "absent" when the state holds no mode for it.
std::string mode(const SketchState& s, std::string_view pin) {
  const PinMode* m = s.modes.find(pin);
  return m ? std::string(pinModeName(*m)) : "absent";
}

TEST(StripComments, RemovesBlockThenLineCommentsAndCarriageReturns) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a /* b\n c */ d", "a  d"},
      {"a // b\nc", "a \nc"},
      {"x(\"http://host\");\ny", "x(\"http:\ny"},  // "//" inside a literal still comments
      {"a\r\nb\r", "a\nb"},
      {"a /* open", "a /* open"},  // unterminated block stays
      {"/*/ x */y", "y"},          // the opening "*" does not close
      {"a/* one */ b /* two */c", "a b c"},
      {"/* x */// line\nz", "\nz"},
      {"p /* a */ q // r /* s */\nt", "p  q \nt"},
  };
  for (const auto& c : cases) EXPECT_EQ(stripComments(c.in), c.out) << c.in;
}

// Decimal, exponent, hex, binary and 0o octal forms are read after the spaces are trimmed.
// Anything else gives 0, including a sign before a prefix, trailing text, an overflowing exponent,
// Infinity and NaN. Leading zeros stay decimal, so "007" is 7.
TEST(ParseNumber, ReadsLiteralFormsAndZeroForAnythingElse) {
  struct Case {
    std::string in;
    double out;
  };
  const Case cases[] = {
      {" 42 ", 42},  {"-3.5", -3.5}, {"+7", 7},    {".5", 0.5},     {"5.", 5},
      {"1e3", 1000}, {"2E-2", 0.02}, {"0x1F", 31}, {"0XfF", 255},   {"0b101", 5},
      {"0o17", 15},  {"", 0},        {"   ", 0},   {"12abc", 0},    {"0x", 0},
      {"0b102", 0},  {"-0x10", 0},   {"1e999", 0}, {"Infinity", 0}, {"NaN", 0},
      {"1e", 0},     {"e5", 0},      {"--1", 0},   {"1 2", 0},      {"007", 7},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(parseNumber(c.in), c.out) << c.in;
}

// A bare number, after trimming, becomes "d" followed by that number. Other names are lower-cased,
// so D13 and 13 name the same pin.
TEST(NormalizePin, DigitsBecomeDigitalPinsOthersLowerCase) {
  const std::pair<std::string, std::string> cases[] = {
      {"13", "d13"}, {" 7 ", "d7"}, {"D13", "d13"}, {"A0", "a0"}, {"LED_BUILTIN", "led_builtin"},
      {"", ""},      {"1a", "1a"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalizePin(in), out) << in;
}

// Only HIGH in any case and spacing, or "1", gives 1. Every other text gives 0, even "true" or
// "2".
TEST(ParseLevel, HighAndOneAreOne) {
  const std::pair<std::string, int> cases[] = {{"HIGH", 1}, {" high ", 1}, {"1", 1}, {"LOW", 0},
                                               {"0", 0},    {"true", 0},   {"2", 0}, {"", 0}};
  for (const auto& [in, out] : cases) EXPECT_EQ(parseLevel(in), out) << in;
}

// Each digitalWrite in loop is applied once and not repeated. So d13 ends at its last written
// level, and pinEvents holds just two entries.
TEST(RunSketch, BlinkAppliesEachCallOnceInTextOrder) {
  SketchRun run = runSketch(
      "void setup() { pinMode(13, OUTPUT); }\n"
      "void loop() {\n  digitalWrite(13, HIGH);\n  delay(1000);\n"
      "  digitalWrite(13, LOW);\n  delay(1000);\n}\n",
      true);
  EXPECT_TRUE(run.state.running);
  EXPECT_EQ(mode(run.state, "d13"), "OUTPUT");
  EXPECT_EQ(level(run.state, "d13"), 0);
  EXPECT_EQ(run.pinEvents, (std::vector<PinEvent>{{"d13", 1}, {"d13", 0}}));
  EXPECT_FALSE(run.state.error);
  EXPECT_FALSE(run.state.lcdPins);
  EXPECT_FALSE(run.state.oledActive);
}

TEST(RunSketch, PinCallsFollowTheRecognisedForms) {
  SketchRun run = runSketch(
      "digitalWrite(LED_BUILTIN, HIGH);\n"
      "pinMode(2, INPUT_PULLUP);\n"
      "pinMode(A0, input_pullup);\n"
      "digitalWrite(12, state);\n"  // a level in a variable is not recognised
      "pinMode(4, myMode);\n"       // nor a mode in a variable
      "/* digitalWrite(5, HIGH); */\n"
      "// digitalWrite(6, HIGH);\n"
      "DIGITALWRITE ( 7 , 1 );\n"   // case and spacing do not matter
      "mydigitalWrite(8, HIGH);\n"  // no word boundary needed
      "pinMode(9, OUTPUT);\n",      // applied before every digital write
      true);
  const SketchState& s = run.state;
  EXPECT_EQ(level(s, "led_builtin"), 1);
  EXPECT_EQ(level(s, "d13"), 0);
  EXPECT_EQ(mode(s, "d2"), "INPUT_PULLUP");
  EXPECT_EQ(level(s, "d2"), 0);
  EXPECT_EQ(mode(s, "a0"), "INPUT_PULLUP");
  EXPECT_EQ(level(s, "a0"), 1);
  EXPECT_EQ(level(s, "d12"), 0);
  EXPECT_EQ(mode(s, "d4"), "INPUT");
  EXPECT_EQ(level(s, "d5"), 0);
  EXPECT_EQ(level(s, "d6"), 0);
  EXPECT_EQ(mode(s, "d9"), "OUTPUT");
  // The recognised writes appear in text order. The write whose level is a variable adds no event.
  EXPECT_EQ(run.pinEvents, (std::vector<PinEvent>{{"led_builtin", 1}, {"d7", 1}, {"d8", 1}}));
  // New pins follow d0 to d13 in the order they appeared.
  ASSERT_EQ(s.digital.entries().size(), 16u);
  // pinMode calls are applied before digital writes. So a0 is added before led_builtin, even
  // though it appears later in the text.
  EXPECT_EQ(s.digital.entries()[14].first, "a0");
  EXPECT_EQ(s.digital.entries()[15].first, "led_builtin");
}

// Each case keeps only the 14 default pins, with d0 at INPUT, and gives no events, LCD or error.
// An unpowered board does not run even the default sketch. A text that is empty once comments and
// whitespace are stripped does not run either.
TEST(RunSketch, UnpoweredOrEmptySketchDoesNotRun) {
  const std::pair<std::string, bool> cases[] = {
      {defaultSketch(), false}, {"", true}, {"  \n\r\n", true}, {"/* all */ // gone", true}};
  for (const auto& [code, powered] : cases) {
    SketchRun run = runSketch(code, powered);
    EXPECT_EQ(run.state.powered, powered);
    EXPECT_FALSE(run.state.running);
    EXPECT_FALSE(run.state.error);
    EXPECT_TRUE(run.pinEvents.empty());
    EXPECT_FALSE(run.state.lcdPins);
    EXPECT_FALSE(run.state.lcdSoftLines);
    EXPECT_EQ(run.state.digital.entries().size(), 14u);
    EXPECT_EQ(mode(run.state, "d0"), "INPUT");
  }
}

// The default sketch's declaration yields the pins for rs, e and d4..d7 in that order. Its soft
// lines are padded to 16 characters per row.
TEST(RunSketch, DefaultSketchDeclaresTheAutoWiredLcd) {
  SketchRun run = runSketch(defaultSketch(), true);
  EXPECT_TRUE(run.state.running);
  ASSERT_TRUE(run.state.lcdPins);
  EXPECT_EQ(*run.state.lcdPins, (LcdPins{"d12", "d11", "d5", "d4", "d3", "d2"}));
  ASSERT_TRUE(run.state.lcdSoftLines);
  EXPECT_EQ((*run.state.lcdSoftLines)[0], "Hello, world!   ");
  EXPECT_EQ((*run.state.lcdSoftLines)[1], std::string(16, ' '));
  EXPECT_FALSE(run.pinEvents.empty());
}

// Only the arguments inside the LiquidCrystal declaration's own parentheses count, and at least
// six are needed. The sixth takes the rest of the list, so a seventh argument ends up in d7 as "2,
// 1". The type name's case and the spacing do not matter.
TEST(RunSketch, LcdDeclarationNeedsSixArgumentsAndOnlyTheFirstCounts) {
  struct Case {
    std::string code;
    std::optional<LcdPins> pins;
  };
  const Case cases[] = {
      {"LiquidCrystal lcd(12, 11, 5, 4);", std::nullopt},
      {"LiquidCrystal_I2C lcd(0x27, 16, 2);", std::nullopt},
      {"LiquidCrystal lcd(12, 11); foo(5, 4, 3, 2);", std::nullopt},
      {"liquidcrystal  screen ( 7 , 8 , A1 , A2 , A3 , A4 );",
       LcdPins{"d7", "d8", "a1", "a2", "a3", "a4"}},
      {"LiquidCrystal lcd(12, 11, 5, 4, 3, 2, 1);",
       LcdPins{"d12", "d11", "d5", "d4", "d3", "2, 1"}},
      {"LiquidCrystal a(1, 2, 3, 4, 5, 6); LiquidCrystal b(7, 8, 9, 10, 11, 12);",
       LcdPins{"d1", "d2", "d3", "d4", "d5", "d6"}},
  };
  for (const auto& c : cases) EXPECT_EQ(runSketch(c.code, true).state.lcdPins, c.pins) << c.code;
}

// With no begin call, each printed character costs 13 events: an rs level plus two nibbles of six.
// So kMaxPinEvents / 13 + 1 characters pass the cap. The run keeps exactly kMaxPinEvents events
// and names pin changes in its error.
TEST(RunSketch, TooManyPinEventsStopTheRunWithAnError) {
  std::string code = "LiquidCrystal lcd(12, 11, 5, 4, 3, 2);\nlcd.print(\"" +
                     std::string(kMaxPinEvents / 13 + 1, 'x') + "\");";
  SketchRun run = runSketch(code, true);
  EXPECT_FALSE(run.state.running);
  ASSERT_TRUE(run.state.error);
  EXPECT_NE(run.state.error->find("pin changes"), std::string::npos);
  EXPECT_EQ(run.pinEvents.size(), kMaxPinEvents);
}

}  // namespace
}  // namespace vw
