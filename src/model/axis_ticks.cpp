// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/axis_ticks.h"

#include <algorithm>
#include <cmath>

#include "model/number_text.h"

namespace vw {
namespace {

// Gives the smallest of 1, 2, 5 or 10 times a power of ten that is at least span/most. For
// example, span 7 with most 5 gives raw 1.4, power 1 and step 2.
double niceStep(double span, int most) {
  const double raw = span / most;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

struct Prefix {
  int exponent;
  const char* text;
};

}  // namespace

std::vector<double> axisTicks(double low, double high, int most) {
  std::vector<double> out;
  if (!(high > low) || most < 1) return out;
  const double step = niceStep(high - low, most);
  // The 1e-9 slack keeps a top tick lost to rounding. Writing 0 for k == 0 avoids "-0".
  for (double k = std::ceil(low / step); k * step <= high + step * 1e-9; ++k)
    out.push_back(k == 0 ? 0 : k * step);
  return out;
}

std::string LinearAxis::label(double value) const {
  // Rounded to a millionth of the unit so sums of steps read as the round value they are.
  const double scaled = std::round(value / perUnit * 1e6) / 1e6;
  return numberText(scaled == 0 ? 0 : scaled);
}

LinearAxis linearAxis(double low, double high, int most, std::string_view unit) {
  LinearAxis axis;
  if (!(high > low) || most < 1) return axis;
  const double step = niceStep(high - low, most);
  // The ticks widen outward to cover [low, high]. For example, 0.3 to 7 with most 5 gives step 2
  // and ticks 0, 2, 4, 6, 8.
  const double last = std::ceil(high / step - 1e-9);
  for (double k = std::floor(low / step + 1e-9); k <= last; ++k)
    axis.ticks.push_back(k == 0 ? 0 : k * step);
  static constexpr Prefix kPrefixes[] = {{9, "G"},  {6, "M"},  {3, "k"},   {0, ""},
                                         {-3, "m"}, {-6, "µ"}, {-9, "n"},  {-12, "p"}};
  // Picks the largest prefix whose power is at most the biggest tick magnitude: 8 gives "", and
  // 2500 gives "k". Anything below 1e-12 falls back to "p".
  const double largest = std::max(std::fabs(axis.ticks.front()), std::fabs(axis.ticks.back()));
  const Prefix* chosen = &kPrefixes[7];
  for (const Prefix& prefix : kPrefixes)
    if (largest >= std::pow(10.0, prefix.exponent) * (1 - 1e-9)) {
      chosen = &prefix;
      break;
    }
  axis.perUnit = std::pow(10.0, chosen->exponent);
  axis.unit = std::string(chosen->text) + std::string(unit);
  return axis;
}

}  // namespace vw
