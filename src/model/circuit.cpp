// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/circuit.h"

#include <algorithm>

namespace vw {

// Each entry goes through set, so a name repeated in the list keeps its first position but takes
// the last value: {{"a",1},{"b",2},{"a",3}} gives a=3 followed by b.
Props::Props(std::initializer_list<Entry> entries) {
  for (const auto& [name, value] : entries) set(name, value);
}

// A linear scan in insertion order; the returned pointer lasts only until a set that appends or an
// erase moves the vector's storage.
const PropValue* Props::find(std::string_view name) const {
  for (const auto& [key, value] : entries_)
    if (key == name) return &value;
  return nullptr;
}

// An existing name keeps its position, so rewriting a value does not change the order toJson
// writes.
void Props::set(std::string_view name, PropValue value) {
  for (auto& [key, existing] : entries_) {
    if (key == name) {
      existing = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(name), std::move(value));
}

// Removes every entry with the name; an absent name leaves the properties unchanged.
void Props::erase(std::string_view name) {
  std::erase_if(entries_, [&](const Entry& e) { return e.first == name; });
}

// A value of another alternative counts as absent, so a "resistance" stored as text reads as
// nullopt and is never converted.
std::optional<double> Props::number(std::string_view name) const {
  const PropValue* v = find(name);
  if (v == nullptr) return std::nullopt;
  if (const double* d = std::get_if<double>(v)) return *d;
  return std::nullopt;
}

std::optional<std::string> Props::text(std::string_view name) const {
  const PropValue* v = find(name);
  if (v == nullptr) return std::nullopt;
  if (const std::string* s = std::get_if<std::string>(v)) return *s;
  return std::nullopt;
}

std::optional<bool> Props::flag(std::string_view name) const {
  const PropValue* v = find(name);
  if (v == nullptr) return std::nullopt;
  if (const bool* b = std::get_if<bool>(v)) return *b;
  return std::nullopt;
}

// The fallback is also used when the property holds text or a flag.
double Props::numberOr(std::string_view name, double fallback) const {
  return number(name).value_or(fallback);
}

std::string Props::textOr(std::string_view name, std::string_view fallback) const {
  if (auto t = text(name)) return *t;
  return std::string(fallback);
}

bool Props::flagOr(std::string_view name, bool fallback) const {
  return flag(name).value_or(fallback);
}

// Unknown pins get a reference to a function-local static empty string, so the result outlives the
// call either way; absent and not-inserted pins look alike here, and has tells them apart.
const std::string& Pins::hole(std::string_view pin) const {
  static const std::string kNone;
  for (const auto& [name, hole] : entries_)
    if (name == pin) return hole;
  return kNone;
}

bool Pins::has(std::string_view pin) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.first == pin; });
}

// Replaces in place or appends, as Props::set does, so the pin order stays the order pins were
// first set.
void Pins::set(std::string_view pin, std::string hole) {
  for (auto& [name, existing] : entries_) {
    if (name == pin) {
      existing = std::move(hole);
      return;
    }
  }
  entries_.emplace_back(std::string(pin), std::move(hole));
}

}  // namespace vw
