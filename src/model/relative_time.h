// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Just now", "5m ago", "3h ago", "2d ago", then a date: how the workspace pages show when
// something happened.

#include <cstdint>
#include <functional>
#include <string>

namespace vw {

// Writes the date of a moment (ms since the epoch); the app passes the locale's short form.
using DateFormatter = std::function<std::string(std::int64_t ms)>;

// Month/day/year of the moment in local time, e.g. "12/3/2026".
std::string shortDateText(std::int64_t ms);

std::string relativeTime(std::int64_t moment, std::int64_t now,
                         const DateFormatter& formatDate = shortDateText);

}  // namespace vw
