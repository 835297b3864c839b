// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu/display_results.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
#include <vector>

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

std::optional<int> netOfPin(const Part& part, std::string_view pin, const NetLookup& netOf) {
  const std::string& hole = part.pins.hole(pin);
  return hole.empty() ? std::nullopt : netOf(hole);
}

// One microcontroller's pin events with the net each lands on, and for every net the events
// that land there, so that an LCD replays only the events that reach its bus.
struct McuEvents {
  std::vector<std::pair<int, int>> events;  // (net, value), in order; pins off the board left out
  std::unordered_map<int, std::vector<std::size_t>> byNet;
};

McuEvents mcuEvents(const McuSketch& mcu, const NetLookup& netOf) {
  McuEvents out;
  if (!mcu.part || !mcu.run) return out;
  std::map<std::string_view, std::optional<int>> pinNets;
  for (const auto& entry : mcu.part->pins.entries())
    pinNets.emplace(entry.first, netOfPin(*mcu.part, entry.first, netOf));
  for (const PinEvent& event : mcu.run->pinEvents) {
    auto found = pinNets.find(event.pin);
    if (found == pinNets.end() || !found->second) continue;
    out.byNet[*found->second].push_back(out.events.size());
    out.events.emplace_back(*found->second, event.value);
  }
  return out;
}

// Replays every pin event of the microcontrollers (record order, each one's events in order) on
// the bus of `lcd`: an event reaches each LCD signal pin on the same net as the microcontroller
// pin's hole. Returns the controller after the last event, fresh when none arrived.
LcdController routeLcdEvents(const Part& lcd, const std::vector<McuEvents>& mcus,
                             const NetLookup& netOf) {
  std::array<std::optional<int>, kLcdBusPins.size()> signalNets;
  std::vector<int> busNets;
  for (std::size_t k = 0; k < kLcdBusPins.size(); ++k) {
    signalNets[k] = netOfPin(lcd, kLcdBusPins[k].first, netOf);
    if (signalNets[k] && std::find(busNets.begin(), busNets.end(), *signalNets[k]) == busNets.end())
      busNets.push_back(*signalNets[k]);
  }

  LcdController controller;
  LcdBus levels;
  std::vector<std::size_t> reaching;
  for (const McuEvents& mcu : mcus) {
    reaching.clear();
    for (int net : busNets)
      if (auto it = mcu.byNet.find(net); it != mcu.byNet.end())
        reaching.insert(reaching.end(), it->second.begin(), it->second.end());
    std::sort(reaching.begin(), reaching.end());
    for (std::size_t i : reaching) {
      const auto [net, value] = mcu.events[i];
      LcdBus next = levels;
      for (std::size_t k = 0; k < kLcdBusPins.size(); ++k)
        if (signalNets[k] == net) next.*kLcdBusPins[k].second = value;
      if (next == levels) continue;
      controller = lcdBusStep(std::move(controller), levels, next);
      levels = next;
    }
  }
  return controller;
}

}  // namespace

std::string lcdTextOf(const std::optional<std::string>& softText, bool mcuPowered,
                      const std::string* firstLcdText) {
  if (softText && mcuPowered) return *softText;
  return firstLcdText ? *firstLcdText : std::string();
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
  std::vector<McuEvents> events;
  if (!lcds.empty())
    for (const McuSketch& mcu : mcus) events.push_back(mcuEvents(mcu, netOf));
  for (const LcdInput& lcd : lcds) {
    LcdDisplay display;
    display.id = lcd.part->id;
    display.controller = routeLcdEvents(*lcd.part, events, netOf);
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
