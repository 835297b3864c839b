// SPDX-License-Identifier: GPL-3.0-or-later
#include "schematic/fallback_schematic.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/catalogue.h"
#include "model/number_text.h"
#include "schematic/kit_symbols.h"
#include "schematic/schematic_graph.h"

namespace vw {

namespace {

// Every symbol and net line of this view is drawn in this colour.
constexpr const char* kBlue = "#1d4ed8";

Stroke blue(double width = 2) { return {kBlue, width, {}}; }

// Lowers each byte on its own, so only ASCII letters change.
std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The value to three significant digits, as a calculator's precision display writes it:
// fixed-point for exponents from -6 to 2, else "1.23e+5".
std::string threeSignificant(double value) {
  char buffer[64];
  // Rounding to three significant digits first, the exponent then picks the form. Example: 4.7
  // gives "4.70e+00", so exponent 0 and two decimals, "4.70"; 0.0001 gives exponent -4 and six
  // decimals, "0.000100".
  std::snprintf(buffer, sizeof buffer, "%.2e", value);
  std::string text = buffer;
  auto e = text.find('e');
  const int exponent = std::stoi(text.substr(e + 1));  // after rounding, so 9.996 gives 1
  if (exponent >= -6 && exponent < 3) {
    std::snprintf(buffer, sizeof buffer, "%.*f", 2 - exponent, value);
    return buffer;
  }
  // The exponent loses its leading zeros: 123456 becomes "1.23e+5".
  return text.substr(0, e) + (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
}

bool isPnpSymbol(const Part& part) {
  // A substring match on the lowered model text: any model containing one of these marks gets the
  // PNP arrow, every other model the NPN one.
  std::string model = lowered(part.props.textOr("transistorModel", ""));
  for (const char* mark : {"3906", "557", "pnp", "tip32", "bc558"})
    if (model.find(mark) != std::string::npos) return true;
  return false;
}

// With no simulation result, and for any kind not listed below, the symbol is drawn off.
bool stateOn(const SimulationResult* sim, const Part& part) {
  if (!sim) return false;
  const std::string& id = part.id;
  const std::string& kind = part.kind;
  if (kind == "led") return sim->leds.find(id) && sim->leds.find(id)->on;
  if (kind == "motor") return sim->motors.find(id) && sim->motors.find(id)->on;
  if (kind == "buzzer") return sim->buzzers.find(id) && sim->buzzers.find(id)->on;
  if (kind == "speaker") return sim->speakers.find(id) && sim->speakers.find(id)->on;
  if (kind == "thyristor") return sim->thyristors.find(id) && sim->thyristors.find(id)->conducting;
  if (kind == "triac") return sim->triacs.find(id) && sim->triacs.find(id)->conducting;
  if (kind == "diac") return sim->diacs.find(id) && sim->diacs.find(id)->conducting;
  return false;
}

// The triangle points right to the bar at x = 8, which matches pin a at -28 and pin k at 28 in
// fallbackPinPoints.
std::vector<Primitive> diodeShapes(const char* fill) {
  return {lineShape({-28, 0}, {-8, 0}, blue()), pathShape("M-8 -10 L8 0 L-8 10 Z", blue(), fill),
          lineShape({8, -10}, {8, 10}, blue()), lineShape({8, 0}, {28, 0}, blue())};
}

std::vector<Primitive> fallbackSymbol(const Part& part, const SimulationResult* sim) {
  const std::string& kind = part.kind;
  const bool on = stateOn(sim, part);
  // A kit symbol takes precedence over every kind below.
  if (auto kit = kitSymbol(part, false, sim, blue())) return std::move(*kit);
  if (kind == "capacitor")
    return {lineShape({-28, 0}, {-4, 0}, blue()), lineShape({4, 0}, {28, 0}, blue()),
            lineShape({-4, -12}, {-4, 12}, blue(2.5)), lineShape({4, -12}, {4, 12}, blue(2.5))};
  if (kind == "diode") return diodeShapes("");
  if (kind == "led") {
    auto shapes = diodeShapes(on ? "rgba(248,113,113,0.35)" : "");
    shapes.push_back(pathShape("M12 -14 L18 -20 M14 -12 L22 -16", blue(1.5)));
    return shapes;
  }
  if (kind == "transistor")
    return {circleShape({0, 0}, 16, blue()),
            lineShape({-28, 0}, {-8, 0}, blue()),
            lineShape({-8, -10}, {-8, 10}, blue(2.5)),
            lineShape({-8, -6}, {10, -14}, blue()),
            lineShape({-8, 6}, {10, 14}, blue()),
            lineShape({10, -14}, {10, -28}, blue()),
            lineShape({10, 14}, {10, 28}, blue()),
            pathShape(isPnpSymbol(part) ? "M10 14 L4 10 L8 8" : "M4 10 L10 14 L6 16", blue(1.5))};
  if (kind == "switch" || kind == "button") {
    // With no "closed" flag the switch is drawn open, its blade raised to (12, -12).
    const bool closed = part.props.flagOr("closed", false);
    return {lineShape({-24, 0}, {-8, 0}, blue()), circleShape({-8, 0}, 3, blue(1.5), "#fff"),
            lineShape({-8, 0}, closed ? Point{12, 0} : Point{12, -12}, blue()),
            circleShape({14, 0}, 3, blue(1.5), "#fff"), lineShape({14, 0}, {28, 0}, blue())};
  }
  if (kind == "buzzer" || kind == "speaker")
    return {
        lineShape({-20, -10}, {-20, 10}, blue()),
        pathShape("M-20 -10 Q0 -18 12 0 Q0 18 -20 10", blue(), on ? "rgba(250,204,21,0.25)" : "")};
  if (kind == "motor")
    return {circleShape({0, 0}, 16, blue(), on ? "rgba(251,191,36,0.25)" : ""),
            textShape({0, 4}, "M", kBlue, 12, 700, TextAnchor::Middle),
            lineShape({-28, 0}, {-16, 0}, blue()), lineShape({16, 0}, {28, 0}, blue())};
  if (kind == "thyristor" || kind == "triac" || kind == "diac")
    return {lineShape({0, -28}, {0, -8}, blue()),
            pathShape("M-10 -8 L10 -8 L0 8 Z", blue(), on ? "rgba(34,197,94,0.25)" : ""),
            lineShape({-12, 8}, {12, 8}, blue()), lineShape({0, 8}, {0, 28}, blue()),
            lineShape({0, 0}, {22, 8}, blue())};
  // Any other kind, resistors included, gets the zigzag between -28 and 28.
  return {pathShape("M-28 0 H-16 l4-10 8 20 8-20 8 20 8-20 4 10 H28", blue())};
}

// Pin points relative to the part's centre; pins not listed for the kind are not wired.
std::vector<std::pair<std::string, Point>> fallbackPinPoints(std::string_view kind) {
  if (kind == "resistor" || kind == "inductor" || kind == "capacitor" || kind == "motor")
    return {{"a", {-28, 0}}, {"b", {28, 0}}};
  if (kind == "diode" || kind == "led") return {{"a", {-28, 0}}, {"k", {28, 0}}};
  if (kind == "button" || kind == "switch") return {{"a", {-24, 0}}, {"b", {28, 0}}};
  // Buzzer and speaker pins sit at the two ends of the vertical bar at x = -20.
  if (kind == "buzzer" || kind == "speaker") return {{"a", {-20, -8}}, {"b", {-20, 8}}};
  if (kind == "transistor") return {{"b", {-28, 0}}, {"c", {10, -28}}, {"e", {10, 28}}};
  if (kind == "thyristor") return {{"a", {0, -28}}, {"k", {0, 28}}, {"g", {22, 8}}};
  if (kind == "triac") return {{"mt1", {-20, 20}}, {"mt2", {20, -20}}, {"g", {24, 8}}};
  if (kind == "ldr" || kind == "thermistor") return {{"a", {-32, 0}}, {"b", {32, 0}}};
  if (kind == "siggen") return {{"out", {-32, 0}}, {"com", {32, 0}}};
  // A catalogue kind whose first pin has a kit offset takes each of its pins at the kit's offset.
  if (const PartKind* k = findPartKind(kind); k && kitPinOffset(kind, k->pins.front())) {
    std::vector<std::pair<std::string, Point>> points;
    for (const std::string& pin : k->pins) points.emplace_back(pin, *kitPinOffset(kind, pin));
    return points;
  }
  // Every remaining kind gets two pins, a and b, 40 apart.
  return {{"a", {-20, 0}}, {"b", {20, 0}}};
}

// Union-find over strip keys; the second key's root names a joined set.
class StripSets {
 public:
  StripKey find(const StripKey& key) {
    auto it = parent_.find(key);
    // An unseen key becomes a set of its own, and the copy stored in the map is returned.
    if (it == parent_.end()) return parent_.emplace(key, key).first->first;
    if (it->second == key) return key;
    StripKey root = find(it->second);
    // Path compression: later finds on this key reach the root in one step.
    parent_[key] = root;
    return root;
  }
  void unite(const StripKey& first, const StripKey& second) {
    StripKey a = find(first);
    StripKey b = find(second);
    if (a != b) parent_[a] = b;
  }

 private:
  std::unordered_map<StripKey, StripKey, NetKeyHash> parent_;
};

}  // namespace

std::string fallbackLabel(const Part& part) {
  // An explicit label wins over any derived one.
  std::string label = part.props.textOr("label", "");
  if (label.empty()) {
    auto r = part.props.number("resistance");
    auto c = part.props.number("capacitance");
    if (part.kind == "resistor" && r && *r != 0) {
      // Resistance of 1000 or more is shown in thousands with a "k": 4700 becomes numberText(4.7)
      // followed by "k".
      label = *r >= 1000 ? numberText(*r / 1000) + "k" : numberText(*r);
    } else if (part.kind == "capacitor" && c && *c != 0) {
      // Capacitance times 1e6 with a "u": 1e-7 becomes "0.100u".
      label = threeSignificant(*c * 1e6) + "u";
    } else {
      // A zero or missing value falls back to the kind in capitals, such as "RESISTOR".
      label = part.kind;
      for (char& ch : label) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
  }
  // At most 16 characters, never cutting a character of a multi-byte sequence in two.
  std::size_t count = 0;
  for (std::size_t i = 0; i < label.size(); ++i) {
    // UTF-8 continuation bytes (10xxxxxx) are not counted, so the cut falls on the first byte of
    // the 17th character and all of the first 16 are kept.
    if ((static_cast<unsigned char>(label[i]) & 0xC0) == 0x80) continue;
    if (++count > 16) return label.substr(0, i);
  }
  return label;
}

Drawing drawFallbackSchematic(const Board& board, const CircuitRecord& circuit,
                              const FallbackState& state) {
  const auto& parts = circuit.parts;
  // Parts stand in one row, 110 apart, with 80 on each side and at least 720 in all. Example: 8
  // parts give 80 + 880 + 80 = 1040.
  const double width = std::max(720.0, 80 + 110.0 * static_cast<double>(parts.size()) + 80);
  Drawing drawing;
  drawing.width = width;
  drawing.height = 420;
  drawing.patterns.push_back({"sch-grid", 20, {1, 1}, 1, "#cbd5e1"});
  auto& items = drawing.items;
  items.push_back({RectShape{0, 0, width, 420, 0, {}, "#f8fafc", {}}});
  // A second full-size rectangle lays the dot grid over the plain background.
  items.push_back({RectShape{0, 0, width, 420, 0, {}, {}, "sch-grid"}});

  StripSets sets;
  // Holes map to strip keys, so holes on one strip share a net before any wire joins them.
  auto keyOf = [&](std::string_view hole) { return board.stripKey(hole); };
  for (const auto& wire : circuit.wires)
    if (!wire.a.empty() && !wire.b.empty()) sets.unite(keyOf(wire.a), keyOf(wire.b));
  for (const auto& part : parts)
    for (const auto& [pin, hole] : part.pins.entries())
      if (!hole.empty()) sets.find(keyOf(hole));

  auto centreOf = [](std::size_t i) { return Point{80 + 110.0 * static_cast<double>(i), 200}; };

  // Nets are kept in the order of their first point, so their lines come out in the same order
  // each time.
  std::vector<std::pair<StripKey, std::vector<Point>>> nets;
  auto addPoint = [&](std::string_view hole, Point p) {
    StripKey net = sets.find(keyOf(hole));
    auto it = std::find_if(nets.begin(), nets.end(), [&](const auto& n) { return n.first == net; });
    if (it == nets.end()) it = nets.insert(nets.end(), {net, {}});
    it->second.push_back(p);
  };
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Point centre = centreOf(i);
    for (const auto& [pin, offset] : fallbackPinPoints(parts[i].kind)) {
      // An empty hole means the pin is not placed, so it adds no point.
      const std::string& hole = parts[i].pins.hole(pin);
      if (!hole.empty()) addPoint(hole, {centre.x + offset.x, centre.y + offset.y});
    }
  }
  const bool hasPositive = circuit.psuPositive && !circuit.psuPositive->empty();
  const bool hasNegative = circuit.psuNegative && !circuit.psuNegative->empty();
  // The supply terminals join their nets at fixed points on the left: positive near the top,
  // negative near the bottom.
  if (hasPositive) addPoint(*circuit.psuPositive, {40, 64});
  if (hasNegative) addPoint(*circuit.psuNegative, {40, 348});

  for (const auto& [net, points] : nets) {
    // A net with a single point, such as a pin alone on its strip, draws nothing.
    if (points.size() < 2) continue;
    Point c;
    for (const auto& p : points) c.x += p.x, c.y += p.y;
    c.x /= static_cast<double>(points.size());
    c.y /= static_cast<double>(points.size());
    // Each point runs vertically to the centroid's height, then straight to the centroid. Example:
    // (40, 64) and (52, 200) meet at (46, 132), so the first goes to (40, 132) and then to (46,
    // 132).
    for (const auto& p : points) items.push_back({PolylineShape{{p, {p.x, c.y}, c}, blue(1.75)}});
    // A junction dot with no stroke, since an empty colour paints nothing.
    items.push_back(circleShape(c, 2.2, {}, kBlue));
  }

  items.push_back(textShape({16, 22}, "Schematic view · click a symbol to select on the breadboard",
                            "#64748b", 11));

  if (hasPositive) {
    char volts[64];
    // One decimal, so 5 gives "5.0V"; this text is shown only while the power is on, "VCC"
    // otherwise.
    std::snprintf(volts, sizeof volts, "%.1fV", circuit.psuVoltage);
    items.push_back(
        {Group{{40, 48},
               0,
               1,
               {},
               {lineShape({0, 16}, {0, 0}, blue()), lineShape({-10, 0}, {10, 0}, blue()),
                textShape({0, -8}, state.powerOn ? volts : "VCC", "#b91c1c", 11, 700,
                          TextAnchor::Middle)}}});
  }
  if (hasNegative)
    items.push_back(
        {Group{{40, 360},
               0,
               1,
               {},
               {lineShape({0, -12}, {0, 0}, blue()), lineShape({-12, 0}, {12, 0}, blue()),
                lineShape({-8, 5}, {8, 5}, blue()), lineShape({-4, 10}, {4, 10}, blue()),
                textShape({0, 24}, "GND", "#475569", 10, 700, TextAnchor::Middle)}}});

  // Symbols come after the net lines, so they are painted over them.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    // The part id makes the whole symbol clickable.
    Group group{centreOf(i), 0, 1, part.id, {}};
    if (state.selectedId == part.id)
      group.children.push_back(
          {RectShape{-36, -40, 72, 80, 6, {"#3b82f6", 1.5, {4, 3}}, "rgba(59,130,246,0.08)", {}}});
    for (auto& shape : fallbackSymbol(part, state.sim)) group.children.push_back(std::move(shape));
    // The label sits 44 below the centre, in the interface font.
    TextShape label{{0, 44}, fallbackLabel(part), "#1e3a8a", 11, 400, TextAnchor::Middle, true};
    group.children.push_back({std::move(label)});
    items.push_back({std::move(group)});
  }

  // With no parts there are no symbols or nets, only this hint in the middle.
  if (parts.empty())
    items.push_back(textShape({width / 2, 210}, "Empty schematic — place parts in 3D Lab first",
                              "#94a3b8", 14, 400, TextAnchor::Middle));
  return drawing;
}

}  // namespace vw
