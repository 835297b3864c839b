// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vw {
namespace {

// Compares tick lists element by element with a tolerance relative to the wanted value plus a tiny
// absolute floor, so a wanted zero still accepts rounding noise. A size mismatch returns from this
// helper before any index can run past the end.
void expectValues(const std::vector<double>& got, const std::vector<double>& want,
                  const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(got[i], want[i], std::fabs(want[i]) * 1e-12 + 1e-18) << what << " tick " << i;
}

// Each case gives a span, the most steps allowed and the round multiples that lie inside the span.
// For 1.875..3.125 with at most 4, a step of 0.5 yields 2, 2.5 and 3, all within the span and none
// outside it.
TEST(AxisTicks, RoundStepsInsideTheSpan) {
  struct Case {
    double low, high;
    int most;
    std::vector<double> ticks;
  };
  const Case cases[] = {
      {0, 5, 5, {0, 1, 2, 3, 4, 5}},
      {0, 0.9, 4, {0, 0.5}},  // 0.2 would make 4.5 steps
      {1.875, 3.125, 4, {2, 2.5, 3}},
      {-0.3, 0.7, 5, {-0.2, 0, 0.2, 0.4, 0.6}},
      {0, 1e-3, 4, {0, 5e-4, 1e-3}},
      {2, 2, 4, {}},  // an empty span has no ticks
  };
  // The span text in each failure message tells which case failed.
  for (const Case& c : cases)
    expectValues(axisTicks(c.low, c.high, c.most), c.ticks,
                 std::to_string(c.low) + ".." + std::to_string(c.high));
}

// Unlike axisTicks, linearAxis reaches past the range: the first tick is at or below low and the
// last at or above high, as the checks at the end of the loop require. Labels are in the display
// unit it picks, so 0..0.02 s reads as 0 to 20 ms in steps of 5, and 0..5.2 V with at most 4 steps
// runs on to 6.
TEST(LinearAxis, CoversTheRangeWithRoundTicksInTheUnitThatSuitsIt) {
  struct Case {
    double low, high;
    int most;
    const char* unit;
    const char* axisUnit;
    std::vector<const char*> labels;
  };
  const Case cases[] = {
      {0, 5, 5, "s", "s", {"0", "1", "2", "3", "4", "5"}},
      {0, 0.02, 4, "s", "ms", {"0", "5", "10", "15", "20"}},
      {0, 1.2e-3, 5, "s", "ms", {"0", "0.5", "1", "1.5"}},
      {0, 15, 3, "V", "V", {"0", "5", "10", "15"}},
      {0, 5.2, 4, "V", "V", {"0", "2", "4", "6"}},
      {0, 5e-4, 3, "A", "µA", {"0", "200", "400", "600"}},
      {0, 1.23e-2, 3, "A", "mA", {"0", "5", "10", "15"}},
      {0, 3e-7, 3, "A", "nA", {"0", "100", "200", "300"}},
      {0, 2.5, 3, "A", "A", {"0", "1", "2", "3"}},
      {-1.5, 4, 4, "V", "V", {"-2", "0", "2", "4"}},
  };
  for (const Case& c : cases) {
    const LinearAxis axis = linearAxis(c.low, c.high, c.most, c.unit);
    const std::string what = std::to_string(c.high) + " " + c.unit;
    EXPECT_EQ(axis.unit, c.axisUnit) << what;
    ASSERT_EQ(axis.ticks.size(), c.labels.size()) << what;
    for (std::size_t i = 0; i < c.labels.size(); ++i)
      EXPECT_EQ(axis.label(axis.ticks[i]), c.labels[i]) << what << " tick " << i;
    EXPECT_LE(axis.ticks.front(), c.low) << what;
    EXPECT_GE(axis.ticks.back(), c.high) << what;
  }
  // A zero-width range gives no ticks here too, like the empty span for axisTicks.
  EXPECT_TRUE(linearAxis(1, 1, 3, "V").ticks.empty());
}

}  // namespace
}  // namespace vw
