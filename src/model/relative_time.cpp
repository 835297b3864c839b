// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/relative_time.h"

#include <ctime>

namespace vw {
namespace {

// Rounds towards minus infinity, so a moment a few seconds in the future is "Just now".
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  // Division truncates towards zero; when there is a remainder and the signs differ, one is taken
  // off: -30000 / 60000 truncates to 0 but floors to -1.
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::string shortDateText(std::int64_t ms) {
  std::time_t seconds = static_cast<std::time_t>(floorDiv(ms, 1000));
  std::tm local{};
  // An empty text when the moment cannot be turned into local time.
  if (localtime_r(&seconds, &local) == nullptr) return {};
  return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
         std::to_string(local.tm_year + 1900);
}

std::string relativeTime(std::int64_t moment, std::int64_t now, const DateFormatter& formatDate) {
  // A moment 30 s in the future gives -1 minutes, under 1, so "Just now".
  const std::int64_t minutes = floorDiv(now - moment, 60'000);
  if (minutes < 1) return "Just now";
  if (minutes < 60) return std::to_string(minutes) + "m ago";
  // Each step truncates: 119 minutes is "1h ago" and 47 hours "1d ago"; from 14 days on the date
  // is shown instead.
  const std::int64_t hours = minutes / 60;
  if (hours < 24) return std::to_string(hours) + "h ago";
  const std::int64_t days = hours / 24;
  if (days < 14) return std::to_string(days) + "d ago";
  // An empty formatter falls back to shortDateText.
  return formatDate ? formatDate(moment) : shortDateText(moment);
}

}  // namespace vw
