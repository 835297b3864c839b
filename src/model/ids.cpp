// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ids.h"

#include <algorithm>

#include "model/clock.h"

namespace vw {
namespace {
std::uint64_t gCounter = 0;
}

// The do-while makes 0 give "0". Digits come out least significant first and are then reversed: 71
// gives "z1" before the reverse and "1z" after it.
std::string toBase36(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string out;
  do {
    out.push_back(kDigits[value % 36]);
    value /= 36;
  } while (value != 0);
  std::reverse(out.begin(), out.end());
  return out;
}

std::string makeId(std::string_view prefix) {
  ++gCounter;
  std::string id(prefix);
  id += '_';
  // A negative clock value is clamped to 0. Because the counter is incremented first, the first id
  // after a reset ends in "_1".
  id += toBase36(static_cast<std::uint64_t>(std::max<std::int64_t>(0, nowMs())));
  id += '_';
  id += toBase36(gCounter);
  return id;
}

void resetIdCounter() { gCounter = 0; }

}  // namespace vw
