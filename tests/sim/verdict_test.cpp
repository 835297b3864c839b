// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/verdict.h"

#include <gtest/gtest.h>

#include "model/samples.h"
#include "test_circuit.h"

namespace vw {
namespace {

using test::TestCircuit;

// Pairs the circuit's positive and negative supply clip fields into the SupplyClips that
// runVerdict and pageVerdict take.
SupplyClips clipsOf(const CircuitRecord& c) { return {c.psuPositive, c.psuNegative}; }

// The sample with its switch open draws only leakage, which the verdict still treats as no
// measurable current. Closing the part at index 2 makes the run pass. After that, pageVerdict
// hands back whatever status it is given.
TEST(Verdict, LedBlinkNeedsItsButtonPressed) {
  TestCircuit t;
  for (auto& project : makeSampleProjects())
    if (project.id == "led-blink") t.circuit = project.circuit;
  // The test depends on the sample's layout: three parts, with the one at index 2 taking the
  // "closed" property.
  ASSERT_EQ(t.circuit.parts.size(), 3u);

  SimulationResult open = t.run();
  // The current is above zero yet still reads as "no measurable supply current", so the verdict's
  // threshold sits above plain leakage.
  EXPECT_GT(open.supplyCurrent, 0);  // the nets' leakage alone
  RunVerdict idle = runVerdict(open, clipsOf(t.circuit), 3);
  EXPECT_EQ(idle.status, "Warning");
  EXPECT_EQ(idle.notes, "No measurable supply current — check path / press buttons");
  // A recorded "Pass" does not override the Warning of an idle run.
  EXPECT_EQ(pageVerdict(open, clipsOf(t.circuit), 3, "Pass"), "Warning");

  t.circuit.parts[2].props.set("closed", true);
  SimulationResult pressed = t.run();
  RunVerdict lit = runVerdict(pressed, clipsOf(t.circuit), 3);
  EXPECT_EQ(lit.status, "Pass");
  EXPECT_FALSE(lit.notes);
  EXPECT_EQ(pageVerdict(pressed, clipsOf(t.circuit), 3, "Pass"), "Pass");
  EXPECT_EQ(pageVerdict(pressed, clipsOf(t.circuit), 3, "Warning"), "Warning");
  EXPECT_EQ(pageVerdict(pressed, clipsOf(t.circuit), 3, "Failed"), "Failed");
}

// Each case isolates one rule, listed in order of precedence: short circuit (Failed), then burned
// parts, then warnings, then a missing supply clip, then Pass.
TEST(Verdict, RowsInOrder) {
  SimulationResult shorted;
  shorted.shortCircuit = true;
  shorted.warnings = {"SHORT CIRCUIT: PSU current limited to 2.00 A."};
  SimulationResult stressed;
  stressed.burned.set("r", true);
  stressed.supplyCurrent = 0.1;
  // Copies the burned part and the current from stressed and adds warnings. The notes then carry
  // the first warning instead of the generic stress note.
  SimulationResult warned = stressed;
  warned.warnings = {"first", "second"};
  SimulationResult drawing;
  drawing.supplyCurrent = 0.01;
  const SupplyClips clips{"tp1", "tn1"};

  struct Case {
    const SimulationResult* result;
    SupplyClips clips;
    std::size_t parts;
    std::string status;
    std::optional<std::string> notes;
  };
  // The last two rows show that, with current flowing and both clips present, the part count does
  // not change the verdict.
  const Case cases[] = {
      {&shorted, clips, 1, "Failed", "Short circuit detected"},
      {&stressed, clips, 1, "Warning", "Component stress warning"},
      {&warned, clips, 1, "Warning", "first"},
      {&drawing, {"tp1", ""}, 1, "Warning", "Power supply clips not connected"},
      {&drawing, clips, 1, "Pass", std::nullopt},
      {&drawing, clips, 0, "Pass", std::nullopt},
  };
  for (const auto& c : cases) {
    RunVerdict v = runVerdict(*c.result, c.clips, c.parts);
    EXPECT_EQ(v.status, c.status);
    EXPECT_EQ(v.notes, c.notes);
  }
  // An empty board with both clips: nothing to draw current, so nothing to complain about.
  EXPECT_EQ(runVerdict(TestCircuit().run(), clips, 0).status, "Pass");
  // Power off: the empty result is a Warning as soon as the board holds a part.
  EXPECT_EQ(pageVerdict(SimulationResult{}, clips, 1, "Pass"), "Warning");
  // A missing positive clip gives a Warning even on an empty board, so the clip check comes before
  // the empty-board Pass.
  EXPECT_EQ(pageVerdict(SimulationResult{}, {std::nullopt, "tn1"}, 0, "Pass"), "Warning");
  EXPECT_EQ(pageVerdict(SimulationResult{}, clips, 0, "Pass"), "Pass");
}

}  // namespace
}  // namespace vw
