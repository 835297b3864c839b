// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The schematic's own view of a circuit: nets of strips joined by wires (never by closed
// contacts, which are drawn as parts), the two-terminal parts that join two nets, and the
// cheapest chain of them from the positive to the negative supply terminal.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/board.h"
#include "model/circuit.h"

namespace vw {

// A net carries the strip key of one of its strips.
using NetKey = StripKey;
struct NetKeyHash {
  std::size_t operator()(const StripKey& key) const {
    return std::hash<std::string>()(key.tag) * 31 + std::hash<int>()(key.number);
  }
};

// The tag followed by the number ("T12", "tpS0"); it names nets to people and orders them.
std::string stripKeyText(const StripKey& key);
// Texts in reading order: character by character, digits before letters, letters without
// regard to case; a shorter text before a longer one it begins.
bool netKeyLess(std::string_view a, std::string_view b);

struct KindPinDescriptor {
  std::vector<std::string> pins;
  std::optional<std::pair<std::string, std::string>> seriesPair;
  bool polar = false;
};
const KindPinDescriptor& kindPinDescriptor(std::string_view kind);

// The descriptor's pins that sit in a hole, or failing that every pin that does.
std::vector<std::string> connectedPins(const Part& part);
// The two pins that carry the part's current through it, when it has such a pair.
std::optional<std::pair<std::string, std::string>> seriesPins(const Part& part);

struct PinEntry {
  std::string partId;
  std::string pin;
  std::string hole;
  friend bool operator==(const PinEntry&, const PinEntry&) = default;
};

struct SchematicNode {
  NetKey id;
  std::vector<PinEntry> pins;
};

struct SeriesEdge {
  std::size_t part = 0;  // index into the graph's components
  std::string partId;
  std::string kind;
  std::string fromPin;
  std::string toPin;
  NetKey fromNet;
  NetKey toNet;
};

struct SchematicGraph {
  std::unordered_map<std::string, NetKey> pinNet;  // "partId:pin" to net
  std::vector<SchematicNode> nodes;                // in order of first appearance
  std::unordered_map<NetKey, std::size_t, NetKeyHash> nodeIndex;
  std::unordered_map<StripKey, StripKey, NetKeyHash> parent;  // union-find over strip keys
  std::vector<Part> components;
  std::vector<SeriesEdge> edges;

  // The net of a strip key; a strip no pin or wire touches is a net of its own.
  NetKey find(const StripKey& stripKey) const;
  // The net of a hole on the board.
  NetKey netOfHole(const Board& board, std::string_view hole) const;
  std::optional<NetKey> netOfPin(std::string_view partId, std::string_view pin) const;
  const SchematicNode* node(const NetKey& net) const;
};

SchematicGraph buildSchematicGraph(const Board& board, const std::vector<Part>& parts,
                                   const std::vector<Wire>& wires);

struct PathStep {
  std::size_t edge = 0;  // index into the graph's edges
  NetKey entryNet;
  NetKey exitNet;
};

// Cheapest chain of series edges from the positive to the negative net; empty when none.
std::vector<PathStep> findMainPath(const std::optional<NetKey>& positive,
                                   const std::optional<NetKey>& negative,
                                   const std::vector<SeriesEdge>& edges);

// The supply terminals as nets of the graph; none for an unset clip.
struct SupplyNets {
  std::optional<NetKey> positive;
  std::optional<NetKey> negative;
  friend bool operator==(const SupplyNets&, const SupplyNets&) = default;
};
SupplyNets supplyNets(const SchematicGraph& graph, const Board& board,
                      const std::optional<std::string>& psuPositive,
                      const std::optional<std::string>& psuNegative);

}  // namespace vw
