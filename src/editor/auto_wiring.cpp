// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/auto_wiring.h"

#include <algorithm>
#include <span>
#include <unordered_set>

#include "model/ids.h"

namespace vw {

namespace {

struct Link {
  const char* from;  // microcontroller pin
  const char* to;    // display pin
  const char* color;
};

// Signal lines first; the trailing rows are the display's supply, which the automatic wiring
// lays on its own as well.
constexpr Link kLcdLinks[] = {
    {"d12", "rs", "blue"},  {"d11", "e", "blue"},   {"d5", "d4", "green"}, {"d4", "d5", "green"},
    {"d3", "d6", "green"},  {"d2", "d7", "green"},  {"vcc", "vdd", "red"}, {"gnd", "vss", "black"},
    {"gnd", "rw", "black"}, {"vcc", "a", "orange"}, {"gnd", "k", "black"},
};
constexpr std::span<const Link> kLcdSupplyLinks = std::span(kLcdLinks).last(5);

constexpr Link kOledLinks[] = {
    {"3v3", "vcc", "red"},
    {"gnd", "gnd", "black"},
    {"a4", "sda", "blue"},
    {"a5", "scl", "yellow"},
};
constexpr std::span<const Link> kOledSupplyLinks = std::span(kOledLinks).first(2);

bool joins(const Wire& wire, std::string_view a, std::string_view b) {
  return (wire.a == a && wire.b == b) || (wire.a == b && wire.b == a);
}

const Part* firstOfKind(const PartList& parts, std::string_view kind) {
  auto it = std::find_if(parts.begin(), parts.end(), [&](const Part& p) { return p.kind == kind; });
  return it == parts.end() ? nullptr : &*it;
}

// The microcontroller's hole for a pin; a board without the analog pins 4 and 5 offers its
// dedicated I2C pins instead.
const std::string& mcuHole(const Part& mcu, std::string_view pin) {
  if (!mcu.pins.has(pin)) {
    if (pin == "a4") return mcu.pins.hole("sda");
    if (pin == "a5") return mcu.pins.hole("scl");
  }
  return mcu.pins.hole(pin);
}

WireList addLinks(WireList wires, const Part& mcu, const Part& display,
                  std::span<const Link> links) {
  for (const Link& link : links)
    wires = addWire(wires, mcuHole(mcu, link.from), display.pins.hole(link.to), link.color);
  return wires;
}

std::span<const char* const> displayPowerPins(std::string_view kind) {
  static constexpr const char* kLcd[] = {"vdd", "a", "vss", "k"};
  static constexpr const char* kOled[] = {"vcc", "gnd"};
  if (kind == "lcd") return kLcd;
  if (kind == "oled") return kOled;
  return {};
}

std::string railHole(std::string_view prefix, int index) {
  return std::string(prefix) + std::to_string(index);
}

WireList bridgeRails(const Board& board, WireList wires) {
  const BoardGeometry& g = board.geometry();
  if (!g.hasRails) return wires;
  auto bridge = [&](std::string_view a, std::string_view b, int to, const char* color) {
    wires = addWire(wires, railHole(a, 1), railHole(b, to), color);
  };
  const int u = std::min(g.railHoles, std::max(1, g.railSegment) + 1);
  const bool spans = u > 1 && u <= g.railHoles;
  if (board.isDouble()) {
    if (spans) {
      for (const char* p : {"otp", "itp", "ibp", "obp"}) bridge(p, p, u, "red");
      for (const char* n : {"otn", "itn", "ibn", "obn"}) bridge(n, n, u, "black");
    }
    bridge("otp", "obp", 1, "red");
    bridge("otn", "obn", 1, "black");
  } else {
    if (spans) {
      for (const char* p : {"tp", "bp"}) bridge(p, p, u, "red");
      for (const char* n : {"tn", "bn"}) bridge(n, n, u, "black");
    }
    bridge("tn", "bn", 1, "black");
    bridge("tp", "bp", 1, "red");
  }
  return wires;
}

}  // namespace

WireList addWire(const WireList& wires, std::string_view a, std::string_view b,
                 std::string_view color) {
  if (a.empty() || b.empty() || a == b) return wires;
  for (const Wire& wire : wires)
    if (joins(wire, a, b)) return wires;
  return wires.appended(Wire{makeId("wire"), std::string(a), std::string(b), std::string(color)});
}

WireList wireLcdToMcu(const Part& mcu, const Part& lcd, const WireList& wires) {
  return addLinks(wires, mcu, lcd, kLcdLinks);
}

WireList wireOledToMcu(const Part& mcu, const Part& oled, const WireList& wires) {
  return addLinks(wires, mcu, oled, kOledLinks);
}

WireList applyDisplayWiring(const PartList& parts, const Part& added, const WireList& wires) {
  if (added.kind != "mcu" && added.kind != "lcd" && added.kind != "oled") return wires;
  auto pick = [&](std::string_view kind) {
    return added.kind == kind ? &added : firstOfKind(parts, kind);
  };
  const Part* mcu = pick("mcu");
  const Part* lcd = pick("lcd");
  const Part* oled = pick("oled");
  WireList out = wires;
  if (mcu && lcd) out = wireLcdToMcu(*mcu, *lcd, out);
  if (mcu && oled) out = wireOledToMcu(*mcu, *oled, out);
  return out;
}

AutoWiring applyAutoWiring(const Board& board, const PartList& parts, const WireList& wires,
                           const std::optional<std::string>& psuPositive,
                           const std::optional<std::string>& psuNegative) {
  const SupplyHoles defaults = board.defaultSupplyHoles();
  AutoWiring out{wires, psuPositive.value_or(defaults.positive),
                 psuNegative.value_or(defaults.negative)};

  // Displays take their supply from the microcontroller, never straight from the clips.
  std::unordered_set<std::string> displayPower;
  for (const Part& part : parts)
    for (const char* pin : displayPowerPins(part.kind))
      if (const std::string& hole = part.pins.hole(pin); !hole.empty()) displayPower.insert(hole);
  auto atSupply = [&](const std::string& hole) {
    return !hole.empty() && (hole == out.psuPositive || hole == out.psuNegative);
  };
  out.wires = out.wires.removedIf([&](const Wire& w) {
    return (atSupply(w.a) || atSupply(w.b)) &&
           (displayPower.contains(w.a) || displayPower.contains(w.b));
  });

  out.wires = bridgeRails(board, std::move(out.wires));

  const Part* firstMcu = firstOfKind(parts, "mcu");
  for (const Part& part : parts) {
    if (part.kind == "mcu") {
      out.wires = addWire(out.wires, part.pins.hole("vcc"), out.psuPositive, "red");
      out.wires = addWire(out.wires, part.pins.hole("gnd"), out.psuNegative, "black");
    } else if (part.kind == "lcd" && firstMcu) {
      out.wires = addLinks(out.wires, *firstMcu, part, kLcdSupplyLinks);
    } else if (part.kind == "oled" && firstMcu) {
      out.wires = addLinks(out.wires, *firstMcu, part, kOledSupplyLinks);
    }
  }
  return out;
}

}  // namespace vw
