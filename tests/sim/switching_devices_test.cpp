// SPDX-License-Identifier: GPL-3.0-or-later
// Relays, thyristors, triacs and diacs across evaluations.

#include <gtest/gtest.h>

#include "model/samples.h"
#include "test_circuit.h"

namespace vw {
namespace {

using test::TestCircuit;

// Builds a TestCircuit from the sample project with the given id, replacing the default circuit
// and clips entirely. It throws out_of_range if no sample has that id.
TestCircuit sample(const std::string& id) {
  for (auto& project : makeSampleProjects())
    if (project.id == id) {
      TestCircuit t;
      t.circuit = project.circuit;
      return t;
    }
  throw std::out_of_range(id);
}

// This relies on the dc-motor sample's part order: motor first, thyristor second, button fourth.
// The sequence is idle, then pressed, then released (the latch is carried by next), then powered
// off, then powered on again.
TEST(Thyristor, MotorLatchHoldsAfterTheButtonAndDropsWithThePower) {
  TestCircuit t = sample("dc-motor");
  const std::string scr = t.circuit.parts[1].id;
  const std::string motor = t.circuit.parts[0].id;
  const std::string button = t.circuit.parts[3].id;

  SimulationResult idle = t.run();
  EXPECT_FALSE(idle.thyristors.find(scr)->conducting);
  EXPECT_FALSE(idle.motors.find(motor)->on);

  t.find(button).props.set("closed", true);
  SimulationResult pressed = t.next(idle);
  const ThyristorRecord& on = *pressed.thyristors.find(scr);
  EXPECT_TRUE(on.conducting);
  // The anode current is about 4.1 V over 12.8 Ω, and the gate current is about 4.2 V over 470 Ω.
  EXPECT_NEAR(on.iak, 4.1 / 12.8, 1e-3);
  EXPECT_NEAR(on.ig, 4.2 / 470, 1e-6);
  EXPECT_TRUE(pressed.motors.find(motor)->on);

  t.find(button).props.set("closed", false);
  SimulationResult released = t.next(pressed);
  EXPECT_TRUE(released.thyristors.find(scr)->conducting);
  EXPECT_TRUE(released.motors.find(motor)->on);

  // With power off the result has no thyristor records at all, so the next evaluation has no latch
  // to carry and starts unlatched.
  SimulationResult off = t.next(released, false);
  EXPECT_TRUE(off.thyristors.empty());
  SimulationResult again = t.next(off, true);
  EXPECT_FALSE(again.thyristors.find(scr)->conducting);
  EXPECT_FALSE(again.motors.find(motor)->on);
}

// Without the motor, the anode current is 4.1 V over 1000.8 Ω, about 4.1 mA. The thyristor then
// does not conduct, has no current entry and does not stay latched. With the motor, the expected
// anode current is 48.5 mA and the latch holds.
TEST(Thyristor, BelowLatchingCurrentUnlessARunningMotorCarriesIt) {
  for (bool motor : {false, true}) {
    TestCircuit t;
    // 1 kΩ in the anode path keeps the anode current near 4 mA, below the 10 mA latching current.
    t.part("resistor", "load", {{"a", "tp3"}, {"b", "A3"}}, {{"resistance", 1000.0}})
        .part("thyristor", "scr", {{"a", "B3"}, {"k", "tn3"}, {"g", "tp5"}});
    if (motor) t.part("motor", "m", {{"a", "tp7"}, {"b", "tn7"}});
    SimulationResult r = t.run();
    const ThyristorRecord& scr = *r.thyristors.find("scr");
    EXPECT_EQ(scr.conducting, motor);
    EXPECT_NEAR(scr.iak, motor ? 0.0485 : 4.1 / 1000.8, 1e-6);
    EXPECT_EQ(r.currents.contains("scr"), motor);
    EXPECT_EQ(t.next(r).thyristors.find("scr")->conducting, motor) << "latched only when carried";
  }
}

// The anode sits on the negative rail and the cathode goes through 100 Ω to the positive rail, so
// the thyristor is reverse biased. Even when listed in prevLatched it carries nothing and reports
// not conducting.
TEST(Thyristor, LatchedThyristorReleasesWhenReversed) {
  TestCircuit t;
  t.part("thyristor", "scr", {{"a", "tn3"}, {"k", "A3"}, {"g", "A5"}})
      .part("resistor", "r", {{"a", "B3"}, {"b", "tp3"}}, {{"resistance", 100.0}});
  SimulationInput latched;
  latched.prevLatched = {"scr"};
  const ThyristorRecord& scr = *t.run(latched).thyristors.find("scr");
  EXPECT_EQ(scr.iak, 0);
  EXPECT_FALSE(scr.conducting);
}

TEST(Triac, TriggersWithEitherPolarity) {
  for (bool reversed : {false, true}) {
    TestCircuit t;
    // A 100 Ω lamp feeds MT1 from one clip, MT2 sits on the other, the gate on MT2's side.
    t.part("triac", "tr",
           {{"mt1", "A3"}, {"mt2", reversed ? "tp3" : "tn3"}, {"g", reversed ? "tp5" : "tn5"}})
        .part("resistor", "lamp", {{"a", "B3"}, {"b", reversed ? "tn4" : "tp4"}},
              {{"resistance", 100.0}});
    // The lamp's B3 shares a column with MT1 on A3, so the lamp is in series with the triac across
    // the rails.
    SimulationResult r = t.run();
    const TriacRecord& tr = *r.triacs.find("tr");
    EXPECT_TRUE(tr.conducting) << reversed;
    // The on-element only conducts from MT1 to MT2.
    EXPECT_EQ(std::abs(*r.currents.find("lamp")) > 0.01, !reversed) << reversed;
  }
}

// A DB3 diac stays off at 24 V and conducts at 32 V. Its expected current is volts / 20, for
// example 1.6 A at 32 V.
TEST(Diac, BreaksOverOnlyAboveItsVoltage) {
  for (auto [volts, conducting] : {std::pair{24.0, false}, std::pair{32.0, true}}) {
    TestCircuit t(volts);
    t.part("diac", "d", {{"a", "tp3"}, {"b", "tn3"}}, {{"diacModel", "db3"}});
    SimulationResult r = t.run();
    const DiacRecord& d = *r.diacs.find("d");
    EXPECT_EQ(d.conducting, conducting) << volts;
    EXPECT_EQ(d.current, conducting ? volts / 20 : 0) << volts;
  }
}

// The coil across the rails draws 5 V / 200 Ω = 25 mA. The contact joins tp5 to A10, and the lamp
// runs from B10 in the same column to the negative rail, drawing 5 V / 100 Ω = 50 mA. The supply
// current is the sum, 75 mA.
TEST(Relay, ClosedContactFeedsALampInTheSecondSolve) {
  TestCircuit t;
  t.part("relay", "k", {{"coilA", "tp3"}, {"coilB", "tn3"}, {"com", "tp5"}, {"no", "A10"}})
      .part("resistor", "lamp", {{"a", "B10"}, {"b", "tn6"}}, {{"resistance", 100.0}});
  SimulationResult r = t.run();
  EXPECT_TRUE(r.relays.find("k")->on);
  EXPECT_NEAR(*r.currents.find("lamp"), 0.05, 1e-7);
  EXPECT_NEAR(r.supplyCurrent, 5.0 / 200 + 0.05, 1e-7);
  EXPECT_FALSE(r.shortCircuit);
}

// The closed contact joins tp5 to tn5, so the relay itself shorts the rails. The clip's own hole
// tp1 reads 0 V, the resistor across the rails burns, and the controller is powered down as
// "shorted".
TEST(Relay, ContactsAcrossTheClipsAreAShortCircuit) {
  TestCircuit t;
  t.part("relay", "k", {{"coilA", "tp3"}, {"coilB", "tn3"}, {"com", "tp5"}, {"no", "tn5"}})
      .part("resistor", "r", {{"a", "tp7"}, {"b", "tn7"}}, {{"resistance", 1000.0}})
      .part("mcu", "m", {{"vcc", "tp9"}, {"gnd", "tn9"}});
  SimulationResult r = t.run();
  EXPECT_TRUE(r.shortCircuit);
  EXPECT_EQ(r.supplyCurrent, 2);
  EXPECT_EQ(r.warnings, std::vector<std::string>{"SHORT CIRCUIT: PSU current limited to 2.00 A."});
  EXPECT_EQ(r.voltages.at("tp1"), 0);
  EXPECT_TRUE(r.burned.contains("r"));
  const McuRecord& m = *r.mcus.find("m");
  EXPECT_FALSE(m.powered);
  EXPECT_EQ(m.electricalState, "shorted");
}

}  // namespace
}  // namespace vw
