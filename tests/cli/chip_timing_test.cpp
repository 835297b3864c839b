// SPDX-License-Identifier: GPL-3.0-or-later
// The chips as a user runs them with `voltwright-cli transient` and `simulate`, and against
// ngspice running the product's own `spice` export.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "cli_fixture.h"
#include "model/circuit_json.h"
#include "spice_table.h"

namespace vw {
namespace {

// A 555 astable from the rails (clips on tp1 and tn1): R1 from the rail to DIS, R2 from DIS to
// THR and TRIG, C from there to ground; an LED behind 330 Ω on OUT.
std::string astableJson(double r1, double r2, double c) {
  std::ostringstream json;
  json << R"({"psuVoltage": 5, "psuPositive": "tp1", "psuNegative": "tn1", "parts": [
    {"id": "u1", "kind": "timer555", "pins": {"gnd": "F20", "trig": "F21", "out": "F22", "reset": "F23",
     "ctrl": "E23", "thr": "E22", "dis": "E21", "vcc": "E20"}},
    {"id": "r1", "kind": "resistor", "pins": {"a": "tp24", "b": "A21"}, "props": {"resistance": )"
       << r1 << R"(}},
    {"id": "r2", "kind": "resistor", "pins": {"a": "B21", "b": "B22"}, "props": {"resistance": )"
       << r2 << R"(}},
    {"id": "c1", "kind": "capacitor", "pins": {"a": "D22", "b": "tn22"}, "props": {"capacitance": )"
       << c << R"(}},
    {"id": "led", "kind": "led", "pins": {"a": "I22", "k": "I26"}, "props": {"ledColor": "red"}},
    {"id": "r3", "kind": "resistor", "pins": {"a": "J26", "b": "tn25"}, "props": {"resistance": 330}}],
   "wires": [{"id": "w1", "a": "J20", "b": "tn20", "color": "black"},
             {"id": "w2", "a": "A20", "b": "tp20", "color": "red"},
             {"id": "w3", "a": "J23", "b": "tp23", "color": "red"},
             {"id": "w4", "a": "C22", "b": "G21", "color": "blue"}]})";
  return json.str();
}

// Times where a trace crosses a level upward and downward, interpolated between its points.
struct Crossings {
  std::vector<double> up, down;
};
Crossings crossings(const std::vector<double>& t, const std::vector<double>& v, double level) {
  Crossings out;
  for (std::size_t i = 1; i < t.size(); ++i) {
    if ((v[i - 1] < level) == (v[i] < level)) continue;
    double at = t[i - 1] + (level - v[i - 1]) / (v[i] - v[i - 1]) * (t[i] - t[i - 1]);
    (v[i] >= level ? out.up : out.down).push_back(at);
  }
  return out;
}

// Period and duty cycle over the last full cycle of a square wave.
struct Cycle {
  double period = 0, duty = 0;
};
Cycle lastCycle(const Crossings& c) {
  if (c.up.size() < 3) return {};
  double start = c.up[c.up.size() - 2];
  double end = c.up.back();
  double fall = 0;
  for (double t : c.down)
    if (t > start && t < end) fall = t;
  return {end - start, (fall - start) / (end - start)};
}

TEST_F(CliTest, Timer555AstableOscillatesAtItsDesignFrequency) {
  const double r1 = 1000, r2 = 10000, c = 1e-5;
  fs::path file = write("astable.json", astableJson(r1, r2, c));
  Outcome ours = cli("transient " + file.string() + " --stop 1 --probe F22 --probe E22");
  ASSERT_EQ(ours.status, 0) << err();
  Json json = Json::parse(ours.out);
  auto time = json["time"].get<std::vector<double>>();
  // The output's edges are events at the times the capacitor crosses the thresholds.
  Crossings edges;
  for (const auto& event : json["events"])
    if (event["part"] == "u1")
      (event["event"] == "high" ? edges.up : edges.down).push_back(event["time"].get<double>());
  EXPECT_GE(edges.up.size() + edges.down.size(), 12u);
  Cycle cycle = lastCycle(edges);
  const double frequency = 1.44 / ((r1 + 2 * r2) * c);
  const double duty = (r1 + r2) / (r1 + 2 * r2);
  ASSERT_GT(cycle.period, 0);
  EXPECT_NEAR(1 / cycle.period, frequency, 0.03 * frequency);
  EXPECT_NEAR(cycle.duty, duty, 0.03 * duty);
  // The capacitor swings between a third and two thirds of the supply.
  auto cap = json["probes"]["E22"].get<std::vector<double>>();
  double low = 5, high = 0;
  for (std::size_t i = 0; i < time.size(); ++i)
    if (time[i] > 0.3) low = std::min(low, cap[i]), high = std::max(high, cap[i]);
  EXPECT_NEAR(low, 5.0 / 3, 0.02);
  EXPECT_NEAR(high, 10.0 / 3, 0.02);

  if (std::string(VOLTWRIGHT_NGSPICE).empty() || !fs::exists(VOLTWRIGHT_NGSPICE))
    GTEST_SKIP() << "ngspice is not installed; the SPICE cross-check is skipped";
  Outcome spice = cli("spice " + file.string() + " --tran 1 --probe F22 --probe E22");
  ASSERT_EQ(spice.status, 0) << err();
  fs::path cir = write("astable.cir", spice.out);
  Outcome ngspice = run(std::string(VOLTWRIGHT_NGSPICE) + " -b " + cir.string() + " 2>&1");
  SpiceTable table = readSpiceTable(ngspice.out);
  ASSERT_EQ(table.names.size(), 3u) << ngspice.out.substr(0, 3000);
  // The columns follow the probes: OUT, then the capacitor.
  Cycle theirs = lastCycle(crossings(table.columns[0], table.columns[1], 2.5));
  EXPECT_NEAR(theirs.period, cycle.period, 0.01 * cycle.period);
  EXPECT_NEAR(theirs.duty, cycle.duty, 0.01 * cycle.duty);
  std::printf("555 astable: ours %.4f Hz %.4f duty, ngspice %.4f Hz %.4f duty, design %.4f Hz %.4f\n",
              1 / cycle.period, cycle.duty, 1 / theirs.period, theirs.duty, frequency, duty);
}

// An LM358 non-inverting amplifier of gain 11 on 5 V, its input from a divider of the rail.
std::string amplifierJson(double inputOhms) {
  std::ostringstream json;
  json.precision(17);
  json << R"({"psuVoltage": 5, "psuPositive": "tp1", "psuNegative": "tn1", "parts": [
    {"id": "u1", "kind": "opamp", "pins": {"out1": "F30", "in1-": "F31", "in1+": "F32", "gnd": "F33",
     "in2+": "E33", "in2-": "E32", "out2": "E31", "vcc": "E30"}},
    {"id": "rtop", "kind": "resistor", "pins": {"a": "tp22", "b": "G32"}, "props": {"resistance": )"
       << inputOhms << R"(}},
    {"id": "rbot", "kind": "resistor", "pins": {"a": "H32", "b": "tn22"}, "props": {"resistance": 1000}},
    {"id": "rf", "kind": "resistor", "pins": {"a": "G30", "b": "G31"}, "props": {"resistance": 10000}},
    {"id": "rg", "kind": "resistor", "pins": {"a": "H31", "b": "tn23"}, "props": {"resistance": 1000}},
    {"id": "rl", "kind": "resistor", "pins": {"a": "I30", "b": "tn24"}, "props": {"resistance": 10000}}],
   "wires": [{"id": "w1", "a": "A30", "b": "tp20", "color": "red"},
             {"id": "w2", "a": "J33", "b": "tn21", "color": "black"}]})";
  return json.str();
}

// The operating point of the amplifier, in its range and clipping, against ngspice's.
TEST_F(CliTest, OpAmpAmplifierAgreesWithNgspice) {
  if (std::string(VOLTWRIGHT_NGSPICE).empty() || !fs::exists(VOLTWRIGHT_NGSPICE))
    GTEST_SKIP() << "ngspice is not installed; the SPICE cross-check is skipped";
  for (double inputOhms : {24000.0, 9000.0}) {
    SCOPED_TRACE(inputOhms);
    fs::path file = write("amplifier.json", amplifierJson(inputOhms));
    Outcome simulated = cli("simulate " + file.string());
    ASSERT_EQ(simulated.status, 0) << err();
    double ours = Json::parse(simulated.out)["voltages"]["F30"].get<double>();
    Outcome spice = cli("spice " + file.string());
    ASSERT_EQ(spice.status, 0) << err();
    std::string deck = spice.out;
    deck.replace(deck.find(".op\n"), 4, ".control\nset numdgt=15\nop\nprint v(n_f30)\n.endc\n");
    fs::path cir = write("amplifier.cir", deck);
    Outcome ngspice = run(std::string(VOLTWRIGHT_NGSPICE) + " -b " + cir.string() + " 2>&1");
    auto at = ngspice.out.find("v(n_f30) = ");
    ASSERT_NE(at, std::string::npos) << ngspice.out;
    double theirs = std::stod(ngspice.out.substr(at + 11));
    EXPECT_NEAR(ours, theirs, 0.01 * theirs);
    std::printf("LM358 gain-11 amplifier, %g Ω over 1 kΩ: ours %.6f V, ngspice %.6f V\n",
                inputOhms, ours, theirs);
  }

  // Power-on in time: the slew up to the operating point, point by point.
  fs::path file = write("amplifier.json", amplifierJson(24000));
  Outcome ours = cli("transient " + file.string() + " --stop 5e-5 --probe F30");
  ASSERT_EQ(ours.status, 0) << err();
  Json json = Json::parse(ours.out);
  auto time = json["time"].get<std::vector<double>>();
  auto out = json["probes"]["F30"].get<std::vector<double>>();
  Outcome spice = cli("spice " + file.string() + " --tran 5e-5 --probe F30");
  ASSERT_EQ(spice.status, 0) << err();
  fs::path cir = write("amplifier.cir", spice.out);
  SpiceTable table =
      readSpiceTable(run(std::string(VOLTWRIGHT_NGSPICE) + " -b " + cir.string() + " 2>&1").out);
  ASSERT_EQ(table.names.size(), 2u);
  std::vector<double> theirs = interpolate(table.columns[0], table.columns[1], time);
  double worst = 0;
  for (std::size_t i = 1; i < time.size(); ++i) worst = std::max(worst, std::fabs(out[i] - theirs[i]));
  EXPECT_LE(worst, 0.01 * 2.2);
  std::printf("LM358 amplifier power-on: %zu points, largest |ours - ngspice| %.2e V\n",
              time.size(), worst);
}

// A 74HC595 whose shift and storage clocks are one 1 kHz square wave starting low, DS tied
// high: each rising edge shifts a 1 in, and the storage register, one edge behind, shows the
// ones filling q0, q1, … from the second edge on (1.5 ms, 2.5 ms, …).
constexpr const char* kClockedRegister = R"({"psuVoltage": 5, "psuPositive": "tp1", "psuNegative": "tn1", "parts": [
  {"id": "u1", "kind": "shift-register", "pins": {"q1": "F10", "q2": "F11", "q3": "F12", "q4": "F13",
   "q5": "F14", "q6": "F15", "q7": "F16", "gnd": "F17", "q7s": "E17", "mr": "E16", "shcp": "E15",
   "stcp": "E14", "oe": "E13", "ds": "E12", "q0": "E11", "vcc": "E10"}},
  {"id": "clock", "kind": "siggen", "pins": {"out": "D15", "com": "tn5"},
   "props": {"waveform": "square", "frequency": 1000, "amplitude": -2.5, "offset": 2.5}}],
 "wires": [{"id": "w1", "a": "A10", "b": "tp10", "color": "red"},
           {"id": "w2", "a": "J17", "b": "tn17", "color": "black"},
           {"id": "w3", "a": "A16", "b": "tp16", "color": "red"},
           {"id": "w4", "a": "A13", "b": "tn13", "color": "black"},
           {"id": "w5", "a": "A12", "b": "tp12", "color": "red"},
           {"id": "w6", "a": "A14", "b": "A15", "color": "blue"}]})";

TEST_F(CliTest, ShiftRegisterClockedBySquareWaveAgreesWithNgspice) {
  fs::path file = write("register.json", kClockedRegister);
  Outcome ours = cli("transient " + file.string() + " --stop 0.005 --probe E11 --probe F12");
  ASSERT_EQ(ours.status, 0) << err();
  Json json = Json::parse(ours.out);
  std::vector<std::pair<double, std::string>> events;
  for (const auto& event : json["events"])
    if (event["part"] == "u1") events.emplace_back(event["time"].get<double>(), event["event"]);
  const std::vector<std::pair<double, std::string>> expected = {
      {0.0015, "outputs 00000001"},
      {0.0025, "outputs 00000011"},
      {0.0035, "outputs 00000111"},
      {0.0045, "outputs 00001111"}};
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_NEAR(events[i].first, expected[i].first, 1e-9);
    EXPECT_EQ(events[i].second, expected[i].second);
  }

  if (std::string(VOLTWRIGHT_NGSPICE).empty() || !fs::exists(VOLTWRIGHT_NGSPICE))
    GTEST_SKIP() << "ngspice is not installed; the SPICE cross-check is skipped";
  Outcome spice = cli("spice " + file.string() + " --tran 0.005 --probe E11 --probe F12");
  ASSERT_EQ(spice.status, 0) << err();
  fs::path cir = write("register.cir", spice.out);
  Outcome ngspice = run(std::string(VOLTWRIGHT_NGSPICE) + " -b " + cir.string() + " 2>&1");
  SpiceTable table = readSpiceTable(ngspice.out);
  ASSERT_EQ(table.names.size(), 3u) << ngspice.out.substr(0, 3000);
  // q0 and q3 rise once each, on the edges ours latches them.
  Crossings q0 = crossings(table.columns[0], table.columns[1], 2.5);
  Crossings q3 = crossings(table.columns[0], table.columns[2], 2.5);
  ASSERT_EQ(q0.up.size(), 1u);
  ASSERT_EQ(q3.up.size(), 1u);
  EXPECT_TRUE(q0.down.empty() && q3.down.empty());
  EXPECT_NEAR(q0.up[0], 0.0015, 1e-5);
  EXPECT_NEAR(q3.up[0], 0.0045, 1e-5);
  std::printf("74HC595 clocked at 1 kHz: ngspice q0 rises at %.6f ms, q3 at %.6f ms (ours 1.5, 4.5)\n",
              q0.up[0] * 1e3, q3.up[0] * 1e3);
}

}  // namespace
}  // namespace vw
