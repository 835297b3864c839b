// SPDX-License-Identifier: GPL-3.0-or-later
#include "schematic/schematic_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <unordered_map>

#include "model/catalogue.h"
#include "schematic/kit_symbols.h"
#include "model/number_text.h"

namespace vw {

// Any value not named in the switch, including Other, falls through to "other".
std::string_view roleName(SymbolRole role) {
  switch (role) {
    case SymbolRole::Series:
      return "series";
    case SymbolRole::Branch:
      return "branch";
    case SymbolRole::Gate:
      return "gate";
    case SymbolRole::Other:
      break;
  }
  return "other";
}

// Linear search over this symbol's own pins. The returned pointer points into that vector, so it
// is only good while the symbol is alive and its pins are unchanged. Returns nullptr when the pin
// was never listed.
const Point* PlacedSymbol::pinPoint(std::string_view pin) const {
  for (const auto& [name, point] : pins)
    if (name == pin) return &point;
  return nullptr;
}

// index_ maps each net to its slot in entries_. A returned pointer becomes invalid once a later
// set() appends and the vector reallocates.
const Point* NodeAnchors::find(const NetKey& net) const {
  auto it = index_.find(net);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

// emplace only inserts when the net is new. So the first set() of a net fixes its position in
// entries(), and later calls overwrite the point in place without reordering.
void NodeAnchors::set(const NetKey& net, Point point) {
  auto [it, added] = index_.emplace(net, entries_.size());
  if (added)
    entries_.emplace_back(net, point);
  else
    entries_[it->second].second = point;
}

namespace {

// The kit table is asked first, so a kit can claim any kind before the built-in table. Unknown
// kinds fall back to their first two letters in upper case, e.g. "buzzer" gives "BU". An empty
// kind gives an empty prefix.
std::string designatorPrefix(std::string_view kind) {
  if (auto kit = kitDesignatorPrefix(kind)) return *kit;
  if (kind == "thyristor" || kind == "triac") return "SCR";
  if (kind == "button" || kind == "switch") return "SW";
  if (kind == "resistor") return "R";
  if (kind == "capacitor") return "C";
  if (kind == "motor") return "M";
  if (kind == "led" || kind == "diode") return "D";
  if (kind == "transistor") return "Q";
  if (isDualInline(kind)) return "U";
  std::string prefix(kind.substr(0, 2));
  for (char& c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return prefix;
}

}  // namespace

// Counters are keyed by prefix, not kind, so thyristors and triacs share one sequence: a thyristor
// then a triac become SCR1 and SCR2. A missing counter starts at 0, and the pre-increment makes
// the first number 1.
std::string referenceDesignator(const Part& part, std::map<std::string, int>& counters) {
  std::string prefix = designatorPrefix(part.kind);
  int n = ++counters[prefix];
  return prefix + std::to_string(n);
}

// Resistance wins over capacitance. For example, 4700 is divided to 4.7 before the kΩ suffix.
// Capacitance of at least 1e-6 prints with one decimal in µF (1e-5 gives "10.0µF"). Down to 1e-9
// it is rounded to whole nF (1e-7 gives "100nF"). Anything smaller falls through to the plain
// number.
std::string valueLabel(const Part& part) {
  if (auto r = part.props.number("resistance")) {
    if (*r >= 1000) return numberText(*r / 1000) + "kΩ";
    return numberText(*r) + "Ω";
  }
  if (auto c = part.props.number("capacitance")) {
    if (*c >= 1e-6) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.1fµF", *c * 1e6);
      return buffer;
    }
    if (*c >= 1e-9) return numberText(std::round(*c * 1e9)) + "nF";
    return numberText(*c);
  }
  return part.props.textOr("label", "");
}

// Both-net matches are tried before single-net ones. For example, an edge from X to Y asked for
// (Y, Z) matches toNet == netA and returns [toPin, fromPin]. When neither net matches, the edge's
// own order is kept.
PinOrder edgePinsToward(const SeriesEdge& edge, const NetKey& netA, const NetKey& netB) {
  PinOrder forward{edge.fromPin, edge.toPin};
  PinOrder backward{edge.toPin, edge.fromPin};
  if (edge.fromNet == netA && edge.toNet == netB) return forward;
  if (edge.toNet == netA && edge.fromNet == netB) return backward;
  if (edge.fromNet == netA) return forward;
  if (edge.toNet == netA) return backward;
  if (edge.fromNet == netB) return backward;
  return forward;
}

// The tables are function-local statics, so the returned reference stays valid for the whole
// program. Offsets are for the upright box. Any kind other than the three chips gets the shared
// empty list.
const std::vector<ChipPin>& chipSymbolPins(std::string_view kind) {
  static const std::vector<ChipPin> none;
  // Narrow enough to stand beside another branch (72 px apart).
  static const std::vector<ChipPin> timer555 = {
      {"vcc", "VCC", {0, -32}},   {"gnd", "GND", {0, 32}},   {"trig", "TRG", {-26, 14}},
      {"thr", "THR", {-26, 4}},   {"dis", "DIS", {-26, -6}}, {"out", "OUT", {26, -6}},
      {"reset", "RST", {26, 4}},  {"ctrl", "CV", {26, 14}}};
  static const std::vector<ChipPin> opamp = {
      {"vcc", "VCC", {0, -32}},  {"gnd", "GND", {0, 32}},  {"in1+", "A+", {-26, -6}},
      {"in1-", "A-", {-26, 2}},  {"out1", "OA", {26, -2}}, {"in2+", "B+", {-26, 10}},
      {"in2-", "B-", {-26, 18}}, {"out2", "OB", {26, 14}}};
  // Inputs at the left, the outputs down the right.
  static const std::vector<ChipPin> shiftRegister = {
      {"vcc", "VCC", {0, -32}},  {"gnd", "GND", {0, 32}},   {"ds", "DS", {-26, -16}},
      {"shcp", "SHC", {-26, -8}}, {"stcp", "STC", {-26, 0}}, {"mr", "MR", {-26, 8}},
      {"oe", "OE", {-26, 16}},   {"q0", "Q0", {26, -24}},   {"q1", "Q1", {26, -18}},
      {"q2", "Q2", {26, -12}},   {"q3", "Q3", {26, -6}},    {"q4", "Q4", {26, 0}},
      {"q5", "Q5", {26, 6}},     {"q6", "Q6", {26, 12}},    {"q7", "Q7", {26, 18}},
      {"q7s", "Q7S", {26, 24}}};
  if (kind == "timer555") return timer555;
  if (kind == "shift-register") return shiftRegister;
  return kind == "opamp" ? opamp : none;
}

// Precedence runs chip table, then kit offset, then the given pin order, then kind-specific pins,
// then series pins, then the "a" fallback. Lying chips are turned by (x + at.y, y - at.x): vcc at
// {0,-32} lands at {x-32, y}, on the left.
Point pinAnchor(const Part& part, std::string_view pin, Point centre, SymbolRole role,
                const std::optional<PinOrder>& pinOrder) {
  const double x = centre.x;
  const double y = centre.y;
  // A chip's box turns with its role: lying, the supply pin is at the left.
  for (const ChipPin& chip : chipSymbolPins(part.kind))
    if (chip.pin == pin)
      return isUpright(role) ? Point{x + chip.at.x, y + chip.at.y}
                             : Point{x + chip.at.y, y - chip.at.x};
  // Kit offsets are applied as given, whatever the role.
  if (auto offset = kitPinOffset(part.kind, pin)) return {x + offset->x, y + offset->y};
  const auto series = seriesPins(part);
  if (isUpright(role)) {
    // An explicit pin order overrides the kind's own layout, so a series thyristor ordered
    // ["k","a"] has its cathode on top.
    if (pinOrder && pin == (*pinOrder)[0]) return {x, y - 32};
    if (pinOrder && pin == (*pinOrder)[1]) return {x, y + 32};
    if (part.kind == "thyristor") {
      if (pin == "a") return {x, y - 32};
      if (pin == "k") return {x, y + 32};
      if (pin == "g") return {x + 36, y + 16};
    }
    if (part.kind == "triac") {
      if (pin == "mt1" || pin == "a") return {x, y - 32};
      if (pin == "mt2" || pin == "k") return {x, y + 32};
      if (pin == "g") return {x + 36, y + 16};
    }
    // Transistor leads sit 28 units out rather than 32, with the base to the left.
    if (part.kind == "transistor") {
      if (pin == "c") return {x, y - 28};
      if (pin == "e") return {x, y + 28};
      if (pin == "b") return {x - 28, y};
    }
    if (series && pin == series->first) return {x, y - 32};
    if (series && pin == series->second) return {x, y + 32};
    // Every pin other than "a" that reached this point shares the bottom point.
    return pin == "a" ? Point{x, y - 32} : Point{x, y + 32};
  }
  // Lying parts put ordered pins 28 units out, while series pins and the fallback use 32.
  if (pinOrder && pin == (*pinOrder)[0]) return {x - 28, y};
  if (pinOrder && pin == (*pinOrder)[1]) return {x + 28, y};
  if (series && pin == series->first) return {x - 32, y};
  if (series && pin == series->second) return {x + 32, y};
  return pin == "a" ? Point{x - 32, y} : Point{x + 32, y};
}

namespace {

using Adjacency = std::unordered_map<NetKey, std::vector<NetKey>, NetKeyHash>;

// Each edge is recorded in both directions. Parallel edges repeat a neighbour, which the search
// below skips once the neighbour is reached.
Adjacency netAdjacency(const std::vector<SeriesEdge>& edges) {
  Adjacency adjacency;
  for (const auto& edge : edges) {
    adjacency[edge.fromNet].push_back(edge.toNet);
    adjacency[edge.toNet].push_back(edge.fromNet);
  }
  return adjacency;
}

// Order matters. The positive net takes the top, each main-path exit steps down by kNetStep, and
// the negative net only gets a point if the path has not already placed it. Everything else is
// derived from those anchors.
void anchorNets(const SchematicGraph& graph, const std::optional<NetKey>& positive,
                const std::optional<NetKey>& negative, SchematicLayout& layout) {
  NodeAnchors& anchors = layout.nodeAnchors;
  if (positive) anchors.set(*positive, {kMainColumnX, kTopRowY});
  for (std::size_t i = 0; i < layout.mainPath.size(); ++i)
    anchors.set(layout.mainPath[i].exitNet,
                {kMainColumnX, kTopRowY + static_cast<double>(i + 1) * kNetStep});
  if (negative && !anchors.contains(*negative))
    anchors.set(*negative,
                {kMainColumnX, kTopRowY + static_cast<double>(layout.mainPath.size()) * kNetStep});
  // Nothing anchored yet: seed one net so the breadth-first search has a start, using the first
  // edge's net, or else the first node.
  if (layout.mainPath.empty() && anchors.entries().empty()) {
    if (!graph.edges.empty())
      anchors.set(graph.edges.front().fromNet, {kMainColumnX, kTopRowY});
    else if (!graph.nodes.empty())
      anchors.set(graph.nodes.front().id, {kMainColumnX, kTopRowY});
  }

  // Every net reachable over series edges hangs below the anchored net it is nearest to.
  struct Reach {
    int depth;
    NetKey root;
  };
  // A multi-source breadth-first search. Every anchored net is its own root at depth 0, and a net
  // belongs to the first root that reaches it. Because the queue is seeded in entries() order,
  // ties go to the earlier anchor.
  std::unordered_map<NetKey, Reach, NetKeyHash> reach;
  std::deque<NetKey> queue;
  for (const auto& [net, point] : anchors.entries()) {
    reach.emplace(net, Reach{0, net});
    queue.push_back(net);
  }
  const Adjacency adjacency = netAdjacency(graph.edges);
  while (!queue.empty()) {
    NetKey net = queue.front();
    queue.pop_front();
    auto links = adjacency.find(net);
    if (links == adjacency.end()) continue;
    const Reach from = reach.at(net);
    for (const auto& neighbour : links->second) {
      if (reach.contains(neighbour)) continue;
      reach.emplace(neighbour, Reach{from.depth + 1, from.root});
      queue.push_back(neighbour);
    }
  }

  // Groups keep the order in which their first node appears in graph.nodes. An unreached node
  // roots at itself, has no anchor, is skipped below, and lands in the fallback grid.
  std::vector<std::pair<NetKey, std::vector<NetKey>>> groups;
  for (const auto& node : graph.nodes) {
    if (anchors.contains(node.id)) continue;
    auto it = reach.find(node.id);
    const NetKey& root = it == reach.end() ? node.id : it->second.root;
    auto group =
        std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == root; });
    if (group == groups.end()) group = groups.insert(groups.end(), {root, {}});
    group->second.push_back(node.id);
  }

  int handled = 0;
  for (auto& [root, nets] : groups) {
    const Point* rootPoint = anchors.find(root);
    if (!rootPoint) continue;
    const Point origin = *rootPoint;
    // Sorted by hop depth, then by netKeyLess on the stripped key text. The order is stable, so
    // equal keys keep node order.
    std::stable_sort(nets.begin(), nets.end(), [&](const NetKey& a, const NetKey& b) {
      int da = reach.at(a).depth;
      int db = reach.at(b).depth;
      if (da != db) return da < db;
      return netKeyLess(stripKeyText(a), stripKeyText(b));
    });
    // Nets at one depth alternate right then left of the root, widening by 150: s = 0,1,2,3 gives
    // +150, -150, +300, -300. For example, two depth-1 nets under (300,169) go to (450,233) and
    // (150,233).
    std::map<int, int> seenAtDepth;
    for (const auto& net : nets) {
      int depth = reach.at(net).depth;
      int s = seenAtDepth[depth]++;
      double sign = s % 2 == 0 ? 1 : -1;
      anchors.set(net, {origin.x + sign * (s / 2 + 1) * 150, origin.y + depth * kNetStep});
    }
    ++handled;
  }

  for (const auto& node : graph.nodes) {
    if (anchors.contains(node.id)) continue;
    // A grid of four columns continuing from the groups already handled: x is 30, 210, 390 or 570,
    // and y = 365 + 140 per row. For example, handled = 5 gives (210,505).
    anchors.set(node.id, {300 + ((handled % 4) - 1.5) * 180, 105 + 260 + (handled / 4) * 140.0});
    ++handled;
  }
}

// The unordered pair of two nets as one text.
std::string pairKey(const NetKey& a, const NetKey& b) {
  // The tag and number are joined with a unit separator, and the two texts are sorted before
  // joining. So (a,b) and (b,a) yield the same key.
  auto text = [](const NetKey& k) { return k.tag + '\x1f' + std::to_string(k.number); };
  std::string ta = text(a);
  std::string tb = text(b);
  return ta < tb ? ta + '\x1e' + tb : tb + '\x1e' + ta;
}

}  // namespace

// Parts are placed main path first, then the remaining edges, then the leftover parts. placedPart
// stops a second placement, and designators are numbered in this order. Anchors are final after
// anchorNets, so the find() pointers below stay valid.
SchematicLayout layoutSchematic(const SchematicGraph& graph, const std::optional<NetKey>& positive,
                                const std::optional<NetKey>& negative) {
  SchematicLayout layout;
  layout.mainPath = findMainPath(positive, negative, graph.edges);
  anchorNets(graph, positive, negative, layout);
  const NodeAnchors& anchors = layout.nodeAnchors;

  std::map<std::string, int> counters;
  std::vector<bool> placedPart(graph.components.size(), false);
  // Records an anchor for every pin in the part's pin entries, in their order.
  auto place = [&](std::size_t part, Point centre, SymbolRole role,
                   std::optional<PinOrder> pinOrder) {
    const Part& p = graph.components[part];
    PlacedSymbol symbol{part, referenceDesignator(p, counters), centre, {}, role, pinOrder};
    for (const auto& [pin, hole] : p.pins.entries())
      symbol.pins.emplace_back(pin, pinAnchor(p, pin, centre, role, pinOrder));
    layout.placed.push_back(std::move(symbol));
    placedPart[part] = true;
  };

  for (const auto& step : layout.mainPath) {
    const SeriesEdge& edge = graph.edges[step.edge];
    // Both lookups are dereferenced unchecked, so every step's entry and exit net must already
    // hold an anchor.
    const Point entry = *anchors.find(step.entryNet);
    const Point exit = *anchors.find(step.exitNet);
    // The part stands in the entry column, halfway down: entry (300,105) and exit (300,169) give
    // (300,137).
    place(edge.part, {entry.x, (entry.y + exit.y) / 2}, SymbolRole::Series,
          edgePinsToward(edge, step.entryNet, step.exitNet));
  }

  // pairCount counts every edge between the two nets, main-path ones included. pairRunning only
  // advances for edges placed here.
  std::unordered_map<std::string, int> pairCount;
  for (const auto& edge : graph.edges) ++pairCount[pairKey(edge.fromNet, edge.toNet)];
  std::unordered_map<std::string, int> pairRunning;
  for (const auto& edge : graph.edges) {
    if (placedPart[edge.part]) continue;
    // Unchecked: anchorNets gives every graph node an anchor, so both nets must be graph nodes.
    const Point a = *anchors.find(edge.fromNet);
    const Point b = *anchors.find(edge.toNet);
    const double dx = std::abs(a.x - b.x);
    const double dy = std::abs(a.y - b.y);
    const NetKey* first = &edge.fromNet;
    // A non-polar part's first pin faces the left or upper net along the dominant axis. For
    // example, a = (450,233) and b = (150,233) give dx ≥ dy and a.x > b.x, so toNet goes first.
    // Polar parts keep from→to.
    if (!kindPinDescriptor(edge.kind).polar) {
      bool fromFirst = dx >= dy ? a.x <= b.x : a.y <= b.y;
      if (!fromFirst) first = &edge.toNet;
    }
    const NetKey& second = *first == edge.fromNet ? edge.toNet : edge.fromNet;
    PinOrder order = edgePinsToward(edge, *first, second);

    const std::string key = pairKey(edge.fromNet, edge.toNet);
    const int m = pairRunning[key]++;
    const int n = pairCount[key];
    // Parallel parts spread 72 apart, centred on the pair: three edges give -72, 0 and +72.
    const double offset = (m - (n - 1) / 2.0) * 72;
    // Vertically aligned nets give an upright Branch, spread sideways. Horizontally aligned nets
    // give a lying Gate, spread vertically. Diagonal pairs sit at the midpoint with no spread, and
    // take the role of the dominant axis.
    if (dx < 1)
      place(edge.part, {a.x + offset, (a.y + b.y) / 2}, SymbolRole::Branch, order);
    else if (dy < 1)
      place(edge.part, {(a.x + b.x) / 2, a.y + offset}, SymbolRole::Gate, order);
    else
      place(edge.part, {(a.x + b.x) / 2, (a.y + b.y) / 2},
            dx >= dy ? SymbolRole::Gate : SymbolRole::Branch, order);
  }

  // A leftover part sits at the mean of its anchored nets, e.g. (300,105) and (450,233) give
  // (375,169). With no anchored net it goes to a three-column grid at x 480, 650 or 820, y = 385 +
  // 110 per row. t counts every leftover.
  int t = 0;
  for (std::size_t i = 0; i < graph.components.size(); ++i) {
    if (placedPart[i]) continue;
    const Part& part = graph.components[i];
    double sx = 0;
    double sy = 0;
    int count = 0;
    for (const auto& pin : connectedPins(part)) {
      auto net = graph.netOfPin(part.id, pin);
      const Point* anchor = net ? anchors.find(*net) : nullptr;
      if (!anchor) continue;
      sx += anchor->x;
      sy += anchor->y;
      ++count;
    }
    Point centre = count > 0 ? Point{sx / count, sy / count}
                             : Point{300 + 180 + (t % 3) * 170.0, 105 + 280 + (t / 3) * 110.0};
    place(i, centre, SymbolRole::Other, std::nullopt);
    ++t;
  }
  return layout;
}

}  // namespace vw
