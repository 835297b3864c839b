// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/number_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace vw {

std::string numberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0) return "0";
  // The shortest round-trip digits and their decimal exponent, then laid out.
  char buffer[64];
  // With no precision given, scientific to_chars writes the shortest digits that read back as the
  // same double, e.g. 1234.5 gives "1.2345e+03".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific);
  const std::string scientific(buffer, result.ptr);
  const auto e = scientific.find('e');
  std::string digits = scientific.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  // For "1.2345e+03" the digits are "12345", so k is 5 and n is 3 + 1 = 4.
  const int n = std::stoi(scientific.substr(e + 1)) + 1;  // the decimal point after n digits
  const int k = static_cast<int>(digits.size());
  std::string out = value < 0 ? "-" : "";
  // Whole numbers below 1e21 are the digits padded with zeros: 1.5e3 has digits "15" and n 4,
  // giving "1500".
  if (k <= n && n <= 21) {
    out += digits + std::string(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, static_cast<std::size_t>(n)) + "." +
           digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    out += "e" + std::string(n - 1 >= 0 ? "+" : "-") + std::to_string(std::abs(n - 1));
  }
  return out;
}

std::optional<double> parseFiniteNumber(std::string_view text) {
  // from_chars does not take a leading "+", so it is dropped; "+-5" keeps its "+" and is refused.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                         std::chars_format::general);
  // The whole text must be consumed, so "5x" is refused; "inf" and "nan" parse but fail the finite
  // check.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string engineeringText(double value, std::string_view unit) {
  static const char* const prefixes[] = {"p", "n", "µ", "m", "", "k", "M", "G"};
  constexpr int kLowest = -12;
  constexpr int kHighest = 9;
  std::string suffix = " ";
  if (!std::isfinite(value)) return numberText(value) + suffix + std::string(unit);
  if (value == 0) return "0" + suffix + std::string(unit);
  // Finds the power of a thousand at or below the magnitude: 4700 has log10 3.67, /3 gives 1.22,
  // floored to 1, so 3 ("k"); 0.00047 gives -1.11, floored to -2, so -6 ("µ") and scaled 470.
  int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value)) / 3)) * 3;
  // Limited to pico through giga, so values outside that range show more than three digits before
  // the point or a fraction below 1.
  exponent = std::clamp(exponent, kLowest, kHighest);
  double scaled = value / std::pow(10.0, exponent);
  // Three significant digits; a value that rounds up to 1000 moves to the next prefix.
  auto decimals = [](double v) { return std::fabs(v) >= 100 ? 0 : std::fabs(v) >= 10 ? 1 : 2; };
  double rounded = std::round(scaled * std::pow(10.0, decimals(scaled))) /
                   std::pow(10.0, decimals(scaled));
  // 999.7 rounds with no decimals to 1000, so it moves to the next prefix: scaled 0.9997 rounds to
  // 1.00, giving "1 kV". At giga there is no next prefix, so the value stays at 1000 or more.
  if (std::fabs(rounded) >= 1000 && exponent < kHighest) {
    exponent += 3;
    scaled = value / std::pow(10.0, exponent);
    rounded = std::round(scaled * 100) / 100;
  }
  std::string digits = numberText(rounded);
  // The prefix index is (exponent + 12) / 3: -12 gives "p", 0 gives "", 9 gives "G".
  return digits + suffix + prefixes[(exponent - kLowest) / 3] + std::string(unit);
}

std::optional<double> parseNumberText(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return parseFiniteNumber(text);
}

std::string groupedWholeNumber(long long value) {
  // Negating as unsigned gives the magnitude even for the lowest long long, which has no positive
  // counterpart.
  std::string digits = std::to_string(value < 0 ? -static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value));
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit whose count of remaining digits is a multiple of three: in
    // "32256", at index 2 three digits remain.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

}  // namespace vw
