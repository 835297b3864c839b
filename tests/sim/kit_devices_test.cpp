// SPDX-License-Identifier: GPL-3.0-or-later
// The starter-kit devices in small circuits: the RGB LED's dies, the 7-segment digit's
// segments, the photoresistor and the thermistor in dividers, and the signal generator in the
// operating point and driving a low-pass filter in time.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "sim/kit_devices.h"
#include "sim/spice_netlist.h"
#include "sim/transient.h"
#include "test_circuit.h"

namespace vw {
namespace {

using test::TestCircuit;

double ledAmps(const SimulationResult& r, const std::string& id) {
  const LedRecord* led = r.leds.find(id);
  return led ? led->current : -1;
}

TEST(KitDevices, RgbLedDiesCarryTheirOwnCurrents) {
  // Each die from the supply through 220 Ω; the common pin to the other terminal.
  for (bool commonAnode : {false, true}) {
    SCOPED_TRACE(commonAnode ? "common anode" : "common cathode");
    const std::string feed = commonAnode ? "tn" : "tp";
    const std::string back = commonAnode ? "tp" : "tn";
    TestCircuit t;
    t.part("rgb-led", "rgb", {{"r", "A10"}, {"common", "A11"}, {"g", "A12"}, {"b", "A13"}},
           {{"commonAnode", commonAnode}})
        .wire("B11", back + "11");
    for (const char* column : {"10", "12", "13"})
      t.part("resistor", std::string("r") + column, {{"a", feed + column}, {"b", std::string("B") + column}},
             {{"resistance", 220.0}});
    const SimulationResult r = t.run();
    EXPECT_NEAR(ledAmps(r, "rgb:r"), (5 - 1.9) / 238, 1e-7);
    EXPECT_NEAR(ledAmps(r, "rgb:g"), (5 - 3.0) / 238, 1e-7);
    EXPECT_NEAR(ledAmps(r, "rgb:b"), (5 - 3.0) / 238, 1e-7);
    EXPECT_NEAR(r.supplyCurrent, (3.1 + 2 + 2) / 238, 1e-6);
  }
}

TEST(KitDevices, SevenSegmentDigitSevenLightsThreeSegments) {
  // Laid as a drop lays it: e d com1 c dp on F10…F14, b a com2 f g on E14…E10.
  for (bool commonAnode : {false, true}) {
    SCOPED_TRACE(commonAnode ? "common anode" : "common cathode");
    const std::string feed = commonAnode ? "tn" : "tp";
    TestCircuit t;
    t.part("seven-segment", "seg",
           {{"e", "F10"}, {"d", "F11"}, {"com1", "F12"}, {"c", "F13"}, {"dp", "F14"},
            {"b", "E14"}, {"a", "E13"}, {"com2", "E12"}, {"f", "E11"}, {"g", "E10"}},
           {{"commonAnode", commonAnode}})
        // The common through com2 only: the two common pins are one inside.
        .wire("A12", commonAnode ? "tp12" : "tn12")
        .part("resistor", "ra", {{"a", feed + "13"}, {"b", "A13"}}, {{"resistance", 330.0}})
        .part("resistor", "rb", {{"a", feed + "14"}, {"b", "A14"}}, {{"resistance", 330.0}})
        .part("resistor", "rc", {{"a", feed + "16"}, {"b", "J13"}}, {{"resistance", 330.0}});
    const SimulationResult r = t.run();
    const double lit = (5 - 1.8) / (330 + 18 + 0.01);
    for (const char* segment : {"a", "b", "c"})
      EXPECT_NEAR(ledAmps(r, std::string("seg:") + segment), lit, 1e-6) << segment;
    for (const char* segment : {"d", "e", "f", "g", "dp"}) {
      EXPECT_LT(ledAmps(r, std::string("seg:") + segment), 1e-5) << segment;
      EXPECT_FALSE(r.leds.find(std::string("seg:") + segment)->on) << segment;
    }
    EXPECT_NEAR(r.supplyCurrent, 3 * lit, 1e-5);
  }
}

TEST(KitDevices, SensorsInADividerFollowTheirSurroundings) {
  // The sensor from the positive rail to column 10, 10 kΩ from there to the negative rail.
  struct Case {
    const char* kind;
    Props props;
    double ohms;  // the datasheet curve's value
  };
  const Case cases[] = {
      {"ldr", {{"lightLevel", 10.0}}, 10000},
      {"ldr", {{"lightLevel", 1000.0}}, 398.107},
      {"ldr", {{"lightLevel", 0.1}}, 251189},  // near dark
      {"ldr", {{"lightLevel", 100000.0}}, 100},  // sunlight: held at its least
      {"ldr", {{"lightLevel", 0.001}}, 1e6},     // darker still: held at its most
      {"thermistor", {{"temperature", 0.0}}, 33620.6},
      {"thermistor", {{"temperature", 25.0}}, 10000},
      {"thermistor", {{"temperature", 100.0}}, 697.52},
      {"thermistor", {{"temperature", 25.0}, {"resistance", 4700.0}}, 4700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.ohms));
    TestCircuit t;
    t.part(c.kind, "s", {{"a", "tp10"}, {"b", "A10"}}, c.props)
        .part("resistor", "r", {{"a", "B10"}, {"b", "tn10"}}, {{"resistance", 10000.0}});
    const SimulationResult r = t.run();
    EXPECT_NEAR(r.voltages.at("C10"), 5 * 10000 / (10000 + c.ohms), 2e-4);
    EXPECT_NEAR(*r.currents.find("s"), 5 / (10000 + c.ohms), 1e-7);
  }
}

TEST(KitDevices, SignalGeneratorIsItsOffsetInTheOperatingPoint) {
  TestCircuit t;
  t.part("siggen", "gen", {{"out", "A10"}, {"com", "A14"}},
         {{"waveform", std::string("square")}, {"amplitude", 3.0}, {"offset", -2.0}})
      .part("resistor", "r", {{"a", "B10"}, {"b", "B14"}}, {{"resistance", 950.0}})
      .wire("C14", "tn14");
  const SimulationResult r = t.run();
  EXPECT_NEAR(r.voltages.at("D10"), -2.0 * 950 / 1000, 1e-6);
  EXPECT_NEAR(*r.currents.find("gen"), -2.0 / 1000, 1e-8);
}

TEST(KitDevices, WaveformsOverOnePeriod) {
  struct Case {
    const char* waveform;
    double fraction;  // of the period
    double unit;      // the waveform's value for amplitude 1, offset 0
  };
  const Case cases[] = {
      {"sine", 0, 0},        {"sine", 0.25, 1},      {"sine", 0.75, -1},
      {"square", 0.1, 1},    {"square", 0.6, -1},    {"triangle", 0, 0},
      {"triangle", 0.25, 1}, {"triangle", 0.5, 0},   {"triangle", 0.75, -1},
      {"triangle", 0.125, 0.5}, {"bogus", 0.25, 1},  // an unknown waveform is a sine
  };
  for (const Case& c : cases) {
    Part part{"g", "siggen", {}, {}};
    part.props.set("waveform", std::string(c.waveform));
    part.props.set("frequency", 50.0);
    part.props.set("amplitude", 2.0);
    part.props.set("offset", 1.0);
    const double t = (3 + c.fraction) / 50;
    EXPECT_NEAR(signalVolts(signalGeneratorSettings(part), t), 1 + 2 * c.unit, 1e-9)
        << c.waveform << " at " << c.fraction;
  }
}

// The generator (50 Ω inside) with 950 Ω and a capacitor: a low-pass whose corner is at the
// generator's 1 kHz.
TestCircuit lowPass(const std::string& waveform) {
  const double farads = 1 / (2 * std::numbers::pi * 1000 * 1000);
  TestCircuit t;
  t.part("siggen", "gen", {{"out", "A10"}, {"com", "A20"}},
         {{"waveform", waveform}, {"frequency", 1000.0}, {"amplitude", 1.0}, {"offset", 0.0}})
      .part("resistor", "r", {{"a", "B10"}, {"b", "B15"}}, {{"resistance", 950.0}})
      .part("capacitor", "c", {{"a", "C15"}, {"b", "C20"}}, {{"capacitance", farads}})
      .wire("D20", "tn20");
  return t;
}

TEST(KitDevices, SineThroughALowPassAtItsCornerInTheSteadyState) {
  const TestCircuit t = lowPass("sine");
  TransientOptions options;
  options.stop = 0.02;
  options.probes = std::vector<std::string>{"E15"};
  const TransientResult r = simulateTransient(t.board(), t.circuit, true, options);
  ASSERT_FALSE(r.truncated);
  // The output's in-phase and quadrature parts over the last ten periods (trapezoids).
  const double omega = 2 * std::numbers::pi * 1000;
  double inPhase = 0, quadrature = 0;
  const auto& v = r.probes[0].volts;
  for (std::size_t i = 1; i < r.time.size(); ++i) {
    if (r.time[i - 1] < 0.01) continue;
    const double dt = r.time[i] - r.time[i - 1];
    auto s = [&](std::size_t k) { return v[k] * std::sin(omega * r.time[k]); };
    auto c = [&](std::size_t k) { return v[k] * std::cos(omega * r.time[k]); };
    inPhase += (s(i) + s(i - 1)) / 2 * dt;
    quadrature += (c(i) + c(i - 1)) / 2 * dt;
  }
  inPhase *= 2 / 0.01;
  quadrature *= 2 / 0.01;
  const double amplitude = std::hypot(inPhase, quadrature);
  const double lagDegrees = -std::atan2(quadrature, inPhase) * 180 / std::numbers::pi;
  EXPECT_NEAR(amplitude, 1 / std::sqrt(2.0), 0.02 / std::sqrt(2.0));
  EXPECT_NEAR(lagDegrees, 45, 3);
}

TEST(KitDevices, SquareEdgesAreVertical) {
  // Into a resistor alone: both levels at every edge, behind the 50 Ω.
  TestCircuit t;
  t.part("siggen", "gen", {{"out", "A10"}, {"com", "A20"}},
         {{"waveform", std::string("square")}, {"frequency", 500.0}, {"amplitude", 2.0},
          {"offset", 0.0}})
      .part("resistor", "r", {{"a", "B10"}, {"b", "B20"}}, {{"resistance", 950.0}})
      .wire("D20", "tn20");
  TransientOptions options;
  options.stop = 0.004;
  options.probes = std::vector<std::string>{"E10"};
  const TransientResult r = simulateTransient(t.board(), t.circuit, true, options);
  const double level = 2 * 0.95;
  int edges = 0;
  for (std::size_t i = 1; i < r.time.size(); ++i) {
    const double v0 = r.probes[0].volts[i - 1], v1 = r.probes[0].volts[i];
    EXPECT_NEAR(std::fabs(v1), level, 1e-6) << r.time[i];
    if (v0 != v1) {
      ++edges;
      EXPECT_NEAR(r.time[i], r.time[i - 1], 1e-12);
      const double halves = r.time[i] / 1e-3;
      EXPECT_NEAR(halves, std::round(halves), 1e-6);
    }
  }
  EXPECT_EQ(edges, 4);  // at 1, 2, 3 and 4 ms, where the run ends
}

TEST(KitDevices, SignalGeneratorIsASourceInTheSpiceNetlist) {
  const TestCircuit t = lowPass("sine");
  const auto op = spiceNetlist(t.board(), t.circuit, {}, std::nullopt);
  ASSERT_TRUE(op);
  EXPECT_NE(op->find(" dc 0\n"), std::string::npos) << *op;
  const auto tran = spiceNetlist(t.board(), t.circuit, {}, SpiceTransient{0.01, 1e-5, {"E15"}});
  ASSERT_TRUE(tran);
  EXPECT_NE(tran->find("sin(0 1 1000)"), std::string::npos) << *tran;
}

}  // namespace
}  // namespace vw
