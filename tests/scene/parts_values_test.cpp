// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers behind the part models.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "scene/parts/part_values.h"

namespace vw {
namespace {

// Checks the pure value functions behind the part models against worked numbers: resistor colour
// bands, knob angles and drags, capacitance parsing and body types, motor, buzzer and speaker
// motion, tones, LED levels, transistor packages, microcontroller placement, display module sizes
// and text layout. Each test builds a table of inputs and expected outputs and compares each case,
// streaming the input so a failure names its case. None of the functions under test keep state, so
// the tests can run in any order.
constexpr double kPi = std::numbers::pi;

// Formats each of the four band colours as a lowercase "#rrggbb" string, so whole band arrays
// compare with EXPECT_EQ; the 8-byte buffer fits seven characters and the terminator.
std::array<std::string, 4> bandHexes(const PropValue* value) {
  std::array<std::string, 4> out;
  const std::array<Color, 4> bands = resistorColorBands(value);
  for (int i = 0; i < 4; ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", bands[i].r, bands[i].g, bands[i].b);
    out[i] = hex;
  }
  return out;
}

// The first two bands are the value's two leading digits and the third is the power of ten: 4700
// is 47 x 10^2 (yellow, violet, red), 220 is 22 x 10^1 and 1.0 is 10 x 10^-1, which takes the gold
// multiplier.
TEST(PartValues, ResistorColorBands) {
  const std::string brown = "#7c3f00", black = "#171717", red = "#b91c1c", gold = "#d4af37",
                    yellow = "#eab308", violet = "#7c3aed", white = "#f8fafc";
  struct Case {
    PropValue value;
    std::array<std::string, 4> bands;
  };
  const Case cases[] = {
      {220.0, {red, red, brown, gold}},
      {4700.0, {yellow, violet, red, gold}},
      {1.0, {brown, black, gold, gold}},
      {999.0, {brown, black, red, gold}},  // 99.9 rounds up to 100, then to 10 x 10^2
      {0.0, {brown, black, red, gold}},    // 0 shows as 1000
      {std::string("abc"), {brown, black, red, gold}},
      {std::string("220"), {red, red, brown, gold}},  // a numeric text reads as its number
      {true, {brown, black, red, gold}},
      {0.5, {brown, black, gold, gold}},      // at least 1 ohm
      {9.9e12, {white, white, white, gold}},  // exponent held at 9
      {47.0, {yellow, violet, black, gold}},
  };
  // The value is passed by pointer, so a null pointer can be tested separately below.
  for (const Case& c : cases) EXPECT_EQ(bandHexes(&c.value), c.bands);
  // A null value gives the same bands as zero, unreadable text and a boolean, those of 1000 ohms.
  EXPECT_EQ(bandHexes(nullptr), (std::array<std::string, 4>{brown, black, red, gold}));
}

// The angle falls linearly from +0.75 pi at 220 ohms to -0.75 pi at 10000, so the midpoint (220 +
// 10000) / 2 = 5110 sits at zero; values outside that range are held at the ends.
TEST(PartValues, KnobAngleAndDrag) {
  EXPECT_NEAR(potKnobAngle(220), 0.75 * kPi, 1e-12);
  EXPECT_NEAR(potKnobAngle(10000), -0.75 * kPi, 1e-12);
  EXPECT_NEAR(potKnobAngle(5110), 0, 1e-12);
  EXPECT_NEAR(potKnobAngle(50), 0.75 * kPi, 1e-12);  // held in range
  EXPECT_NEAR(potKnobAngle(1e6), -0.75 * kPi, 1e-12);
  struct Case {
    double start, pixels, expected;
  };
  // The cases fit 25 ohms per pixel, rounded to the nearest 10 and held within 220 to 10000: 5000
  // + 3 x 25 = 5075 gives 5080, 1000 + 0.2 x 25 = 1005 gives 1010, while 0.19 pixels (4.75 ohms)
  // stays at 1000.
  for (const Case& c : {Case{10000, -100, 7500}, Case{10000, 1000, 10000}, Case{220, -1000, 220},
                        Case{1000, 0.2, 1010}, Case{1000, 0.19, 1000}, Case{5000, 3, 5080}})
    EXPECT_DOUBLE_EQ(knobDragResistance(c.start, c.pixels), c.expected)
        << c.start << " " << c.pixels;
}

// Parsing trims spaces, ignores case and spaces inside the text, and reads p, n, u, the micro sign
// and m as prefixes; a bare number is farads. Empty or unreadable text, an unknown prefix, a unit
// with no number and negative values all fall back to 100 nF.
TEST(PartValues, CapacitanceTexts) {
  struct Case {
    const char* text;
    double farads;
  };
  for (const Case& c : {Case{"100nF", 1e-7}, Case{" 4.7 uF ", 4.7e-6},
                        Case{"4.7 \xC2\xB5"
                             "F",
                             4.7e-6},
                        Case{"22pF", 22e-12}, Case{"1mF", 1e-3}, Case{"2F", 2}, Case{"0.5", 0.5},
                        Case{"10 N F", 10e-9}, Case{"abc", 1e-7}, Case{"", 1e-7},
                        Case{"10kF", 1e-7}, Case{"uF", 1e-7}, Case{"-5nF", 1e-7}})
    EXPECT_NEAR(parseCapacitance(c.text), c.farads, c.farads * 1e-9) << c.text;
}

TEST(PartValues, CapacitorBodyType) {
  struct Case {
    Props props;
    const char* type;
  };
  // Below 100 nF the body is ceramic, from 100 nF up to below 1 uF film, and from 1 uF up
  // electrolytic. A known capacitorType, matched regardless of case, overrides the size; an
  // unknown one is ignored.
  const Case cases[] = {
      {{{"capacitance", 47e-9}}, "ceramic"},
      {{{"capacitance", 220e-9}}, "film"},
      {{{"capacitance", 10e-6}}, "electrolytic"},
      {{{"capacitance", 1e-6}}, "electrolytic"},
      {{{"capacitance", 99e-9}}, "ceramic"},
      {{{"capacitance", std::string("abc")}}, "film"},  // unreadable text is 100 nF
      {{}, "film"},                                     // absent is 100 nF
      {{{"capacitance", 10e-6}, {"capacitorType", std::string("Tantalum")}}, "tantalum"},
      {{{"capacitance", 10e-6}, {"capacitorType", std::string("ceramic")}}, "ceramic"},
      {{{"capacitance", 10e-6}, {"capacitorType", std::string("paper")}}, "electrolytic"},
  };
  for (const Case& c : cases) EXPECT_EQ(capacitorBodyType(c.props), c.type);
}

// A level of 0.01 does not turn, but 0.02 and 0.05 are raised to the minimum rate of 0.15; the
// angle step is rate x 28 x dt, signed by direction.
TEST(PartValues, MotorSpinsAboveItsThreshold) {
  const double dt = 0.1;
  EXPECT_EQ(motorSpin(true, 0.01, 1, dt), 0);
  EXPECT_EQ(motorSpin(false, 1, 1, dt), 0);
  EXPECT_NEAR(motorSpin(true, 0.05, 1, dt), 0.15 * 28 * dt, 1e-12);  // minimum rate
  EXPECT_NEAR(motorSpin(true, 0.02, 1, dt), 0.15 * 28 * dt, 1e-12);
  EXPECT_NEAR(motorSpin(true, 0.8, -1, dt), -0.8 * 28 * dt, 1e-12);
  EXPECT_NEAR(motorSpin(true, 0.8, 0, dt), 0.8 * 28 * dt, 1e-12);  // no direction turns forward
}

// The buzzer rests at 0.075 and shakes at 42 rad/s with amplitude 0.012 + 0.018 x loudness, and an
// absent loudness counts as 0.5; the speaker rests at 0.04 at 28 rad/s with 0.01 + 0.015 x
// loudness.
TEST(PartValues, MembraneAndConeOffsets) {
  const double t = 0.3;
  EXPECT_DOUBLE_EQ(buzzerMembraneTarget(t, false, 1), 0.075);
  EXPECT_NEAR(buzzerMembraneTarget(t, true, 1), 0.075 + std::sin(42 * t) * 0.03, 1e-12);
  EXPECT_NEAR(buzzerMembraneTarget(t, true, std::nullopt),
              0.075 + std::sin(42 * t) * (0.012 + 0.018 * 0.5), 1e-12);
  EXPECT_DOUBLE_EQ(buzzerMembraneTarget(t, true, 0), 0.075);  // silent loudness: no offset
  EXPECT_DOUBLE_EQ(speakerConeTarget(t, false, 1), 0.04);
  EXPECT_NEAR(speakerConeTarget(t, true, 1), 0.04 + std::sin(28 * t) * 0.025, 1e-12);
  EXPECT_NEAR(speakerConeTarget(t, true, std::nullopt),
              0.04 + std::sin(28 * t) * (0.01 + 0.015 * 0.5), 1e-12);
}

// While sounding, buzzer volume is 0.04 + 0.08 x loudness with an absent loudness taken as 0.6,
// and speaker volume is 0.03 + 0.07 x loudness with 0.5. Silent requests have volume 0 and a
// longer last field than sounding ones.
TEST(PartValues, Tones) {
  EXPECT_EQ(buzzerTone(true, std::nullopt),
            (ToneRequest{Waveform::Square, 880, true, 0.04 + 0.08 * 0.6, 0.03}));
  EXPECT_EQ(buzzerTone(true, 1), (ToneRequest{Waveform::Square, 880, true, 0.12, 0.03}));
  EXPECT_EQ(buzzerTone(false, 1), (ToneRequest{Waveform::Square, 880, false, 0, 0.05}));
  EXPECT_EQ(speakerTone(true, std::nullopt),
            (ToneRequest{Waveform::Sine, 440, true, 0.03 + 0.07 * 0.5, 0.04}));
  EXPECT_EQ(speakerTone(false, 0.5), (ToneRequest{Waveform::Sine, 440, false, 0, 0.06}));
}

TEST(PartValues, LedLevels) {
  // Brightness 0.5 settles at these intensities, the glow between 3.52 and 4.
  for (double t : {0.0, 0.1, 0.26, 1.7}) {
    // The lens flickers between 0.97 and 1 of its level at 6 rad/s; at brightness 0.5 that level
    // is 1.9 above the 0.08 floor.
    EXPECT_NEAR(ledLensIntensity(0.5, t), 0.08 + 1.9 * (0.97 + 0.03 * std::sin(6 * t)), 1e-12);
    const double light = 8 * ledGlowStrength(0.5, t);
    EXPECT_GE(light, 3.52 - 1e-12);
    EXPECT_LE(light, 4 + 1e-12);
  }
  EXPECT_DOUBLE_EQ(ledLensIntensity(0, 0), 0.08);
  // The die intensity runs from 0.15 when dark to 5.15 at full brightness.
  EXPECT_DOUBLE_EQ(ledDieIntensity(0), 0.15);
  EXPECT_DOUBLE_EQ(ledDieIntensity(1), 5.15);
}

TEST(PartValues, PackagesPerModel) {
  struct Case {
    const char* kind;
    Props props;
    const char* package;
    const char* tag;
  };
  // Model names are given lowercase and appear uppercase in the tag; an absent or unknown model
  // falls back to each kind's default part.
  const Case cases[] = {
      {"transistor", {}, "to92", "2N3904 \xC2\xB7 NPN"},
      {"transistor", {{"transistorModel", std::string("2n3055")}}, "to3", "2N3055 \xC2\xB7 NPN"},
      {"transistor", {{"transistorModel", std::string("2n2222")}}, "to18", "2N2222 \xC2\xB7 NPN"},
      {"transistor", {{"transistorModel", std::string("tip32")}}, "to220", "TIP32 \xC2\xB7 PNP"},
      {"transistor", {{"transistorModel", std::string("zz9")}}, "to92", "2N3904 \xC2\xB7 NPN"},
      {"thyristor", {{"thyristorModel", std::string("2n5060")}}, "to92", "2N5060 \xC2\xB7 SCR"},
      {"thyristor", {{"thyristorModel", std::string("bt151")}}, "to220", "BT151 \xC2\xB7 SCR"},
      {"thyristor", {{"thyristorModel", std::string("xyz")}}, "to92", "2N5060 \xC2\xB7 SCR"},
      {"triac", {{"triacModel", std::string("mac97a")}}, "to92", "MAC97A \xC2\xB7 TRIAC"},
      {"triac", {}, "to220", "BT136 \xC2\xB7 TRIAC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(packageFor(c.kind, c.props), c.package) << c.tag;
    EXPECT_EQ(packageTag(c.kind, c.props), c.tag);
  }
}

TEST(PartValues, MicrocontrollerBoardOrigin) {
  const double h = 0.34, y = h + 0.035 + 0.0375;
  // Pins around z = 0 put the board at the far limit; pins centred at z = -2 beyond it.
  const glm::dvec3 near = mcuBoardOrigin({{-1, 0.35, -0.2}, {1, 0.35, 0.2}}, h);
  // The board centres 0.15 to the right of the pins' middle, and in z it lies 1.75 behind the
  // pins' centre but never in front of -3.55: pins at z = -2 give -3.75, pins around 0 and no pins
  // give -3.55.
  EXPECT_NEAR(near.x, 0.15, 1e-12);
  EXPECT_NEAR(near.y, y, 1e-12);
  EXPECT_NEAR(near.z, -3.55, 1e-12);
  EXPECT_NEAR(mcuBoardOrigin({{0, 0.35, -2}}, h).z, -3.75, 1e-12);
  EXPECT_NEAR(mcuBoardOrigin({}, h).z, -3.55, 1e-12);
  // D sockets step 0.105 along the row at z = -0.945, the analog and power sockets along z =
  // +0.945; an unknown name such as d14 gives the origin.
  EXPECT_EQ(mcuSocketPoint("d13"), glm::dvec3(-0.685 + 0.105 * 13, 0.0375 + 0.085, -0.945));
  EXPECT_EQ(mcuSocketPoint("a5"), glm::dvec3(0.02 + 0.105 * 5, 0.0375 + 0.085, 0.945));
  EXPECT_EQ(mcuSocketPoint("gnd"), glm::dvec3(-0.73 + 0.105 * 4, 0.0375 + 0.085, 0.945));
  EXPECT_EQ(mcuSocketPoint("d14"), glm::dvec3(0, 0.0375 + 0.085, 0));
}

TEST(PartValues, ModuleSizes) {
  // The LCD module is at least 1.55 by 0.72 and otherwise grows to the pins' span plus 0.35, so a
  // 3 by 0.6 span gives 3.35 by 0.95.
  const ModuleSize small = lcdModuleSize({{0, 0, 0}, {0.2, 0, 0}});
  EXPECT_DOUBLE_EQ(small.width, 1.55);
  EXPECT_DOUBLE_EQ(small.depth, 0.72);
  const ModuleSize wide = lcdModuleSize({{-1.5, 0, -0.3}, {1.5, 0, 0.3}});
  EXPECT_NEAR(wide.width, 3.35, 1e-12);
  EXPECT_NEAR(wide.depth, 0.95, 1e-12);
  const ModuleSize oled = oledModuleSize({{0, 0, -1}, {0.6, 0, 0}});
  EXPECT_DOUBLE_EQ(oled.width, 1.05);
  EXPECT_NEAR(oled.depth, 1.3, 1e-12);
}

TEST(PartValues, DisplayRows) {
  using Rows = std::array<std::string, 2>;
  // LCD text splits on LF or CRLF into exactly two rows, each cut or padded with spaces to 16
  // characters; later lines are dropped.
  EXPECT_EQ(lcdRows("Hello, world!"), (Rows{"Hello, world!   ", "                "}));
  EXPECT_EQ(lcdRows("abcdefghijklmnopqrs\r\nline two\nthree"),
            (Rows{"abcdefghijklmnop", "line two        "}));
  EXPECT_EQ(lcdRows(""), (Rows{std::string(16, ' '), std::string(16, ' ')}));
  // Characters, not bytes: a degree sign counts once.
  EXPECT_EQ(lcdRows("21\xC2\xB0"
                    "C")[0],
            "21\xC2\xB0"
            "C            ");

  const std::vector<std::string> two = oledLines("one\ntwo");
  // OLED output keeps at least four rows and at most eight, padding short lines to 16 but cutting
  // long ones only at 21.
  ASSERT_EQ(two.size(), 4u);
  EXPECT_EQ(two[0], "one             ");
  EXPECT_EQ(two[3], std::string(16, ' '));
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "line " + std::to_string(i) + "\n";
  const std::vector<std::string> eight = oledLines(ten);
  ASSERT_EQ(eight.size(), 8u);
  EXPECT_EQ(eight[7], "line 7          ");
  EXPECT_EQ(oledLines("a very long line of twenty-five")[0], "a very long line of t");
}

}  // namespace
}  // namespace vw
