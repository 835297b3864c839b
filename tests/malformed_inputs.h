// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files no reader may take, each with the message every reader gives for it: the command
// line's commands and the app's import are checked against this one table.

#include <string>
#include <vector>

namespace vw::testing {

struct MalformedInput {
  const char* name;
  std::string circuit;  // what stands as the "circuit" of a project file
  const char* message;  // a piece of the one message every reader gives
  bool bareRecordToo;   // also refused as a bare circuit record (the actions' start circuit)
};

inline std::string partsFile(const std::string& parts, const std::string& more = "") {
  return R"({"psuPositive": "tp1", "psuNegative": "tn1", "parts": [)" + parts +
         R"(], "wires": [])" + more + "}";
}

inline const std::vector<MalformedInput>& malformedInputs() {
  static const std::vector<MalformedInput> inputs = {
      {"circuit that is a number", "5", "the circuit is not an object", true},
      {"circuit without its lists", R"({"psuVoltage": 5})", "the circuit has no \"parts\" list",
       false},
      {"supply far beyond a bench's", partsFile("", R"(, "psuVoltage": 1e308)"),
       "\"psuVoltage\" is 1e+308 V, beyond the ±1000 V a bench supply gives", true},
      {"supply past every number", partsFile("", R"(, "psuVoltage": -1e999)"),
       "the text holds a number too large for any quantity", true},
      {"negative resistance",
       partsFile(R"({"id": "r1", "kind": "resistor", "pins": {"a": "E5", "b": "E9"},
                    "props": {"resistance": -220}})"),
       "part r1: \"resistance\" is -220, below 0", true},
      {"negative capacitance",
       partsFile(R"({"id": "c1", "kind": "capacitor", "pins": {}, "props": {"capacitance": -1}})"),
       "part c1: \"capacitance\" is -1, below 0", true},
      {"inductance as text",
       partsFile(
           R"({"id": "l1", "kind": "inductor", "pins": {}, "props": {"inductance": "10mH"}})"),
       "part l1: \"inductance\" is not a number", true},
      {"pin in something other than a hole",
       partsFile(R"({"id": "r1", "kind": "resistor", "pins": {"a": 5}, "props": {}})"),
       "part r1: pin \"a\" is not a hole name", true},
  };
  return inputs;
}

}  // namespace vw::testing
