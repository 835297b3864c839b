// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How long ago this process started, counted from the kernel's record of its start, so the
// time to load the program and its libraries counts too. For start-up figures.

#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace vw::shell {

// Milliseconds since the process started (to the kernel's clock tick), or none where the
// system does not say.
inline std::optional<double> processAgeMs() {
  std::ifstream file("/proc/self/stat");
  std::string stat;
  if (!std::getline(file, stat)) return std::nullopt;
  // The command name may hold spaces and parentheses; the fields after it follow its last ")".
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  // After the name: state is field 3; the start time is field 22.
  for (int i = 3; i < 22; ++i)
    if (!(fields >> field)) return std::nullopt;
  unsigned long long startTicks = 0;
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (!(fields >> startTicks) || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
    return std::nullopt;
  const double nowMs = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
  return nowMs - static_cast<double>(startTicks) * 1e3 / static_cast<double>(ticksPerSecond);
}

}  // namespace vw::shell
