// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/number_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace vw {
namespace {

// Values under 1 A take a scaled unit with two decimals. 5e-10 A shows as zero. 2 A shows with
// three decimals, and the minus sign is kept.
TEST(NumberFormat, Currents) {
  const std::pair<double, const char*> cases[] = {
      {0, "0 A"},
      {5e-10, "0 A"},
      {5e-4, "500.00 µA"},
      {1.23e-2, "12.30 mA"},
      {-1.23e-2, "-12.30 mA"},
      {2, "2.000 A"},
      {6.2e-9, "6.20 nA"},
  };
  for (auto [amperes, text] : cases) EXPECT_EQ(formatCurrent(amperes), text) << amperes;
}

TEST(NumberFormat, VoltagesAndProbe) {
  EXPECT_EQ(formatVoltage(4.99999), "5.000 V");
  // Values that are not finite, such as NaN or infinity, show a dash instead of a number.
  EXPECT_EQ(formatVoltage(std::numeric_limits<double>::quiet_NaN()), "—");
  EXPECT_EQ(formatVoltage(std::numeric_limits<double>::infinity()), "—");
  // Probe text writes "u" for micro and uses its own precision: one decimal for µA, and two for mA
  // and V.
  EXPECT_EQ(formatProbeCurrent(5e-4), "500.0 uA");
  EXPECT_EQ(formatProbeCurrent(0.02), "20.00 mA");
  EXPECT_EQ(formatProbeVoltage(3.3), "3.30 V");
}

}  // namespace
}  // namespace vw
