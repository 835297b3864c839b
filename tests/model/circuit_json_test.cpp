// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/circuit_json.h"

#include <gtest/gtest.h>

namespace vw {
namespace {

// Unset fields keep their defaults: the standard-830 board, a 5 V supply and a null negative
// terminal. Members and properties are written in insertion order, an empty pin hole stays an
// empty string, and whole numbers print without a fraction. Reading the dump back must give an
// equal record.
TEST(CircuitJsonTest, RoundTripKeepsMemberAndPropertyOrder) {
  CircuitRecord circuit;
  circuit.psuPositive = "tp1";
  Part r{"resistor_1",
         "resistor",
         {{"a", "E10"}, {"b", ""}},
         {{"resistance", 1000.0}, {"tolerance", 5.0}, {"powerRating", 0.25}, {"label", "R1"}}};
  circuit.parts.push_back(r);
  circuit.wires.push_back({"wire_1", "tp1", "A10", "red"});

  Json json = toJson(circuit);
  EXPECT_EQ(json.dump(),
            R"({"boardId":"standard-830","psuVoltage":5,"psuPositive":"tp1","psuNegative":null,)"
            R"("parts":[{"id":"resistor_1","kind":"resistor","pins":{"a":"E10","b":""},)"
            R"("props":{"resistance":1000,"tolerance":5,"powerRating":0.25,"label":"R1"}}],)"
            R"("wires":[{"id":"wire_1","a":"tp1","b":"A10","color":"red"}]})");
  auto back = circuitFromJson(json);
  ASSERT_TRUE(parsedOk(back));
  EXPECT_EQ(std::get<CircuitRecord>(back), circuit);
}

// Each text is valid JSON of the wrong shape: a top level that is not an object, a field of the
// wrong type, or a part or wire without its id or second end. circuitFromJson must report each as
// an error.
TEST(CircuitJsonTest, WrongShapesAreErrorsNotCrashes) {
  const char* bad[] = {
      R"([])",
      R"({"parts": 5})",
      R"({"parts": [{"kind": "led"}]})",
      R"({"parts": [{"id": "x", "kind": "led", "pins": []}]})",
      R"({"parts": [{"id": "x", "kind": "led", "pins": {"a": 3}}]})",
      R"({"wires": [{"id": "w", "a": "A1"}]})",
      R"({"psuVoltage": "5"})",
      R"({"boardId": 7})",
      R"({"psuPositive": 1})",
  };
  for (const char* text : bad) EXPECT_FALSE(parsedOk(circuitFromJson(Json::parse(text)))) << text;

  // An object holding only an empty board id parses into a record equal to the default one.
  auto empty = circuitFromJson(Json::parse(R"({"boardId": ""})"));
  ASSERT_TRUE(parsedOk(empty));
  EXPECT_EQ(std::get<CircuitRecord>(empty), CircuitRecord{});
}

}  // namespace
}  // namespace vw
