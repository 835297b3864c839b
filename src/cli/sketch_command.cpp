// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "mcu/sketch_interpreter.h"

namespace vw::cli {

namespace {

// Builds one JSON member per table entry, keyed by pin. The `value` callback turns each stored
// value into what the JSON holds, for example a PinMode into its name.
template <typename T, typename F>
Json pinTable(const PinTable<T>& table, F value) {
  Json out = Json::object();
  for (const auto& [pin, v] : table.entries()) out[pin] = value(v);
  return out;
}

// Keeps every row, including empty ones, so the array always has exactly N entries in display
// order.
template <std::size_t N>
Json lines(const std::array<std::string, N>& rows) {
  Json out = Json::array();
  for (const auto& row : rows) out.push_back(row);
  return out;
}

Json stateJson(const SketchState& s) {
  Json out = Json::object();
  out["powered"] = s.powered;
  out["running"] = s.running;
  out["digital"] = pinTable(s.digital, [](int v) { return v; });
  out["modes"] = pinTable(s.modes, [](PinMode m) { return std::string(pinModeName(m)); });
  // Each optional display field appears in the output only when the interpreter set it, so
  // consumers must treat every one of them as possibly absent.
  if (s.lcdPins) {
    const LcdPins& p = *s.lcdPins;
    out["lcdPins"] = {{"rs", p.rs}, {"e", p.e},   {"d4", p.d4},
                      {"d5", p.d5}, {"d6", p.d6}, {"d7", p.d7}};
  }
  if (s.lcdSoftLines) out["lcdSoftLines"] = lines(*s.lcdSoftLines);
  if (s.oledActive) out["oledActive"] = *s.oledActive;
  if (s.oledLines) out["oledLines"] = lines(*s.oledLines);
  if (s.error) out["error"] = *s.error;
  return out;
}

}  // namespace

// sketch FILE|-: the interpreter's state and pin events for a sketch on a powered board.
int sketchCommand(const Args& args) {
  if (args.size() != 1) throw UsageError{};
  // The second argument asks for a run on a powered board. Pin events are printed in the order the
  // run recorded them.
  SketchRun run = runSketch(readTextInput(args[0]), true);
  Json events = Json::array();
  for (const PinEvent& e : run.pinEvents) events.push_back({{"pin", e.pin}, {"value", e.value}});
  Json out = Json::object();
  out["state"] = stateJson(run.state);
  out["pinEvents"] = std::move(events);
  printJson(out);
  return 0;
}

}  // namespace vw::cli
