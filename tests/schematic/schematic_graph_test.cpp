// SPDX-License-Identifier: GPL-3.0-or-later
#include "schematic/schematic_graph.h"

#include <gtest/gtest.h>

#include "schematic_circuit.h"

namespace vw {
namespace {

using test::SchematicCircuit;

TEST(KindPinDescriptor, PinsSeriesPairAndPolarity) {
  struct Case {
    const char* kind;
    std::vector<std::string> pins;
    const char* first;
    const char* second;
    bool polar;
  };
  const Case cases[] = {
      {"resistor", {"a", "b"}, "a", "b", false},
      {"relay", {"a", "b"}, "a", "b", false},
      {"led", {"a", "k"}, "a", "k", true},
      {"thyristor", {"k", "a", "g"}, "a", "k", true},
      {"triac", {"mt1", "g", "mt2"}, "mt1", "mt2", false},
      {"transistor", {"c", "b", "e"}, "c", "e", true},
      {"oled", {"vcc", "gnd", "sda", "scl"}, nullptr, nullptr, true},
      {"mystery", {"a", "b"}, "a", "b", false},
  };
  for (const auto& c : cases) {
    const auto& d = kindPinDescriptor(c.kind);
    EXPECT_EQ(d.pins, c.pins) << c.kind;
    EXPECT_EQ(d.polar, c.polar) << c.kind;
    if (c.first) {
      ASSERT_TRUE(d.seriesPair) << c.kind;
      EXPECT_EQ(d.seriesPair->first, c.first);
      EXPECT_EQ(d.seriesPair->second, c.second);
    } else {
      EXPECT_FALSE(d.seriesPair) << c.kind;
    }
  }
  EXPECT_EQ(kindPinDescriptor("lcd").pins.size(), 16u);
}

TEST(SeriesPins, DescriptorPairThenTwoConnectedPins) {
  using PinPair = std::optional<std::pair<std::string, std::string>>;
  struct Case {
    Part part;
    std::vector<std::string> connected;
    PinPair series;
  };
  const Case cases[] = {
      {{"t", "thyristor", {{"k", "A3"}, {"a", "A1"}, {"g", "A2"}}, {}},
       {"k", "a", "g"},
       PinPair{{"a", "k"}}},
      // The pair lacks a hole, but two connected pins remain: they carry the current.
      {{"t", "thyristor", {{"k", ""}, {"a", "A1"}, {"g", "A2"}}, {}},
       {"a", "g"},
       PinPair{{"a", "g"}}},
      // A relay's contacts are none of the descriptor's pins: its own pins in map order.
      {{"r", "relay", {{"coilA", "A1"}, {"coilB", "A2"}, {"com", "A3"}, {"no", "A4"}}, {}},
       {"coilA", "coilB", "com", "no"},
       std::nullopt},
      {{"m", "mcu", {{"vcc", "A1"}, {"gnd", "A2"}, {"d5", "A3"}}, {}},
       {"vcc", "gnd"},
       PinPair{{"vcc", "gnd"}}},
      {{"l", "led", {{"a", "A1"}, {"k", ""}}, {}}, {"a"}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(connectedPins(c.part), c.connected) << c.part.kind;
    EXPECT_EQ(seriesPins(c.part), c.series) << c.part.kind;
  }
}

TEST(BuildSchematicGraph, NetsPinsAndEdgesOfASeriesChain) {
  SchematicCircuit t;
  t.part("resistor", "r1", {{"a", "E10"}, {"b", "E14"}}, {{"resistance", 220.0}})
      .part("led", "d1", {{"a", "E14"}, {"k", "E18"}})
      .part("switch", "s1", {{"a", "J20"}, {"b", "J20"}});
  SchematicGraph g = t.graph();
  ASSERT_EQ(g.nodes.size(), 4u);
  EXPECT_EQ(stripKeyText(g.nodes[0].id), "T10");
  EXPECT_EQ(stripKeyText(g.nodes[1].id), "T14");
  EXPECT_EQ(g.nodes[1].pins, (std::vector<PinEntry>{{"r1", "b", "E14"}, {"d1", "a", "E14"}}));
  EXPECT_EQ(stripKeyText(*g.netOfPin("d1", "k")), "T18");
  // Closed or not, a switch never merges nets; one with both pins on one strip has no edge.
  ASSERT_EQ(g.edges.size(), 2u);
  EXPECT_EQ(g.edges[1].partId, "d1");
  EXPECT_EQ(g.edges[1].fromPin, "a");
  EXPECT_EQ(stripKeyText(g.edges[1].fromNet), "T14");
  EXPECT_EQ(stripKeyText(g.edges[1].toNet), "T18");
}

TEST(BuildSchematicGraph, WiresMergeStripsUnderTheRootOfTheirSecondEnd) {
  SchematicCircuit t;
  t.part("resistor", "r1", {{"a", "E10"}, {"b", "E14"}})
      .wire("A10", "E10")   // one strip: nothing changes
      .wire("E14", "F30")   // joined, keyed by F30's strip
      .wire("F30", "")      // an unset end is ignored
      .wire("tp3", "A10");  // the rail segment joins the strip of A10
  SchematicGraph g = t.graph();
  EXPECT_EQ(stripKeyText(*g.netOfPin("r1", "a")), "T10");
  EXPECT_EQ(stripKeyText(*g.netOfPin("r1", "b")), "B30");
  EXPECT_EQ(stripKeyText(g.netOfHole(t.board(), "tp1")), "T10");
  EXPECT_EQ(stripKeyText(g.netOfHole(t.board(), "G40")), "B40");  // a strip nothing touches
}

TEST(FindMainPath, CheapestChainAndItsOrientation) {
  // Positive rail to E10; an LED E10-E20; a thyristor a E10, k E25, wired E25-E20;
  // E20 to the negative rail.
  SchematicCircuit t;
  t.part("led", "d1", {{"a", "E10"}, {"k", "E20"}})
      .part("thyristor", "q1", {{"k", "E25"}, {"a", "E10"}, {"g", "E28"}})
      .wire("tp1", "A10")
      .wire("E25", "A20")
      .wire("A20", "tn1");
  SchematicGraph g = t.graph();
  SupplyNets supply = supplyNets(g, t.board(), t.circuit.psuPositive, t.circuit.psuNegative);
  auto path = findMainPath(supply.positive, supply.negative, g.edges);
  ASSERT_EQ(path.size(), 1u);
  EXPECT_EQ(g.edges[path[0].edge].partId, "q1");
  EXPECT_EQ(path[0].entryNet, *supply.positive);
  EXPECT_EQ(path[0].exitNet, *supply.negative);

  EXPECT_TRUE(findMainPath(supply.positive, supply.positive, g.edges).empty());
  EXPECT_TRUE(findMainPath(std::nullopt, supply.negative, g.edges).empty());
}

TEST(FindMainPath, ReversedPartsAreSteppedFromThePositiveSide) {
  SchematicCircuit t;
  t.part("resistor", "r1", {{"a", "E14"}, {"b", "E10"}})  // drawn backwards
      .part("resistor", "r2", {{"a", "E14"}, {"b", "E18"}})
      .wire("tp1", "A10")
      .wire("A18", "tn1");
  SchematicGraph g = t.graph();
  auto supply = supplyNets(g, t.board(), t.circuit.psuPositive, t.circuit.psuNegative);
  auto path = findMainPath(supply.positive, supply.negative, g.edges);
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(g.edges[path[0].edge].partId, "r1");
  EXPECT_EQ(path[0].entryNet, g.edges[path[0].edge].toNet);
  EXPECT_EQ(path[1].entryNet, path[0].exitNet);
}

TEST(NetKeyLess, DigitsBeforeLettersAndCaseIgnored) {
  EXPECT_TRUE(netKeyLess("T12", "T5"));  // character by character, not by number
  EXPECT_TRUE(netKeyLess("B5", "T1"));
  EXPECT_TRUE(netKeyLess("T1", "tpS0"));
  EXPECT_TRUE(netKeyLess("tnS0", "TPS0"));
  EXPECT_TRUE(netKeyLess("T1", "T10"));
  EXPECT_FALSE(netKeyLess("tpS0", "TPS0"));
}

}  // namespace
}  // namespace vw

namespace vw {
namespace {

TEST(BuildSchematicGraph, StripsWhoseTextsCoincideStayApart) {
  // On the double board the strip (T2, 5) and the strip (T, 25) both read "T25".
  const Board& board = Board::forPreset("full-1660");
  std::vector<Part> parts{{"r", "resistor", {{"a", "K5"}, {"b", "A25"}}, {}}};
  SchematicGraph g = buildSchematicGraph(board, parts, {});
  EXPECT_EQ(g.nodes.size(), 2u);
  EXPECT_EQ(g.edges.size(), 1u);
}

}  // namespace
}  // namespace vw
