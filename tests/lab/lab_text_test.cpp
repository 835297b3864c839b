// SPDX-License-Identifier: GPL-3.0-or-later
// The lab's toolkit-free rules: readout texts, colour code, number fields, the placement
// guide, palette search, title and device checks, monitor rows, sketch colouring and the
// running bench's time bar and pins.

#include <gtest/gtest.h>

#include <cmath>

#include "lab/lab_rules.h"
#include "lab/palette.h"
#include "lab/panels/monitor_text.h"
#include "lab/placement_guide_text.h"
#include "lab/readout_format.h"
#include "lab/time_bar_text.h"

namespace vw {
namespace {

// Checks the lab's pure text and number helpers, which need no widgets, by running tables of
// inputs through each helper and comparing exact strings or values. The colour constants are the
// hex strings that resistorBandColors is expected to return for each band name. Most tests are
// independent and rebuild their inputs. The sketch colouring test is the exception: one inComment
// flag is passed to several sketchSpans calls in a row, so their order matters there.
const std::string kBlack = "#111827", kBrown = "#7c3f00", kRed = "#ef4444", kOrange = "#f97316",
                  kYellow = "#eab308", kGreen = "#22c55e", kViolet = "#8b5cf6", kGold = "#d4af37",
                  kSilver = "#c0c0c0";

// Two decimals appear only when a scaled value is not whole: 2.2e6 gives "2.20 MΩ" but an exact
// 1e6 gives "1 MΩ". 995 stays in ohms because it is below 1000, and a NaN input prints a dash.
TEST(FormatResistance, UnitsAndDecimals) {
  const std::pair<double, std::string> cases[] = {
      {2'200'000, "2.20 MΩ"}, {1'000'000, "1 MΩ"}, {4700, "4.70 kΩ"}, {1000, "1 kΩ"},
      {220, "220 Ω"},         {4.7, "4.7 Ω"},      {995, "995 Ω"},    {0.1, "0.1 Ω"},
  };
  for (const auto& [ohms, text] : cases) EXPECT_EQ(formatResistance(ohms), text) << ohms;
  EXPECT_EQ(formatResistance(std::nan("")), "—");
}

// Bands are two significant digits, a power-of-ten multiplier and a tolerance colour. For example,
// 4700 is 47 × 10², so yellow, violet and red, with gold for 5 %. 220 at 1 % is 22 × 10¹ with a
// brown tolerance band. 0.2 Ω is raised to 1 Ω and read as 01 × 1. The table also expects gold for
// 20 %.
TEST(ResistorBandColors, RoundingCarriesIntoTheMultiplier) {
  struct Case {
    double ohms, tolerance;
    std::array<std::string, 4> bands;
  };
  const Case cases[] = {
      {4700, 5, {kYellow, kViolet, kRed, kGold}},
      {995, 5, {kBrown, kBlack, kRed, kGold}},    // 99.5 rounds to 100: 10 × 10²
      {4.7, 5, {kBlack, kGreen, kBlack, kGold}},  // R rounds to 5: 05 × 1
      {220, 1, {kRed, kRed, kBrown, kBrown}},
      {10, 2, {kBrown, kBlack, kBlack, kRed}},
      {0.2, 10, {kBlack, kBrown, kBlack, kSilver}},  // at least 1 Ω
      {3.3e6, 20, {kOrange, kOrange, kGreen, kGold}},
  };
  // The ohms value is streamed into the failure message so a failing row can be identified.
  for (const Case& c : cases) EXPECT_EQ(resistorBandColors(c.ohms, c.tolerance), c.bands) << c.ohms;
  // A multiplier beyond the table is black.
  EXPECT_EQ(resistorBandColors(99.6e9, 5)[2], kBlack);
}

// Each text goes through both parsers. Text that fails to parse gives 0 volts or 1 ohm. Resistance
// is also held at a floor of 1, so "-3" and "0.5" both give 1. Surrounding spaces, exponents and a
// single leading plus are accepted. A unit suffix, "+-" and "inf" are rejected.
TEST(NumberFields, TypedTextBecomesTheNumberPassedOn) {
  const std::tuple<std::string, double, double> cases[] = {
      // text, supply voltage, resistance
      {"30", 30, 30},      {"", 0, 1},      {"abc", 0, 1},       {"-3", -3, 1},
      {" 4.5 ", 4.5, 4.5}, {"0.5", 0.5, 1}, {"1e3", 1000, 1000}, {"+2", 2, 2},
      {"+-2", 0, 1},       {"5V", 0, 1},    {"inf", 0, 1},
  };
  for (const auto& [text, volts, ohms] : cases) {
    EXPECT_EQ(supplyVoltageFromField(text), volts) << text;
    EXPECT_EQ(resistanceFromField(text), ohms) << text;
  }
  // Dissipation is I²R, printed with three decimals: 0.02² × 220 = 0.088 W, and 0.04² × 220 =
  // 0.352 W.
  EXPECT_EQ(formatDissipation(0.02 * 0.02 * 220), "0.088 W");
  EXPECT_EQ(formatDissipation(0.04 * 0.04 * 220), "0.352 W");
}

// Readings switch to millivolts below one volt, so 0.0123 gives "12.3 mV" and -0.5 gives "-500
// mV". 4.99917 rounds to "5 V". Tiny magnitudes such as 2e-10 and -4e-7 print as "0 V". A net with
// no voltage reads "not reached".
TEST(ProbeNetLine, NamesTheNetAndItsVoltageInEngineeringUnits) {
  const struct {
    std::optional<double> volts;
    const char* reading;
  } cases[] = {
      {3.3, "3.3 V"}, {4.99917, "5 V"}, {0.0123, "12.3 mV"},           {-0.5, "-500 mV"},
      {2e-10, "0 V"}, {-4e-7, "0 V"},   {std::nullopt, "not reached"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(probeNetText("column 5, rows A–E", c.volts),
              std::string("Net: column 5, rows A–E · ") + c.reading);
}

// Once pins are placed, the title counts them over 2 and lists their holes, and the footer is
// dropped. The next line names the next unplaced pin label. When the placed count passes the
// labels, as with three LCD pins, it asks to complete the placement instead.
TEST(GuideCard, CountsPendingPinsAndAsksForTheNext) {
  GuideCard led = guideCard("led", {"E10"});
  EXPECT_TRUE(led.active);
  EXPECT_EQ(led.title, "Pins 1/2: E10");
  EXPECT_EQ(*led.line, "Next pin: cathode −. Click the next hole on the breadboard.");
  EXPECT_FALSE(led.footer);

  GuideCard lcd = guideCard("lcd", {"A1", "A2", "A3"});
  EXPECT_EQ(lcd.title, "Pins 3/2: A1, A2, A3");
  EXPECT_EQ(*lcd.line, "Next pin: complete the placement. Click the next hole on the breadboard.");
}

// Each tool has its own title, steps and tip. The second step depends on the tool: a single second
// lead for the LED, "the other 2 pins" for the transistor, and "the second hole (end)" for a wire.
// Select, delete and none are not active. Delete uses the tool name as given in "delete mode", and
// delete and none share the same palette hint line.
TEST(GuideCard, TitleBodyAndFooterByTool) {
  GuideCard led = guideCard("led", {});
  EXPECT_EQ(led.title, "Place an LED");
  ASSERT_EQ(led.steps.size(), 4u);
  EXPECT_EQ(led.steps[0], "Click a hole for the anode (+ / longer lead).");
  EXPECT_EQ(*led.tip, "LEDs need correct polarity and usually a series resistor.");
  // Clicks place one pin each; the automatic placement is a drop's.
  EXPECT_EQ(led.steps[1], "Click the hole for the second lead.");
  EXPECT_EQ(led.steps[2],
            "Or drag it from the palette: The cathode (-) is placed automatically nearby.");
  const GuideCard transistor = guideCard("transistor", {});
  EXPECT_EQ(transistor.steps[1], "Click the holes for the other 2 pins, one after another.");
  EXPECT_EQ(guideCard("wire", {}).steps[1], "Click the second hole (end).");
  EXPECT_EQ(*led.footer, "Click any empty hole on the breadboard to place.");

  GuideCard select = guideCard("select", {});
  EXPECT_FALSE(select.active);
  EXPECT_EQ(select.title, "Select mode");
  EXPECT_FALSE(select.footer);

  const std::string hint =
      "Choose a component from the palette, then click a hole on the breadboard to place it. You "
      "can also drag a component onto the board.";
  GuideCard erase = guideCard("delete", {});
  EXPECT_FALSE(erase.active);
  EXPECT_EQ(erase.title, "delete mode");
  EXPECT_EQ(*erase.line, hint);
  GuideCard none = guideCard("none", {});
  EXPECT_EQ(none.title, "Ready to place");
  EXPECT_EQ(*none.line, hint);

  GuideCard wire = guideCard("wire", {"B3"});
  EXPECT_EQ(wire.title, "Pins 1/2: B3");
  EXPECT_EQ(*wire.line, "Next pin: end B. Click the next hole on the breadboard.");
  EXPECT_EQ(guideCard("psu-negative", {}).title, "Connect ground (-)");
  EXPECT_EQ(guidePinLabels("relay"), (std::vector<std::string>{"coil +", "coil −", "COM", "NO"}));
  EXPECT_TRUE(guidePinLabels("probe").empty());
}

// The query is trimmed and matched without regard to case anywhere inside a label. Sections left
// with no matching items are dropped, and an empty query returns every section. Item 1 of the
// first section has no tool, so it is shown but cannot be picked.
TEST(PaletteSearch, KeepsMatchingItemsInTheirSections) {
  auto ca = filterPalette("  CA ");
  ASSERT_EQ(ca.size(), 1u);
  EXPECT_EQ(ca[0].title, "Passive");
  ASSERT_EQ(ca[0].items.size(), 1u);
  EXPECT_EQ(ca[0].items[0].label, "Capacitor");
  EXPECT_TRUE(filterPalette("qq").empty());
  // "Buzzer" holds "zz": the search matches inside labels.
  ASSERT_EQ(filterPalette("zz").size(), 1u);
  EXPECT_EQ(filterPalette("zz")[0].items[0].label, "Buzzer");
  EXPECT_EQ(filterPalette("").size(), paletteSections().size());
  // VAC is listed but cannot be used.
  EXPECT_FALSE(paletteSections()[0].items[1].tool);
}

// An empty id or "new" always gives "Untitled Project", whatever the name. Otherwise a non-empty
// name wins. Failing that, the id's dashes become spaces and only the first letter of each word is
// raised, so "proj_ab-cd" becomes "Proj_ab Cd".
TEST(LabTitle, NameOrIdInWords) {
  EXPECT_EQ(labTitle("", std::nullopt), "Untitled Project");
  EXPECT_EQ(labTitle("new", std::string("Anything")), "Untitled Project");
  EXPECT_EQ(labTitle("led-blink", std::string("LED Blink")), "LED Blink");
  EXPECT_EQ(labTitle("dc-motor", std::string("")), "Dc Motor");
  EXPECT_EQ(labTitle("proj_ab-cd", std::nullopt), "Proj_ab Cd");
}

// Arguments are a platform string, touch support and screen width. Android, iOS and Opera Mini
// strings count as mobile at any width. A touch screen counts only when narrow: 800 does but 1100
// does not. A narrow screen without touch does not count.
TEST(MobileCheck, PhonesAndNarrowTouchScreensOnly) {
  EXPECT_TRUE(isMobileDevice("android Android 14", false, 1440));
  EXPECT_TRUE(isMobileDevice("iOS iPad", false, 2000));
  EXPECT_TRUE(isMobileDevice("linux Opera Mini", false, 2000));
  EXPECT_TRUE(isMobileDevice("debian Debian GNU/Linux 12", true, 800));
  EXPECT_FALSE(isMobileDevice("debian Debian GNU/Linux 12", true, 1100));
  EXPECT_FALSE(isMobileDevice("debian Debian GNU/Linux 12", false, 600));
}

// The panel is 21 characters wide and at most 8 rows. "\r\n" splits like "\n", and every row is
// padded with spaces to 21. Two text lines still come back as four rows, the third all blank. Ten
// lines are cut to 8 and a 30-character line to 21. Width is counted in characters, so "µµ" is
// padded with 19 spaces.
TEST(MonitorRows, OledPanelPadsAndCuts) {
  auto rows = oledMonitorRows("Temp\r\n23.5");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "Temp" + std::string(17, ' '));
  EXPECT_EQ(rows[2], std::string(21, ' '));
  EXPECT_EQ(oledMonitorRows("1\n2\n3\n4\n5\n6\n7\n8\n9\n10").size(), 8u);
  EXPECT_EQ(oledMonitorRows(std::string(30, 'x'))[0], std::string(21, 'x'));
  EXPECT_EQ(oledMonitorRows("µµ")[0], "µµ" + std::string(19, ' '));  // characters, not bytes
}

// A quoted "//" stays inside the string span, and only the trailing "// note" becomes a comment.
// inComment carries an open block comment across calls, so the closing line starts with a Comment
// span. Digits inside names such as "x2" and "delay1" give no number span, and those names are not
// keywords.
TEST(SketchColouring, FindsKeywordsStringsNumbersAndComments) {
  bool inComment = false;
  const std::string line = R"(int x = 42; lcd.print("hi // no"); // note)";
  auto spans = sketchSpans(line, inComment);
  ASSERT_EQ(spans.size(), 4u);
  EXPECT_EQ(line.substr(spans[0].start, spans[0].length), "int");
  EXPECT_EQ(spans[1].token, SketchToken::Number);
  EXPECT_EQ(line.substr(spans[2].start, spans[2].length), "\"hi // no\"");
  EXPECT_EQ(line.substr(spans[3].start, spans[3].length), "// note");

  sketchSpans("a /* open", inComment);
  EXPECT_TRUE(inComment);
  auto closing = sketchSpans("still */ void", inComment);
  EXPECT_FALSE(inComment);
  EXPECT_EQ(closing[0].token, SketchToken::Comment);
  EXPECT_EQ(closing[1].token, SketchToken::Keyword);
  EXPECT_TRUE(sketchSpans("x2 = delay1", inComment).empty());
}

// messageSpan returns {start, length}, and columns are 1-based, so column 3 points at index 2. If
// the column falls on a word, that word is underlined: column 7 gives "count", {6, 5}. Otherwise
// the first quoted name found as a whole word in the line is used: 'led' at 11, not inside
// "ledPin". Otherwise it takes the single character at the column. Column 0, or a column past the
// end with no usable quote, underlines the trimmed line.
TEST(BuildMessageUnderline, WordAtColumnElseQuotedNameElseCharacterElseLine) {
  struct Case {
    std::string line;
    int column;
    std::string message;
    TextSpan span;
  };
  const Case cases[] = {
      // The compiler puts "not declared" after the call; the name it quotes is underlined.
      {"  nowhere(13);", 13, "'nowhere' was not declared in this scope", {2, 7}},
      {"  ledPin = led + led2;", 22, "'led' was not declared in this scope", {11, 3}},
      {"  int count = 0;", 7, "unused variable 'count'", {6, 5}},
      {"  delay(1000)", 14, "expected ';' before '}' token", {2, 11}},
      {"  delay(1000)", 3, "a message quoting 'elsewhere'", {2, 5}},
      {"  lcd.blink(2);", 3, "expected ';' before 'lcd'", {2, 3}},
      {"  x = y + 1;", 7, "'y' is not a type, nor is '1'", {6, 1}},
      {"  x = y;", 5, "no quotes", {4, 1}},
      {"  x = y;  ", 0, "about the whole line", {2, 6}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(messageSpan(c.line, c.column, c.message), c.span) << c.line << " / " << c.message;
}

TEST(SketchBuildStatus, SizeOfTheChipsFlashAndCountedProblems) {
  EXPECT_EQ(builtStatus(0.42, 1024, 32256, 0), "Built in 0.4 s · 1,024 bytes (3 %)");
  EXPECT_EQ(builtStatus(1.25, 32256, 32256, 1), "Built in 1.2 s · 32,256 bytes (100 %) · 1 warning");
  EXPECT_EQ(builtStatus(0, 930, 32256, 3), "Built in 0.0 s · 930 bytes (3 %) · 3 warnings");
  EXPECT_EQ(failedStatus(2, 0), "2 errors");
  EXPECT_EQ(failedStatus(1, 1), "1 error, 1 warning");
}

// Running time shows one decimal without rounding up, so 12.46 reads 12.4 s. Below a second it
// switches to milliseconds: 0.0031 is "3.1 ms". Pace shows two decimals, or four when below 0.01.
// The behind flag appends the heavier-than-real-time note. Paused shows the time only, and Still
// or Off show nothing.
TEST(TimeBarText, SaysHowFarTheRunIsAndAtWhatPace) {
  struct Case {
    live::RunPhase phase;
    double seconds, speed, pace;
    bool behind;
    std::string text;
  };
  using P = live::RunPhase;
  const Case cases[] = {
      {P::Running, 12.46, 1, 1, false, "Running · 12.4 s · 1.00× real time"},
      {P::Running, 12.4, 1, 0.62, true,
       "Running · 12.4 s · 0.62× real time — this circuit is heavier than real time here"},
      {P::Running, 0.0031, 0.001, 0.001, false, "Running · 3.1 ms · 0.0010× real time"},
      {P::Running, 0.25, 0.1, 0.1, false, "Running · 250 ms · 0.10× real time"},
      {P::Paused, 61.0, 1, 0, false, "Paused · 61.0 s"},
      {P::Building, 0, 1, 0, false, "Building the sketch…"},
      {P::Still, 0, 1, 0, false, ""},
      {P::Off, 0, 1, 0, false, ""},
  };
  for (const Case& c : cases) {
    live::LiveFrame frame;
    frame.phase = c.phase;
    frame.simSeconds = c.seconds;
    frame.speed = c.speed;
    frame.pace = c.pace;
    frame.behind = c.behind;
    EXPECT_EQ(timeBarText(frame), c.text);
  }
  EXPECT_EQ(speedName(1), "1×");
  EXPECT_EQ(speedName(0.001), "1/1000×");
}

// A pin with no frequency shows only its level, and an unknown level shows a dash. The 1 Hz pin
// shows level, frequency and percent high. The 490.2 Hz pin shows "PWM" with duty first and the
// frequency rounded to 490.
TEST(PinActivityText, LevelsBlinksAndPwm) {
  struct Case {
    std::optional<int> level;
    double duty, frequency;
    std::string text;
  };
  const Case cases[] = {
      {1, 1, 0, "HIGH"},
      {0, 0, 0, "LOW"},
      {std::nullopt, 0, 0, "—"},
      {1, 0.5, 1, "HIGH · 1 Hz · 50.0 % high"},
      {0, 0.498, 490.2, "PWM 49.8 % · 490 Hz"},
  };
  for (const Case& c : cases) {
    live::PinActivity pin;
    pin.level = c.level;
    pin.duty = c.duty;
    pin.frequency = c.frequency;
    EXPECT_EQ(pinActivityText(pin), c.text);
  }
}

}  // namespace
}  // namespace vw
