// SPDX-License-Identifier: GPL-3.0-or-later
#include "schematic/drawing.h"

#include <cctype>
#include <charconv>
#include <utility>

namespace vw {

// A linear search: the first pattern with that id wins, and nullptr is returned when none matches.
const DotPattern* Drawing::pattern(std::string_view id) const {
  for (const auto& p : patterns)
    if (p.id == id) return &p;
  return nullptr;
}

namespace {

// Any character outside 0-9, a-f and A-F gives -1.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<Rgba> parseHex(std::string_view digits) {
  int values[6];
  // Any non-hex digit rejects the whole colour.
  for (std::size_t i = 0; i < digits.size(); ++i)
    if ((values[i] = hexDigit(digits[i])) < 0) return std::nullopt;
  // Multiplying by 17 doubles a digit, so "f" gives 255 and "a" gives 170; alpha is always 1.
  if (digits.size() == 3) return Rgba{values[0] * 17, values[1] * 17, values[2] * 17, 1};
  // Each pair of digits makes one channel; any length other than 3 or 6 gives none.
  if (digits.size() == 6)
    return Rgba{values[0] * 16 + values[1], values[2] * 16 + values[3], values[4] * 16 + values[5],
                1};
  return std::nullopt;
}

// The comma-separated numbers between the parentheses of "rgb(...)" or "rgba(...)".
std::optional<std::vector<double>> functionArguments(std::string_view text) {
  auto open = text.find('(');
  // A text with no "(" or no closing ")" is not a function call.
  if (open == std::string_view::npos || text.back() != ')') return std::nullopt;
  std::vector<double> numbers;
  std::string_view rest = text.substr(open + 1, text.size() - open - 2);
  while (!rest.empty()) {
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
    if (rest.empty()) break;
    double value = 0;
    // from_chars does not depend on the locale; any token that is not a number, such as "50%",
    // rejects the whole text.
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc()) return std::nullopt;
    numbers.push_back(value);
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  }
  return numbers;
}

}  // namespace

std::optional<Rgba> parseCssColor(std::string_view text) {
  if (text.starts_with('#')) return parseHex(text.substr(1));
  // Only the "rgb" prefix is checked, so "rgb(...)" with four values or "rgba(...)" with three are
  // accepted as well.
  if (text.starts_with("rgb")) {
    auto numbers = functionArguments(text);
    if (!numbers || numbers->size() < 3 || numbers->size() > 4) return std::nullopt;
    const auto& n = *numbers;
    // Fractions are cut off, so 59.9 gives 59, and channels are not clamped to 0..255.
    return Rgba{static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]),
                n.size() == 4 ? n[3] : 1.0};
  }
  return std::nullopt;
}

Primitive pathShape(std::string d, Stroke stroke, std::string fill) {
  return {PathShape{std::move(d), std::move(stroke), std::move(fill)}};
}

Primitive lineShape(Point from, Point to, Stroke stroke) {
  return {LineShape{from, to, std::move(stroke)}};
}

Primitive circleShape(Point centre, double radius, Stroke stroke, std::string fill) {
  return {CircleShape{centre, radius, std::move(stroke), std::move(fill)}};
}

Primitive textShape(Point at, std::string text, std::string color, double size, int weight,
                    TextAnchor anchor) {
  // Text built here always uses the app's own font.
  return {TextShape{at, std::move(text), std::move(color), size, weight, anchor, false}};
}

}  // namespace vw
