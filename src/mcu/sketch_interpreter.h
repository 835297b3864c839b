// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sketch interpreter: scans a microcontroller's sketch for a fixed set of calls and
// applies each recognised call once, in a fixed order of kinds. Nothing is executed; there
// is no time, loops and conditions are not followed.

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vw {

// Pin name to value, kept in the order the pins first appeared ("d0" to "d13" come first).
template <typename T>
class PinTable {
 public:
  using Entry = std::pair<std::string, T>;

  const T* find(std::string_view pin) const {
    auto it = index_.find(pin);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  // Replaces the value in place, or appends the pin.
  void set(std::string_view pin, T value) {
    auto it = index_.find(pin);
    if (it != index_.end()) {
      entries_[it->second].second = std::move(value);
      return;
    }
    index_.emplace(std::string(pin), entries_.size());
    entries_.emplace_back(std::string(pin), std::move(value));
  }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::map<std::string, std::size_t, std::less<>> index_;
};

enum class PinMode { Input, Output, InputPullup };
// "INPUT", "OUTPUT" or "INPUT_PULLUP".
std::string_view pinModeName(PinMode mode);

// The pins a LiquidCrystal declaration names, as pin names ("d12").
struct LcdPins {
  std::string rs;
  std::string e;
  std::string d4;
  std::string d5;
  std::string d6;
  std::string d7;
  friend bool operator==(const LcdPins&, const LcdPins&) = default;
};

// One level change on a microcontroller pin, in the order the sketch produces them.
struct PinEvent {
  std::string pin;
  int value = 0;  // 0 or 1
  friend bool operator==(const PinEvent&, const PinEvent&) = default;
};

inline constexpr std::size_t kLcdColumns = 16;
inline constexpr std::size_t kOledColumns = 21;
inline constexpr std::size_t kOledRows = 8;

// A sketch that produces more pin events than this is stopped with an error, so that a huge
// text printed to the LCD cannot exhaust memory.
inline constexpr std::size_t kMaxPinEvents = 1'000'000;

// Built fresh for every run. Display lines are UTF-8; every line holds exactly its display's
// width in characters (code points) before the OLED lines lose their trailing white space.
struct SketchState {
  bool powered = false;
  bool running = false;
  PinTable<int> digital;  // output levels, 0 or 1
  PinTable<PinMode> modes;
  std::optional<LcdPins> lcdPins;
  std::optional<std::array<std::string, 2>> lcdSoftLines;  // 16 characters each
  std::optional<bool> oledActive;
  std::optional<std::array<std::string, kOledRows>> oledLines;  // trailing white space removed
  std::optional<std::string> error;
};

struct SketchRun {
  SketchState state;
  std::vector<PinEvent> pinEvents;
};

// Interprets one microcontroller's sketch. `code` is the part's `code` property (empty when the
// part has none); `powered` is the microcontroller's supply verdict. An unpowered run returns
// at once with `running` false, all pins at 0 and "INPUT", and no events. Never throws: a
// failure ends the run with `running` false and `error` set.
SketchRun runSketch(std::string_view code, bool powered);

// The text without block comments, line comments ("//" also inside string literals) and
// carriage returns.
std::string stripComments(std::string_view text);

// A trimmed number literal: decimal with sign, fraction and exponent, or 0x / 0b / 0o integers.
// Empty, malformed and non-finite texts read 0.
double parseNumber(std::string_view text);

// "13" gives "d13"; anything else trimmed and lower-cased ("A0" gives "a0").
std::string normalizePin(std::string_view pin);

// "HIGH" and "1" (trimmed, any case) give 1; anything else 0.
int parseLevel(std::string_view level);

}  // namespace vw
