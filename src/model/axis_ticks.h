// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ticks of a linear plot axis: round values 1, 2 or 5 times a power of ten apart, written with
// the one SI prefix that suits the axis.

#include <string>
#include <string_view>
#include <vector>

namespace vw {

// Tick values inside [low, high], at most `most` steps apart over the span; none when the span
// is empty.
std::vector<double> axisTicks(double low, double high, int most);

// An axis over at least [low, high]: ticks from the one at or below `low` to the one at or above
// `high`, so the first and last ticks are the ends of the axis; none when the span is empty.
struct LinearAxis {
  std::vector<double> ticks;   // in the base unit
  std::string unit;            // the prefixed unit: "ms", "µA", "V"
  double perUnit = 1;          // base units per prefixed unit: 1e-3 for "ms"
  // A tick's label in the axis unit without the unit: "0", "2.5", "200".
  std::string label(double value) const;
};
LinearAxis linearAxis(double low, double high, int most, std::string_view unit);

}  // namespace vw
