// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where every net and part of the schematic goes: the main path down the middle column from
// the positive supply to ground, the nets it reaches hanging beside it by depth, and each
// part at its nets with a role that decides whether it stands upright or lies.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "schematic/schematic_graph.h"

namespace vw {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

inline constexpr double kMainColumnX = 300;
inline constexpr double kTopRowY = 105;
inline constexpr double kNetStep = 64;

enum class SymbolRole { Series, Branch, Gate, Other };
std::string_view roleName(SymbolRole role);
// Series and branch parts stand with their pins above and below the centre.
inline bool isUpright(SymbolRole role) {
  return role == SymbolRole::Series || role == SymbolRole::Branch;
}

using PinOrder = std::array<std::string, 2>;

struct PlacedSymbol {
  std::size_t part = 0;  // index into the graph's components
  std::string ref;
  Point centre;
  std::vector<std::pair<std::string, Point>> pins;  // every pin of the part, in its pin order
  SymbolRole role = SymbolRole::Other;
  std::optional<PinOrder> pinOrder;

  const Point* pinPoint(std::string_view pin) const;
};

// Net anchors in the order they were given.
class NodeAnchors {
 public:
  const Point* find(const NetKey& net) const;
  bool contains(const NetKey& net) const { return find(net) != nullptr; }
  void set(const NetKey& net, Point point);
  const std::vector<std::pair<NetKey, Point>>& entries() const { return entries_; }

 private:
  std::vector<std::pair<NetKey, Point>> entries_;
  std::unordered_map<NetKey, std::size_t, NetKeyHash> index_;
};

struct SchematicLayout {
  std::vector<PathStep> mainPath;
  std::vector<PlacedSymbol> placed;  // in placement order
  NodeAnchors nodeAnchors;
};

// The next designator for the part ("R1", "SCR2"), advancing its prefix's counter.
std::string referenceDesignator(const Part& part, std::map<std::string, int>& counters);
// "4.7kΩ", "100nF", "10.0µF", the part's label, or empty.
std::string valueLabel(const Part& part);

// The pins of a chip's box symbol standing upright (supply at the top, ground at the bottom),
// relative to its centre; empty for any other kind.
struct ChipPin {
  std::string_view pin;
  std::string_view label;
  Point at;
};
const std::vector<ChipPin>& chipSymbolPins(std::string_view kind);

// Pins of the edge as [pin toward netA, pin toward netB].
PinOrder edgePinsToward(const SeriesEdge& edge, const NetKey& netA, const NetKey& netB);
Point pinAnchor(const Part& part, std::string_view pin, Point centre, SymbolRole role,
                const std::optional<PinOrder>& pinOrder);

SchematicLayout layoutSchematic(const SchematicGraph& graph, const std::optional<NetKey>& positive,
                                const std::optional<NetKey>& negative);

}  // namespace vw
