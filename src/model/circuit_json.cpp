// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/circuit_json.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "model/number_text.h"

namespace vw {
namespace {

// Up to this magnitude every integer is exactly a double, so jsonNumber's conversion to int64
// loses nothing.
constexpr double kMaxExactInteger = 9007199254740992.0;  // 2^53

// Quantities no part can have below zero; the simulator reads them as numbers.
constexpr std::string_view kNonNegativeProps[] = {"resistance", "capacitance", "inductance"};

// Yields nothing for null or any non-string; circuitFromJson has already refused non-strings
// before calling it.
std::optional<std::string> optionalHole(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return std::nullopt;
}

// A text member, or an error naming it.
Parsed<std::string> textMember(const Json& object, const char* name, bool required) {
  // Absent and null are treated alike: an error when required, otherwise empty text. Any other
  // non-string, such as a number, is an error even for an optional member.
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) {
    if (required) return JsonError{std::string("missing \"") + name + "\""};
    return std::string();
  }
  if (!it->is_string()) return JsonError{std::string("\"") + name + "\" is not text"};
  return it->get<std::string>();
}

}  // namespace

// Non-finite numbers are refused under any name, but the type and sign checks apply only to the
// names in kNonNegativeProps. So "resistance": "1k" is an error while "label": "1k" passes, and
// "capacitance": -5 is refused with the value in the message.
std::optional<std::string> propValueProblem(std::string_view name, const PropValue& value) {
  const std::string quoted = "\"" + std::string(name) + "\"";
  const double* number = std::get_if<double>(&value);
  if (number && !std::isfinite(*number)) return quoted + " is not finite";
  if (std::find(std::begin(kNonNegativeProps), std::end(kNonNegativeProps), name) ==
      std::end(kNonNegativeProps))
    return std::nullopt;
  if (!number) return quoted + " is not a number";
  if (*number < 0) return quoted + " is " + numberText(*number) + ", below 0";
  return std::nullopt;
}

// NaN must be caught first: fabs(NaN) > 1000 is false and would let it through. The limit is
// symmetric, so -1000 passes and 1000.5 does not.
std::optional<std::string> supplyVoltageProblem(double volts) {
  if (!std::isfinite(volts)) return "\"psuVoltage\" is not finite";
  if (std::fabs(volts) > kMaxSupplyVolts)
    return "\"psuVoltage\" is " + numberText(volts) + " V, beyond the ±" +
           numberText(kMaxSupplyVolts) + " V a bench supply gives";
  return std::nullopt;
}

// 1000.0 becomes the integer 1000. 0.5 stays a double, and so does 1e300, which is integral but
// beyond 2^53.
Json jsonNumber(double value) {
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= kMaxExactInteger)
    return static_cast<std::int64_t>(value);
  return value;
}

Json toJson(const Props& props) {
  Json out = Json::object();
  for (const auto& entry : props.entries()) {
    const std::string& name = entry.first;  // clang 14 cannot capture structured bindings
    // Each alternative is written as its own JSON type, and only doubles pass through jsonNumber;
    // ordered_json keeps the Props order in the output.
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, double>)
            out[name] = jsonNumber(v);
          else
            out[name] = v;
        },
        entry.second);
  }
  return out;
}

Json toJson(const Part& part) {
  Json pins = Json::object();
  // A pin that is not inserted is written as "", which partFromJson reads back as "", just as it
  // reads null.
  for (const auto& [pin, hole] : part.pins.entries()) pins[pin] = hole;
  Json out = Json::object();
  out["id"] = part.id;
  out["kind"] = part.kind;
  out["pins"] = std::move(pins);
  out["props"] = toJson(part.props);
  return out;
}

Json toJson(const Wire& wire) {
  Json out = Json::object();
  out["id"] = wire.id;
  out["a"] = wire.a;
  out["b"] = wire.b;
  out["color"] = wire.color;
  return out;
}

Json toJson(const CircuitRecord& circuit) {
  Json out = Json::object();
  out["boardId"] = circuit.boardId;
  out["psuVoltage"] = jsonNumber(circuit.psuVoltage);
  // Absent supply terminals are written as explicit null, which circuitFromJson reads as absent.
  out["psuPositive"] = circuit.psuPositive ? Json(*circuit.psuPositive) : Json(nullptr);
  out["psuNegative"] = circuit.psuNegative ? Json(*circuit.psuNegative) : Json(nullptr);
  Json parts = Json::array();
  for (const auto& part : circuit.parts) parts.push_back(toJson(part));
  Json wires = Json::array();
  for (const auto& wire : circuit.wires) wires.push_back(toJson(wire));
  out["parts"] = std::move(parts);
  out["wires"] = std::move(wires);
  return out;
}

// Stops at the first problem. The id is read first so that every later message can name the part.
Parsed<Part> partFromJson(const Json& json) {
  if (!json.is_object()) return JsonError{std::string("a part is not an object")};
  Part part;
  auto id = textMember(json, "id", true);
  if (auto* error = std::get_if<1>(&id)) return JsonError{"part: " + error->message};
  part.id = std::get<0>(id);
  auto kind = textMember(json, "kind", true);
  if (auto* error = std::get_if<1>(&kind))
    return JsonError{"part " + part.id + ": " + error->message};
  part.kind = std::get<0>(kind);

  if (auto pins = json.find("pins"); pins != json.end() && !pins->is_null()) {
    if (!pins->is_object()) return JsonError{"part " + part.id + ": \"pins\" is not an object"};
    // Pins are set in the JSON object's order, which ordered_json preserves.
    for (const auto& [pin, hole] : pins->items()) {
      if (hole.is_string())
        part.pins.set(pin, hole.get<std::string>());
      else if (hole.is_null())
        part.pins.set(pin, "");
      else
        return JsonError{"part " + part.id + ": pin \"" + pin + "\" is not a hole name"};
    }
  }
  if (auto props = json.find("props"); props != json.end() && !props->is_null()) {
    if (!props->is_object()) return JsonError{"part " + part.id + ": \"props\" is not an object"};
    for (const auto& [name, value] : props->items()) {
      if (value.is_boolean()) {
        part.props.set(name, value.get<bool>());
      } else if (value.is_number()) {
        // Integers in the JSON are read as doubles, the only numeric alternative of PropValue.
        part.props.set(name, value.get<double>());
      } else if (value.is_string()) {
        part.props.set(name, value.get<std::string>());
      } else {
        continue;  // null, arrays and objects carry no property value: it stays absent
      }
      // The stored value is checked, and any problem rejects the whole part, so no part with a
      // refused value is returned.
      if (auto problem = propValueProblem(name, *part.props.find(name)))
        return JsonError{"part " + part.id + ": " + *problem};
    }
  }
  return part;
}

Parsed<Wire> wireFromJson(const Json& json) {
  if (!json.is_object()) return JsonError{std::string("a wire is not an object")};
  Wire wire;
  // The loop requires id, a and b (i < 3), while a missing or null color becomes "".
  std::string* fields[] = {&wire.id, &wire.a, &wire.b, &wire.color};
  const char* names[] = {"id", "a", "b", "color"};
  for (int i = 0; i < 4; ++i) {
    auto value = textMember(json, names[i], i < 3);
    if (auto* error = std::get_if<1>(&value)) return JsonError{"wire: " + error->message};
    *fields[i] = std::get<0>(value);
  }
  return wire;
}

Parsed<CircuitRecord> circuitFromJson(const Json& json) {
  if (!json.is_object()) return JsonError{std::string("the circuit is not an object")};
  CircuitRecord circuit;
  if (auto it = json.find("boardId"); it != json.end() && !it->is_null()) {
    if (!it->is_string()) return JsonError{std::string("\"boardId\" is not text")};
    // An empty boardId keeps the default "standard-830" rather than storing "".
    if (!it->get_ref<const std::string&>().empty()) circuit.boardId = it->get<std::string>();
  }
  if (auto it = json.find("psuVoltage"); it != json.end() && !it->is_null()) {
    if (!it->is_number()) return JsonError{std::string("\"psuVoltage\" is not a number")};
    circuit.psuVoltage = it->get<double>();
    // The voltage is stored before it is checked, but on an error the whole circuit is discarded.
    if (auto problem = supplyVoltageProblem(circuit.psuVoltage)) return JsonError{*problem};
  }
  // The pair's pointer picks which optional is filled; a present empty string is stored as an
  // empty hole, not as absent.
  for (auto [name, field] : {std::pair{"psuPositive", &circuit.psuPositive},
                             std::pair{"psuNegative", &circuit.psuNegative}}) {
    auto it = json.find(name);
    if (it == json.end() || it->is_null()) continue;
    if (!it->is_string()) return JsonError{std::string("\"") + name + "\" is not a hole name"};
    *field = optionalHole(*it);
  }
  if (auto it = json.find("parts"); it != json.end() && !it->is_null()) {
    if (!it->is_array()) return JsonError{std::string("\"parts\" is not a list")};
    for (const auto& item : *it) {
      auto part = partFromJson(item);
      // The first bad part rejects the circuit, and the part's own message, which already names
      // the part, is returned unchanged.
      if (auto* error = std::get_if<1>(&part)) return *error;
      circuit.parts.push_back(std::move(std::get<0>(part)));
    }
  }
  if (auto it = json.find("wires"); it != json.end() && !it->is_null()) {
    if (!it->is_array()) return JsonError{std::string("\"wires\" is not a list")};
    for (const auto& item : *it) {
      auto wire = wireFromJson(item);
      if (auto* error = std::get_if<1>(&wire)) return *error;
      circuit.wires.push_back(std::move(std::get<0>(wire)));
    }
  }
  return circuit;
}

}  // namespace vw
