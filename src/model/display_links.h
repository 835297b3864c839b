// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The standard connections between a microcontroller and a character LCD or an OLED: the
// four-bit LCD wiring the default sketch declares, the OLED's I2C wiring, and which of them
// carry the display's supply.

#include <span>
#include <string_view>

namespace vw {

struct DisplayLink {
  const char* mcuPin;
  const char* displayPin;
  const char* color;
};

// Every link of a display kind ("lcd" or "oled") in laying order; empty for any other kind.
std::span<const DisplayLink> displayLinks(std::string_view kind);
// The links that power the display (supply and backlight), which the automatic wiring lays.
std::span<const DisplayLink> displaySupplyLinks(std::string_view kind);

// The pins that power a display ("vdd", "a", "vss", "k" of an LCD; "vcc", "gnd" of an OLED).
std::span<const char* const> displayPowerPins(std::string_view kind);

}  // namespace vw
