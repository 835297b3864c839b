// SPDX-License-Identifier: GPL-3.0-or-later
#include "schematic/schematic_layout.h"

#include <gtest/gtest.h>

#include "schematic_circuit.h"

namespace vw {
namespace {

using test::placedOfKind;
using test::SchematicCircuit;

// Finds the layout anchor of the net holding the hole. A net without an anchor gives {-1, -1}, so
// the comparison fails instead of dereferencing null.
Point anchorOf(const TopologySchematic& t, const char* hole, const Board& board) {
  const Point* p = t.topology().layout.nodeAnchors.find(t.graph().netOfHole(board, hole));
  return p ? *p : Point{-1, -1};
}

// Builds the topology on the board preset the record names, passing both supply settings so the
// main path between them can be found.
TopologySchematic sampleTopology(const CircuitRecord& c) {
  TopologySchematic t;
  t.update(Board::forPreset(c.boardId), c.parts, c.wires, c.psuPositive, c.psuNegative);
  return t;
}

// The resistor is placed first although it was added second, because placement walks the main path
// from the positive rail. Net anchors sit 64 apart down the column at x 300 (105, 169, 233), and
// each series symbol is centred between its two nets' anchors: D1 at 201 puts pin a 32 above, at
// 169, and tn1's net at 233.
TEST(LayoutSchematic, SeriesResistorAndLed) {
  SchematicCircuit t;
  t.part("led", "d", {{"a", "E14"}, {"k", "E18"}})
      .part("resistor", "r", {{"a", "E10"}, {"b", "E14"}}, {{"resistance", 220.0}})
      .wire("tp1", "A10")
      .wire("A18", "tn1");
  TopologySchematic s = t.topology();
  const auto& placed = s.topology().layout.placed;
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].ref, "R1");
  EXPECT_EQ(placed[0].centre, (Point{300, 137}));
  EXPECT_EQ(placed[1].ref, "D1");
  EXPECT_EQ(placed[1].centre, (Point{300, 201}));
  EXPECT_EQ(placed[1].role, SymbolRole::Series);
  // Pin a, the one facing the positive side, comes first.
  EXPECT_EQ(*placed[1].pinOrder, (PinOrder{"a", "k"}));
  EXPECT_EQ(*placed[1].pinPoint("a"), (Point{300, 169}));
  EXPECT_EQ(anchorOf(s, "tn1", t.board()), (Point{300, 233}));
}

// Supply positive is a terminal strip, and negative is a rail segment. The three-part chain gives
// four nets anchored at 105, 169, 233 and 297. Each part is centred between two of them, and each
// part's first pin in pinOrder is a, toward the positive side.
TEST(LayoutSchematic, LedBlinkSample) {
  CircuitRecord c = test::sampleCircuit("led-blink");
  TopologySchematic s = sampleTopology(c);
  const Board& board = Board::forPreset(c.boardId);
  EXPECT_EQ(stripKeyText(*s.topology().supply.positive), "T5");
  EXPECT_EQ(stripKeyText(*s.topology().supply.negative), "tnS0");
  EXPECT_EQ(anchorOf(s, "E5", board), (Point{300, 105}));
  EXPECT_EQ(anchorOf(s, "E8", board), (Point{300, 169}));
  EXPECT_EQ(anchorOf(s, "E12", board), (Point{300, 233}));
  EXPECT_EQ(anchorOf(s, "tn5", board), (Point{300, 297}));
  struct Expect {
    const char* ref;
    Point centre;
    const char* top;
  };
  const Expect expected[] = {
      {"D1", {300, 137}, "a"}, {"R1", {300, 201}, "a"}, {"SW1", {300, 265}, "a"}};
  const auto& placed = s.topology().layout.placed;
  ASSERT_EQ(placed.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(placed[i].ref, expected[i].ref);
    EXPECT_EQ(placed[i].centre, expected[i].centre) << expected[i].ref;
    EXPECT_EQ(placed[i].role, SymbolRole::Series);
    EXPECT_EQ((*placed[i].pinOrder)[0], expected[i].top);
  }
}

// The motor and thyristor form the main column at x 300. The gate network hangs in a second column
// at x 450, whose anchors share rows with the main ones (C16 at 169 beside F18, F22 at 233 beside
// F28).
TEST(LayoutSchematic, DcMotorSample) {
  CircuitRecord c = test::sampleCircuit("dc-motor");
  TopologySchematic s = sampleTopology(c);
  const Board& board = Board::forPreset(c.boardId);
  EXPECT_EQ(anchorOf(s, "F10", board), (Point{300, 105}));
  EXPECT_EQ(anchorOf(s, "F18", board), (Point{300, 169}));
  EXPECT_EQ(anchorOf(s, "F28", board), (Point{300, 233}));
  EXPECT_EQ(anchorOf(s, "C16", board), (Point{450, 169}));
  EXPECT_EQ(anchorOf(s, "F22", board), (Point{450, 233}));

  const auto& motor = placedOfKind(s, "motor");
  const auto& scr = placedOfKind(s, "thyristor");
  const auto& r = placedOfKind(s, "resistor");
  const auto& sw = placedOfKind(s, "button");
  EXPECT_EQ(motor.ref, "M1");
  EXPECT_EQ(motor.centre, (Point{300, 137}));
  EXPECT_EQ(scr.ref, "SCR1");
  EXPECT_EQ(scr.centre, (Point{300, 201}));
  EXPECT_EQ(scr.role, SymbolRole::Series);
  // The thyristor's gate pin sits right of and below its centre, offset by (+36, +16).
  EXPECT_EQ(*scr.pinPoint("g"), (Point{336, 217}));
  EXPECT_EQ(r.role, SymbolRole::Gate);
  // The gate resistor lies flat in row 137, midway between the columns at 300 and 450. Its pins
  // are 28 either side, at 347 and 403.
  EXPECT_EQ(r.centre, (Point{375, 137}));
  EXPECT_EQ(*r.pinPoint("a"), (Point{347, 137}));
  EXPECT_EQ(*r.pinPoint("b"), (Point{403, 137}));
  EXPECT_EQ(sw.role, SymbolRole::Branch);
  // The button stands upright in the second column, centred between C16's anchor at 169 and F22's
  // at 233.
  EXPECT_EQ(sw.centre, (Point{450, 201}));
  EXPECT_EQ(*sw.pinPoint("a"), (Point{450, 169}));
}

// Parts sharing both nets with another part become branches. Their placement depends on whether
// the two nets' anchors share a column or a row.
TEST(LayoutSchematic, ParallelPartsAreOffsetBesideEachOther) {
  // A second resistor across the main-path one stands beside it.
  SchematicCircuit branch;
  branch.part("resistor", "r1", {{"a", "E10"}, {"b", "E14"}})
      .part("resistor", "r2", {{"a", "D10"}, {"b", "D14"}})
      .part("led", "d", {{"a", "E14"}, {"k", "E18"}})
      .wire("tp1", "A10")
      .wire("A18", "tn1");
  TopologySchematic b = branch.topology();
  const auto& placed = b.topology().layout.placed;
  EXPECT_EQ(placed[0].centre, (Point{300, 137}));
  EXPECT_EQ(placed[2].ref, "R2");
  EXPECT_EQ(placed[2].role, SymbolRole::Branch);
  // R1 keeps its main-path centre at 300, and R2, across the same two nets, is shifted 36 to the
  // left.
  EXPECT_EQ(placed[2].centre, (Point{264, 137}));

  // Two parts across the same two off-path nets in one row lie above and below their middle.
  SchematicCircuit gate;
  // Here up leads off the path to E20. g1 and g2 both span E20 and E30, whose anchors end up one
  // above the other.
  gate.part("resistor", "main", {{"a", "E10"}, {"b", "E14"}})
      .part("resistor", "up", {{"a", "E10"}, {"b", "E20"}})
      .part("resistor", "g1", {{"a", "E20"}, {"b", "E30"}})
      .part("capacitor", "g2", {{"a", "D20"}, {"b", "D30"}})
      .wire("tp1", "A10")
      .wire("A14", "tn1");
  TopologySchematic g = gate.topology();
  const Board& board = gate.board();
  EXPECT_EQ(anchorOf(g, "E20", board), (Point{450, 169}));
  EXPECT_EQ(anchorOf(g, "E30", board), (Point{450, 233}));
  // E20 and E30 share a column: these two are branches beside each other.
  const auto& all = g.topology().layout.placed;
  // With both anchors at x 450, the pair stand 36 either side of that column, at 414 and 486, at
  // the mid height 201.
  EXPECT_EQ(all[2].centre, (Point{414, 201}));
  EXPECT_EQ(all[3].centre, (Point{486, 201}));

  // Here left and right send E20 and E30 into one row at 169 (x 450 and 150). The g1/g2 pair
  // therefore lies flat around their middle x 300, 36 above and below the row: 133 and 205.
  SchematicCircuit row;
  row.part("resistor", "main", {{"a", "E10"}, {"b", "E14"}})
      .part("resistor", "left", {{"a", "E10"}, {"b", "E20"}})
      .part("resistor", "right", {{"a", "E10"}, {"b", "E30"}})
      .part("resistor", "g1", {{"a", "E20"}, {"b", "E30"}})
      .part("capacitor", "g2", {{"a", "D20"}, {"b", "D30"}})
      .wire("tp1", "A10")
      .wire("A14", "tn1");
  TopologySchematic r = row.topology();
  EXPECT_EQ(anchorOf(r, "E20", row.board()), (Point{450, 169}));
  EXPECT_EQ(anchorOf(r, "E30", row.board()), (Point{150, 169}));
  const auto& lying = r.topology().layout.placed;
  EXPECT_EQ(lying[3].role, SymbolRole::Gate);
  EXPECT_EQ(lying[3].centre, (Point{300, 133}));
  EXPECT_EQ(lying[4].centre, (Point{300, 205}));
  // Not polar: the left net's pin comes first.
  EXPECT_EQ(*lying[3].pinOrder, (PinOrder{"b", "a"}));
}

// The shorted resistor has both pins on one strip, the relay has one connected pin and the LCD has
// none, so none of them forms an edge. The chain r, q, t is the main path.
TEST(LayoutSchematic, PartsWithoutAnEdgeComeLastAsOther) {
  SchematicCircuit t;
  t.part("resistor", "shorted", {{"a", "E10"}, {"b", "A10"}})
      .part("relay", "k", {{"coilA", "E40"}, {"coilB", ""}, {"com", ""}, {"no", ""}})
      .part("lcd", "lcd", {{"vss", ""}, {"vdd", ""}})
      .part("resistor", "r", {{"a", "E10"}, {"b", "E14"}})
      .part("thyristor", "q", {{"k", "E18"}, {"a", "E14"}, {"g", ""}})
      .part("triac", "t", {{"mt1", "E18"}, {"g", ""}, {"mt2", "E22"}})
      .wire("tp1", "A10")
      .wire("A22", "tn1");
  TopologySchematic s = t.topology();
  const auto& placed = s.topology().layout.placed;
  ASSERT_EQ(placed.size(), 6u);
  std::vector<std::string> refs;
  for (const auto& p : placed) refs.push_back(p.ref);
  // Main-path parts come first in path order, then edge-less parts in input order. The triac
  // shares the SCR counter with the thyristor, giving SCR2.
  EXPECT_EQ(refs, (std::vector<std::string>{"R1", "SCR1", "SCR2", "R2", "RE1", "LC1"}));
  EXPECT_EQ(placed[3].role, SymbolRole::Other);
  EXPECT_EQ(placed[3].centre, (Point{300, 105}));  // on its one net's anchor
  EXPECT_FALSE(placed[3].pinOrder);
  // The relay's one connected pin has a net, anchored on the grid below.
  EXPECT_EQ(placed[4].centre, *s.topology().layout.nodeAnchors.find(t.net("E40")));
  // In the Other role the relay's pin no sits 32 to the right of its centre.
  EXPECT_EQ(*placed[4].pinPoint("no"), (Point{placed[4].centre.x + 32, placed[4].centre.y}));
  // No pin in a hole: the grid spot of the third part placed in this step.
  EXPECT_EQ(placed[5].centre, (Point{820, 385}));
}

// One resistor hangs from each rail and a third touches neither, so no chain joins the supplies.
TEST(LayoutSchematic, SupplyNetsWithoutAChainShareTheTopAnchor) {
  SchematicCircuit t;
  t.part("resistor", "p", {{"a", "E10"}, {"b", "E14"}})
      .part("resistor", "n", {{"a", "E20"}, {"b", "E24"}})
      .part("resistor", "free", {{"a", "E40"}, {"b", "E44"}})
      .wire("tp1", "A10")
      .wire("A20", "tn1");
  TopologySchematic s = t.topology();
  const Board& board = t.board();
  EXPECT_EQ(anchorOf(s, "tp1", board), (Point{300, 105}));
  // With no path between them, both supply nets take the same top anchor.
  EXPECT_EQ(anchorOf(s, "tn1", board), (Point{300, 105}));
  EXPECT_EQ(anchorOf(s, "E14", board), (Point{450, 169}));
  // Each rail's dangling net hangs one row down in the second column.
  EXPECT_EQ(anchorOf(s, "E24", board), (Point{450, 169}));
  // Two groups were handled, so the unreachable nets start in the third grid column.
  EXPECT_EQ(anchorOf(s, "E40", board), (Point{390, 365}));
  // Unreachable nets are laid along row 365, 180 apart.
  EXPECT_EQ(anchorOf(s, "E44", board), (Point{570, 365}));
}

// With no parts the graph has no nodes, yet both supply nets still get the top anchor.
TEST(LayoutSchematic, NoPartsAnchorsOnlyTheSupplyNets) {
  SchematicCircuit t;
  TopologySchematic s = t.topology();
  EXPECT_TRUE(s.graph().nodes.empty());
  EXPECT_TRUE(s.topology().layout.placed.empty());
  EXPECT_EQ(anchorOf(s, "tp1", t.board()), (Point{300, 105}));
  EXPECT_EQ(anchorOf(s, "tn1", t.board()), (Point{300, 105}));
}

// One counters map is carried across the calls, keyed by prefix. Diode and led both count under D,
// thyristor and triac under SCR, and switch and button under SW.
TEST(ReferenceDesignator, PrefixesShareCounters) {
  std::map<std::string, int> counters;
  std::vector<std::string> refs;
  for (const char* kind : {"diode", "led", "thyristor", "triac", "pot", "inductor", "mcu", "oled",
                           "switch", "button", "transistor"})
    refs.push_back(referenceDesignator({"x", kind, {}, {}}, counters));
  EXPECT_EQ(refs, (std::vector<std::string>{"D1", "D2", "SCR1", "SCR2", "PO1", "IN1", "MC1", "OL1",
                                            "SW1", "SW2", "Q1"}));
}

// Resistances of 1000 and more are divided by 1000 and shown in k, so 1e6 reads 1000kΩ.
// Capacitance appears in nF or in µF with one decimal, and 5e-10 falls outside both and is printed
// as the raw number.
TEST(ValueLabel, ResistanceCapacitanceOrLabel) {
  struct Case {
    Props props;
    const char* text;
  };
  const Case cases[] = {
      {{{"resistance", 4700.0}}, "4.7kΩ"},
      {{{"resistance", 220.0}}, "220Ω"},
      {{{"resistance", 1e6}}, "1000kΩ"},
      {{{"capacitance", 1e-7}}, "100nF"},
      {{{"capacitance", 1e-5}}, "10.0µF"},
      {{{"capacitance", 1e-4}}, "100.0µF"},
      {{{"capacitance", 5e-10}}, "5e-10"},
      {{{"label", "Motor"}}, "Motor"},
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(valueLabel({"p", "x", {}, c.props}), c.text) << c.text;
}

// All anchors are taken from the centre (100, 100). Series or Other pins sit 28 or 32 along the
// axis the role gives, and the triac gate is offset diagonally to (136, 116).
TEST(PinAnchor, RolesDecideWherePinsSit) {
  const Point centre{100, 100};
  struct Case {
    Part part;
    const char* pin;
    SymbolRole role;
    Point at;
  };
  const Case cases[] = {
      {{"p", "pot", {{"a", "A1"}, {"b", "A3"}, {"w", "A2"}}, {}},
       "w",
       SymbolRole::Branch,
       {100, 132}},
      {{"p", "pot", {{"a", "A1"}, {"b", "A3"}, {"w", "A2"}}, {}},
       "w",
       SymbolRole::Other,
       {132, 100}},
      {{"k", "relay", {{"coilA", "A1"}, {"coilB", "A2"}, {"com", "A3"}, {"no", "A4"}}, {}},
       "coilA",
       SymbolRole::Other,
       {132, 100}},
      {{"q", "transistor", {{"c", "A1"}, {"b", "A2"}, {"e", "A3"}}, {}},
       "b",
       SymbolRole::Series,
       {72, 100}},
      {{"t", "triac", {{"mt1", "A1"}, {"g", "A2"}, {"mt2", "A3"}}, {}},
       "g",
       SymbolRole::Branch,
       {136, 116}},
      {{"t", "thyristor", {{"k", "A1"}, {"a", "A2"}, {"g", "A3"}}, {}},
       "g",
       SymbolRole::Gate,
       {132, 100}},
      {{"r", "resistor", {{"a", "A1"}, {"b", "A2"}}, {}}, "a", SymbolRole::Other, {68, 100}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pinAnchor(c.part, c.pin, centre, c.role, std::nullopt), c.at)
        << c.part.kind << " " << c.pin;
  Part r{"r", "resistor", {{"a", "A1"}, {"b", "A2"}}, {}};
  // With Gate role and order {b, a}, pin a is the second pin and lies 28 right of centre.
  EXPECT_EQ(pinAnchor(r, "a", centre, SymbolRole::Gate, PinOrder{"b", "a"}), (Point{128, 100}));
}

// The edge runs a on T1 to b on T2. The pin on the entry net goes first; otherwise the pin on the
// exit net goes last. For example, (n3, n1) puts a, on T1, last, and (n3, n2) puts b last.
TEST(EdgePinsToward, OrdersPinsByTheNetsTheyFace) {
  SeriesEdge e{0, "r", "resistor", "a", "b", {"T", 1}, {"T", 2}};
  const NetKey n1{"T", 1}, n2{"T", 2}, n3{"T", 3};
  EXPECT_EQ(edgePinsToward(e, n1, n2), (PinOrder{"a", "b"}));
  EXPECT_EQ(edgePinsToward(e, n2, n1), (PinOrder{"b", "a"}));
  EXPECT_EQ(edgePinsToward(e, n2, n3), (PinOrder{"b", "a"}));
  EXPECT_EQ(edgePinsToward(e, n3, n1), (PinOrder{"b", "a"}));
  EXPECT_EQ(edgePinsToward(e, n3, n2), (PinOrder{"a", "b"}));
}

}  // namespace
}  // namespace vw
