// SPDX-License-Identifier: GPL-3.0-or-later
#include "schematic/topology_schematic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <set>
#include <utility>

#include "schematic/kit_symbols.h"

namespace vw {

namespace {

constexpr const char* kInk = "#1e3a8a";
constexpr const char* kValueColor = "#475569";
constexpr const char* kCaptionColor = "#64748b";
constexpr const char* kFaintColor = "#64748b";  // 4.5:1 on the page colour
constexpr const char* kPageColor = "#f8fafc";
constexpr const char* kGridColor = "#cbd5e1";
constexpr const char* kNetGlow = "rgba(34,211,238,0.45)";
constexpr const char* kNetMark = "#0891b2";

// The default line for symbols and wires: ink colour, 1.8 wide, no dash.
Stroke ink(double width = 1.8) { return {kInk, width, {}}; }

}  // namespace

// A breadth-first search from both supply nets over series edges, scanning every edge on each pop.
// netSet drops repeats, and poweredNets keeps discovery order. A part counts as powered if any
// connected pin lies on a powered net. With neither supply given, nothing is powered.
PoweredSets poweredSets(const std::optional<NetKey>& positive,
                        const std::optional<NetKey>& negative, const std::vector<SeriesEdge>& edges,
                        const SchematicGraph& graph, const std::vector<Part>& parts) {
  PoweredSets sets;
  std::deque<NetKey> queue;
  auto power = [&](const NetKey& net) {
    if (!sets.netSet.insert(net).second) return;
    sets.poweredNets.push_back(net);
    queue.push_back(net);
  };
  if (positive) power(*positive);
  if (negative) power(*negative);
  while (!queue.empty()) {
    NetKey net = queue.front();
    queue.pop_front();
    for (const auto& edge : edges) {
      if (edge.fromNet == net) power(edge.toNet);
      if (edge.toNet == net) power(edge.fromNet);
    }
  }
  for (const auto& part : parts) {
    for (const auto& pin : connectedPins(part)) {
      auto net = graph.netOfPin(part.id, pin);
      if (net && sets.netPowered(*net)) {
        sets.poweredPartIds.insert(part.id);
        break;
      }
    }
  }
  return sets;
}

// Points aligned within one unit get a straight line. Otherwise the route is a three-leg dogleg
// bending at the midpoint: (0,0) to (100,40), horizontal first, passes (50,0) and (50,40).
std::vector<Point> orthogonalRoute(Point a, Point b, bool horizontalFirst) {
  if (std::abs(a.x - b.x) < 1 || std::abs(a.y - b.y) < 1) return {a, b};
  if (horizontalFirst) {
    double mx = (a.x + b.x) / 2;
    return {a, {mx, a.y}, {mx, b.y}, b};
  }
  double my = (a.y + b.y) / 2;
  return {a, {a.x, my}, {b.x, my}, b};
}

namespace {

// Appends into a vector it holds by reference, so that vector must outlive the builder. Each
// segment's number is its index at the time it is added.
class WireBuilder {
 public:
  explicit WireBuilder(std::vector<WireSegment>& out) : out_(out) {}

  // Drops points within one unit of the point kept before them; too short a line is left out.
  void add(const NetKey& net, const std::vector<Point>& points) {
    // Only consecutive near-duplicates are dropped, since each point is compared with the last
    // kept one.
    std::vector<Point> kept;
    for (const auto& p : points)
      if (kept.empty() || !(std::abs(p.x - kept.back().x) < 1 && std::abs(p.y - kept.back().y) < 1))
        kept.push_back(p);
    if (kept.size() < 2) return;
    out_.push_back({net, static_cast<int>(out_.size()), std::move(kept)});
  }
  void route(const NetKey& net, Point from, Point to, bool horizontalFirst) {
    add(net, orthogonalRoute(from, to, horizontalFirst));
  }

 private:
  std::vector<WireSegment>& out_;
};

// Linear search by part id; the first placed symbol with that id wins.
const PlacedSymbol* placedOf(const SchematicLayout& layout, const SchematicGraph& graph,
                             std::string_view partId) {
  for (const auto& symbol : layout.placed)
    if (graph.components[symbol.part].id == partId) return &symbol;
  return nullptr;
}

// Starts from a minimum box (x 40 to 760, bottom 169) and widens it with margins around every
// anchor and symbol. The lowest anchor at 365 gives groundY 435 and height 505. Width never drops
// below 760 and height never below 420.
SchematicExtent extentOf(const SchematicLayout& layout) {
  double bottom = 169;
  double left = 40;
  double right = 760;
  for (const auto& [net, p] : layout.nodeAnchors.entries()) {
    bottom = std::max(bottom, p.y);
    left = std::min(left, p.x - 90);
    right = std::max(right, p.x + 110);
  }
  for (const auto& symbol : layout.placed) {
    bottom = std::max(bottom, symbol.centre.y + 50);
    left = std::min(left, symbol.centre.x - 100);
    right = std::max(right, symbol.centre.x + 120);
  }
  SchematicExtent extent;
  extent.groundY = std::max(300.0, bottom + 70);
  extent.left = left;
  extent.width = std::max(760.0, right - left + 80);
  extent.height = std::max(420.0, extent.groundY + 70);
  return extent;
}

}  // namespace

// The layout must exist before powering and extent, and the extent before the wires, since the
// negative lead ends at groundY. Each powered, anchored net gets one route from every powered pin
// on it to its anchor.
TopologyLayout buildTopologyLayout(const SchematicGraph& graph, const SupplyNets& supply) {
  TopologyLayout t;
  t.supply = supply;
  t.layout = layoutSchematic(graph, supply.positive, supply.negative);
  t.powered = poweredSets(supply.positive, supply.negative, graph.edges, graph, graph.components);
  t.extent = extentOf(t.layout);
  const NodeAnchors& anchors = t.layout.nodeAnchors;
  WireBuilder wires(t.wires);

  for (const auto& node : graph.nodes) {
    const Point* anchor = anchors.find(node.id);
    if (!anchor || !t.powered.netPowered(node.id)) continue;
    std::vector<const PinEntry*> pins;
    std::set<std::pair<std::string, std::string>> distinct;
    for (const auto& pin : node.pins) {
      if (!t.powered.partPowered(pin.partId)) continue;
      pins.push_back(&pin);
      distinct.emplace(pin.partId, pin.pin);
    }
    const bool supplyNet = node.id == supply.positive || node.id == supply.negative;
    // A non-supply net with only one distinct powered pin has nothing to join. A supply net is
    // still wired even with one pin.
    if (pins.empty() || (distinct.size() < 2 && !supplyNet)) continue;
    int drawn = 0;
    for (const PinEntry* pin : pins) {
      const PlacedSymbol* symbol = placedOf(t.layout, graph, pin->partId);
      const Point* from = symbol ? symbol->pinPoint(pin->pin) : nullptr;
      if (!from) continue;
      ++drawn;
      // Routes go horizontal first when the pin is further from the anchor sideways than
      // vertically.
      wires.route(node.id, *from, *anchor,
                  std::abs(from->x - anchor->x) >= std::abs(from->y - anchor->y));
    }
    // A dot marks where three or more wires meet; two wires just form a line.
    if (drawn >= 3) t.junctions.push_back({node.id, *anchor});
  }

  // A supply lead goes down to its net only when some part's pin is on it: without parts both
  // nets sit on one anchor, and the two leads would meet there like a short to ground.
  auto leadShown = [&](const std::optional<NetKey>& net) {
    if (!net || !t.powered.netPowered(*net)) return false;
    const SchematicNode* node = graph.node(*net);
    return node && !node->pins.empty();
  };
  // The positive lead runs from the supply symbol's foot to its anchor. The negative lead runs
  // from its anchor down to the ground symbol.
  if (leadShown(supply.positive))
    if (const Point* anchor = anchors.find(*supply.positive))
      wires.add(*supply.positive, {{kSupplySymbolAt.x, kSupplyFootY}, *anchor});
  if (leadShown(supply.negative))
    if (const Point* anchor = anchors.find(*supply.negative))
      wires.add(*supply.negative, {*anchor, {kMainColumnX, t.extent.groundY}});

  // A part whose series pins share one net sits on that net's anchor; its leads go back to it.
  for (const auto& symbol : t.layout.placed) {
    const Part& part = graph.components[symbol.part];
    if (!t.powered.partPowered(part.id)) continue;
    auto series = seriesPins(part);
    if (!series) continue;
    auto from = graph.netOfPin(part.id, series->first);
    auto to = graph.netOfPin(part.id, series->second);
    // Only parts whose two series pins resolve to the same powered net are handled here.
    if (!from || !to || *from != *to || !t.powered.netPowered(*from)) continue;
    const Point* anchor = anchors.find(*from);
    if (!anchor) continue;
    for (const auto& pin : {series->first, series->second})
      if (const Point* p = symbol.pinPoint(pin)) wires.route(*from, *p, *anchor, true);
  }
  return t;
}

// Unknown holes and holes whose net is not a graph node are skipped. Nets are de-duplicated with a
// linear search, keeping first-seen order.
std::vector<NetKey> netsOfHoles(const SchematicGraph& graph, const Board& board,
                                const std::vector<std::string>& holes) {
  std::vector<NetKey> nets;
  for (const std::string& hole : holes) {
    if (!board.hasHole(hole)) continue;
    const NetKey net = graph.netOfHole(board, hole);
    if (graph.node(net) && std::find(nets.begin(), nets.end(), net) == nets.end())
      nets.push_back(net);
  }
  return nets;
}

// One spot per placed pin that sits in a hole; an empty hole string means the pin is not inserted.
std::vector<PinSpot> pinSpots(const SchematicGraph& graph, const TopologyLayout& topology) {
  std::vector<PinSpot> spots;
  for (const auto& symbol : topology.layout.placed) {
    const Part& part = graph.components[symbol.part];
    for (const auto& [pin, at] : symbol.pins)
      if (std::string hole = part.pins.hole(pin); !hole.empty())
        spots.push_back({at, part.id, pin, std::move(hole)});
  }
  return spots;
}

namespace {

// Only LEDs, motors, thyristors and triacs have a lit state. A null result, a missing record or
// any other kind reads as off.
bool entryOn(const SimulationResult* sim, std::string_view kind, const std::string& id) {
  if (!sim) return false;
  if (kind == "led") {
    auto* r = sim->leds.find(id);
    return r && r->on;
  }
  if (kind == "motor") {
    auto* r = sim->motors.find(id);
    return r && r->on;
  }
  if (kind == "thyristor") {
    auto* r = sim->thyristors.find(id);
    return r && r->conducting;
  }
  if (kind == "triac") {
    auto* r = sim->triacs.find(id);
    return r && r->conducting;
  }
  return false;
}

// Leads end at ±32, matching the lying pin points in pinAnchor. When open, the blade tips up to
// (12,-10) instead of touching the contact at 16.
std::vector<Primitive> lyingSwitch(bool closed) {
  return {lineShape({-32, 0}, {-8, 0}, ink()), circleShape({-8, 0}, 2.2, {}, kInk),
          lineShape({-8, 0}, closed ? Point{16, 0} : Point{12, -10}, ink()),
          circleShape({16, 0}, 2.2, {}, kInk), lineShape({16, 0}, {32, 0}, ink())};
}

std::vector<Primitive> diode(const char* fill) {
  return {lineShape({0, -32}, {0, -8}, ink()), pathShape("M-10 -8 L10 -8 L0 10 Z", ink(), fill),
          lineShape({-12, 10}, {12, 10}, ink(2)), lineShape({0, 10}, {0, 32}, ink())};
}

// The designator is cut to six characters so it fits the 48-wide box.
std::vector<Primitive> boxSymbol(const std::string& ref) {
  return {Primitive{RectShape{-24, -14, 48, 28, 3, ink(1.6), {}, {}}},
          textShape({0, 4}, ref.substr(0, 6), kInk, 10, 400, TextAnchor::Middle),
          lineShape({0, -32}, {0, -14}, ink(1.6)), lineShape({0, 14}, {0, 32}, ink(1.6))};
}

// A chip as a box with its pins' stubs and names, drawn upright and turned when lying.
// (The designator stands beside it, as for every symbol.)
std::vector<Primitive> chipSymbol(const std::vector<ChipPin>& pins, const std::string& title,
                                  bool upright, bool lit) {
  constexpr double kHalfWidth = 18;
  // Tall enough for its side pins' stubs, the supply stubs reaching on above and below.
  double halfHeight = 24;
  // Side pins decide the height. The shift register's q0 at y -24 makes halfHeight 28, while the
  // timer's lowest side pin at 14 leaves the minimum of 24.
  for (const ChipPin& pin : pins)
    if (pin.at.x != 0) halfHeight = std::max(halfHeight, std::fabs(pin.at.y) + 4);
  std::vector<Primitive> shapes = {
      Primitive{RectShape{-kHalfWidth, -halfHeight, 2 * kHalfWidth, 2 * halfHeight, 3, ink(1.6),
                          lit ? "rgba(249,115,22,0.12)" : "", {}}},
      textShape({0, 10 - halfHeight}, title, kInk, 7, 700, TextAnchor::Middle)};
  for (const ChipPin& pin : pins) {
    // The pin point is clamped onto the box outline to find where its stub starts: vcc at {0,-32}
    // starts at (0,-28) on the shift register.
    const Point edge{std::clamp(pin.at.x, -kHalfWidth, kHalfWidth),
                     std::clamp(pin.at.y, -halfHeight, halfHeight)};
    shapes.push_back(lineShape(edge, pin.at, ink(1.4)));
    if (pin.at.x == 0) continue;  // the supply pins speak for themselves
    const bool left = pin.at.x < 0;
    // Left labels start 2 units inside the left edge. Right labels are shifted left by their
    // estimated width so they end inside the right edge.
    const double width = 3 * static_cast<double>(pin.label.size());  // 5 px letters
    shapes.push_back(textShape({left ? edge.x + 2 : edge.x - 2 - width, edge.y + 2},
                               std::string(pin.label), kInk, 5, 400, TextAnchor::Start));
  }
  if (upright) return shapes;
  // rotate(-90) maps (x,y) to (y,-x), the same turn pinAnchor applies to lying chip pins.
  return {Primitive{Group{{}, -90, 1, {}, std::move(shapes)}}};
}

// Chips are checked first. The remaining chip kind is the timer, lit while its record reads high.
// The kit symbol is tried before the capacitor and the generic box, so a kit can replace both.
std::vector<Primitive> topologySymbol(const Part& part, const PlacedSymbol& symbol,
                                      const SimulationResult* sim) {
  const std::string& kind = part.kind;
  const bool upright = isUpright(symbol.role);
  if (const auto& pins = chipSymbolPins(kind); !pins.empty()) {
    if (kind == "opamp") return chipSymbol(pins, "LM358", upright, false);
    if (kind == "shift-register") return chipSymbol(pins, "595", upright, false);
    const TimerRecord* timer = sim ? sim->timers.find(part.id) : nullptr;
    return chipSymbol(pins, "555", upright, timer && timer->high);
  }
  const bool on = entryOn(sim, kind, part.id);
  if (kind == "motor")
    return {lineShape({0, -32}, {0, -16}, ink()),
            circleShape({0, 0}, 16, ink(), on ? "rgba(217,119,6,0.15)" : ""),
            textShape({0, 5}, "M", kInk, 13, 700, TextAnchor::Middle),
            lineShape({0, 16}, {0, 32}, ink())};
  if ((kind == "thyristor" || kind == "triac") && upright)
    return {lineShape({0, -32}, {0, -10}, ink()),
            pathShape("M-12 -10 L12 -10 L0 12 Z", ink(), on ? "rgba(14,165,233,0.25)" : ""),
            lineShape({-14, 12}, {14, 12}, ink(2)),
            lineShape({0, 12}, {0, 32}, ink()),
            lineShape({0, 4}, {28, 16}, ink(1.6)),
            lineShape({28, 16}, {36, 16}, ink(1.6))};
  if (kind == "resistor")
    return {pathShape(upright ? "M0 -32 V-18 l-8 4 16 8 -16 8 16 8 -16 8 8 4 V32"
                              : "M-32 0 H-18 l4-8 8 16 8-16 8 16 8-16 4 8 H32",
                      ink())};
  if (kind == "switch" || kind == "button") {
    auto lying = lyingSwitch(part.props.flagOr("closed", false));
    if (!upright) return lying;
    // rotate(90) maps the lying leads at (±32,0) to (0,±32), the upright pin points.
    return {Primitive{Group{{}, 90, 1, {}, std::move(lying)}}};
  }
  if (upright && kind == "diode") return diode("");
  if (upright && kind == "led") {
    auto shapes = diode(on ? "rgba(245,158,11,0.35)" : "");
    shapes.push_back(pathShape("M14 -4 l8 -6 M16 2 l8 -6", ink(1.3)));
    return shapes;
  }
  if (auto kit = kitSymbol(part, upright, sim, ink())) return std::move(*kit);
  if (upright && kind == "capacitor")
    return {lineShape({0, -32}, {0, -4}, ink()), lineShape({-12, -4}, {12, -4}, ink(2.2)),
            lineShape({-12, 4}, {12, 4}, ink(2.2)), lineShape({0, 4}, {0, 32}, ink())};
  return boxSymbol(symbol.ref);
}

// Non-finite volts show "VCC"; otherwise one decimal, e.g. 5 gives "5.0V".
std::string supplyText(double volts) {
  if (!std::isfinite(volts)) return "VCC";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1fV", volts);
  return buffer;
}

Primitive junctionDot(Point at) { return circleShape(at, 3, {}, kInk); }

}  // namespace

// Items are painted in order, later on top: page, grid, caption, supply symbol, net glow under the
// wires, wires, junctions, supply anchor dots, ground, part symbols, highlight rings, and the
// empty-board note.
Drawing drawTopologySchematic(const SchematicGraph& graph, const TopologyLayout& topology,
                              const LiveState& live) {
  const SchematicExtent& extent = topology.extent;
  Drawing drawing;
  drawing.left = extent.left;
  drawing.width = extent.width;
  drawing.height = extent.height;
  // Declares the 20-unit dot tile that the second page rectangle fills with as "sch-grid".
  drawing.patterns.push_back({"sch-grid", 20, {1, 1}, 0.7, kGridColor});
  auto& items = drawing.items;

  items.push_back({RectShape{extent.left, 0, extent.width, extent.height, 0, {}, kPageColor, {}}});
  items.push_back({RectShape{extent.left, 0, extent.width, extent.height, 0, {}, {}, "sch-grid"}});
  items.push_back(textShape({extent.left + 24, 28},
                            "Topology schematic · actual electrical nodes · +V top · GND bottom",
                            kCaptionColor, 12));

  items.push_back(
      {Group{kSupplySymbolAt,
             0,
             1,
             {},
             {lineShape({0, 8}, {0, 18}, ink()), lineShape({-12, 18}, {12, 18}, ink(2)),
              textShape({0, 0}, supplyText(live.psuVoltage), kInk, 13, 700, TextAnchor::Middle)}}});

  auto lit = [&](const NetKey& net) {
    return std::find(live.highlightedNets.begin(), live.highlightedNets.end(), net) !=
           live.highlightedNets.end();
  };
  for (const auto& wire : topology.wires)
    if (lit(wire.net)) items.push_back({PolylineShape{wire.points, {kNetGlow, 9, {}}}});
  for (const auto& wire : topology.wires) items.push_back({PolylineShape{wire.points, ink(1.7)}});
  for (const auto& junction : topology.junctions) items.push_back(junctionDot(junction.point));
  for (const auto& net : {topology.supply.positive, topology.supply.negative})
    if (net)
      if (const Point* anchor = topology.layout.nodeAnchors.find(*net))
        items.push_back(junctionDot(*anchor));

  items.push_back(
      {Group{{kMainColumnX, extent.groundY},
             0,
             1,
             {},
             {lineShape({0, 0}, {0, 8}, ink()), lineShape({-14, 8}, {14, 8}, ink(2)),
              lineShape({-9, 13}, {9, 13}, ink(1.6)), lineShape({-4, 18}, {4, 18}, ink(1.4)),
              textShape({0, 34}, "GND", kCaptionColor, 11, 400, TextAnchor::Middle)}}});

  for (const auto& symbol : topology.layout.placed) {
    const Part& part = graph.components[symbol.part];
    const bool powered = topology.powered.partPowered(part.id);
    const bool upright = isUpright(symbol.role);
    // The group is translated to the part's centre. An unpowered part is dimmed to 0.35, and the
    // part id becomes a data-part-id attribute on the SVG group.
    Group group{symbol.centre, 0, powered ? 1.0 : 0.35, part.id, {}};
    auto& children = group.children;
    if (live.selectedId == part.id)
      children.push_back(
          {RectShape{-44, -44, 88, 88, 6, {"#3b82f6", 1.5, {4, 3}}, "rgba(59,130,246,0.08)", {}}});
    for (auto& shape : topologySymbol(part, symbol, live.sim)) children.push_back(std::move(shape));
    // Upright symbols carry their designator and value to the right. Lying ones carry them centred
    // above and below.
    if (upright)
      children.push_back(textShape({40, -8}, symbol.ref, kInk, 12, 600));
    else
      children.push_back(textShape({0, -28}, symbol.ref, kInk, 12, 600, TextAnchor::Middle));
    if (std::string value = valueLabel(part); !value.empty()) {
      if (upright)
        children.push_back(textShape({40, 8}, value, kValueColor, 11));
      else
        children.push_back(textShape({0, 40}, value, kValueColor, 11, 400, TextAnchor::Middle));
    }
    if (!powered)
      children.push_back(
          textShape({0, 52}, "not connected", kFaintColor, 10, 400, TextAnchor::Middle));
    items.push_back({std::move(group)});
  }

  // Rings on every pin of a lit net, above the symbols so that dimmed parts show them too.
  for (const NetKey& net : live.highlightedNets)
    if (const SchematicNode* node = graph.node(net))
      for (const PinEntry& entry : node->pins)
        if (const PlacedSymbol* symbol = placedOf(topology.layout, graph, entry.partId))
          if (const Point* at = symbol->pinPoint(entry.pin))
            items.push_back(circleShape(*at, 4.5, {kNetMark, 2, {}}, kNetGlow));

  if (graph.components.empty())
    items.push_back(textShape({kMainColumnX, extent.height / 2},
                              "Empty — place parts on the breadboard first", kFaintColor, 14, 400,
                              TextAnchor::Middle));
  return drawing;
}

// The graph is rebuilt only on the first call or when the board id, parts or wires differ. The
// layout is rebuilt when the graph was rebuilt or the supply nets changed. Supply nets are
// recomputed on every call, and the two counters record how often each rebuild ran.
void TopologySchematic::update(const Board& board, const std::vector<Part>& parts,
                               const std::vector<Wire>& wires,
                               const std::optional<std::string>& psuPositive,
                               const std::optional<std::string>& psuNegative) {
  bool graphChanged = !built_ || boardId_ != board.id() || parts != parts_ || wires != wires_;
  if (graphChanged) {
    graph_ = buildSchematicGraph(board, parts, wires);
    boardId_ = board.id();
    parts_ = parts;
    wires_ = wires;
    ++graphBuilds_;
  }
  SupplyNets supply = supplyNets(graph_, board, psuPositive, psuNegative);
  if (graphChanged || supply != topology_.supply) {
    topology_ = buildTopologyLayout(graph_, supply);
    ++layoutBuilds_;
  }
  built_ = true;
}

// A fresh TopologySchematic is built each call, so nothing is cached between calls.
Drawing drawTopologySchematic(const Board& board, const CircuitRecord& circuit,
                              const LiveState& live) {
  TopologySchematic schematic;
  schematic.update(board, circuit.parts, circuit.wires, circuit.psuPositive, circuit.psuNegative);
  return schematic.draw(live);
}

}  // namespace vw
