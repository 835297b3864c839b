// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/clock.h"

#include <charconv>
#include <chrono>

namespace vw {
namespace {
// When set, nowMs returns this instead of the system clock, for every caller in the process, until
// releaseClock.
std::optional<std::int64_t> gFixedNow;
}

std::int64_t nowMs() {
  if (gFixedNow) return *gFixedNow;
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void fixClock(std::int64_t ms) { gFixedNow = ms; }
void releaseClock() { gFixedNow.reset(); }

// The whole text must be digits: "12ms", " 5", "+5" and "" all fail. Values beyond int64 fail
// through from_chars' error, and negatives parse but are refused.
std::optional<std::int64_t> parseClockValue(std::string_view text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

}  // namespace vw
