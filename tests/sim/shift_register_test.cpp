// SPDX-License-Identifier: GPL-3.0-or-later
// The 74HC595: its input thresholds and clock edges, the chip in the operating point
// (power-on low, `oe` floating the outputs) and in time, eight bits shifted in by pins that
// drive its inputs and latched to its outputs, cleared by `mr` and floated by `oe`.

#include <gtest/gtest.h>

#include <string>

#include "sim/shift_register.h"
#include "sim/transient.h"
#include "test_circuit.h"

namespace vw {
namespace {

using test::TestCircuit;

// Input bits of ShiftRegisterState::inputs.
constexpr std::uint8_t kDs = 1, kShcp = 2, kStcp = 4, kMr = 8, kOe = 16;

ShiftRegisterLevels levels(double ds, double shcp, double stcp, double mr, double oe,
                           double supply = 5) {
  return {{ds, shcp, stcp, mr, oe}, supply};
}

TEST(ShiftRegister, EdgesAndLevels) {
  struct Case {
    const char* name;
    ShiftRegisterState held;  // shift, storage, inputs
    ShiftRegisterLevels levels;
    ShiftRegisterState next;
  };
  const Case cases[] = {
      {"shcp rising shifts in the held ds", {0b0000'0101, 0, kDs | kMr}, levels(5, 5, 0, 5, 0),
       {0b0000'1011, 0, kDs | kShcp | kMr}},
      {"ds taken as held before the same edge", {0b0000'0001, 0, kMr}, levels(5, 5, 0, 5, 0),
       {0b0000'0010, 0, kDs | kShcp | kMr}},
      {"shcp falling does nothing", {0b1000'0001, 0, kDs | kShcp | kMr}, levels(5, 0, 0, 5, 0),
       {0b1000'0001, 0, kDs | kMr}},
      {"the top bit leaves", {0b1000'0000, 0, kMr}, levels(0, 5, 0, 5, 0),
       {0, 0, kShcp | kMr}},
      {"stcp rising copies the shift stage", {0b1010'0000, 0x0f, kMr}, levels(0, 0, 5, 5, 0),
       {0b1010'0000, 0b1010'0000, kStcp | kMr}},
      {"tied clocks: storage one bit behind", {0b0000'0011, 0, kDs | kMr},
       levels(5, 5, 5, 5, 0), {0b0000'0111, 0b0000'0011, kDs | kShcp | kStcp | kMr}},
      {"mr low clears the shift stage, not the storage", {0xff, 0xaa, kMr},
       levels(0, 5, 0, 0, 0), {0, 0xaa, kShcp}},
      {"oe high floats the outputs", {0, 0xaa, kMr}, levels(0, 0, 0, 5, 5),
       {0, 0xaa, kMr | kOe}},
      {"between the thresholds an input holds low", {1, 0, kMr}, levels(0, 3.4, 0, 5, 0),
       {1, 0, kMr}},
      {"at 0.7 of vcc it reads high", {1, 0, kMr}, levels(0, 3.5, 0, 5, 0), {2, 0, kShcp | kMr}},
      {"between the thresholds an input holds high", {1, 0, kShcp | kMr},
       levels(0, 1.6, 0, 1.6, 0), {1, 0, kShcp | kMr}},
      {"at 0.3 of vcc it reads low", {1, 0, kShcp | kMr}, levels(0, 1.5, 0, 5, 0), {1, 0, kMr}},
      {"below 2 V of supply it forgets", {0xff, 0xff, kMr}, levels(1.9, 0, 0, 1.9, 0, 1.9), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShiftRegisterState next = shiftRegisterNext(c.held, c.levels);
    EXPECT_EQ(next.shift, c.next.shift);
    EXPECT_EQ(next.storage, c.next.storage);
    EXPECT_EQ(next.inputs, c.next.inputs);
    // A margin changes sign exactly where its input's level flips.
    if (c.levels.supply >= kShiftRegisterLeastSupply) {
      const auto margins = shiftRegisterMargins(c.held, c.levels);
      for (std::size_t i = 0; i < margins.size(); ++i)
        EXPECT_EQ(margins[i] > 0, ((c.held.inputs ^ next.inputs) >> i & 1) == 0) << i;
    }
  }
}

// A 74HC595 across the channel at columns 10-17 (q1 … q7 on F10 … F16, gnd F17; q7s E17, mr
// E16, shcp E15, stcp E14, oe E13, ds E12, q0 E11, vcc E10), mr and oe on the rails, and
// 10 kΩ from each output to ground.
TestCircuit register595() {
  TestCircuit t;
  t.part("shift-register", "u1",
         {{"q1", "F10"}, {"q2", "F11"}, {"q3", "F12"}, {"q4", "F13"}, {"q5", "F14"},
          {"q6", "F15"}, {"q7", "F16"}, {"gnd", "F17"}, {"q7s", "E17"}, {"mr", "E16"},
          {"shcp", "E15"}, {"stcp", "E14"}, {"oe", "E13"}, {"ds", "E12"}, {"q0", "E11"},
          {"vcc", "E10"}})
      .wire("A10", "tp10")
      .wire("J17", "tn17")
      .wire("A16", "tp16")
      .wire("A13", "tn13");
  for (int column = 10; column <= 16; ++column)
    t.part("resistor", "load" + std::to_string(column),
           {{"a", "J" + std::to_string(column)}, {"b", "tn" + std::to_string(column)}},
           {{"resistance", 10000.0}});
  t.part("resistor", "load-q0", {{"a", "A11"}, {"b", "tn11"}}, {{"resistance", 10000.0}});
  t.part("resistor", "load-q7s", {{"a", "A17"}, {"b", "tn18"}}, {{"resistance", 10000.0}});
  return t;
}

// q0 … q7's holes.
constexpr const char* kOutputs[8] = {"E11", "F10", "F11", "F12", "F13", "F14", "F15", "F16"};
constexpr double kHigh = 5 * 10000 / 10050.0;  // 50 Ω against the 10 kΩ load

TEST(ShiftRegister, OperatingPointStartsLowAndFloatsWithOe) {
  TestCircuit t = register595();
  SimulationResult on = t.run();
  const ShiftRegisterRecord& record = *on.shiftRegisters.find("u1");
  EXPECT_EQ(record.outputs, 0);
  EXPECT_TRUE(record.enabled);
  for (const char* hole : kOutputs) EXPECT_NEAR(on.voltages.at(hole), 0, 1e-6) << hole;
  // A weak pull-up on q0 cannot lift an output driven low behind 50 Ω.
  t.part("resistor", "pull", {{"a", "tp12"}, {"b", "B11"}}, {{"resistance", 10000.0}});
  EXPECT_NEAR(t.run().voltages.at("E11"), 5 * 50 / 10050.0 * 10000 / 10050.0, 1e-3);

  // oe high: the pull-up and the load share q0; q7s still drives low.
  t.circuit.wires[3].b = "tp13";
  SimulationResult floating = t.run();
  EXPECT_FALSE(floating.shiftRegisters.find("u1")->enabled);
  EXPECT_NEAR(floating.voltages.at("E11"), 2.5, 1e-3);
  EXPECT_NEAR(floating.voltages.at("E17"), 0, 1e-6);
  EXPECT_TRUE(floating.warnings.empty());
}

// Pins that drive ds, shcp and stcp (as a sketch's shiftOut and digitalWrite do), 10 µs a bit.
struct Driver {
  TransientSession& session;
  double t = 0.001;
  void level(const char* hole, bool high) {
    session.scheduleDrive(t, hole, {PinDrive::Kind::Level, high ? 5.0 : 0.0, {}});
    t += 10e-6;
  }
  void shiftOut(int byte) {  // most significant bit first
    for (int bit = 7; bit >= 0; --bit) {
      level("C12", (byte >> bit) & 1);
      level("C15", true);
      level("C15", false);
    }
  }
  void latch() {
    level("C14", true);
    level("C14", false);
  }
};

int outputByte(const TransientSession& session) {
  const TransientState state = session.state();
  int byte = 0;
  for (int q = 0; q < 8; ++q) {
    const double v = state.voltages.at(kOutputs[q]);
    EXPECT_TRUE(v < 0.01 || std::abs(v - kHigh) < 0.01) << kOutputs[q] << " at " << v;
    if (v > 2.5) byte |= 1 << q;
  }
  return byte;
}

TEST(ShiftRegister, EightBitsShiftedInAndLatched) {
  TestCircuit t = register595();
  TransientSession session(t.board(), t.circuit, true, {.stop = 0.01});
  Driver pins{session};
  pins.level("C15", false);
  pins.level("C14", false);
  pins.shiftOut(0b1011'0010);
  session.advance(pins.t);
  EXPECT_EQ(outputByte(session), 0) << "nothing shows before the latch";
  EXPECT_NEAR(session.state().voltages.at("E17"), kHigh, 0.01) << "q7s is the first bit in";
  pins.latch();
  session.advance(pins.t);
  EXPECT_EQ(outputByte(session), 0b1011'0010);

  // Another byte moves the first one on through q7s; the outputs keep the latched one.
  pins.shiftOut(0b0100'0001);
  session.advance(pins.t);
  EXPECT_EQ(outputByte(session), 0b1011'0010);
  EXPECT_NEAR(session.state().voltages.at("E17"), 0, 1e-6);
  pins.latch();
  session.advance(pins.t);
  EXPECT_EQ(outputByte(session), 0b0100'0001);

  std::vector<std::string> events;
  for (const auto& e : session.result().events)
    if (e.part == "u1") events.push_back(e.event);
  EXPECT_EQ(events, (std::vector<std::string>{"outputs 10110010", "outputs 01000001"}));
}

TEST(ShiftRegister, MrClearsAndOeFloatsInTime) {
  TestCircuit t = register595();
  t.circuit.wires.erase(t.circuit.wires.begin() + 2, t.circuit.wires.end());  // mr, oe driven
  TransientSession session(t.board(), t.circuit, true, {.stop = 0.01});
  Driver pins{session};
  pins.level("C16", true);
  pins.level("C13", false);
  pins.shiftOut(0xff);
  pins.level("C16", false);  // clears the shift stage only
  pins.level("C16", true);
  session.advance(pins.t);
  EXPECT_NEAR(session.state().voltages.at("E17"), 0, 1e-6);
  pins.latch();
  session.advance(pins.t);
  EXPECT_EQ(outputByte(session), 0);

  pins.shiftOut(0x81);
  pins.latch();
  pins.level("C13", true);  // floats q0 … q7: the loads pull them to ground
  session.advance(pins.t);
  for (const char* hole : kOutputs) EXPECT_NEAR(session.state().voltages.at(hole), 0, 1e-6);
  pins.level("C13", false);
  session.advance(pins.t);
  EXPECT_EQ(outputByte(session), 0x81);
}

}  // namespace
}  // namespace vw
