// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/catalogue.h"

#include <gtest/gtest.h>

namespace vw {
namespace {

// Keeps the property names in stored order, so the comparisons below also check order.
std::vector<std::string> names(const Props& props) {
  std::vector<std::string> out;
  for (const auto& [name, value] : props.entries()) out.push_back(name);
  return out;
}

// Each starter-kit kind must sit after index 18 of partKinds, that is after the first nineteen
// kinds. Each also gets the same property names whether it is dropped or clicked, unlike the
// resistor further down.
TEST(CatalogueTest, StarterKitKindsFollowTheNineteen) {
  struct Case {
    const char* kind;
    const char* label;
    std::vector<std::string> pins;
    std::vector<std::string> props;
  };
  const Case cases[] = {
      {"rgb-led", "RGB LED", {"r", "common", "g", "b"}, {"commonAnode"}},
      {"seven-segment",
       "7-segment digit",
       {"e", "d", "com1", "c", "dp", "b", "a", "com2", "f", "g"},
       {"commonAnode"}},
      {"ldr", "Photoresistor", {"a", "b"}, {"lightLevel"}},
      {"thermistor", "NTC thermistor", {"a", "b"}, {"resistance", "beta", "temperature"}},
      {"servo", "Servo", {"gnd", "vcc", "signal"}, {"label"}},
      {"siggen", "Signal generator", {"out", "com"}, {"waveform", "frequency", "amplitude", "offset"}},
  };
  for (const Case& c : cases) {
    const PartKind* kind = findPartKind(c.kind);
    ASSERT_TRUE(kind) << c.kind;
    // Subtracting the table start from the pointer gives the kind's index.
    EXPECT_GT(kind - partKinds().data(), 18) << c.kind;
    EXPECT_EQ(kind->paletteLabel, c.label);
    EXPECT_EQ(kind->pins, c.pins);
    for (Placement how : {Placement::Drop, Placement::Click})
      EXPECT_EQ(names(placementProps(c.kind, how, {})), c.props) << c.kind;
  }
  // The values placed with a new thermistor, light sensor and signal generator. Offset is read
  // with a fallback of 1, so a missing value cannot pass as the expected 0.
  const Props thermistor = placementProps("thermistor", Placement::Drop, {});
  EXPECT_EQ(thermistor.numberOr("resistance", 0), 10000);
  EXPECT_EQ(thermistor.numberOr("beta", 0), 3950);
  EXPECT_EQ(thermistor.numberOr("temperature", 0), 25);
  EXPECT_EQ(placementProps("ldr", Placement::Click, {}).numberOr("lightLevel", 0), 100);
  const Props generator = placementProps("siggen", Placement::Drop, {});
  EXPECT_EQ(generator.textOr("waveform", ""), "sine");
  EXPECT_EQ(generator.numberOr("frequency", 0), 1000);
  EXPECT_EQ(generator.numberOr("amplitude", 0), 1);
  EXPECT_EQ(generator.numberOr("offset", 1), 0);
}

// partTemplate lists pins in click order. The mcu template has 23 pins: two before 3v3 at index 2,
// then d0 to d13 at 3 to 16 and a0 to a5 at 17 to 22. Tools such as probe or delete have no
// template.
TEST(CatalogueTest, TemplatesGivePinsInClickOrder) {
  ASSERT_GE(partKinds().size(), 19u);
  EXPECT_EQ(partKinds()[18].kind, "mcu");  // the nineteen first kinds keep their places
  auto mcu = partTemplate("mcu");
  ASSERT_TRUE(mcu);
  ASSERT_EQ(mcu->pins.size(), 23u);
  EXPECT_EQ(mcu->pins[2], "3v3");
  EXPECT_EQ(mcu->pins[3], "d0");
  EXPECT_EQ(mcu->pins[16], "d13");
  EXPECT_EQ(mcu->pins[17], "a0");
  EXPECT_EQ(mcu->pins.back(), "a5");
  EXPECT_EQ(partTemplate("lcd")->pins.size(), 16u);
  EXPECT_EQ(partTemplate("thyristor")->pins, (std::vector<std::string>{"k", "a", "g"}));
  EXPECT_EQ(partTemplate("wire")->pins, (std::vector<std::string>{"a", "b"}));
  for (const char* tool : {"probe", "select", "delete", "psu-positive", "psu-negative", "none"})
    EXPECT_FALSE(partTemplate(tool)) << tool;
}

// The lambda returns the index of a kind, or the table size when the kind is absent, so the first
// assertion proves the timer exists before its index is used.
TEST(CatalogueTest, ChipsComeAfterTheFirstNineteenInDualInlinePackages) {
  auto at = [](std::string_view kind) {
    for (std::size_t i = 0; i < partKinds().size(); ++i)
      if (partKinds()[i].kind == kind) return i;
    return partKinds().size();
  };
  ASSERT_LT(at("timer555"), partKinds().size());
  EXPECT_GT(at("timer555"), at("mcu"));
  const PartKind& timer = partKinds()[at("timer555")];
  EXPECT_EQ(timer.paletteLabel, "555 timer");
  EXPECT_EQ(timer.pins, (std::vector<std::string>{"gnd", "trig", "out", "reset", "ctrl", "thr",
                                                  "dis", "vcc"}));
  EXPECT_TRUE(isDualInline("timer555"));
  const PartKind* shiftRegister = findPartKind("shift-register");
  ASSERT_TRUE(shiftRegister);
  // The shift register must come right after the signal generator in the table.
  EXPECT_EQ(static_cast<std::size_t>(shiftRegister - partKinds().data()), at("siggen") + 1);
  EXPECT_EQ(shiftRegister->paletteLabel, "Shift register (74HC595)");
  EXPECT_EQ(shiftRegister->pins,
            (std::vector<std::string>{"q1", "q2", "q3", "q4", "q5", "q6", "q7", "gnd", "q7s", "mr",
                                      "shcp", "stcp", "oe", "ds", "q0", "vcc"}));
  EXPECT_TRUE(isDualInline("shift-register"));
  // The mcu is not a dual inline part even though it has many pins.
  EXPECT_FALSE(isDualInline("mcu"));
}

// Dropping a part fills descriptive props such as tolerance and package that a click leaves out.
// Both ways take the resistance from the defaults, here 470.
TEST(CatalogueTest, DropCarriesDescriptiveDefaultsThatClickLeavesOut) {
  PlacementDefaults defaults;
  defaults.resistorValue = 470;
  Props dropped = placementProps("resistor", Placement::Drop, defaults);
  Props clicked = placementProps("resistor", Placement::Click, defaults);
  EXPECT_EQ(names(dropped), (std::vector<std::string>{"resistance", "tolerance", "powerRating",
                                                      "voltageRating", "package"}));
  EXPECT_EQ(names(clicked), (std::vector<std::string>{"resistance"}));
  EXPECT_EQ(dropped.number("resistance"), 470);
  EXPECT_EQ(dropped.text("package"), "axial");

  EXPECT_EQ(placementProps("led", Placement::Drop, defaults).number("forwardVoltage"), 1.9);
  defaults.ledColor = "purple";  // outside the table: no forward voltage at all
  EXPECT_FALSE(placementProps("led", Placement::Drop, defaults).has("forwardVoltage"));
  EXPECT_EQ(placementProps("capacitor", Placement::Drop, defaults).number("voltageRating"), 16);
  EXPECT_EQ(placementProps("diode", Placement::Drop, defaults).number("maxCurrent"), 1);
  EXPECT_EQ(placementProps("diode", Placement::Click, defaults).text("label"), "D1");
  EXPECT_EQ(placementProps("switch", Placement::Click, defaults).flag("closed"), false);
  // A clicked mcu starts with the default sketch as its code.
  EXPECT_EQ(placementProps("mcu", Placement::Click, defaults).text("code"), defaultSketch());
  // An inductor gets no props even when dropped.
  EXPECT_TRUE(placementProps("inductor", Placement::Drop, defaults).empty());
}

// placementLabel turns a model default into a display label, so bt139 becomes BT139. An unknown
// motor model such as 24v gives the generic Motor, and a resistor gets no label at all.
TEST(CatalogueTest, LabelsAtPlacement) {
  PlacementDefaults d;
  d.triacModel = "bt139";
  EXPECT_EQ(placementLabel("transistor", d), "2N3904");
  EXPECT_EQ(placementLabel("triac", d), "BT139");
  EXPECT_EQ(placementLabel("diac", d), "DB3");
  EXPECT_EQ(placementLabel("motor", d), "5V hobby");
  d.motorModel = "24v";
  EXPECT_EQ(placementLabel("motor", d), "Motor");
  EXPECT_EQ(placementLabel("lcd", d), "LCD 16x2");
  EXPECT_EQ(placementLabel("mcu", d), "Arduino Uno");
  EXPECT_FALSE(placementLabel("resistor", d));
}

// Twelve newline characters means twelve lines, each ending in a newline.
TEST(CatalogueTest, DefaultSketchIsTwelveLines) {
  const std::string& code = defaultSketch();
  EXPECT_EQ(std::count(code.begin(), code.end(), '\n'), 12);
  EXPECT_NE(code.find("LiquidCrystal lcd(12, 11, 5, 4, 3, 2);\n"), std::string::npos);
  EXPECT_NE(code.find("  lcd.print(\"Hello, world!\");\n"), std::string::npos);
}

// Each lookup falls back to its own default for an unknown or missing id. The triac has two
// separate fallbacks, one for simulation and one for display.
TEST(CatalogueTest, ModelLookupsFallBackPerReader) {
  EXPECT_EQ(thyristorModel("xyz").id, "2n5060");
  EXPECT_EQ(thyristorModel(std::nullopt).igt, 0.0002);
  EXPECT_EQ(thyristorModel("bt151").il, 0.04);
  EXPECT_EQ(triacModelForSimulation(std::nullopt).id, "mac97a");
  EXPECT_EQ(triacModelForDisplay(std::nullopt).id, "bt136");
  EXPECT_EQ(triacModelForSimulation("bta16").ih, 0.04);
  EXPECT_EQ(diacModel("zzz").vbo, 32);
  EXPECT_EQ(diacModel("db4").vbo, 40);
  EXPECT_EQ(motorModel("7v").id, "5v");
  EXPECT_EQ(transistorModel("nope").title, "2N3904");
  EXPECT_EQ(ledColor("purple").value, "red");
  EXPECT_EQ(ledColor("blue").modelForwardVoltage, 2.9);
  // The yellow lens glows darker than the inspector's yellow button.
  EXPECT_EQ(ledColor("yellow").hex, "#eab308");
  EXPECT_EQ(ledColor("yellow").swatchHex, "#facc15");
  EXPECT_EQ(findWireColor("white")->hex, "#e8eef8");
  EXPECT_FALSE(findWireColor("pink"));
}

// Polarity is judged from the id text alone, so an id outside the table such as myPNP can still be
// PNP, while the empty id counts as NPN. The loop then requires the table's own polarity column to
// agree with that reading for every row.
TEST(CatalogueTest, PolarityComesFromTheIdText) {
  for (const char* pnp : {"TIP32", "bc557", "2n3906", "myPNP"}) EXPECT_TRUE(isPnpModel(pnp)) << pnp;
  for (const char* npn : {"2n2222", "tip31", "2n3904", ""}) EXPECT_FALSE(isPnpModel(npn)) << npn;
  for (const auto& row : transistorModels())
    EXPECT_EQ(isPnpModel(row.id), row.polarity == "pnp") << row.id;
}

// The motor label joins title, voltage, resistance and inductance with middle dots. The capacitor
// table has 25 values, from 10 pF (1e-11) up to 1000 µF (0.001), with 2.2e-9 at index 7.
// ratingSummary gives nothing for a resistor, and for an inductor a summary without a current.
TEST(CatalogueTest, ChoiceTables) {
  EXPECT_EQ(motorChoiceLabel(motorModel("5v")), "5V hobby · 5V · 12Ω · 2.0mH");
  EXPECT_EQ(motorChoiceLabel(motorModel("12v")), "12V hobby · 12V · 30Ω · 5.0mH");
  const auto& caps = capacitorValues();
  ASSERT_EQ(caps.size(), 25u);
  EXPECT_EQ(caps.front().label, "10 pF");
  EXPECT_DOUBLE_EQ(caps.front().value, 1e-11);
  EXPECT_EQ(caps.back().label, "1000 µF");
  EXPECT_DOUBLE_EQ(caps.back().value, 0.001);
  EXPECT_DOUBLE_EQ(caps[7].value, 2.2e-9);
  EXPECT_EQ(ratingSummary("relay")->note, "Coil + COM/NO relay model.");
  EXPECT_FALSE(ratingSummary("inductor")->current);
  EXPECT_FALSE(ratingSummary("resistor"));
}

}  // namespace
}  // namespace vw
