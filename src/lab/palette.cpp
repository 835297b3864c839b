// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/palette.h"

#include <algorithm>
#include <cctype>

#include "model/catalogue.h"

namespace vw {
namespace {

// Lower-cases byte by byte with std::tolower.
std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Returns a view into the same text, so the caller's string must outlive the result.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// The parts of every starter kit, in catalogue order, each under its catalogue label.
PaletteSection starterKitSection() {
  // The kinds are taken in this list's order, and a kind the catalogue does not know is skipped.
  // Each found kind serves as both the item's id and its tool, with the catalogue's palette label
  // as its text.
  PaletteSection section{"Starter kit", {}};
  for (const char* kind : {"rgb-led", "seven-segment", "ldr", "thermistor", "servo", "siggen"})
    if (const PartKind* k = findPartKind(kind)) section.items.push_back({k->kind, k->paletteLabel, k->kind});
  return section;
}

}  // namespace

// The list is built on the first call and kept, so the starter kit is read from the catalogue only
// once. An item with no tool, like VAC, stays listed but cannot be chosen.
const std::vector<PaletteSection>& paletteSections() {
  static const std::vector<PaletteSection> sections = {
      {"Sources",
       {{"vdc", "VDC", "psu-positive"},
        {"vac", "VAC", std::nullopt},
        {"gnd", "GND", "psu-negative"}}},
      {"Passive",
       {{"res", "Resistor", "resistor"},
        {"cap", "Capacitor", "capacitor"},
        {"ind", "Inductor", "inductor"}}},
      {"Semiconductors",
       {{"diode", "Diode", "diode"},
        {"led", "LED", "led"},
        {"transistor", "Transistor", "transistor"},
        {"thyristor", "Thyristor (SCR)", "thyristor"},
        {"triac", "TRIAC", "triac"},
        {"diac", "DIAC", "diac"}}},
      {"Switching",
       {{"switch", "Switch", "switch"},
        {"button", "Push button", "button"},
        {"relay", "Relay", "relay"},
        {"pot", "Potentiometer", "pot"}}},
      {"Audio", {{"buzzer", "Buzzer", "buzzer"}, {"speaker", "Speaker", "speaker"}}},
      {"Actuators", {{"motor", "DC Motor", "motor"}}},
      {"Displays & Controllers",
       {{"lcd", "LCD 16×2", "lcd"}, {"oled", "OLED", "oled"}, {"mcu", "Arduino / MCU", "mcu"}}},
      {"Integrated circuits",
       {{"timer555", "555 timer", "timer555"},
        {"opamp", "Op-amp (LM358)", "opamp"},
        {"shift-register", "Shift register (74HC595)", "shift-register"}}},
      starterKitSection(),
      {"Tools", {{"wire", "Wire", "wire"}, {"probe", "Voltmeter", "probe"}}},
  };
  return sections;
}

// Only labels are searched, not ids or tools. For example "  LED " becomes "led", which keeps LED
// under Semiconductors and OLED under Displays & Controllers, plus any other label containing it.
// A section keeps its original title and item order.
std::vector<PaletteSection> filterPalette(std::string_view search) {
  const std::string needle = lowered(trimmed(search));
  // A blank or space-only search returns a copy of every section.
  if (needle.empty()) return paletteSections();
  std::vector<PaletteSection> out;
  for (const PaletteSection& section : paletteSections()) {
    PaletteSection kept{section.title, {}};
    for (const PaletteItem& item : section.items)
      if (lowered(item.label).find(needle) != std::string::npos) kept.items.push_back(item);
    if (!kept.items.empty()) out.push_back(std::move(kept));
  }
  return out;
}

}  // namespace vw
