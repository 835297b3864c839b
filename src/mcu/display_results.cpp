// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu/display_results.h"

#include <array>
#include <map>

#include "mcu/sketch_text.h"

namespace vw {

using namespace sketch;

namespace {

constexpr std::string_view kSpacesAndTabs = " \t";

// The lines without trailing spaces and tabs, joined by line breaks.
template <std::size_t N>
std::string joinLines(const std::array<std::string, N>& lines) {
  std::string out;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) out.push_back('\n');
    out.append(trimEnd(lines[i], kSpacesAndTabs));
  }
  return out;
}

// What a sketch wrote with print and println, or nothing when that is blank.
std::optional<std::string> softText(const SketchState& state) {
  if (!state.lcdSoftLines) return std::nullopt;
  std::string text = joinLines(*state.lcdSoftLines);
  text.erase(text.find_last_not_of('\n') + 1);
  if (isBlank(text)) return std::nullopt;
  return text;
}

// Controller text that is mostly unprintable comes from a garbled bus and is not shown.
bool isReadable(std::string_view text) {
  std::string printable;
  for (char c : text)
    if ((c >= ' ' && c <= '~') || c == '\n') printable.push_back(c);
  return trim(printable).size() >= 2;
}

}  // namespace

std::string lcdTextOf(const std::optional<std::string>& softText, bool mcuPowered,
                      const std::string* firstLcdText) {
  if (softText && mcuPowered) return *softText;
  return firstLcdText ? *firstLcdText : std::string();
}

LcdController routeLcdEvents(const Part& lcd, std::span<const McuSketch> mcus,
                             const NetLookup& netOf) {
  auto netOfPin = [&netOf](const Part& part, std::string_view pin) -> std::optional<int> {
    const std::string& hole = part.pins.hole(pin);
    return hole.empty() ? std::nullopt : netOf(hole);
  };
  std::array<std::optional<int>, kLcdBusPins.size()> signalNets;
  for (std::size_t k = 0; k < kLcdBusPins.size(); ++k)
    signalNets[k] = netOfPin(lcd, kLcdBusPins[k].first);

  LcdController controller;
  LcdBus levels;
  for (const McuSketch& mcu : mcus) {
    if (!mcu.part || !mcu.run) continue;
    std::map<std::string_view, std::optional<int>> pinNets;
    for (const auto& [pin, hole] : mcu.part->pins.entries())
      pinNets.emplace(pin, netOfPin(*mcu.part, pin));
    for (const PinEvent& event : mcu.run->pinEvents) {
      auto found = pinNets.find(event.pin);
      if (found == pinNets.end() || !found->second) continue;
      LcdBus next = levels;
      for (std::size_t k = 0; k < kLcdBusPins.size(); ++k)
        if (signalNets[k] == found->second) next.*kLcdBusPins[k].second = event.value;
      if (next == levels) continue;
      controller = lcdBusStep(std::move(controller), levels, next);
      levels = next;
    }
  }
  return controller;
}

DisplayResults displayResults(std::span<const McuSketch> mcus, std::span<const LcdInput> lcds,
                              const NetLookup& netOf) {
  DisplayResults out;
  std::optional<std::string>& circuitSoftText = out.softText;
  for (const McuSketch& mcu : mcus) {
    if (!mcu.powered || !mcu.run) continue;
    if (auto text = softText(mcu.run->state)) circuitSoftText = std::move(text);
    const SketchState& state = mcu.run->state;
    if (state.oledActive.value_or(false) && state.oledLines) {
      out.oledText = joinLines(*state.oledLines);
      out.oledDriven = true;
    }
  }
  for (const LcdInput& lcd : lcds) {
    LcdDisplay display;
    display.id = lcd.part->id;
    display.controller = routeLcdEvents(*lcd.part, mcus, netOf);
    const LcdController& c = display.controller;
    if (lcd.powered) {
      if (circuitSoftText) {
        display.text = *circuitSoftText;
      } else if (std::string text = lcdControllerText(c); isReadable(text)) {
        display.text = std::move(text);
      }
      display.displayOn = c.displayOn;
      display.cursorOn = c.cursorOn;
      display.blinkOn = c.blinkOn;
    }
    display.cursorColumn = c.cursorColumn;
    display.cursorRow = c.cursorRow;
    out.lcds.push_back(std::move(display));
  }
  const bool mcuPowered = !mcus.empty() && mcus.front().powered;
  out.lcdText =
      lcdTextOf(circuitSoftText, mcuPowered, out.lcds.empty() ? nullptr : &out.lcds.front().text);
  return out;
}

}  // namespace vw
