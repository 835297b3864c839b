// SPDX-License-Identifier: GPL-3.0-or-later
// One evaluation of ordinary devices on a powered bench.

#include <gtest/gtest.h>

#include "test_circuit.h"

namespace vw {
namespace {

using test::TestCircuit;

// With power off, every result table comes back empty, supply current is zero and the OLED state
// is "off", even with a switch and an MCU placed on the bench.
TEST(Simulate, PowerOffGivesTheEmptyResult) {
  TestCircuit t;
  t.part("switch", "s", {{"a", "A1"}, {"b", "A3"}})
      .part("mcu", "m", {{"vcc", "tp3"}, {"gnd", "tn3"}});
  SimulationInput off;
  off.powerOn = false;
  SimulationResult r = t.run(off);
  EXPECT_TRUE(r.voltages.empty());
  EXPECT_TRUE(r.currents.empty());
  EXPECT_TRUE(r.switches.empty());
  EXPECT_TRUE(r.mcus.empty());
  EXPECT_EQ(r.supplyCurrent, 0);
  EXPECT_EQ(r.oledElectricalState, "off");
}

// 5 V over 1000 Ω gives 5 mA; reading tp20 while the resistor sits on tp3 shows the whole positive
// strip is one 5 V net, and the unconnected A1 carries nothing.
TEST(Simulate, ResistorAcrossTheSupplyPinsTheTerminalNets) {
  TestCircuit t;
  t.part("resistor", "r", {{"a", "tp3"}, {"b", "tn3"}}, {{"resistance", 1000.0}});
  SimulationResult r = t.run();
  EXPECT_EQ(r.voltages.at("tp20"), 5);
  EXPECT_EQ(r.voltages.at("tn3"), 0);
  EXPECT_NEAR(*r.currents.find("r"), 5e-3, 1e-8);
  EXPECT_NEAR(r.supplyCurrent, 5e-3, 1e-8);
  EXPECT_NEAR(r.nodeCurrents.at("tp2"), 2.5e-3, 1e-8);  // half of what meets in the net
  EXPECT_EQ(r.nodeCurrents.at("A1"), 0);
  EXPECT_TRUE(r.burned.empty());
}

// The chain runs tp1, LED B5 to B8, resistor C8 to C12, then tn1. The expected 3.2 V is what
// remains of 5 V after the LED, and 238 Ω is 220 Ω plus the LED's own 18 Ω, so 13.4 mA flows.
// Brightness is current over 15 mA, about 0.90.
TEST(Simulate, RedLedWith220Ohms) {
  TestCircuit t;
  t.wire("tp1", "A5")
      .part("led", "led", {{"a", "B5"}, {"k", "B8"}})
      .part("resistor", "r", {{"a", "C8"}, {"b", "C12"}}, {{"resistance", 220.0}})
      .wire("A12", "tn1");
  SimulationResult r = t.run();
  const LedRecord& led = *r.leds.find("led");
  EXPECT_NEAR(led.current, 3.2 / 238, 1e-7);
  EXPECT_NEAR(led.brightness, 3.2 / 238 / 0.015, 1e-5);
  EXPECT_TRUE(led.on);
  EXPECT_FALSE(led.overcurrent);
  EXPECT_NEAR(r.supplyCurrent, 3.2 / 238, 1e-7);
  EXPECT_NEAR(r.voltages.at("A8"), 220 * 3.2 / 238, 1e-6);  // between the LED and the resistor
}

// Red at 3 V drives (3 − 1.8) / 18 ≈ 66.7 mA, which marks the LED overcurrent, burns it and pins
// brightness to 1. Blue at 2.5 V stays off with no current.
TEST(Simulate, LedsByColourAndCurrent) {
  struct Case {
    const char* color;
    double volts;
    bool on;
    bool overcurrent;
    double current;
  };
  const Case cases[] = {
      {"red", 3, true, true, 1.2 / 18},  // only its own 18 Ω limits the current
      {"blue", 2.5, false, false, 0},
      {"purple", 3, true, true, 1.2 / 18},  // unknown colours behave as red
  };
  for (const auto& c : cases) {
    TestCircuit t(c.volts);
    t.part("led", "led", {{"a", "tp3"}, {"k", "tn3"}}, {{"ledColor", c.color}});
    SimulationResult r = t.run();
    const LedRecord& led = *r.leds.find("led");
    EXPECT_EQ(led.on, c.on) << c.color;
    EXPECT_EQ(led.overcurrent, c.overcurrent) << c.color;
    EXPECT_NEAR(led.current, c.current, 1e-6) << c.color;
    EXPECT_EQ(r.burned.contains("led"), c.overcurrent) << c.color;
    EXPECT_EQ(led.brightness == 1, c.overcurrent) << c.color;
  }
}

// The PNP's emitter is on the 5 V rail and its base on the 2.5 V wiper, so it conducts.
TEST(Simulate, PotentiometerDiodeAndTransistor) {
  TestCircuit t;
  t.part("pot", "p", {{"a", "tp3"}, {"w", "A10"}, {"b", "tn3"}}, {{"resistance", 10000.0}})
      .part("diode", "d", {{"a", "tn4"}, {"k", "tp4"}})  // reversed: still conducts, but not "on"
      .part("transistor", "q", {{"e", "tp6"}, {"b", "A10"}, {"c", "tn6"}},
            {{"transistorModel", "bc557"}});
  SimulationResult r = t.run();
  // Each half is 5 kΩ with 2.5 V across it.
  EXPECT_NEAR(*r.currents.find("p:aw"), 0.5e-3, 1e-8);
  EXPECT_NEAR(*r.currents.find("p:wb"), 0.5e-3, 1e-8);
  EXPECT_NEAR(r.voltages.at("A10"), 2.5, 1e-5);  // less what the wiper net leaks
  const DiodeRecord& d = *r.diodes.find("d");
  EXPECT_FALSE(d.on);
  EXPECT_NEAR(d.current, 5e-3, 1e-8);
  const TransistorRecord& q = *r.transistors.find("q");  // PNP: vbe = V(e) - V(b)
  EXPECT_TRUE(q.conducting);
  // The reported current reads the 5 V across it as over 50 ohms, not the network's 50 kilohms.
  EXPECT_NEAR(q.ice, 5.0 / 50, 1e-9);
  // The diode's current is reported only in its own record, not among the part currents.
  EXPECT_FALSE(r.currents.contains("d"));
}

// 2.49 V leaves the relay off and 2.5 V pulls it in; a coil current entry exists only while it is
// on.
TEST(Simulate, RelayPullsInAtTwoAndAHalfVolts) {
  for (auto [volts, on] : {std::pair{2.49, false}, std::pair{2.5, true}}) {
    TestCircuit t(volts);
    t.part("relay", "k", {{"coilA", "tp3"}, {"coilB", "tn3"}});
    SimulationResult r = t.run();
    EXPECT_EQ(r.relays.find("k")->on, on) << volts;
    EXPECT_EQ(r.currents.contains("k:coil"), on) << volts;
  }
}

TEST(Simulate, FiveVoltMotorFigures) {
  struct Case {
    const char* a;
    const char* b;
    int direction;
  };
  for (auto c : {Case{"tp3", "tn3", 1}, Case{"tn3", "tp3", -1}}) {
    TestCircuit t;
    t.part("motor", "m", {{"a", c.a}, {"b", c.b}}, {{"motorModel", "5v"}});
    const MotorRecord& m = *t.run().motors.find("m");
    EXPECT_TRUE(m.on);
    EXPECT_NEAR(m.speed, 0.97, 1e-12);
    EXPECT_NEAR(m.current, 0.0485, 1e-12);
    EXPECT_NEAR(m.backEmf, 0.97 * 5 * 0.95, 1e-12);
    EXPECT_NEAR(m.stallCurrent, 5.0 / 12, 1e-12);
    EXPECT_EQ(m.direction, c.direction);
    EXPECT_EQ(m.voltage, 5.0 * c.direction);
  }
  // At 0.5 V the default motor stays off: zero current, speed and direction, and no entry in
  // currents.
  TestCircuit slow(0.5);
  slow.part("motor", "m", {{"a", "tp3"}, {"b", "tn3"}});
  SimulationResult r = slow.run();
  const MotorRecord& m = *r.motors.find("m");
  EXPECT_FALSE(m.on);
  EXPECT_EQ(m.current, 0);
  EXPECT_EQ(m.speed, 0);
  EXPECT_EQ(m.direction, 0);
  EXPECT_FALSE(r.currents.contains("m"));
}

// tp1 wired to tn1 shorts the supply, yet the buzzer still reads on at loudness 0.7 and is listed
// as burned.
TEST(Simulate, BuzzerAcrossAShortedSupplyStillSounds) {
  TestCircuit t;
  t.wire("tp1", "tn1").part("buzzer", "bz", {{"a", "tp3"}, {"b", "tn3"}});
  SimulationResult r = t.run();
  const BuzzerRecord& bz = *r.buzzers.find("bz");
  EXPECT_TRUE(bz.on);
  EXPECT_EQ(bz.loudness, 0.7);
  EXPECT_TRUE(r.burned.contains("bz"));
}

}  // namespace
}  // namespace vw
