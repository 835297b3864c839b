// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/netlist.h"

#include <gtest/gtest.h>

#include "test_circuit.h"

namespace vw {
namespace {

using test::TestCircuit;

bool joined(Nets& nets, const char* a, const char* b) { return nets.netOf(a) == nets.netOf(b); }

TEST(BuildNets, StripsRailsWiresAndContacts) {
  TestCircuit t;
  t.wire("tp1", "tp30")
      .wire("A3", "F3")
      .part("button", "open", {{"a", "A10"}, {"b", "A12"}}, {{"closed", false}})
      .part("switch", "closed", {{"a", "A20"}, {"b", "A22"}}, {{"closed", true}})
      .wire("A40", "Z99");
  Nets nets = buildNets(t.board(), t.circuit);
  struct Case {
    const char* a;
    const char* b;
    bool joined;
  };
  const Case cases[] = {
      {"A5", "E5", true},                             // one half-column
      {"E5", "F5", false},                            // across the centre channel
      {"tp1", "tp25", true},                          // one rail segment
      {"tp25", "tp26", true}, {"tp1", "tn1", false},  // the wire joins the two segments
      {"bp1", "bp26", false}, {"A3", "J3", true},     // a wire across the channel
      {"A10", "A12", false},  {"A20", "A22", true},  {"A40", "A41", false},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(nets, c.a, c.b), c.joined) << c.a << "-" << c.b;
}

TEST(BuildNets, DisplaySupplyWiresToTheControllerOrRailsJoinNothing) {
  TestCircuit t;
  t.part("mcu", "m", {{"vcc", "A30"}, {"gnd", "A31"}, {"3v3", "A32"}})
      .part("lcd", "l", {{"vss", "J40"}, {"vdd", "J41"}, {"rs", "J42"}})
      .part("oled", "o", {{"vcc", "J50"}, {"gnd", "J51"}})
      .wire("J41", "tp5")   // LCD vdd to a rail: not a conductor
      .wire("A31", "J51")   // controller gnd to OLED gnd: not a conductor
      .wire("J40", "A60")   // LCD vss to an ordinary hole: a conductor
      .wire("J42", "tn5");  // a signal pin to a rail: a conductor
  Nets nets = buildNets(t.board(), t.circuit);
  EXPECT_FALSE(joined(nets, "J41", "tp5"));
  EXPECT_FALSE(joined(nets, "A31", "J51"));
  EXPECT_TRUE(joined(nets, "J40", "A60"));
  EXPECT_TRUE(joined(nets, "J42", "tn5"));
}

TEST(TerminalNets, UnsetAndOffBoardTerminals) {
  TestCircuit t;
  t.circuit.psuPositive = "Z9";  // not a hole of this board: the first hole
  t.circuit.psuNegative.reset();
  Nets nets = buildNets(t.board(), t.circuit);
  TerminalNets terminals = terminalNets(nets, t.circuit);
  EXPECT_EQ(terminals.positive, nets.netOf("A1"));
  EXPECT_FALSE(terminals.negative);
}

}  // namespace
}  // namespace vw
