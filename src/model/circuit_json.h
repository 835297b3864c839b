// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JSON form of parts, wires and circuit records, as projects store and export them.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/circuit.h"

namespace vw {

using Json = nlohmann::ordered_json;

// Integral values as integers (1000, not 1000.0); others as doubles.
Json jsonNumber(double value);

Json toJson(const Props& props);
Json toJson(const Part& part);
Json toJson(const Wire& wire);
Json toJson(const CircuitRecord& circuit);

// Readers of untrusted JSON: a value of the wrong shape is an error, never a crash.
struct JsonError {
  std::string message;  // what was wrong with the input
};
template <typename T>
using Parsed = std::variant<T, JsonError>;

// What a part's property or the bench supply can be. Read values outside it are refused with
// these texts (the field named), never passed on as infinities or silently replaced.
inline constexpr double kMaxSupplyVolts = 1000;
std::optional<std::string> propValueProblem(std::string_view name, const PropValue& value);
std::optional<std::string> supplyVoltageProblem(double volts);

Parsed<Part> partFromJson(const Json& json);
Parsed<Wire> wireFromJson(const Json& json);
// Missing members take the empty circuit's values.
Parsed<CircuitRecord> circuitFromJson(const Json& json);

template <typename T>
bool parsedOk(const Parsed<T>& p) {
  return std::holds_alternative<T>(p);
}

}  // namespace vw
