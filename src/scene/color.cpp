// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/color.h"

#include <array>
#include <cmath>

namespace vw {
namespace {

// Accepts either case; -1 marks any other character, which colorFromHex treats as unreadable.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The '#' is optional. The short form doubles each digit, so "1a3" gives 0x11, 0xaa and 0x33. A
// wrong length or a bad digit gives the default Color, all channels 0.
Color colorFromHex(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  int d[6] = {};
  if (hex.size() != 3 && hex.size() != 6) return {};
  for (std::size_t i = 0; i < hex.size(); ++i) {
    d[i] = hexDigit(hex[i]);
    if (d[i] < 0) return {};
  }
  auto channel = [&](int hi, int lo) { return static_cast<std::uint8_t>(hi * 16 + lo); };
  if (hex.size() == 3) return {channel(d[0], d[0]), channel(d[1], d[1]), channel(d[2], d[2])};
  return {channel(d[0], d[1]), channel(d[2], d[3]), channel(d[4], d[5])};
}

Color lighten(Color c, double f) {
  auto up = [f](std::uint8_t v) {
    // Example: v = 100 and f = 0.5 give 100 + 77.5 + 0.5 = 178 after the floor.
    return static_cast<std::uint8_t>(std::floor(v + (255.0 - v) * f + 0.5));
  };
  return {up(c.r), up(c.g), up(c.b)};
}

// Uses the standard sRGB decoding curve. The table is built once, on the first call.
float srgbToLinear(std::uint8_t channel) {
  // Every channel value once: hole tints convert thousands of colours on a pointer move.
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
      const double c = static_cast<double>(i) / 255.0;
      t[i] = static_cast<float>(c < 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return t;
  }();
  return table[channel];
}

}  // namespace vw
