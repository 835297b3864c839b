// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The circuit document: parts, wires and the circuit record a project stores.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vw {

using PropValue = std::variant<double, std::string, bool>;

// A part's properties in insertion order (the order they are written to files).
// Absent means "no value": readers fall back to their own defaults.
class Props {
 public:
  using Entry = std::pair<std::string, PropValue>;

  Props() = default;
  Props(std::initializer_list<Entry> entries);

  const PropValue* find(std::string_view name) const;
  bool has(std::string_view name) const { return find(name) != nullptr; }
  // Replaces the value in place, or appends a new property.
  void set(std::string_view name, PropValue value);
  void erase(std::string_view name);

  std::optional<double> number(std::string_view name) const;
  std::optional<std::string> text(std::string_view name) const;
  std::optional<bool> flag(std::string_view name) const;
  double numberOr(std::string_view name, double fallback) const;
  std::string textOr(std::string_view name, std::string_view fallback) const;
  bool flagOr(std::string_view name, bool fallback) const;

  const std::vector<Entry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  friend bool operator==(const Props&, const Props&) = default;

 private:
  std::vector<Entry> entries_;
};

// Pin name to hole name in the kind's pin order; an empty hole means "not inserted".
class Pins {
 public:
  using Entry = std::pair<std::string, std::string>;

  Pins() = default;
  Pins(std::initializer_list<Entry> entries) : entries_(entries) {}

  // The hole of a pin; empty when the pin is absent or not inserted.
  const std::string& hole(std::string_view pin) const;
  bool has(std::string_view pin) const;
  void set(std::string_view pin, std::string hole);

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  friend bool operator==(const Pins&, const Pins&) = default;

 private:
  std::vector<Entry> entries_;
};

struct Part {
  std::string id;
  std::string kind;
  Pins pins;
  Props props;
  friend bool operator==(const Part&, const Part&) = default;
};

struct Wire {
  std::string id;
  std::string a;
  std::string b;
  std::string color;
  friend bool operator==(const Wire&, const Wire&) = default;
};

struct CircuitRecord {
  std::string boardId = "standard-830";
  double psuVoltage = 5;
  std::optional<std::string> psuPositive;
  std::optional<std::string> psuNegative;
  std::vector<Part> parts;
  std::vector<Wire> wires;
  friend bool operator==(const CircuitRecord&, const CircuitRecord&) = default;
};

}  // namespace vw
