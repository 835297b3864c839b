// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Identifiers: prefix, "_", now in ms (base 36), "_", a process-wide counter (base 36).
// The counter is incremented before use and never persisted.

#include <cstdint>
#include <string>
#include <string_view>

namespace vw {

std::string makeId(std::string_view prefix);
std::string toBase36(std::uint64_t value);
// Restarts the counter at 0; for reproducible runs and tests only.
void resetIdCounter();

}  // namespace vw
