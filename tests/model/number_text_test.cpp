// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/number_text.h"

#include <gtest/gtest.h>

#include <climits>

namespace vw {
namespace {

// Commas go every three digits from the right, and the minus sign stays outside the groups.
// LLONG_MIN must still print in full, although its magnitude does not fit in a long long.
TEST(GroupedWholeNumber, CommasBetweenThousands) {
  const std::pair<long long, const char*> cases[] = {
      {0, "0"},          {512, "512"},           {1000, "1,000"},
      {32256, "32,256"}, {-1000, "-1,000"},      {1234567, "1,234,567"},
      {-999, "-999"},    {LLONG_MIN, "-9,223,372,036,854,775,808"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(groupedWholeNumber(value), text) << value;
}

}  // namespace
}  // namespace vw
