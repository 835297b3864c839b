// SPDX-License-Identifier: GPL-3.0-or-later
// The 555's latch rules, and the chip in the operating point: power-on low, set by its
// trigger, held across evaluations, cleared by its threshold and forced low by reset.

#include <gtest/gtest.h>

#include "sim/timer555.h"
#include "test_circuit.h"

namespace vw {
namespace {

using test::TestCircuit;

TEST(Timer555, LatchRules) {
  struct Case {
    const char* name;
    bool high;
    Timer555Levels levels;  // trigger, threshold, control, reset
    bool next;
  };
  const Case cases[] = {
      {"holds low between the thresholds", false, {2.5, 2.5, 3.33, 5}, false},
      {"holds high between the thresholds", true, {2.5, 2.5, 3.33, 5}, true},
      {"trigger below a third sets", false, {1.6, 0, 3.33, 5}, true},
      {"threshold above two thirds clears", true, {2.5, 3.4, 3.33, 5}, false},
      {"trigger wins over threshold", false, {1.0, 4.0, 3.33, 5}, true},
      {"control voltage moves both thresholds", false, {1.9, 0, 4.0, 5}, true},
      {"reset below 0.7 V forces low", true, {0, 0, 3.33, 0.6}, false},
      {"reset at 0.7 V lets the trigger set", false, {0, 0, 3.33, 0.7}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(timer555Next(c.high, c.levels), c.next);
    // The margin changes sign exactly where the latch would flip.
    EXPECT_EQ(timer555Margin(c.high, c.levels) > 0, c.next == c.high);
  }
}

// A 555 with reset tied high, its trigger pulled up by 10 kΩ and pulled down by a button,
// its threshold at ground through 10 kΩ, 1 kΩ from the rail on discharge and 1 kΩ on out.
TestCircuit triggeredTimer() {
  TestCircuit t;
  t.powered555("u1")
      .part("resistor", "pullup", {{"a", "tp21"}, {"b", "G21"}}, {{"resistance", 10000.0}})
      .part("button", "start", {{"a", "H21"}, {"b", "tn25"}}, {{"closed", false}})
      .part("resistor", "rth", {{"a", "A22"}, {"b", "tn22"}}, {{"resistance", 10000.0}})
      .part("resistor", "rdis", {{"a", "tp24"}, {"b", "A21"}}, {{"resistance", 1000.0}})
      .part("resistor", "load", {{"a", "G22"}, {"b", "tn24"}}, {{"resistance", 1000.0}});
  return t;
}

TEST(Timer555, OperatingPointHoldsItsLatch) {
  TestCircuit t = triggeredTimer();
  SimulationResult off = t.run();
  const TimerRecord& low = *off.timers.find("u1");
  EXPECT_FALSE(low.high);
  EXPECT_NEAR(low.output, 0, 1e-6);
  EXPECT_NEAR(off.voltages.at("E23"), 5.0 * 2 / 3, 1e-3);  // the divider's upper tap
  EXPECT_NEAR(off.voltages.at("E21"), 5.0 * 18 / 1018, 1e-3);  // discharging through 18 Ω
  // 3 mA of its own at 5 V (the datasheet's typical figure), besides the discharge current.
  EXPECT_NEAR(*off.currents.find("u1"), 3e-3, 0.15e-3);

  t.find("start").props.set("closed", true);
  SimulationResult pressed = t.next(off);
  const TimerRecord& high = *pressed.timers.find("u1");
  EXPECT_TRUE(high.high);
  EXPECT_FALSE(high.discharging);
  EXPECT_NEAR(high.output, 5 - 1.7, 0.05);  // about vcc - 1.7 V into 1 kΩ
  EXPECT_NEAR(pressed.voltages.at("E21"), 5, 1e-3);

  t.find("start").props.set("closed", false);
  SimulationResult released = t.next(pressed);
  EXPECT_TRUE(released.timers.find("u1")->high);

  // Reset pulled to ground forces the output low whatever the latch held.
  t.circuit.wires[2].b = "tn23";
  SimulationResult reset = t.next(released);
  EXPECT_FALSE(reset.timers.find("u1")->high);
  // With power off and on again the latch starts low.
  t.circuit.wires[2].b = "tp23";
  EXPECT_FALSE(t.next(t.next(released, false)).timers.find("u1")->high);
}

TEST(Timer555, ThresholdAboveTwoThirdsClearsTheLatch) {
  TestCircuit t = triggeredTimer();
  t.find("rth").pins.set("b", "tp22");  // threshold pulled to the rail
  SimulationInput held;
  held.prevLatched.insert("u1");
  EXPECT_FALSE(t.run(held).timers.find("u1")->high);
  EXPECT_TRUE(t.run(held).warnings.empty());
}

}  // namespace
}  // namespace vw
