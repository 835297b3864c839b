// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/readout_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/number_text.h"

namespace vw {
namespace {

// Rounds halves up, as the colour code's arithmetic expects (99.5 -> 100, -0.5 -> 0).
double roundHalfUp(double x) { return std::floor(x + 0.5); }

// Indexed by digit value 0 to 9; the same entry serves a digit band and, read as a power of ten,
// the multiplier band.
const std::array<const char*, 10> kDigitColors = {
    "#111827", "#7c3f00", "#ef4444", "#f97316", "#eab308",
    "#22c55e", "#3b82f6", "#8b5cf6", "#64748b", "#f8fafc",
};

// Compared by exact equality: 1, 2 and 10 percent have their own bands, and every other value, 5
// included, gets the last colour.
std::string toleranceColor(double percent) {
  if (percent == 1) return "#7c3f00";
  if (percent == 2) return "#ef4444";
  if (percent == 10) return "#c0c0c0";
  return "#d4af37";
}

}  // namespace

std::array<std::string, 4> resistorBandColors(double ohms, double tolerancePercent) {
  const double rounded = std::isfinite(ohms) ? roundHalfUp(ohms) : 1;
  const double t = std::max(1.0, std::min(rounded, 1e15));
  // Two significant digits: e is the power of ten that leaves v in 10..99, e.g. 4700 Ω gives e =
  // 2, v = 47; under 10 Ω e clamps to 0, so 5 Ω reads digits 0, 5.
  int e = std::clamp(static_cast<int>(std::floor(std::log10(t))) - 1, 0, 9);
  int v = static_cast<int>(roundHalfUp(t / std::pow(10.0, e)));
  // Rounding can carry to 100: 995 Ω gives e = 1, v = roundHalfUp(99.5) = 100, re-read as v = 10,
  // e = 2, that is 1000 Ω.
  if (v >= 100) {
    v = 10;
    e += 1;
  }
  const auto digit = [](int d) { return std::string(kDigitColors[std::clamp(d, 0, 9)]); };
  const std::string multiplier = e >= 0 && e <= 9 ? kDigitColors[e] : kDigitColors[0];
  return {digit(v / 10 % 10), digit(v % 10), multiplier, toleranceColor(tolerancePercent)};
}

double supplyVoltageFromField(std::string_view text) { return parseNumberText(text).value_or(0); }

double resistanceFromField(std::string_view text) {
  // Zero, negative and unparsable texts all give 1 Ω.
  return std::max(1.0, parseNumberText(text).value_or(1));
}

std::string probeNetText(std::string_view net, std::optional<double> volts) {
  constexpr double kResolution = 1e-6;
  std::string text = "Net: " + std::string(net) + " \u00b7 ";
  if (!volts) return text + "not reached";
  return text + engineeringText(std::fabs(*volts) < kResolution ? 0.0 : *volts, "V");
}

}  // namespace vw
