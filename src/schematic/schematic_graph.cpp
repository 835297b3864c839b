// SPDX-License-Identifier: GPL-3.0-or-later
#include "schematic/schematic_graph.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace vw {

// For example, tag "T" with number 12 gives "T12".
std::string stripKeyText(const StripKey& key) { return key.tag + std::to_string(key.number); }

// Characters are compared by rank, not as whole numbers. "T12" comes before "T9" because '1' is
// less than '9', while "a" and "A" tie. Any character that is neither a letter nor a digit sorts
// after both.
bool netKeyLess(std::string_view a, std::string_view b) {
  auto rank = [](char c) {
    auto u = static_cast<unsigned char>(c);
    if (std::isdigit(u)) return std::pair<int, int>{0, c};
    if (std::isalpha(u)) return std::pair<int, int>{1, std::tolower(u)};
    return std::pair<int, int>{2, c};
  };
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    auto ra = rank(a[i]);
    auto rb = rank(b[i]);
    if (ra != rb) return ra < rb;
  }
  return a.size() < b.size();
}

// Each descriptor is a function-local static built once and returned by reference. Any kind not
// listed falls back to a two-terminal, non-polar a/b part.
const KindPinDescriptor& kindPinDescriptor(std::string_view kind) {
  using Pair = std::pair<std::string, std::string>;
  static const KindPinDescriptor twoTerminal{{"a", "b"}, Pair{"a", "b"}, false};
  static const KindPinDescriptor rectifier{{"a", "k"}, Pair{"a", "k"}, true};
  static const KindPinDescriptor thyristor{{"k", "a", "g"}, Pair{"a", "k"}, true};
  static const KindPinDescriptor triac{{"mt1", "g", "mt2"}, Pair{"mt1", "mt2"}, false};
  static const KindPinDescriptor transistor{{"c", "b", "e"}, Pair{"c", "e"}, true};
  static const KindPinDescriptor oled{{"vcc", "gnd", "sda", "scl"}, std::nullopt, true};
  static const KindPinDescriptor lcd{{"vss", "vdd", "v0", "rs", "rw", "e", "d0", "d1", "d2", "d3",
                                      "d4", "d5", "d6", "d7", "a", "k"},
                                     std::nullopt,
                                     true};
  static const KindPinDescriptor mcu{
      {"vcc", "gnd", "3v3", "d0", "d1", "d2", "d3"}, std::nullopt, true};
  // A chip stands between its supply pins like a load.
  static const KindPinDescriptor timer555{
      {"vcc", "gnd", "trig", "thr", "dis", "out", "reset", "ctrl"}, Pair{"vcc", "gnd"}, true};
  static const KindPinDescriptor opamp{
      {"vcc", "gnd", "in1+", "in1-", "out1", "in2+", "in2-", "out2"}, Pair{"vcc", "gnd"}, true};
  if (kind == "diode" || kind == "led") return rectifier;
  if (kind == "thyristor") return thyristor;
  if (kind == "triac") return triac;
  if (kind == "transistor") return transistor;
  if (kind == "oled") return oled;
  if (kind == "lcd") return lcd;
  if (kind == "mcu") return mcu;
  if (kind == "timer555") return timer555;
  if (kind == "opamp") return opamp;
  static const KindPinDescriptor shiftRegister{
      {"vcc", "gnd", "ds", "shcp", "stcp", "mr", "oe", "q0", "q1", "q2", "q3", "q4", "q5", "q6",
       "q7", "q7s"},
      Pair{"vcc", "gnd"},
      true};
  if (kind == "shift-register") return shiftRegister;
  static const KindPinDescriptor servo{{"vcc", "gnd", "signal"}, Pair{"vcc", "gnd"}, true};
  if (kind == "servo") return servo;
  static const KindPinDescriptor signalGenerator{{"out", "com"}, Pair{"out", "com"}, false};
  if (kind == "siggen") return signalGenerator;
  return twoTerminal;
}

// Descriptor order comes first: for a transistor with only b and e placed, the result is [b, e].
// The fallback, in the order of the part's own entries, covers parts whose pins are named
// differently from their descriptor.
std::vector<std::string> connectedPins(const Part& part) {
  std::vector<std::string> pins;
  for (const auto& pin : kindPinDescriptor(part.kind).pins)
    if (!part.pins.hole(pin).empty()) pins.push_back(pin);
  if (!pins.empty()) return pins;
  for (const auto& [pin, hole] : part.pins.entries())
    if (!hole.empty()) pins.push_back(pin);
  return pins;
}

// If the descriptor's pair is not fully placed, any part with exactly two placed pins still
// qualifies. For example, a transistor with c empty yields (b, e).
std::optional<std::pair<std::string, std::string>> seriesPins(const Part& part) {
  const auto& pair = kindPinDescriptor(part.kind).seriesPair;
  if (pair && !part.pins.hole(pair->first).empty() && !part.pins.hole(pair->second).empty())
    return pair;
  auto pins = connectedPins(part);
  if (pins.size() == 2) return std::pair{pins[0], pins[1]};
  return std::nullopt;
}

namespace {

std::string pinKey(std::string_view partId, std::string_view pin) {
  std::string key(partId);
  key += ':';
  key += pin;
  return key;
}

// find of the union-find: enters an unseen key, compresses the path it walks.
using Parents = std::unordered_map<StripKey, StripKey, NetKeyHash>;

// The first visit to a key makes it its own root. Later visits walk up to the root, then point
// every key on the walked path straight at that root.
StripKey findRoot(Parents& parent, const StripKey& key) {
  auto it = parent.find(key);
  if (it == parent.end()) {
    parent.emplace(key, key);
    return key;
  }
  StripKey root = key;
  while (parent[root] != root) root = parent[root];
  for (StripKey at = key; at != root;) {
    StripKey next = parent[at];
    parent[at] = root;
    at = next;
  }
  return root;
}

}  // namespace

// The const lookup walks parent links without changing anything. A key that was never entered is
// its own net.
NetKey SchematicGraph::find(const StripKey& stripKey) const {
  StripKey at = stripKey;
  for (auto it = parent.find(at); it != parent.end() && it->second != at; it = parent.find(at))
    at = it->second;
  return at;
}

NetKey SchematicGraph::netOfHole(const Board& board, std::string_view hole) const {
  return find(board.stripKey(hole));
}

std::optional<NetKey> SchematicGraph::netOfPin(std::string_view partId,
                                               std::string_view pin) const {
  auto it = pinNet.find(pinKey(partId, pin));
  if (it == pinNet.end()) return std::nullopt;
  return it->second;
}

const SchematicNode* SchematicGraph::node(const NetKey& net) const {
  auto it = nodeIndex.find(net);
  return it == nodeIndex.end() ? nullptr : &nodes[it->second];
}

// The passes must run in this order. Every pin's strip is entered first, then wires merge nets,
// and only then are pins read. Reading pins earlier would give pins a root that a later wire
// replaces.
SchematicGraph buildSchematicGraph(const Board& board, const std::vector<Part>& parts,
                                   const std::vector<Wire>& wires) {
  SchematicGraph graph;
  graph.components = parts;
  auto keyOf = [&](std::string_view hole) { return board.stripKey(hole); };

  for (const auto& part : parts)
    for (const auto& [pin, hole] : part.pins.entries())
      if (!hole.empty()) findRoot(graph.parent, keyOf(hole));

  for (const auto& wire : wires) {
    if (wire.a.empty() || wire.b.empty()) continue;
    StripKey first = findRoot(graph.parent, keyOf(wire.a));
    StripKey second = findRoot(graph.parent, keyOf(wire.b));
    // The first root is hung under the second. A wire with both ends in one net changes nothing.
    if (first != second) graph.parent[first] = second;
  }

  for (const auto& part : parts) {
    for (const auto& [pin, hole] : part.pins.entries()) {
      if (hole.empty()) continue;
      NetKey net = findRoot(graph.parent, keyOf(hole));
      graph.pinNet[pinKey(part.id, pin)] = net;
      // A net gets a node at its first pin, so nodes follow part order and then pin-entry order.
      auto [it, added] = graph.nodeIndex.emplace(net, graph.nodes.size());
      if (added) graph.nodes.push_back({net, {}});
      graph.nodes[it->second].pins.push_back({part.id, pin, hole});
    }
  }

  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    auto series = seriesPins(part);
    if (!series) continue;
    auto from = graph.netOfPin(part.id, series->first);
    auto to = graph.netOfPin(part.id, series->second);
    // A part whose two series pins fall in the same net joins nothing, so it gets no edge.
    if (!from || !to || *from == *to) continue;
    graph.edges.push_back({i, part.id, part.kind, series->first, series->second, *from, *to});
  }
  return graph;
}

namespace {

double linkCost(std::string_view kind) {
  if (kind == "thyristor" || kind == "triac") return 0.15;
  if (kind == "motor") return 0.25;
  if (kind == "switch" || kind == "button") return 0.4;
  if (kind == "resistor") return 0.45;
  return 1;
}

}  // namespace

// Shortest paths from the positive net over undirected edges, using a vector as the priority
// queue. Equal supply nets, or a missing one, give no path.
std::vector<PathStep> findMainPath(const std::optional<NetKey>& positive,
                                   const std::optional<NetKey>& negative,
                                   const std::vector<SeriesEdge>& edges) {
  if (!positive || !negative || *positive == *negative) return {};

  struct Link {
    NetKey neighbour;
    std::size_t edge;
  };
  std::unordered_map<NetKey, std::vector<Link>, NetKeyHash> adjacency;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    adjacency[edges[i].fromNet].push_back({edges[i].toNet, i});
    adjacency[edges[i].toNet].push_back({edges[i].fromNet, i});
  }

  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  std::unordered_map<NetKey, double, NetKeyHash> distance{{*positive, 0.0}};
  std::unordered_map<NetKey, std::pair<NetKey, std::size_t>, NetKeyHash> predecessor;
  auto distanceOf = [&](const NetKey& net) {
    auto it = distance.find(net);
    return it == distance.end() ? kInfinity : it->second;
  };

  std::vector<NetKey> queue{*positive};
  while (!queue.empty()) {
    // The queue is re-sorted every round so the front is the closest unsettled net. The stable
    // sort keeps nets with equal cost in the order they were queued.
    std::stable_sort(queue.begin(), queue.end(), [&](const NetKey& a, const NetKey& b) {
      return distanceOf(a) < distanceOf(b);
    });
    NetKey net = queue.front();
    queue.erase(queue.begin());
    // Once the negative net leaves the queue its distance is final, so the search stops there.
    if (net == *negative) break;
    auto links = adjacency.find(net);
    if (links == adjacency.end()) continue;
    for (const auto& link : links->second) {
      double candidate = distanceOf(net) + linkCost(edges[link.edge].kind);
      // A neighbour is updated only when the new cost is strictly lower, so among equal-cost
      // routes the first one found is kept.
      if (candidate >= distanceOf(link.neighbour)) continue;
      distance[link.neighbour] = candidate;
      predecessor[link.neighbour] = {net, link.edge};
      if (std::find(queue.begin(), queue.end(), link.neighbour) == queue.end())
        queue.push_back(link.neighbour);
    }
  }

  if (!predecessor.contains(*negative)) return {};
  std::vector<std::size_t> chain;
  for (NetKey at = *negative; at != *positive;) {
    const auto& [previous, edge] = predecessor.at(at);
    chain.push_back(edge);
    at = previous;
  }
  std::reverse(chain.begin(), chain.end());

  std::vector<PathStep> steps;
  NetKey current = *positive;
  for (std::size_t edge : chain) {
    const SeriesEdge& e = edges[edge];
    // An edge may be walked against its stored direction. Each step is oriented so that its entry
    // net is the previous step's exit.
    if (e.fromNet == current)
      steps.push_back({edge, e.fromNet, e.toNet});
    else
      steps.push_back({edge, e.toNet, e.fromNet});
    current = steps.back().exitNet;
  }
  return steps;
}

// An unset or empty hole name leaves that terminal as none.
SupplyNets supplyNets(const SchematicGraph& graph, const Board& board,
                      const std::optional<std::string>& psuPositive,
                      const std::optional<std::string>& psuNegative) {
  SupplyNets nets;
  if (psuPositive && !psuPositive->empty()) nets.positive = graph.netOfHole(board, *psuPositive);
  if (psuNegative && !psuNegative->empty()) nets.negative = graph.netOfHole(board, *psuNegative);
  return nets;
}

}  // namespace vw
