// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's notion of "now" in milliseconds since the epoch. Fixing it makes
// identifiers and timestamps reproducible (the executables' --now option).

#include <cstdint>
#include <optional>
#include <string_view>

namespace vw {

std::int64_t nowMs();
void fixClock(std::int64_t ms);
void releaseClock();

// Reads the value of a --now option: a whole number of milliseconds, nothing else.
std::optional<std::int64_t> parseClockValue(std::string_view text);

}  // namespace vw
