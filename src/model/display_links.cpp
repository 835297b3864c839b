// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/display_links.h"

namespace vw {
namespace {

// Signal lines first; the trailing rows are the display's supply.
constexpr DisplayLink kLcdLinks[] = {
    {"d12", "rs", "blue"},  {"d11", "e", "blue"},   {"d5", "d4", "green"}, {"d4", "d5", "green"},
    {"d3", "d6", "green"},  {"d2", "d7", "green"},  {"vcc", "vdd", "red"}, {"gnd", "vss", "black"},
    {"gnd", "rw", "black"}, {"vcc", "a", "orange"}, {"gnd", "k", "black"},
};

// Supply first, then the I2C lines.
constexpr DisplayLink kOledLinks[] = {
    {"3v3", "vcc", "red"},
    {"gnd", "gnd", "black"},
    {"a4", "sda", "blue"},
    {"a5", "scl", "yellow"},
};

}  // namespace

// The spans view static arrays, so they stay valid for the whole run.
std::span<const DisplayLink> displayLinks(std::string_view kind) {
  if (kind == "lcd") return kLcdLinks;
  if (kind == "oled") return kOledLinks;
  return {};
}

std::span<const DisplayLink> displaySupplyLinks(std::string_view kind) {
  // Takes the five rows from {"vcc","vdd"} onward (vdd, vss, rw, a, k), so it depends on the table
  // keeping the supply rows last. rw is included here, though displayPowerPins does not list it.
  if (kind == "lcd") return std::span(kLcdLinks).last(5);
  // The first two rows, vcc and gnd, are the OLED's supply, so its table must keep them ahead of
  // the I2C lines.
  if (kind == "oled") return std::span(kOledLinks).first(2);
  return {};
}

// Only supply and backlight pins are listed; the LCD's rw is not among them.
std::span<const char* const> displayPowerPins(std::string_view kind) {
  static constexpr const char* kLcd[] = {"vdd", "a", "vss", "k"};
  static constexpr const char* kOled[] = {"vcc", "gnd"};
  if (kind == "lcd") return kLcd;
  if (kind == "oled") return kOled;
  return {};
}

}  // namespace vw
