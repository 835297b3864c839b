// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/net_view.h"

#include <gtest/gtest.h>

#include "test_circuit.h"

namespace vw {
namespace {

using test::TestCircuit;
using Strings = std::vector<std::string>;

// The wire joins strip 5 to strip 9 and the closed switch joins strip 9 to strip 12, so B5 reaches
// all fifteen holes, expected column by column in rows A to E.
TEST(NetView, ANetRunsThroughStripsWiresAndClosedSwitches) {
  TestCircuit c;
  c.wire("E5", "A9").part("switch", "s1", {{"a", "C9"}, {"b", "C12"}}, {{"closed", true}});
  EXPECT_EQ(netHoles(c.board(), c.circuit, "B5"),
            (Strings{"A5", "B5", "C5", "D5", "E5", "A9", "B9", "C9", "D9", "E9", "A12", "B12",
                     "C12", "D12", "E12"}));
  // With the switch open, strip 12 drops out and the net keeps only the ten holes of columns 5 and
  // 9.
  c.find("s1").props.set("closed", false);
  EXPECT_EQ(netHoles(c.board(), c.circuit, "B5").size(), 10u);
  // A name that is not a hole of the board gives an empty list, not an error.
  EXPECT_TRUE(netHoles(c.board(), c.circuit, "Z99").empty());
}

TEST(NetView, StripsInUseReadTheirVoltageOrNoneWhenNoSolveReachesThem) {
  TestCircuit c;  // 5 V on tp1 / tn1
  // The wire puts strip 5 on the rail. The two resistors of equal value join strips 5, 8 and 11,
  // and strip 11 is wired to the other rail, so strip 8 sits halfway at 2.5 V.
  c.wire("tp3", "A5")
      .part("resistor", "r1", {{"a", "E5"}, {"b", "E8"}})
      .part("resistor", "r2", {{"a", "A8"}, {"b", "A11"}})
      .wire("E11", "tn3")
      .part("resistor", "lonely", {{"a", "J40"}, {"b", "J44"}})
      .part("capacitor", "c1", {{"a", "J11"}, {"b", "J20"}});
  const auto strips = stripVoltages(c.board(), c.circuit, c.run());
  // A hole that is not listed records a failure and gives nullopt, so the remaining checks still
  // run.
  auto volts = [&](const std::string& hole) -> std::optional<double> {
    for (const StripVoltage& s : strips)
      if (s.hole == hole) return s.volts;
    ADD_FAILURE() << hole << " is not listed";
    return std::nullopt;
  };
  EXPECT_NEAR(*volts("A5"), 5, 1e-4);  // less the leak to the reference
  EXPECT_NEAR(*volts("A8"), 2.5, 1e-4);
  EXPECT_NEAR(*volts("A11"), 0, 1e-4);
  EXPECT_EQ(volts("F40"), std::nullopt);  // touches nothing that leads to a clip
  EXPECT_EQ(volts("F20"), std::nullopt);  // behind a capacitor: open at DC
  EXPECT_NEAR(*volts("tp1"), 5, 1e-9);
  // Column 30 holds no part and no wire, so its strip must not be listed at all.
  for (const StripVoltage& s : strips) EXPECT_NE(s.hole, "A30") << "an empty strip is listed";

  // With the power off, every listed strip reads none, not 0 V.
  SimulationInput off;
  off.powerOn = false;
  for (const StripVoltage& s : stripVoltages(c.board(), c.circuit, c.run(off)))
    EXPECT_EQ(s.volts, std::nullopt) << s.hole;
}

// Strip 5 reaches the rail through a wire, and r1 then leads to strip 8, which is wired on to the
// other rail.
TEST(NetView, AHoleReadsItsStripsTintAndItsNetIsNamedByStripAndJoinedStrips) {
  TestCircuit c;
  c.wire("tp3", "A5")
      .part("resistor", "r1", {{"a", "E5"}, {"b", "E8"}})
      .wire("E8", "J8")
      .wire("J8", "tn3")
      .part("resistor", "lonely", {{"a", "J40"}, {"b", "J44"}});
  const SimulationResult result = c.run();
  const auto strips = stripVoltages(c.board(), c.circuit, result);
  EXPECT_NEAR(*holeReading(c.board(), strips, result, "C5"), 5, 1e-4);
  EXPECT_EQ(holeReading(c.board(), strips, result, "F40"), std::nullopt);  // in use, not reached
  EXPECT_NEAR(*holeReading(c.board(), strips, result, "C30"), 0, 1e-9);    // in no use: the solve
  EXPECT_EQ(holeReading(c.board(), strips, result, "Z99"), std::nullopt);
  SimulationInput off;
  off.powerOn = false;
  // The strips come from the powered run, but the result is unpowered, so the reading follows the
  // result that is passed in.
  EXPECT_EQ(holeReading(c.board(), strips, c.run(off), "C5"), std::nullopt);

  // In netText, the strips counted as joined come from wires only. C5's strip joins tp3's rail
  // segment, while r1 adds none. G8's strip reaches E8's strip and the rail, giving 2. The tn
  // segment reaches those same two strips.
  EXPECT_EQ(netText(c.board(), c.circuit, "C30"), "column 30, rows A–E");
  EXPECT_EQ(netText(c.board(), c.circuit, "C5"), "column 5, rows A–E and 1 more strip");
  EXPECT_EQ(netText(c.board(), c.circuit, "G8"), "column 8, rows F–J and 2 more strips");
  EXPECT_EQ(netText(c.board(), c.circuit, "tn9"), "the top − rail, holes 1–25 and 2 more strips");
}

}  // namespace
}  // namespace vw
