// SPDX-License-Identifier: GPL-3.0-or-later
// The op-amp's output modes, a non-inverting amplifier in the operating point (gain, the
// output swing, the current limit) and in time (its slew after power-on).

#include <gtest/gtest.h>

#include <cmath>

#include "sim/opamp.h"
#include "sim/transient.h"
#include "test_circuit.h"

namespace vw {
namespace {

using test::TestCircuit;

TEST(OpAmp, OutputModes) {
  struct Case {
    const char* name;
    OpAmpMode mode;
    OpAmpLevels levels;  // differential, x, output, supply
    bool slewing;
    OpAmpMode next;
  };
  const double a = kOpAmpGain;
  const Case cases[] = {
      {"follows within the swing", OpAmpMode::Linear, {2 / a, 2, 2, 5}, false, OpAmpMode::Linear},
      {"rises to vcc - 1.5 V", OpAmpMode::Linear, {4 / a, 4, 3.6, 5}, false, OpAmpMode::High},
      {"falls to the ground rail", OpAmpMode::Linear, {-1 / a, -1, 0, 5}, false, OpAmpMode::Low},
      {"leaves the rail when the inputs ask", OpAmpMode::High, {3 / a, 3, 3.5, 5}, false,
       OpAmpMode::Linear},
      {"sources at most 40 mA", OpAmpMode::Linear, {3 / a, 3, 0.5, 5}, false,
       OpAmpMode::SourceLimit},
      {"sinks at most 40 mA", OpAmpMode::Linear, {1 / a, 1, 3.1, 5}, false, OpAmpMode::SinkLimit},
      // Beyond 0.3 V/µs / (2π · 1 MHz) = 48 mV between the inputs the pole asks for more.
      {"slews up from power-on", OpAmpMode::Linear, {0.1, 0, 0, 5}, true, OpAmpMode::SlewUp},
      {"slews down too", OpAmpMode::Linear, {-0.1, 2, 2, 5}, true, OpAmpMode::SlewDown},
      {"stops slewing near its target", OpAmpMode::SlewUp, {2.0001 / a, 2, 2, 5}, true,
       OpAmpMode::Linear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(opAmpNext(c.mode, c.levels, c.slewing), c.next);
    EXPECT_EQ(opAmpMargin(c.mode, c.levels, c.slewing) > 0, c.next == c.mode);
  }
}

// Amplifier A of an LM358 on 5 V: in1+ from a divider of the rail, 10 kΩ from out1 to in1-
// and 1 kΩ from in1- to ground (gain 11), a load on out1.
TestCircuit amplifier(double inputOhms, double loadOhms = 10000) {
  TestCircuit t;
  t.part("opamp", "u1",
         {{"out1", "F30"}, {"in1-", "F31"}, {"in1+", "F32"}, {"gnd", "F33"},
          {"in2+", "E33"}, {"in2-", "E32"}, {"out2", "E31"}, {"vcc", "E30"}})
      .wire("A30", "tp20")
      .wire("J33", "tn21")
      .part("resistor", "rtop", {{"a", "tp22"}, {"b", "G32"}}, {{"resistance", inputOhms}})
      .part("resistor", "rbot", {{"a", "H32"}, {"b", "tn22"}}, {{"resistance", 1000.0}})
      .part("resistor", "rf", {{"a", "G30"}, {"b", "G31"}}, {{"resistance", 10000.0}})
      .part("resistor", "rg", {{"a", "H31"}, {"b", "tn23"}}, {{"resistance", 1000.0}})
      .part("resistor", "load", {{"a", "I30"}, {"b", "tn24"}}, {{"resistance", loadOhms}});
  return t;
}

TEST(OpAmp, NonInvertingAmplifierOfGainEleven) {
  struct Case {
    double inputOhms;  // above the 1 kΩ to ground: the input is 5 V · 1k / (R + 1k)
    double loadOhms;
    double output;
    double tolerance;
    const char* mode;
  };
  const Case cases[] = {
      {49000, 10000, 0.1 * 11, 0.005 * 1.1, "linear"},
      {24000, 10000, 0.2 * 11, 0.005 * 2.2, "linear"},
      {15666.666666666666, 10000, 0.3 * 11, 0.005 * 3.3, "linear"},
      // 0.5 V in asks for 5.5 V: the output stops at vcc - 1.5 V (less 33 mV over its 50 Ω
      // for the 0.7 mA of the load and the feedback).
      {9000, 10000, 3.5, 0.05, "high"},
      // 1.1 V asked into 10 Ω: the output stage gives its 40 mA.
      {49000, 10, 0.04 * 10, 1e-3, "limit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputOhms);
    SimulationResult r = amplifier(c.inputOhms, c.loadOhms).run();
    const OpAmpRecord& amp = *r.opamps.find("u1");
    EXPECT_EQ(amp.modes[0], c.mode);
    EXPECT_NEAR(amp.outputs[0], c.output, c.tolerance);
    EXPECT_NEAR(r.voltages.at("F30"), c.output, c.tolerance);
    // The unused amplifier with both inputs at 0 V rests at the ground rail.
    EXPECT_NEAR(amp.outputs[1], 0, 1e-6);
  }
  // 0.7 mA of its own at 5 V besides what the output gives the load and the divider.
  SimulationResult idle = amplifier(1e9).run();
  EXPECT_NEAR(*idle.currents.find("u1"), 0.7e-3, 0.01e-3);
}

TEST(OpAmp, PowerOnSlewsThenSettlesOnTheOperatingPoint) {
  TestCircuit t = amplifier(24000);
  TransientOptions options;
  options.stop = 50e-6;
  options.probes = std::vector<std::string>{"F30"};
  TransientResult r = simulateTransient(t.board(), t.circuit, true, options);
  ASSERT_FALSE(r.truncated);
  const auto& out = r.probes[0].volts;
  // When the trace (straight between its points) first reaches a level.
  auto firstAbove = [&](double volts) {
    for (std::size_t i = 1; i < out.size(); ++i)
      if (out[i] >= volts)
        return r.time[i - 1] + (volts - out[i - 1]) / (out[i] - out[i - 1]) * (r.time[i] - r.time[i - 1]);
    return r.stop;
  };
  // It slews until the pole's own rate falls below 0.3 V/µs, 0.5 V short of 2.2 V (the
  // closed-loop pole is at 1 MHz / 11): from 10 % to 60 % it rises at the slew rate.
  double rise = firstAbove(0.6 * 2.2) - firstAbove(0.1 * 2.2);
  EXPECT_NEAR(rise, 0.5 * 2.2 / kOpAmpSlewRate, 0.03 * 0.5 * 2.2 / kOpAmpSlewRate);
  EXPECT_NEAR(out.back(), *t.run().opamps.find("u1")->outputs.begin(), 1e-3);
}

}  // namespace
}  // namespace vw
