// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours as the stage specifies them: six hex digits in the sRGB space.

#include <cstdint>
#include <string_view>

namespace vw {

struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// "#c2413b", "c2413b" or the short "#111"; anything unreadable is black.
Color colorFromHex(std::string_view hex);
// Each channel moved toward white by the fraction f, halves rounded up.
Color lighten(Color c, double f);
// sRGB channel (0..255) to linear light (0..1).
float srgbToLinear(std::uint8_t channel);

}  // namespace vw
