// SPDX-License-Identifier: GPL-3.0-or-later
// The bench supply, the microcontroller and display supplies, budgets and burned parts.

#include <gtest/gtest.h>

#include "test_circuit.h"

namespace vw {
namespace {

using test::TestCircuit;

// A wire from tp3 to tn3 joins the two rails. The PSU limits at 2 A and every node reads 0 V. The
// resistor r across the rails burns, but "away" survives because its other end sits alone in A8
// and carries nothing. The controller is powered down as "shorted" rather than burned, the LCD it
// feeds reports "shorted" too, and the OLED stays "off" and draws nothing.
TEST(Supply, WireAcrossTheClipsIsAShortCircuit) {
  TestCircuit t;
  t.wire("tp3", "tn3")
      .part("resistor", "r", {{"a", "tp7"}, {"b", "tn7"}})
      .part("resistor", "away", {{"a", "tp8"}, {"b", "A8"}})
      .part("mcu", "m", {{"vcc", "tp9"}, {"gnd", "tn9"}})
      .part("lcd", "l", {})
      .part("oled", "o", {});
  SimulationResult r = t.run();
  EXPECT_TRUE(r.shortCircuit);
  EXPECT_EQ(r.supplyCurrent, 2);
  EXPECT_EQ(r.warnings, std::vector<std::string>{"SHORT CIRCUIT: PSU current limited to 2.00 A."});
  // Every hole reads zero, not just the holes on the shorted rails.
  for (double v : r.voltages.values) ASSERT_EQ(v, 0);
  EXPECT_TRUE(r.burned.contains("r"));
  EXPECT_FALSE(r.burned.contains("away"));
  const McuRecord& m = *r.mcus.find("m");
  EXPECT_FALSE(m.powered);
  EXPECT_EQ(m.electricalState, "shorted");
  EXPECT_EQ(
      *m.error,
      "Hard short circuit on MCU supply. PSU protection is active; MCU is powered down rather "
      "than automatically burned.");
  EXPECT_EQ(*r.currents.find("m"), 0);
  EXPECT_EQ(r.lcds.find("l")->electricalState, "shorted");
  EXPECT_EQ(r.oledElectricalState, "off");
  EXPECT_EQ(*r.currents.find("o"), 0);
}

// This sweeps the controller's supply voltage. At 4.2 V it runs but warns of undervoltage. At 5 V
// it is normal. At 5.8 V it still runs under overvoltage stress. At 6.5 V it is unpowered and
// burned. At 2.6 V it is simply off, with no error.
TEST(Supply, MicrocontrollerSupplyWindow) {
  struct Case {
    double volts;
    bool powered;
    const char* state;
    std::optional<std::string> error;
    std::vector<std::string> warnings;
    bool burned;
  };
  const Case cases[] = {
      {4.2,
       true,
       "undervoltage",
       "Undervoltage: 4.20 V. 16 MHz operation is outside the specified 4.5–5.5 V range.",
       {"Arduino m: 4.20 V is below the 4.5 V / 16 MHz operating range."},
       false},
      {5, true, "normal", std::nullopt, {}, false},
      {5.8,
       true,
       "overvoltage",
       "Overvoltage stress: 5.80 V is above the 5.5 V operating limit.",
       {},
       false},
      {6.5, false, "overvoltage", "Severe overvoltage: 6.50 V. MCU treated as damaged.", {}, true},
      {2.6, false, "off", std::nullopt, {}, false},
  };
  for (const auto& c : cases) {
    TestCircuit t(c.volts);
    t.part("mcu", "m", {{"vcc", "tp3"}, {"gnd", "tn3"}}).part("lcd", "l", {}).part("oled", "o", {});
    SimulationResult r = t.run();
    const McuRecord& m = *r.mcus.find("m");
    EXPECT_EQ(m.powered, c.powered) << c.volts;
    EXPECT_EQ(r.mcuPowered, c.powered) << c.volts;
    EXPECT_EQ(m.electricalState, c.state) << c.volts;
    EXPECT_EQ(m.error, c.error) << c.volts;
    EXPECT_EQ(r.warnings, c.warnings) << c.volts;
    EXPECT_EQ(r.burned.contains("m"), c.burned) << c.volts;
    // The record reports the measured supply voltage in every case, including the off and burned
    // ones.
    EXPECT_EQ(m.supplyVoltage, c.volts);
    // The LCD needs 4.5 V from the controller; the OLED's 3.3 V needs only 4 V.
    EXPECT_EQ(r.lcdPowered, c.volts >= 4.5 && c.volts <= 6) << c.volts;
    // At 6.5 V the LCD is unpowered because 6.5 is above 6, yet the OLED still reads 3.3 V because
    // 6.5 is at least 4.
    EXPECT_EQ(r.oledVoltage, c.volts >= 4 ? 3.3 : 0) << c.volts;
  }
}

// The 3v3 pin sits on A20, so E20 in the same column reads the regulator's 3.3 V. A 1 kΩ resistor
// from there to the negative rail reports 3.3 mA, while the node current at E20 stays 0.
TEST(Supply, RegulatorOutputReadsThreePointThreeVolts) {
  TestCircuit t;
  t.part("mcu", "m", {{"vcc", "tp3"}, {"gnd", "tn3"}, {"3v3", "A20"}})
      .part("resistor", "r", {{"a", "B20"}, {"b", "tn5"}});
  SimulationResult r = t.run();
  EXPECT_EQ(r.voltages.at("E20"), 3.3);
  EXPECT_EQ(*r.currents.find("r"), 3.3 / 1000);  // a reading only: the network saw 0 V
  EXPECT_EQ(r.nodeCurrents.at("E20"), 0);
}

// Supply current is the controller's own 9.2 mA at 5 V (5 V over 5/9.2e-3 Ω) plus 120.6 mA per
// LCD. With five LCDs, 5 × 120.6 = 603 mA is above the 500 mA budget and gives exactly one
// warning; with one LCD there is no warning.
TEST(Supply, LcdLoadsAndTheFiveVoltBudget) {
  for (int count : {1, 5}) {
    TestCircuit t;
    t.part("mcu", "m", {{"vcc", "tp3"}, {"gnd", "tn3"}});
    for (int i = 0; i < count; ++i) t.part("lcd", "l" + std::to_string(i), {});
    SimulationResult r = t.run();
    EXPECT_NEAR(r.supplyCurrent, 5 / (5 / 9.2e-3) + count * 0.1206, 1e-9) << count;
    EXPECT_NEAR(r.lcds.find("l0")->current, 0.1206, 1e-12);
    if (count == 5)
      EXPECT_EQ(r.warnings, std::vector<std::string>{
                                "Arduino m: 5 V peripheral load is 603 mA, above the simulated 500 "
                                "mA output budget. This is an overload, not a short circuit."});
    else
      EXPECT_TRUE(r.warnings.empty());
  }
}

// Four OLEDs draw 60 mA from the 3.3 V regulator, 15 mA each, which is above its 50 mA budget.
TEST(Supply, FourOledsOverloadTheRegulator) {
  TestCircuit t;
  t.part("mcu", "m", {{"vcc", "tp3"}, {"gnd", "tn3"}});
  for (int i = 0; i < 4; ++i) t.part("oled", "o" + std::to_string(i), {});
  SimulationResult r = t.run();
  EXPECT_EQ(r.warnings, std::vector<std::string>{
                            "Arduino m: 3.3 V peripheral load is 60 mA, above the simulated 50 mA "
                            "regulator budget. This is an overload, not a short circuit."});
  // The overload appears only as a warning; the OLED's electrical state stays "normal".
  EXPECT_EQ(r.oledElectricalState, "normal");
  EXPECT_FALSE(r.oledPowered);  // the sketch does not drive an OLED
}

// Here the LCD has its own vss and vdd pins and takes its supply from them. Each case yields
// exactly one warning, and only 6.5 V burns the part.
TEST(Supply, LcdOwnSupplyPins) {
  struct Case {
    double volts;
    std::string warning;
    bool burned;
  };
  const Case cases[] = {
      {5.8, "LCD l: 5.80 V is above the 5.5 V HD44780 supply limit; overvoltage stress.", false},
      {6.5, "LCD l: severe overvoltage at 6.50 V.", true},
      {3.0, "LCD l: 3.00 V is below the 4.5 V operating range of a 5 V HD44780 module.", false},
  };
  for (const auto& c : cases) {
    TestCircuit t(c.volts);
    // Reached through ordinary holes, not by supply wires.
    t.part("lcd", "l", {{"vss", "A30"}, {"vdd", "A31"}}).wire("B30", "tn3").wire("B31", "tp3");
    SimulationResult r = t.run();
    EXPECT_EQ(r.warnings, std::vector<std::string>{c.warning}) << c.volts;
    EXPECT_EQ(r.burned.contains("l"), c.burned) << c.volts;
    // The LCD is modelled as two loads that scale with voltage: 0.6 mA and 120 mA at 5 V. At 3 V
    // that gives 0.36 mA + 72 mA = 72.36 mA.
    EXPECT_NEAR(*r.currents.find("l"), c.volts / (5 / 0.6e-3) + c.volts / (5 / 0.12), 1e-12);
  }
}

TEST(Supply, LcdTextFollowsAnLcdItsOwnPinsSwitchedOff) {
  // At 5.8 V the first controller (not an Uno: its window ends at 5.5 V) is unpowered, the LCD
  // fed from it is powered, and the second controller (an Uno) runs the sketch.
  for (bool ownPinsLow : {false, true}) {
    TestCircuit t(5.8);
    t.part("mcu", "m1", {{"vcc", "tp3"}, {"gnd", "tn3"}}, {{"mcuModel", std::string("nano")}})
        .part("mcu", "m2", {{"vcc", "tp4"}, {"gnd", "tn4"}},
              {{"code", std::string("LiquidCrystal lcd(12, 11, 5, 4, 3, 2);\n"
                                    "void setup() { lcd.print(\"Hi there\"); }")}})
        .part("lcd", "l", {});
    if (ownPinsLow) {  // its own pins see 2.9 V from a divider: below the operating range
      t.part("resistor", "r1", {{"a", "tp5"}, {"b", "C31"}})
          .part("resistor", "r2", {{"a", "D31"}, {"b", "tn5"}})
          .wire("B30", "tn6");
      // The pins are assigned after the divider is added, so the LCD now takes its supply from its
      // own pins instead of from a controller.
      t.find("l").pins = Pins{{"vss", "A30"}, {"vdd", "A31"}};
    }
    SimulationResult r = t.run();
    EXPECT_FALSE(r.mcuPowered);
    EXPECT_TRUE(r.mcus.find("m2")->powered);
    // Even though m2 runs and prints, an LCD whose own pins are under-voltage shows nothing, and
    // the top-level lcdText follows that LCD.
    const std::string shown = ownPinsLow ? "" : "Hi there";
    EXPECT_EQ(r.lcds.find("l")->text, shown) << ownPinsLow;
    EXPECT_EQ(r.lcdText, shown) << ownPinsLow;
  }
}

// With default ratings at 5 V, 220 Ω survives and 90 Ω burns. The extra props add a voltage or
// power rating that decides the outcome on its own.
TEST(Supply, ResistorBurnRules) {
  struct Case {
    double ohms;
    Props extra;
    bool burned;
  };
  const Case cases[] = {
      {220, {}, false},                        // 22.7 mA, 0.114 W
      {90, {}, true},                          // 55.6 mA, 0.28 W
      {1000, {{"voltageRating", 3.0}}, true},  // 5 V across a 3 V rating
      {1000, {{"powerRating", 0.02}}, true},   // 25 mW in a 20 mW part
      {100, {{"powerRating", 1.0}}, false},    // 50 mA and 0.25 W in a 1 W part
  };
  for (const auto& c : cases) {
    TestCircuit t;
    Props props = c.extra;
    // The resistance is set after copying the case's extra props, so the ratings and the
    // resistance end up in one Props.
    props.set("resistance", c.ohms);
    t.part("resistor", "r", {{"a", "tp3"}, {"b", "tn3"}}, props);
    EXPECT_EQ(t.run().burned.contains("r"), c.burned) << c.ohms;
  }
}

// With psuNegative unset there is nothing to solve. The run still returns a result, with zero
// supply current, the rails at 0 V and the controller unpowered.
TEST(Supply, MissingTerminalGivesNoSolve) {
  TestCircuit t;
  t.circuit.psuNegative.reset();
  t.part("resistor", "r", {{"a", "tp3"}, {"b", "A3"}})
      .part("mcu", "m", {{"vcc", "tp4"}, {"gnd", "tn4"}});
  SimulationResult r = t.run();
  EXPECT_EQ(r.supplyCurrent, 0);
  EXPECT_EQ(r.voltages.at("tp3"), 0);
  EXPECT_FALSE(r.mcuPowered);
}

}  // namespace
}  // namespace vw
