// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ids.h"

#include <gtest/gtest.h>

#include "model/clock.h"

namespace vw {
namespace {

// With the clock fixed and the counter reset, an id is the prefix, the time in base 36 and a
// base-36 counter shared by all prefixes. After ids 1 and 2, the loop takes 3 to 34, so the 35th
// id ends in z and the 36th in 10.
TEST(IdsTest, PrefixTimeAndCounterInBase36) {
  fixClock(1700000000000);
  resetIdCounter();
  EXPECT_EQ(makeId("wire"), "wire_" + toBase36(1700000000000) + "_1");
  EXPECT_EQ(makeId("proj"), "proj_loyw3v28_2");
  for (int i = 0; i < 32; ++i) makeId("x");
  EXPECT_EQ(makeId("act"), "act_loyw3v28_z");  // the 35th id
  EXPECT_EQ(makeId("act"), "act_loyw3v28_10");
  releaseClock();
  // Ids made back to back still differ once the real clock is back.
  EXPECT_NE(makeId("run"), makeId("run"));
}

// Only plain non-negative decimal digits are accepted, so an exponent, a sign or empty text gives
// nothing.
TEST(IdsTest, ClockValueIsWholeMilliseconds) {
  EXPECT_EQ(parseClockValue("1700000000000"), 1700000000000);
  EXPECT_FALSE(parseClockValue("17e5"));
  EXPECT_FALSE(parseClockValue("-5"));
  EXPECT_FALSE(parseClockValue(""));
  EXPECT_EQ(toBase36(0), "0");
  EXPECT_EQ(toBase36(35), "z");
}

}  // namespace
}  // namespace vw
