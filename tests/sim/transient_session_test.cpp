// SPDX-License-Identifier: GPL-3.0-or-later
// The transient session: the circuit followed slice by slice, through changes of the circuit
// and of the pins that drive it, against closed-form answers.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "sim/transient.h"
#include "test_circuit.h"

namespace vw {
namespace {

using test::TestCircuit;

double last(const TransientResult& r, std::size_t probe = 0) { return r.probes[probe].volts.back(); }

TEST(TransientSession, CapacitorKeepsItsChargeAcrossACircuitChange) {
  // 10 kΩ and a switch into 100 µF (τ = 1 s); the switch opens at 1 s and closes at 2 s.
  TestCircuit t;
  t.part("resistor", "r", {{"a", "tp3"}, {"b", "E10"}}, {{"resistance", 1e4}})
      .part("switch", "s", {{"a", "A10"}, {"b", "A12"}}, {{"closed", true}})
      .part("capacitor", "c", {{"a", "E12"}, {"b", "tn3"}}, {{"capacitance", 1e-4}});
  TransientSession session(t.board(), t.circuit, true, {.probes = std::vector<std::string>{"E12"}});
  session.advance(1);
  const double charged = 5 * (1 - std::exp(-1.0));
  EXPECT_NEAR(last(session.result()), charged, 1e-4);

  t.find("s").props.set("closed", false);
  session.changeCircuit(t.circuit);
  session.advance(2);
  EXPECT_DOUBLE_EQ(session.time(), 2);
  // Only the nets' 1 GΩ leak draws on it: 100 µF over 1 GΩ is 10^5 s.
  EXPECT_NEAR(last(session.result()), charged * std::exp(-1e-5), 1e-4);

  t.find("s").props.set("closed", true);
  session.changeCircuit(t.circuit);
  session.advance(3);
  EXPECT_NEAR(last(session.result()), 5 - (5 - charged) * std::exp(-1.0), 1e-3);

  // A change shows as two points at its time: before and after.
  const auto& time = session.result().time;
  EXPECT_EQ(std::count(time.begin(), time.end(), 1.0), 2);
  EXPECT_EQ(std::count(time.begin(), time.end(), 2.0), 2);
}

TEST(TransientSession, SlicesOfAnyLengthGiveTheSameTraceAsOneRun) {
  // R = 1 Ω, 10 mH and 10 µF in series: Q = 31, rings for about 50 cycles.
  TestCircuit t;
  t.part("resistor", "r", {{"a", "tp3"}, {"b", "E10"}}, {{"resistance", 1.0}})
      .part("inductor", "l", {{"a", "A10"}, {"b", "E14"}}, {{"inductance", 0.01}})
      .part("capacitor", "c", {{"a", "A14"}, {"b", "tn3"}}, {{"capacitance", 1e-5}});
  const double r = 1.01, henries = 0.01, farads = 1e-5;
  const double alpha = r / (2 * henries), omega = std::sqrt(1 / (henries * farads) - alpha * alpha);
  auto exact = [&](double s) {
    return 5 * (1 - std::exp(-alpha * s) * (std::cos(omega * s) + alpha / omega * std::sin(omega * s)));
  };
  TransientOptions options{.probes = std::vector<std::string>{"E14"}};
  TransientResult whole = simulateTransient(t.board(), t.circuit, true, options);

  std::mt19937 random(7);
  for (double longest : {1e-5, 3e-4, 7e-3}) {  // slices far shorter and far longer than a step
    SCOPED_TRACE(longest);
    TransientSession session(t.board(), t.circuit, true, options);
    std::uniform_real_distribution<double> length(0, longest);
    std::vector<double> ends;
    while (session.time() < whole.stop) {
      ends.push_back(std::min(whole.stop, session.time() + length(random)));
      session.advance(ends.back());
      ASSERT_EQ(session.time(), ends.back());
    }
    const TransientResult& sliced = session.result();
    for (double end : ends)
      EXPECT_TRUE(std::binary_search(sliced.time.begin(), sliced.time.end(), end));
    // Both are the circuit's answer to well within 0.1 % of the supply, and within 0.02 % of
    // each other.
    double worst = 0;
    for (std::size_t i = 0; i < sliced.time.size(); ++i)
      worst = std::max(worst, std::fabs(sliced.probes[0].volts[i] - exact(sliced.time[i])));
    EXPECT_LT(worst, 2e-3);
    EXPECT_NEAR(last(sliced), last(whole), 1e-3);
  }
}

TEST(TransientSession, AResistiveCircuitSolvesOncePerPinChange) {
  // A pin on E10 into 1 kΩ to E20 and 1 kΩ from there to the negative rail.
  TestCircuit t;
  t.part("resistor", "r1", {{"a", "A10"}, {"b", "A20"}}, {{"resistance", 1000.0}})
      .part("resistor", "r2", {{"a", "E20"}, {"b", "tn3"}}, {{"resistance", 1000.0}});
  TransientSession session(t.board(), t.circuit, true, {.stop = 1.0, .probes = std::vector<std::string>{"E20"}});
  struct Case {
    PinDrive drive;
    double volts;  // at E20
  };
  const Case cases[] = {
      {{PinDrive::Kind::Level, 5, ""}, 5 * 1000 / 2025.0},
      {{PinDrive::Kind::Level, 0, ""}, 0},
      {{PinDrive::Kind::PullUp, 0, "tp7"}, 5 * 1000 / 37000.0},
      {{PinDrive::Kind::Floating, 0, ""}, 0},
      {{PinDrive::Kind::Level, 3.3, ""}, 3.3 * 1000 / 2025.0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    session.scheduleDrive(0.1 * static_cast<double>(i + 1), "E10", cases[i].drive);
  const std::size_t before = session.solves();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    session.advance(0.1 * static_cast<double>(i + 1) + 0.05);
    EXPECT_NEAR(last(session.result()), cases[i].volts, 1e-5) << i;  // less the nets' leaks
  }
  EXPECT_EQ(session.solves() - before, std::size(cases));
}

}  // namespace
}  // namespace vw
