// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/number_format.h"

#include <cmath>
#include <cstdio>

#include "model/number_text.h"

namespace vw {
namespace {

// Prints `decimals` digits after the point and appends the unit text directly; the result is
// bounded by the 64-byte buffer.
std::string fixed(double value, int decimals, const char* unit) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f%s", decimals, value, unit);
  return buffer;
}

// Whole multiples of the unit without decimals ("1 kΩ"), others with two ("4.70 kΩ").
std::string inUnit(double value, double unit, const char* suffix) {
  // An exact remainder of 0 chooses no decimals. 4700 Ω leaves fmod 700 and prints "4.70 kΩ"; 1e6
  // Ω leaves 0 and prints "1 MΩ".
  return fixed(value / unit, std::fmod(value, unit) == 0 ? 0 : 2, suffix);
}

}  // namespace

std::string formatResistance(double ohms) {
  // Non-finite values print as a dash. From 1e6 up the unit is MΩ, from 1e3 up kΩ, and everything
  // below, negatives included, goes to numberText.
  if (!std::isfinite(ohms)) return "—";
  if (ohms >= 1e6) return inUnit(ohms, 1e6, " MΩ");
  if (ohms >= 1e3) return inUnit(ohms, 1e3, " kΩ");
  return numberText(ohms) + " Ω";
}

std::string formatDissipation(double watts) { return fixed(watts, 3, " W"); }

std::string formatCurrent(double amperes) {
  double m = std::fabs(amperes);
  // The magnitude picks the scale, but the signed value is printed: −0.0123 A gives "-12.30 mA".
  // Anything under 1 nA reads "0 A".
  if (m < 1e-9) return "0 A";
  if (m < 1e-6) return fixed(amperes * 1e9, 2, " nA");
  if (m < 1e-3) return fixed(amperes * 1e6, 2, " µA");
  if (m < 1) return fixed(amperes * 1e3, 2, " mA");
  return fixed(amperes, 3, " A");
}

std::string formatVoltage(double volts) {
  if (!std::isfinite(volts)) return "—";
  return fixed(volts, 3, " V");
}

std::string formatProbeCurrent(double amperes) {
  if (std::fabs(amperes) < 1e-3) return fixed(amperes * 1e6, 1, " uA");
  return fixed(amperes * 1e3, 2, " mA");
}

std::string formatProbeVoltage(double volts) { return fixed(volts, 2, " V"); }

std::string formatMessageVolts(double volts) { return fixed(volts, 2, ""); }

std::string formatMessageMilliamps(double amperes) {
  // Rounds to whole milliamperes before printing: 0.01234 A becomes 12.34 and prints as "12".
  return fixed(std::round(amperes * 1000), 0, "");
}

}  // namespace vw
