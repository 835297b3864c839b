// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simulation_json.h"

#include <gtest/gtest.h>

#include "model/catalogue.h"
#include "test_circuit.h"

namespace vw {
namespace {

using test::TestCircuit;

// Collects an object's keys in the order items() yields them, so a test can check the order of the
// serialized fields as well as which fields are present.
std::vector<std::string> keys(const Json& object) {
  std::vector<std::string> out;
  for (const auto& [key, value] : object.items()) out.push_back(key);
  return out;
}

// A default SimulationResult must still serialize every field in a fixed order, with empty
// containers, zero supply current and the OLED state "off" rather than missing keys.
TEST(SimulationJson, EmptyResultFieldsInOrder) {
  Json json = toJson(SimulationResult{});
  EXPECT_EQ(keys(json), (std::vector<std::string>{"voltages",
                                                  "currents",
                                                  "nodeCurrents",
                                                  "shortCircuit",
                                                  "leds",
                                                  "diodes",
                                                  "switches",
                                                  "buttons",
                                                  "capacitors",
                                                  "inductors",
                                                  "buzzers",
                                                  "relays",
                                                  "transistors",
                                                  "thyristors",
                                                  "triacs",
                                                  "diacs",
                                                  "motors",
                                                  "speakers",
                                                  "mcus",
                                                  "lcds",
                                                  "supplyCurrent",
                                                  "warnings",
                                                  "mcuPowered",
                                                  "lcdPowered",
                                                  "lcdText",
                                                  "oledPowered",
                                                  "oledText",
                                                  "oledVoltage",
                                                  "oledElectricalState",
                                                  "burned"}));
  EXPECT_TRUE(json["voltages"].empty());
  EXPECT_EQ(json["supplyCurrent"], 0);
  EXPECT_EQ(json["oledElectricalState"], "off");
}

// A powered controller running the default sketch writes to an LCD that has no pins of its own.
// The text appears both in the top-level lcdText and in that LCD's own record.
TEST(SimulationJson, SketchTextReachesTheLcdAndAbsentErrorsAreLeftOut) {
  TestCircuit t;
  // The MCU's vcc and gnd sit on tp3 and tn3 while the clips are on tp1 and tn1, so tp3 reading 5
  // V shows that the rail carries the clip's voltage along its length.
  t.part("mcu", "m", {{"vcc", "tp3"}, {"gnd", "tn3"}}, {{"code", defaultSketch()}})
      .part("lcd", "l", {});
  Json json = toJson(t.run());
  EXPECT_EQ(json["lcdText"], "Hello, world!");
  EXPECT_EQ(json["lcds"]["l"]["text"], "Hello, world!");
  EXPECT_EQ(json["mcus"]["m"]["running"], true);
  // A controller with no error leaves the "error" key out entirely rather than writing null.
  EXPECT_FALSE(json["mcus"]["m"].contains("error"));
  EXPECT_EQ(json["mcus"]["m"]["pinModes"]["d0"], "INPUT");
  EXPECT_EQ(json["voltages"]["tp3"], 5);
  // Every hole of the board gets a voltage entry, not only the holes used by parts.
  EXPECT_EQ(json["voltages"].size(), t.board().holeCount());
}

// Two input shapes parse: a bare request with its fields at the top level, and a saved project
// whose circuit sits under "circuit".
TEST(SimulationJson, ReadsInputsAndProjects) {
  auto input = simulationRequestFromJson(Json::parse(R"({
    "boardId": "full-1660", "psuVoltage": 9, "psuPositive": "otp1", "psuNegative": null,
    "parts": [], "wires": [], "powerOn": false,
    "prevLatched": {"scr": true, "off": false}, "prevMotorCurrents": {"m": 0.25}})"));
  ASSERT_TRUE(parsedOk(input));
  const auto& request = std::get<SimulationRequest>(input);
  EXPECT_EQ(request.circuit.boardId, "full-1660");
  // A JSON null for psuNegative parses to an empty optional, which is the same state as an
  // unclipped negative terminal.
  EXPECT_FALSE(request.circuit.psuNegative);
  EXPECT_FALSE(request.input.powerOn);
  // Only the entries set to true in prevLatched end up in the set; "off": false is dropped.
  EXPECT_EQ(request.input.prevLatched, std::unordered_set<std::string>{"scr"});
  EXPECT_EQ(request.input.prevMotorCurrents.at("m"), 0.25);

  auto project = simulationRequestFromJson(
      Json::parse(R"({"name": "x", "id": "p",
                      "circuit": {"psuVoltage": 3, "parts": [], "wires": []}})"));
  ASSERT_TRUE(parsedOk(project));
  EXPECT_EQ(std::get<SimulationRequest>(project).circuit.psuVoltage, 3);
  // The project form has no powerOn, and it defaults to true.
  EXPECT_TRUE(std::get<SimulationRequest>(project).input.powerOn);

  // The rejected inputs are: a non-object, a number where a bool is expected, an object where the
  // parts array is expected, a non-numeric motor current, a non-object circuit, and a circuit
  // without its parts and wires.
  for (const char* bad :
       {"[]", R"({"powerOn": 1})", R"({"parts": {}})", R"({"prevMotorCurrents": {"m": "fast"}})",
        R"({"circuit": 5, "powerOn": true})", R"({"circuit": {"psuVoltage": 3}})"})
    EXPECT_FALSE(parsedOk(simulationRequestFromJson(Json::parse(bad)))) << bad;
}

}  // namespace
}  // namespace vw
