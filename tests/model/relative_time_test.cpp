// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/relative_time.h"

#include <gtest/gtest.h>

namespace vw {
namespace {

// Each case is an age before kNow. The lambda returns a fixed marker, so the point where the
// formatter takes over shows as "date". Ages floor to whole units: 59 minutes 59.999 seconds gives
// "59m ago", and one millisecond short of a day gives "23h ago". A negative age also reads "Just
// now".
TEST(RelativeTimeTest, Boundaries) {
  constexpr std::int64_t kNow = 1'750'000'000'000;
  constexpr std::int64_t kMinute = 60'000;
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "Just now"},
      {kMinute - 1, "Just now"},
      {-5 * kMinute, "Just now"},  // a clock that went back
      {kMinute, "1m ago"},
      {59 * kMinute + 59'999, "59m ago"},
      {60 * kMinute, "1h ago"},
      {24 * 60 * kMinute - 1, "23h ago"},
      {24 * 60 * kMinute, "1d ago"},
      {(13 * 24 + 23) * 60 * kMinute, "13d ago"},
      {14 * 24 * 60 * kMinute, "date"},
  };
  auto date = [](std::int64_t) { return std::string("date"); };
  for (const auto& [ago, text] : cases)
    EXPECT_EQ(relativeTime(kNow - ago, kNow, date), text) << ago;
}

// With no formatter given, a time 30 days old falls back to shortDateText. The three accepted
// texts allow for a local time zone that moves this instant onto the neighbouring day.
TEST(RelativeTimeTest, PlainDateByDefault) {
  const std::int64_t noon = 1'780'401'600'000;  // 2026-06-02 12:00 UTC
  const std::string text = relativeTime(noon, noon + 30LL * 24 * 3'600'000);
  EXPECT_EQ(text, shortDateText(noon));
  EXPECT_TRUE(text == "6/2/2026" || text == "6/1/2026" || text == "6/3/2026") << text;
}

}  // namespace
}  // namespace vw
