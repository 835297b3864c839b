// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The topology schematic: the layout wired up net by net with right-angled wires, the parts
// no supply net reaches dimmed, and the drawing with the live states of the last result.

#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/board.h"
#include "model/circuit.h"
#include "schematic/drawing.h"
#include "schematic/schematic_graph.h"
#include "schematic/schematic_layout.h"
#include "sim/simulation_result.h"

namespace vw {

struct PoweredSets {
  std::vector<NetKey> poweredNets;  // in the order reached
  std::unordered_set<NetKey, NetKeyHash> netSet;
  std::unordered_set<std::string> poweredPartIds;

  bool netPowered(const NetKey& net) const { return netSet.contains(net); }
  bool partPowered(const std::string& id) const { return poweredPartIds.contains(id); }
};

// Nets a supply net reaches over series edges (open switches included) and the parts on them.
PoweredSets poweredSets(const std::optional<NetKey>& positive,
                        const std::optional<NetKey>& negative, const std::vector<SeriesEdge>& edges,
                        const SchematicGraph& graph, const std::vector<Part>& parts);

// Two points when A and B share a column or row, else four with one bend pair.
std::vector<Point> orthogonalRoute(Point a, Point b, bool horizontalFirst);

struct WireSegment {
  NetKey net;
  int index = 0;
  std::vector<Point> points;
};

struct Junction {
  NetKey net;
  Point point;
};

struct SchematicExtent {
  double left = 40;
  double width = 760;
  double height = 420;
  double groundY = 300;
};

inline constexpr Point kSupplySymbolAt{300, 45};
inline constexpr double kSupplyFootY = 63;

// Everything of the view that the circuit's topology alone decides.
struct TopologyLayout {
  SupplyNets supply;
  SchematicLayout layout;
  PoweredSets powered;
  std::vector<WireSegment> wires;
  std::vector<Junction> junctions;
  SchematicExtent extent;
};

TopologyLayout buildTopologyLayout(const SchematicGraph& graph, const SupplyNets& supply);

// What changes without changing the layout.
struct LiveState {
  const SimulationResult* sim = nullptr;
  std::optional<std::string> selectedId;
  double psuVoltage = 5;
  std::vector<NetKey> highlightedNets;  // lit: their wires, junctions and pins
};

// The schematic's nets that hold these holes. One net of the board is several here where a
// closed contact joins them, since the contact is drawn as a part.
std::vector<NetKey> netsOfHoles(const SchematicGraph& graph, const Board& board,
                                const std::vector<std::string>& holes);

// A pin's end on the drawing and the hole it sits in.
struct PinSpot {
  Point at;
  std::string partId;
  std::string pin;
  std::string hole;
};
// Every pin of the placed symbols that sits in a hole.
std::vector<PinSpot> pinSpots(const SchematicGraph& graph, const TopologyLayout& topology);

Drawing drawTopologySchematic(const SchematicGraph& graph, const TopologyLayout& topology,
                              const LiveState& live);

// Keeps the graph while the parts and wires stay the same, and the layout while the graph
// and the supply nets do.
class TopologySchematic {
 public:
  void update(const Board& board, const std::vector<Part>& parts, const std::vector<Wire>& wires,
              const std::optional<std::string>& psuPositive,
              const std::optional<std::string>& psuNegative);
  const SchematicGraph& graph() const { return graph_; }
  const TopologyLayout& topology() const { return topology_; }
  Drawing draw(const LiveState& live) const {
    return drawTopologySchematic(graph_, topology_, live);
  }
  int graphBuilds() const { return graphBuilds_; }
  int layoutBuilds() const { return layoutBuilds_; }

 private:
  bool built_ = false;
  std::string boardId_;
  std::vector<Part> parts_;
  std::vector<Wire> wires_;
  SchematicGraph graph_;
  TopologyLayout topology_;
  int graphBuilds_ = 0;
  int layoutBuilds_ = 0;
};

// The topology drawing of a circuit in one call, with its live states from a result.
Drawing drawTopologySchematic(const Board& board, const CircuitRecord& circuit,
                              const LiveState& live);

}  // namespace vw
