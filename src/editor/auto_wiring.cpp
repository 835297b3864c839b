// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/auto_wiring.h"

#include <algorithm>
#include <span>
#include <unordered_set>

#include "model/display_links.h"
#include "model/ids.h"

namespace vw {

namespace {

// Wires have no direction: a wire from b to a also counts as joining a and b.
bool joins(const Wire& wire, std::string_view a, std::string_view b) {
  return (wire.a == a && wire.b == b) || (wire.a == b && wire.b == a);
}

// Returns the first part of the kind in list order, or null when no part has it.
const Part* firstOfKind(const PartList& parts, std::string_view kind) {
  auto it = std::find_if(parts.begin(), parts.end(), [&](const Part& p) { return p.kind == kind; });
  return it == parts.end() ? nullptr : &*it;
}

// The microcontroller's hole for a pin; a board without the analog pins 4 and 5 offers its
// dedicated I2C pins instead.
const std::string& mcuHole(const Part& mcu, std::string_view pin) {
  // Only a4 and a5 are remapped, and only when the part lacks them. For example, a link on a4 goes
  // to the sda hole. Any other pin is looked up unchanged.
  if (!mcu.pins.has(pin)) {
    if (pin == "a4") return mcu.pins.hole("sda");
    if (pin == "a5") return mcu.pins.hole("scl");
  }
  return mcu.pins.hole(pin);
}

// Each link goes through addWire, so links already present, or with an empty or repeated hole, are
// skipped. Running this again therefore adds nothing.
WireList addLinks(WireList wires, const Part& mcu, const Part& display,
                  std::span<const DisplayLink> links) {
  for (const DisplayLink& link : links)
    wires = addWire(wires, mcuHole(mcu, link.mcuPin), display.pins.hole(link.displayPin),
                    link.color);
  return wires;
}

// Empty holes are skipped, so an empty string never enters the set and never matches an empty wire
// end.
void addPowerHoles(std::unordered_set<std::string>& holes, const Part& display) {
  for (const char* pin : displayPowerPins(display.kind))
    if (const std::string& hole = display.pins.hole(pin); !hole.empty()) holes.insert(hole);
}

// The wires without those that join a clip hole to a display's power hole.
WireList withoutClipFeeds(const WireList& wires, const std::unordered_set<std::string>& power,
                          std::string_view positive, std::string_view negative) {
  // An unset clip arrives here as an empty string. The empty check stops it from matching an empty
  // wire end.
  auto atSupply = [&](const std::string& hole) {
    return !hole.empty() && (hole == positive || hole == negative);
  };
  // Drops a wire only when one of its ends is at a clip and one is at a display power hole. For
  // example, a wire from the positive clip hole to a display's supply hole is removed, while a
  // wire from that clip hole to any other hole stays.
  return wires.removedIf([&](const Wire& w) {
    return (atSupply(w.a) || atSupply(w.b)) && (power.contains(w.a) || power.contains(w.b));
  });
}

// Appends the index to the prefix, for example ("otp", 3) gives "otp3".
std::string railHole(std::string_view prefix, int index) {
  return std::string(prefix) + std::to_string(index);
}

// Each rail's hole 1 is joined to hole u, where u = min(railHoles, max(1, railSegment) + 1). For
// example, railSegment 25 with railHoles 50 gives u = 26, and railHoles 1 gives u = 1, so no
// same-rail bridge is laid. Top and bottom rails are always joined at hole 1 by polarity; on a
// double board only the outer rails are joined this way.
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
  // The duplicate check scans the whole list, so each call costs time linear in the number of
  // wires.
  if (a.empty() || b.empty() || a == b) return wires;
  for (const Wire& wire : wires)
    if (joins(wire, a, b)) return wires;
  // The new wire gets a fresh id and lands in a new list; the argument list is left as it was.
  return wires.appended(Wire{makeId("wire"), std::string(a), std::string(b), std::string(color)});
}

WireList wireLcdToMcu(const Part& mcu, const Part& lcd, const WireList& wires) {
  return addLinks(wires, mcu, lcd, displayLinks("lcd"));
}

WireList wireOledToMcu(const Part& mcu, const Part& oled, const WireList& wires) {
  return addLinks(wires, mcu, oled, displayLinks("oled"));
}

WireList applyDisplayWiring(const PartList& parts, const Part& added, const WireList& wires) {
  // Only these three kinds take part in display links; for any other kind the list comes back
  // unchanged.
  if (added.kind != "mcu" && added.kind != "lcd" && added.kind != "oled") return wires;
  auto pick = [&](std::string_view kind) {
    // The added part stands in for its own kind. An added second LCD is therefore wired, not the
    // first LCD in the list.
    return added.kind == kind ? &added : firstOfKind(parts, kind);
  };
  const Part* mcu = pick("mcu");
  const Part* lcd = pick("lcd");
  const Part* oled = pick("oled");
  WireList out = wires;
  // Adding a microcontroller while both an LCD and an OLED exist wires both displays to it.
  if (mcu && lcd) out = wireLcdToMcu(*mcu, *lcd, out);
  if (mcu && oled) out = wireOledToMcu(*mcu, *oled, out);
  return out;
}

WireList wireDisplaySupply(const Part& mcu, const Part& display, const WireList& wires,
                           const std::optional<std::string>& psuPositive,
                           const std::optional<std::string>& psuNegative) {
  std::unordered_set<std::string> power;
  addPowerHoles(power, display);
  // An unset clip becomes "", which withoutClipFeeds treats as matching no hole.
  WireList out = withoutClipFeeds(wires, power, psuPositive.value_or(""), psuNegative.value_or(""));
  return addLinks(std::move(out), mcu, display, displaySupplyLinks(display.kind));
}

AutoWiring applyAutoWiring(const Board& board, const PartList& parts, const WireList& wires,
                           const std::optional<std::string>& psuPositive,
                           const std::optional<std::string>& psuNegative) {
  // A clip that is already set keeps its hole; only unset clips take the board's defaults.
  const SupplyHoles defaults = board.defaultSupplyHoles();
  AutoWiring out{wires, psuPositive.value_or(defaults.positive),
                 psuNegative.value_or(defaults.negative)};

  // Displays take their supply from the microcontroller, never straight from the clips.
  std::unordered_set<std::string> displayPower;
  // The set collects the power holes of every part whose kind has display power pins.
  for (const Part& part : parts) addPowerHoles(displayPower, part);
  out.wires = withoutClipFeeds(out.wires, displayPower, out.psuPositive, out.psuNegative);

  // Bridges are added after the removal pass, so that pass never sees them.
  out.wires = bridgeRails(board, std::move(out.wires));

  // Every microcontroller gets its own vcc and gnd wires to the clips, but only the first one in
  // the list supplies the other parts.
  const Part* firstMcu = firstOfKind(parts, "mcu");
  for (const Part& part : parts) {
    if (part.kind == "mcu") {
      out.wires = addWire(out.wires, part.pins.hole("vcc"), out.psuPositive, "red");
      out.wires = addWire(out.wires, part.pins.hole("gnd"), out.psuNegative, "black");
    } else if (firstMcu) {
      out.wires = addLinks(out.wires, *firstMcu, part, displaySupplyLinks(part.kind));
    }
  }
  return out;
}

}  // namespace vw
