// SPDX-License-Identifier: GPL-3.0-or-later
// The power-on transient against closed-form answers, its events, its step count, and the
// operating point it settles to.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>

#include "model/samples.h"
#include "sim/transient.h"
#include "test_circuit.h"

namespace vw {
namespace {

using test::TestCircuit;

const ProbeTrace& trace(const TransientResult& r, const std::string& hole) {
  for (const auto& p : r.probes)
    if (p.hole == hole) return p;
  throw std::out_of_range(hole);
}

TransientResult run(const TestCircuit& t, TransientOptions options = {}) {
  return simulateTransient(t.board(), t.circuit, true, options);
}

// 10 kΩ from the positive rail to column 10, 100 µF from there to the negative rail.
TestCircuit rcCircuit(double ohms = 1e4, double farads = 1e-4) {
  TestCircuit t;
  t.part("resistor", "r", {{"a", "tp3"}, {"b", "E10"}}, {{"resistance", ohms}})
      .part("capacitor", "c", {{"a", "A10"}, {"b", "tn3"}}, {{"capacitance", farads}});
  return t;
}

TEST(Transient, CapacitorChargesAlongItsExponential) {
  TestCircuit t = rcCircuit();
  TransientResult r = run(t);
  const double tau = 1.0;
  EXPECT_DOUBLE_EQ(r.stop, 5 * tau);
  ASSERT_GT(r.time.size(), 10u);
  EXPECT_EQ(r.time.front(), 0);
  EXPECT_DOUBLE_EQ(r.time.back(), r.stop);
  const auto& node = trace(r, "E10");
  const auto& plus = trace(r, "tp3");
  for (std::size_t i = 0; i < r.time.size(); ++i) {
    double expected = 5 * (1 - std::exp(-r.time[i] / tau));
    EXPECT_NEAR(node.volts[i], expected, 5e-3) << "t = " << r.time[i];
    EXPECT_EQ(plus.volts[i], 5);  // the clip's net is pinned, as in the operating point
    EXPECT_NEAR(r.supplyCurrent[i], (5 - expected) / 1e4, 5e-7) << "t = " << r.time[i];
  }
  EXPECT_TRUE(r.events.empty());
}

TEST(Transient, StepCountFollowsTheDynamicsNotTheStopTime) {
  TestCircuit t = rcCircuit(1e3, 1e-6);  // τ = 1 ms
  TransientOptions options;
  options.stop = 10;
  TransientResult r = run(t, options);
  EXPECT_DOUBLE_EQ(r.time.back(), 10);
  EXPECT_LT(r.time.size(), 300u);
  EXPECT_NEAR(trace(r, "E10").volts.back(), 5, 1e-5);  // less what the net's 1 GΩ leak takes
  // The charge itself is still followed closely.
  for (std::size_t i = 0; i < r.time.size() && r.time[i] < 5e-3; ++i)
    EXPECT_NEAR(trace(r, "E10").volts[i], 5 * (1 - std::exp(-r.time[i] / 1e-3)), 5e-3);
}

TEST(Transient, InductorCurrentRisesWithLOverR) {
  TestCircuit t;
  t.part("resistor", "r", {{"a", "tp3"}, {"b", "E10"}}, {{"resistance", 100.0}})
      .part("inductor", "l", {{"a", "A10"}, {"b", "tn3"}}, {{"inductance", 0.1}});
  TransientResult r = run(t);
  const double ohms = 100.01;  // the resistor and the winding
  const double tau = 0.1 / ohms;
  EXPECT_NEAR(r.stop, 5 * tau, 5 * tau * 1e-3);
  for (std::size_t i = 0; i < r.time.size(); ++i)
    EXPECT_NEAR(r.supplyCurrent[i], 5 / ohms * (1 - std::exp(-r.time[i] / tau)), 5e-5)
        << "t = " << r.time[i];
}

TEST(Transient, InductanceDefaultsToTenMillihenries) {
  TestCircuit t;
  t.part("resistor", "r", {{"a", "tp3"}, {"b", "E10"}}, {{"resistance", 100.0}})
      .part("inductor", "l", {{"a", "A10"}, {"b", "tn3"}});
  EXPECT_DOUBLE_EQ(defaultStopTime(t.board(), t.circuit), 5e-4);  // 5 L/R, to three digits
}

TEST(Transient, SeriesRlcRingsAsTheClosedFormSays) {
  const double ohms = 20, henries = 0.01, farads = 1e-6;
  TestCircuit t;
  t.part("resistor", "r", {{"a", "tp3"}, {"b", "E10"}}, {{"resistance", ohms}})
      .part("inductor", "l", {{"a", "A10"}, {"b", "E14"}}, {{"inductance", henries}})
      .part("capacitor", "c", {{"a", "A14"}, {"b", "tn3"}}, {{"capacitance", farads}});
  TransientResult r = run(t);
  const double alpha = (ohms + 0.01) / (2 * henries);
  const double omega = std::sqrt(1 / (henries * farads) - alpha * alpha);
  // Five envelope time constants: the ring is shown until it has nearly died away.
  EXPECT_NEAR(r.stop, 5 / alpha, 5 / alpha * 1e-3);
  const auto& vc = trace(r, "E14");
  double peak = 0;
  for (std::size_t i = 0; i < r.time.size(); ++i) {
    double s = r.time[i];
    double expected =
        5 * (1 - std::exp(-alpha * s) * (std::cos(omega * s) + alpha / omega * std::sin(omega * s)));
    EXPECT_NEAR(vc.volts[i], expected, 0.025) << "t = " << s;
    peak = std::max(peak, vc.volts[i]);
  }
  EXPECT_GT(peak, 8.6);  // it overshoots by e^(-απ/ω) of the supply
}

// The exact answer of a linear circuit with two stored quantities: x' = A·x + b from x0.
struct TwoStateCircuit {
  double a[2][2];
  double b[2];
  double x0[2];

  std::array<double, 2> at(double t) const {
    using C = std::complex<double>;
    double det = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    double eq[2] = {(-a[1][1] * b[0] + a[0][1] * b[1]) / det,
                    (a[1][0] * b[0] - a[0][0] * b[1]) / det};
    double y[2] = {x0[0] - eq[0], x0[1] - eq[1]};
    double sigma = (a[0][0] + a[1][1]) / 2;
    // Eigenvalues sigma ± i·omega; an overdamped circuit has an imaginary omega.
    C omega = std::sqrt(C(det - sigma * sigma));
    C c = std::cos(omega * t), s = std::sin(omega * t) / omega;
    double decay = std::exp(sigma * t);
    std::array<double, 2> x;
    for (int i = 0; i < 2; ++i) {
      C ay = a[i][0] * y[0] + a[i][1] * y[1] - sigma * y[i];
      x[static_cast<std::size_t>(i)] = eq[i] + decay * (c * y[i] + s * ay).real();
    }
    return x;
  }
};

TEST(Transient, RingsStayInPhaseWithTheClosedForm) {
  const double volts = 5, winding = 0.01, leak = 1e-9;
  struct Case {
    std::string name;
    TestCircuit circuit;
    TwoStateCircuit exact;
    double period;
    std::optional<double> stop;  // none: the default, five decays of the envelope
    // Each probe's reading from the stored quantities.
    std::vector<std::pair<std::string, std::function<double(std::array<double, 2>)>>> probes;
  };
  std::vector<Case> cases;
  // R, 10 mH and 10 µF in series: the capacitor's voltage and its current.
  for (double ohms : {10.0, 1.0, 0.3}) {
    const double henries = 0.01, farads = 1e-5, r = ohms + winding;
    TestCircuit t(volts);
    t.part("resistor", "r", {{"a", "tp3"}, {"b", "E10"}}, {{"resistance", ohms}})
        .part("inductor", "l", {{"a", "A10"}, {"b", "E14"}}, {{"inductance", henries}})
        .part("capacitor", "c", {{"a", "A14"}, {"b", "tn3"}}, {{"capacitance", farads}});
    cases.push_back({"series RLC of " + std::to_string(ohms).substr(0, 4) + " ohm (Q = " +
                         std::to_string(std::sqrt(henries / farads) / r).substr(0, 5) + ")",
                     t,
                     {{{0, 1 / farads}, {-1 / henries, -r / henries}}, {0, volts / henries}, {0, 0}},
                     2 * M_PI * std::sqrt(henries * farads),
                     std::nullopt,
                     {{"E14", [](auto x) { return x[0]; }},
                      {"E10", [=](auto x) { return volts - ohms * x[1]; }},
                      {"tp3", [=](auto) { return volts; }}}});
  }
  // A tank: 1 µF from the positive rail to a node, 22 mH and R from it to the negative rail,
  // over 1,000 cycles; the node's voltage and the inductor's current. With 15 kΩ its Q is 100;
  // with 1 MΩ it still rings at half its height after the thousandth cycle.
  for (double ohms : {15e3, 1e6}) {
    const double henries = 0.022, farads = 1e-6, g = 1 / ohms + leak;
    TestCircuit t(volts);
    t.part("capacitor", "c", {{"a", "tp3"}, {"b", "E10"}}, {{"capacitance", farads}})
        .part("inductor", "l", {{"a", "A10"}, {"b", "tn3"}}, {{"inductance", henries}})
        .part("resistor", "r", {{"a", "B10"}, {"b", "tn4"}}, {{"resistance", ohms}});
    const double period = 2 * M_PI * std::sqrt(henries * farads);
    cases.push_back({"LC tank with " + std::to_string(static_cast<int>(ohms)) + " ohm", t,
                     {{{-g / farads, -1 / farads}, {1 / henries, -winding / henries}},
                      {0, 0},
                      {volts, 0}},
                     period,
                     1000 * period,
                     {{"E10", [](auto x) { return x[0]; }}}});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransientOptions options;
    options.stop = c.stop;
    std::vector<std::string> holes;
    for (const auto& p : c.probes) holes.push_back(p.first);
    options.probes = holes;
    TransientResult r = run(c.circuit, options);
    ASSERT_FALSE(r.truncated);
    double worst = 0;
    for (std::size_t i = 0; i < r.time.size(); ++i) {
      auto x = c.exact.at(r.time[i]);
      for (std::size_t p = 0; p < c.probes.size(); ++p)
        worst = std::max(worst, std::fabs(r.probes[p].volts[i] - c.probes[p].second(x)));
    }
    const double steps = static_cast<double>(r.time.size() - 1);
    std::printf("  %-34s %8.0f steps, %6.1f per cycle, worst %.2e V (%.4f %% of the supply)\n",
                c.name.c_str(), steps, steps * c.period / r.stop, worst, 100 * worst / volts);
    EXPECT_LE(worst, 1e-3 * volts);
    EXPECT_LE(steps * c.period / r.stop, 200);  // the cost of a cycle stays bounded
  }
}

TEST(Transient, LedTurnsOnWhenItsCapacitorReachesTheForwardVoltage) {
  // 1 kΩ into a node with 10 µF and a red LED to the negative rail.
  TestCircuit t;
  t.part("resistor", "r", {{"a", "tp3"}, {"b", "E10"}}, {{"resistance", 1000.0}})
      .part("capacitor", "c", {{"a", "A10"}, {"b", "tn3"}}, {{"capacitance", 1e-5}})
      .part("led", "led", {{"a", "B10"}, {"k", "tn4"}}, {{"ledColor", "red"}});
  TransientResult r = run(t);
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].part, "led");
  EXPECT_EQ(r.events[0].event, "on");
  const double crossing = -1e-2 * std::log(1 - 1.8 / 5);
  EXPECT_NEAR(r.events[0].time, crossing, crossing * 1e-3);
  // Once on, the node settles where the LED and the resistor share the current.
  double settled = 1.8 + (5 - 1.8) * 18 / 1018;
  EXPECT_NEAR(trace(r, "E10").volts.back(), settled, 1e-3);
  EXPECT_LE(*std::max_element(trace(r, "E10").volts.begin(), trace(r, "E10").volts.end()),
            settled + 1e-4);
}

TEST(Transient, RelayClosesWhenItsCoilCharges) {
  // 100 Ω into a 200 Ω coil with 100 µF across it: the coil heads for 3.33 V.
  TestCircuit t;
  t.part("resistor", "r", {{"a", "tp3"}, {"b", "E10"}}, {{"resistance", 100.0}})
      .part("capacitor", "c", {{"a", "A10"}, {"b", "tn3"}}, {{"capacitance", 1e-4}})
      .part("relay", "k", {{"coilA", "B10"}, {"coilB", "tn4"}, {"com", "E20"}, {"no", "E25"}})
      .wire("tp5", "A20")
      .part("resistor", "lamp", {{"a", "A25"}, {"b", "tn6"}}, {{"resistance", 50.0}});
  TransientResult r = run(t, {.probes = std::vector<std::string>{"A25", "E10"}});
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].event, "closed");
  const double vth = 5 * 200.0 / 300, rth = 100.0 * 200 / 300;
  const double crossing = -rth * 1e-4 * std::log(1 - 2.5 / vth);
  EXPECT_NEAR(r.events[0].time, crossing, crossing * 1e-3);
  const auto& lamp = trace(r, "A25");
  for (std::size_t i = 0; i < r.time.size(); ++i)
    EXPECT_EQ(lamp.volts[i] > 4.9, r.time[i] >= r.events[0].time) << r.time[i];
}

TEST(Transient, ThyristorLatchesAndTheMotorStarts) {
  for (const auto& sample : makeSampleProjects()) {
    if (sample.id != "dc-motor") continue;
    CircuitRecord circuit = sample.circuit;
    const Board& board = Board::forPreset(circuit.boardId);
    // Button open: nothing conducts, and nothing changes in time.
    TransientResult idle = simulateTransient(board, circuit, true);
    EXPECT_TRUE(idle.events.empty());
    EXPECT_EQ(idle.time.size(), 2u);
    for (auto& part : circuit.parts)
      if (part.kind == "button") part.props.set("closed", true);
    TransientResult pressed = simulateTransient(board, circuit, true);
    std::vector<std::string> events;
    for (const auto& e : pressed.events) events.push_back(e.event);
    EXPECT_EQ(events, (std::vector<std::string>{"latched", "on"}));
    EXPECT_NEAR(pressed.supplyCurrent.back(), (5 - 0.9) / 12.8, 0.01);
  }
}

TEST(Transient, FlatLinesWithoutAnythingThatChangesInTime) {
  TestCircuit t;
  t.wire("tp1", "A5")
      .part("led", "led", {{"a", "B5"}, {"k", "B8"}})
      .part("resistor", "r", {{"a", "C8"}, {"b", "C12"}}, {{"resistance", 220.0}})
      .wire("A12", "tn1");
  TransientResult r = run(t);
  EXPECT_EQ(r.stop, 1e-3);
  ASSERT_EQ(r.time, (std::vector<double>{0, 1e-3}));
  EXPECT_NEAR(r.supplyCurrent[0], 3.2 / 238, 1e-7);
  EXPECT_EQ(r.supplyCurrent[0], r.supplyCurrent[1]);
  ASSERT_EQ(r.events.size(), 1u);  // the LED lights at the instant of power-on
  EXPECT_EQ(r.events[0].time, 0);
  EXPECT_EQ(r.events[0].event, "on");
  EXPECT_EQ(partPinHoles(t.circuit), (std::vector<std::string>{"B5", "B8", "C8", "C12"}));
}

TEST(Transient, PowerOffAndMissingClipsReadZero) {
  TestCircuit t = rcCircuit();
  TransientResult off = simulateTransient(t.board(), t.circuit, false);
  TestCircuit unclipped = rcCircuit();
  unclipped.circuit.psuNegative.reset();
  TransientResult noClip = run(unclipped);
  for (const auto* r : {&off, &noClip}) {
    EXPECT_EQ(r->time.size(), 2u);
    for (const auto& p : r->probes)
      for (double v : p.volts) EXPECT_EQ(v, 0);
    for (double i : r->supplyCurrent) EXPECT_EQ(i, 0);
  }
}

TEST(Transient, DefaultStopIsBounded) {
  struct Case {
    double ohms, farads, stop;
  } cases[] = {{1e6, 1e-3, 60}, {10, 1e-11, 1e-6}, {1e3, 1e-6, 5e-3}};
  for (const auto& c : cases) {
    TestCircuit t = rcCircuit(c.ohms, c.farads);
    EXPECT_DOUBLE_EQ(defaultStopTime(t.board(), t.circuit), c.stop) << c.ohms;
  }
}

TEST(Transient, CancelledRunEndsEarly) {
  TestCircuit t = rcCircuit();
  std::atomic<bool> cancel{true};
  TransientResult r = run(t, {.cancel = &cancel});
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.time.size(), 1u);
}

TEST(Transient, StepBudgetEndsARunEarly) {
  TestCircuit t = rcCircuit();
  TransientResult r = run(t, {.maxStep = 1e-3, .maxSteps = 50});
  EXPECT_TRUE(r.truncated);
  EXPECT_EQ(r.time.size(), 51u);
  EXPECT_LT(r.time.back(), r.stop);
}

// After twenty time constants every hole reads what the operating point gives.
void expectSettlesToTheOperatingPoint(const CircuitRecord& circuit, const std::string& name) {
  const Board& board = Board::forPreset(circuit.boardId);
  TransientOptions options;
  options.stop = 4 * defaultStopTime(board, circuit);
  options.probes = board.holeList();
  TransientResult r = simulateTransient(board, circuit, true, options);
  ASSERT_FALSE(r.truncated) << name;
  SimulationResult dc = simulateCircuit(board, circuit, {});
  for (const auto& p : r.probes)
    ASSERT_NEAR(p.volts.back(), dc.voltages.at(p.hole), 1e-6) << name << " " << p.hole;
  EXPECT_NEAR(r.supplyCurrent.back(), dc.supplyCurrent, 1e-6) << name;
}

TEST(Transient, SettlesToTheOperatingPointOfTheSamples) {
  for (const auto& sample : makeSampleProjects())
    expectSettlesToTheOperatingPoint(sample.circuit, sample.id);
}

// Resistors, capacitors, inductors, LEDs and diodes between random holes of a few columns and
// the rails.
CircuitRecord randomDynamicCircuit(unsigned seed) {
  std::mt19937 random(seed);
  TestCircuit t(1 + random() % 12);
  std::vector<std::string> holes = {"tp2", "tn2"};
  for (int column = 5; column < 12; ++column) holes.push_back("C" + std::to_string(column));
  auto hole = [&] { return holes[random() % holes.size()]; };
  const double ohms[] = {47, 220, 1000, 4700, 22000};
  const double farads[] = {1e-9, 1e-7, 1e-6, 1e-5};
  const double henries[] = {1e-4, 1e-3, 1e-2};
  const char* colors[] = {"red", "green", "blue"};
  for (int i = 0; i < 12; ++i) {
    std::string id = "p" + std::to_string(i);
    switch (random() % 6) {
      case 0:
      case 1:
        t.part("resistor", id, {{"a", hole()}, {"b", hole()}}, {{"resistance", ohms[random() % 5]}});
        break;
      case 2: {
        // A bleeder across every capacitor: without one, charge parked between two
        // capacitors would only drain through the nets' 1 GΩ leaks.
        std::string a = hole(), b = hole();
        t.part("capacitor", id, {{"a", a}, {"b", b}}, {{"capacitance", farads[random() % 4]}});
        t.part("resistor", id + "bleed", {{"a", a}, {"b", b}}, {{"resistance", 1e5}});
        break;
      }
      case 3:
        t.part("inductor", id, {{"a", hole()}, {"b", hole()}},
               {{"inductance", henries[random() % 3]}});
        break;
      case 4:
        t.part("led", id, {{"a", hole()}, {"k", hole()}}, {{"ledColor", colors[random() % 3]}});
        break;
      default:
        t.part("diode", id, {{"a", hole()}, {"k", hole()}});
    }
  }
  return t.circuit;
}

TEST(Transient, SettlesToTheOperatingPointOfGeneratedCircuits) {
  int compared = 0;
  for (unsigned seed = 1; compared < 12 && seed < 100; ++seed) {
    CircuitRecord circuit = randomDynamicCircuit(seed);
    const Board& board = Board::forPreset(circuit.boardId);
    if (simulateCircuit(board, circuit, {}).shortCircuit) continue;
    expectSettlesToTheOperatingPoint(circuit, "seed " + std::to_string(seed));
    ++compared;
  }
  EXPECT_EQ(compared, 12);
}

}  // namespace
}  // namespace vw
