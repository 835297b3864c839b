// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "schematic/fallback_schematic.h"
#include "schematic/path_data.h"
#include "schematic/svg_writer.h"
#include "schematic_circuit.h"

namespace vw {
namespace {

using test::SchematicCircuit;

// Only top-level items are searched; a group nested inside another is not found, and nullptr means
// no match.
const Group* groupOf(const Drawing& d, const std::string& partId) {
  for (const auto& item : d.items)
    if (auto* g = std::get_if<Group>(&item.shape); g && g->partId == partId) return g;
  return nullptr;
}

// Every text of the items, groups included, with its position in its own group.
void collectTexts(const std::vector<Primitive>& items, std::vector<TextShape>& out) {
  // Recurses depth-first into groups; each text keeps its position relative to its own group, not
  // translated into the drawing's frame.
  for (const auto& item : items) {
    if (auto* t = std::get_if<TextShape>(&item.shape)) out.push_back(*t);
    if (auto* g = std::get_if<Group>(&item.shape)) collectTexts(g->children, out);
  }
}
// Matches the whole text exactly, at any depth of groups.
bool hasText(const std::vector<Primitive>& items, const std::string& text) {
  std::vector<TextShape> texts;
  collectTexts(items, texts);
  for (const auto& t : texts)
    if (t.text == text) return true;
  return false;
}
// Only the group's direct children are searched, so a path inside a nested group is not returned.
const PathShape* firstPath(const Group& g) {
  for (const auto& c : g.children)
    if (auto* p = std::get_if<PathShape>(&c.shape)) return p;
  return nullptr;
}

// Every test passes the same options: the optional simulation, std::nullopt, 5 and an empty list
// in the fourth field, which the lit-net test shows is the set of nets to highlight.
Drawing draw(const SchematicCircuit& t, const SimulationResult* sim = nullptr) {
  return drawTopologySchematic(t.board(), t.circuit, {sim, std::nullopt, 5, {}});
}

// With no parts and neither supply terminal set, the canvas is 800 by 420 from x = 40, items 3 and
// 4 are the supply and ground groups, and the last item is the centred notice at (300, 210).
TEST(TopologyDrawing, EmptyCircuit) {
  SchematicCircuit t(nullptr, nullptr);
  Drawing d = draw(t);
  EXPECT_EQ(d.left, 40);
  EXPECT_EQ(d.width, 800);
  EXPECT_EQ(d.height, 420);
  auto* supply = std::get_if<Group>(&d.items[3].shape);
  ASSERT_TRUE(supply);
  EXPECT_EQ(supply->translate, (Point{300, 45}));
  auto* ground = std::get_if<Group>(&d.items[4].shape);
  ASSERT_TRUE(ground);
  EXPECT_EQ(ground->translate, (Point{300, 300}));
  auto* empty = std::get_if<TextShape>(&d.items.back().shape);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->text, "Empty — place parts on the breadboard first");
  EXPECT_EQ(empty->at, (Point{300, 210}));
}

TEST(TopologyDrawing, UnreachedPartsAreDimmedAndUnwired) {
  SchematicCircuit t;
  t.part("resistor", "r", {{"a", "E10"}, {"b", "E14"}})
      .part("led", "d", {{"a", "E14"}, {"k", "E18"}})
      .part("resistor", "lost", {{"a", "E40"}, {"b", "E44"}})
      .wire("tp1", "A10")
      .wire("A18", "tn1");
  TopologySchematic s = t.topology();
  Drawing d = s.draw({nullptr, std::nullopt, 5, {}});
  EXPECT_EQ(groupOf(d, "lost")->opacity, 0.35);
  EXPECT_TRUE(hasText(groupOf(d, "lost")->children, "not connected"));
  EXPECT_EQ(groupOf(d, "r")->opacity, 1);
  for (const auto& wire : s.topology().wires) {
    EXPECT_NE(wire.net, t.net("E40"));
    EXPECT_NE(wire.net, t.net("E44"));
  }
}

// A lone part on the board touches neither supply net: no lead runs from the supply or to
// ground, so nothing draws as a line from + straight down to GND.
TEST(TopologyDrawing, AnUnconnectedPartDrawsNoSupplyLeads) {
  // E10 and E13 are both in row E and touch nothing else, so neither of the part's nets reaches
  // tp1 or tn1.
  SchematicCircuit t;
  t.part("resistor", "lost", {{"a", "E10"}, {"b", "E13"}});
  TopologySchematic s = t.topology();
  for (const auto& wire : s.topology().wires) {
    EXPECT_NE(wire.net, t.net("tp1"));
    EXPECT_NE(wire.net, t.net("tn1"));
  }
}

// The closed switch joins the E14 and E18 strips on the board, and bypass runs from the E14 strip
// to the E22 strip, parallel to the switch and the LED; lost stays on strips of its own.
TEST(TopologyDrawing, LitNetsGlowUnderTheirWiresAndRingEveryPinOnThem) {
  SchematicCircuit t;
  t.part("resistor", "r", {{"a", "E10"}, {"b", "E14"}})
      .part("switch", "s", {{"a", "D14"}, {"b", "D18"}}, {{"closed", true}})
      .part("led", "d", {{"a", "E18"}, {"k", "E22"}})
      .part("resistor", "bypass", {{"a", "C14"}, {"b", "C22"}})
      .part("resistor", "lost", {{"a", "E40"}, {"b", "E44"}})
      .wire("tp1", "A10")
      .wire("A22", "tn1");
  TopologySchematic s = t.topology();
  // On the board C14 and C18 are one net through the closed switch; here they are two. A strip
  // that nothing touches and a hole off the board name none.
  const auto nets = netsOfHoles(s.graph(), t.board(), {"B14", "B18", "C30", "Z99", "C40", "A14"});
  // B14 and A14 both fall on the E14 strip, yet its net appears once; the untouched C30 and the
  // off-board Z99 add nothing, and the remaining nets keep the order of the holes given.
  EXPECT_EQ(nets, (std::vector<NetKey>{t.net("E14"), t.net("E18"), t.net("E40")}));

  // Glows are counted as polylines with a stroke width of 9, and rings as circles with a radius of
  // 4.5.
  auto count = [](const Drawing& d) {
    std::pair<int, int> glowsAndRings;
    for (const auto& item : d.items) {
      if (auto* line = std::get_if<PolylineShape>(&item.shape); line && line->stroke.width == 9)
        ++glowsAndRings.first;
      if (auto* ring = std::get_if<CircleShape>(&item.shape); ring && ring->radius == 4.5)
        ++glowsAndRings.second;
    }
    return glowsAndRings;
  };
  // With no highlighted nets, the drawing holds neither glows nor rings.
  EXPECT_EQ(count(s.draw({nullptr, std::nullopt, 5, {}})), std::make_pair(0, 0));
  // A bool adds one per wire segment on either lit net, so each such segment is expected to carry
  // exactly one glow.
  int litWires = 0;
  for (const auto& wire : s.topology().wires)
    litWires += wire.net == t.net("E14") || wire.net == t.net("E18");
  EXPECT_GT(litWires, 0);
  // Five pins on the two nets (r.b, s.a, bypass.a; s.b, d.a), and the unreached part's pin.
  EXPECT_EQ(count(s.draw({nullptr, std::nullopt, 5, nets})), std::make_pair(litWires, 6));
}

// half's pin b names an empty hole, so it gets no spot; each of the three spots must sit at its
// symbol's pinPoint for that pin.
TEST(TopologyDrawing, PinSpotsSitAtThePinEndsWithTheirHoles) {
  SchematicCircuit t;
  t.part("resistor", "r", {{"a", "E10"}, {"b", "E14"}})
      .part("resistor", "half", {{"a", "E20"}, {"b", ""}});
  TopologySchematic s = t.topology();
  const auto spots = pinSpots(s.graph(), s.topology());
  ASSERT_EQ(spots.size(), 3u);  // a pin in no hole has no spot
  for (const PinSpot& spot : spots) {
    const PlacedSymbol* symbol = nullptr;
    for (const auto& placed : s.topology().layout.placed)
      if (s.graph().components[placed.part].id == spot.partId) symbol = &placed;
    ASSERT_TRUE(symbol);
    EXPECT_EQ(*symbol->pinPoint(spot.pin), spot.at);
  }
  // Each key joins part, pin and hole, so a spot that reported the wrong hole for its pin would
  // fail the comparison of the sets.
  std::set<std::string> holes;
  for (const PinSpot& spot : spots) holes.insert(spot.partId + ":" + spot.pin + "@" + spot.hole);
  EXPECT_EQ(holes, (std::set<std::string>{"r:a@E10", "r:b@E14", "half:a@E20"}));
}

// The E14 strip holds r1.b, r2.a and r3.a, and the E18 strip holds r2.b, r3.b and r4.a: three pins
// each, so both get a junction. The E10 and E22 strips each carry one pin besides a supply wire,
// so they get none.
TEST(TopologyDrawing, JunctionsOnlyWhereThreePinsMeet) {
  SchematicCircuit t;
  t.part("resistor", "r1", {{"a", "E10"}, {"b", "E14"}})
      .part("resistor", "r2", {{"a", "D14"}, {"b", "E18"}})
      .part("resistor", "r3", {{"a", "C14"}, {"b", "D18"}})
      .part("resistor", "r4", {{"a", "E18"}, {"b", "E22"}})
      .wire("tp1", "A10")
      .wire("A22", "tn1");
  TopologySchematic s = t.topology();
  std::vector<std::string> nets;
  for (const auto& j : s.topology().junctions) nets.push_back(stripKeyText(j.net));
  EXPECT_EQ(nets, (std::vector<std::string>{"T14", "T18"}));  // three pins each; not T10 or T22
  // The supply wires run from the supply symbol's foot and to the ground symbol.
  const auto& wires = s.topology().wires;
  // The positive supply lead is found by its start at (300, 63) and must end at (300, 105).
  auto plus = std::find_if(wires.begin(), wires.end(), [](const WireSegment& w) {
    return w.points.front() == Point{300, 63};
  });
  ASSERT_NE(plus, wires.end());
  EXPECT_EQ(plus->points.back(), (Point{300, 105}));
}

// The triac, the open switch and the LED form the path from tp1 to tn1. The wires F30-A40 and
// B40-F10 join the thyristor's anode at J30 to the F10 strip, so it spans two nets that both lie
// in the board's row 10.
TEST(TopologyDrawing, LiveStatesAndSymbolChoice) {
  SchematicCircuit t;
  t.part("triac", "t", {{"mt1", "E10"}, {"g", "E12"}, {"mt2", "E14"}})
      .part("switch", "s", {{"a", "E14"}, {"b", "E18"}}, {{"closed", false}})
      .part("led", "d", {{"a", "E18"}, {"k", "E22"}})
      .part("thyristor", "lying", {{"k", "D10"}, {"a", "J30"}, {"g", ""}})
      .wire("tp1", "A10")
      .wire("A22", "tn1")
      .wire("F30", "A40")
      .wire("B40", "F10");  // puts the thyristor across two nets of one row
  // The simulation marks the triac as conducting and the LED as unlit.
  SimulationResult sim;
  sim.triacs.set("t", {"t", true, 0, 0, 0});
  sim.leds.set("d", {"d", false, 0, 0, false});
  TopologySchematic s = t.topology();
  Drawing d = s.draw({&sim, std::nullopt, 5, {}});

  // A conducting triac on the main path is the filled thyristor symbol.
  const PathShape* triangle = firstPath(*groupOf(d, "t"));
  ASSERT_TRUE(triangle);
  // The conducting triac is drawn as a downward triangle with a translucent blue fill; the unlit
  // LED below gets an empty fill.
  EXPECT_EQ(triangle->d, "M-12 -10 L12 -10 L0 12 Z");
  EXPECT_EQ(triangle->fill, "rgba(14,165,233,0.25)");
  // An unlit LED stays hollow; the open switch keeps the path and everything below powered.
  EXPECT_EQ(firstPath(*groupOf(d, "d"))->fill, "");
  EXPECT_EQ(groupOf(d, "d")->opacity, 1);
  // The open switch does not cut the main path: it still holds three entries, and the LED keeps
  // full opacity.
  const auto& path = s.topology().layout.mainPath;
  ASSERT_EQ(path.size(), 3u);
  // The switch symbol sits in a child group turned by 90 degrees; the blade, its third child, ends
  // at (12, -10).
  const Group* turned = std::get_if<Group>(&groupOf(d, "s")->children[0].shape);
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->rotate, 90);
  auto* blade = std::get_if<LineShape>(&turned->children[2].shape);
  ASSERT_TRUE(blade);
  EXPECT_EQ(blade->to, (Point{12, -10}));
  // A thyristor lying across one row is a box with its designator.
  const auto& lying = test::placedOfKind(s, "thyristor");
  EXPECT_EQ(lying.role, SymbolRole::Gate);
  EXPECT_TRUE(hasText(groupOf(d, "lying")->children, lying.ref));
  EXPECT_TRUE(std::holds_alternative<RectShape>(groupOf(d, "lying")->children[0].shape));
}

// update() keeps its builds: an identical second call builds nothing new, and moving only the
// negative terminal to A14 rebuilds the layout but not the graph. A14 shares the resistor's E14
// strip, so the main path then holds the resistor alone.
TEST(TopologySchematic, RebuildsOnlyWhatChangedInputsAffect) {
  SchematicCircuit t;
  t.part("resistor", "r", {{"a", "E10"}, {"b", "E14"}}).wire("tp1", "A10");
  TopologySchematic s;
  const auto& c = t.circuit;
  s.update(t.board(), c.parts, c.wires, c.psuPositive, c.psuNegative);
  s.update(t.board(), c.parts, c.wires, c.psuPositive, c.psuNegative);
  EXPECT_EQ(s.graphBuilds(), 1);
  EXPECT_EQ(s.layoutBuilds(), 1);
  s.update(t.board(), c.parts, c.wires, c.psuPositive, std::string("A14"));
  EXPECT_EQ(s.graphBuilds(), 1);
  EXPECT_EQ(s.layoutBuilds(), 2);
  EXPECT_EQ(s.topology().layout.mainPath.size(), 1u);
}

// A run of 0.5 across by 40 down stays straight. Otherwise true bends at mid-x, so (0,0) to
// (40,20) turns at x = 20, and false bends at mid-y, turning at y = 10.
TEST(OrthogonalRoute, StraightOrOneBendPair) {
  EXPECT_EQ(orthogonalRoute({0, 0}, {0.5, 40}, true), (std::vector<Point>{{0, 0}, {0.5, 40}}));
  EXPECT_EQ(orthogonalRoute({0, 0}, {40, 20}, true),
            (std::vector<Point>{{0, 0}, {20, 0}, {20, 20}, {40, 20}}));
  EXPECT_EQ(orthogonalRoute({0, 0}, {40, 20}, false),
            (std::vector<Point>{{0, 0}, {0, 10}, {40, 10}, {40, 20}}));
}

// The fallback canvas widens with the part count, 820 for six parts against 720 for two, and the
// transistor arrow follows its model: bc557 and 2n3904 draw different arrow paths.
TEST(FallbackDrawing, WidthSymbolsAndLabels) {
  SchematicCircuit t;
  for (int i = 0; i < 6; ++i)
    t.part("resistor", "r" + std::to_string(i), {{"a", "E1"}, {"b", "E5"}}, {{"resistance", 0.0}});
  EXPECT_EQ(drawFallbackSchematic(t.board(), t.circuit, {}).width, 820);
  t.circuit.parts.resize(2);
  EXPECT_EQ(drawFallbackSchematic(t.board(), t.circuit, {}).width, 720);

  t.part("transistor", "pnp", {{"c", "A20"}, {"b", "A21"}, {"e", "A22"}},
         {{"transistorModel", "bc557"}})
      .part("transistor", "npn", {{"c", "A30"}, {"b", "A31"}, {"e", "A32"}},
            {{"transistorModel", "2n3904"}});
  Drawing d = drawFallbackSchematic(t.board(), t.circuit, {});
  EXPECT_EQ(firstPath(*groupOf(d, "pnp"))->d, "M10 14 L4 10 L8 8");
  EXPECT_EQ(firstPath(*groupOf(d, "npn"))->d, "M4 10 L10 14 L6 16");

  struct Case {
    Part part;
    const char* label;
  };
  // Resistances above a thousand use k, so 4700 gives "4.7k", while 220 stays bare. A zero value
  // falls back to the kind in capitals. Capacitance is given in microfarads: 1e-5 F is "10.0u",
  // 1e-7 F is "0.100u", and 0.0047 F, that is 4700 µF, switches to "4.70e+3u". Labels are cut to
  // 16 characters.
  const Case cases[] = {
      {{"r", "resistor", {}, {{"resistance", 4700.0}}}, "4.7k"},
      {{"r", "resistor", {}, {{"resistance", 220.0}}}, "220"},
      {{"r", "resistor", {}, {{"resistance", 0.0}}}, "RESISTOR"},
      {{"c", "capacitor", {}, {{"capacitance", 1e-5}}}, "10.0u"},
      {{"c", "capacitor", {}, {{"capacitance", 1e-7}}}, "0.100u"},
      {{"c", "capacitor", {}, {{"capacitance", 0.0047}}}, "4.70e+3u"},
      {{"l", "led", {}, {{"label", "a rather long label here"}}}, "a rather long la"},
      {{"m", "mcu", {}, {}}, "MCU"},
  };
  for (const auto& c : cases) EXPECT_EQ(fallbackLabel(c.part), c.label);
}

// Relative forms are resolved against the current point: l-8 4 from (0,-18) gives (-8,-14), and
// its repeated pair 16 8 gives (8,-6); H32 keeps y at -6; c adds each of its pairs to (12,0).
TEST(ParsePathData, AbsoluteCommandsFromEveryForm) {
  using T = PathCommandType;
  auto p = parsePathData("M0 -32 V-18 l-8 4 16 8 H32 Q0 -18 12 0 c1 1 2 2 3 3 z");
  ASSERT_TRUE(p);
  const std::vector<PathCommand> expected = {
      {T::MoveTo, {{0, -32}}},
      {T::LineTo, {{0, -18}}},
      {T::LineTo, {{-8, -14}}},
      {T::LineTo, {{8, -6}}},
      {T::LineTo, {{32, -6}}},
      {T::QuadTo, {{0, -18}, {12, 0}}},
      {T::CubicTo, {{13, 1}, {14, 2}, {15, 3}}},
      {T::Close, {}},
  };
  EXPECT_EQ(*p, expected);
  // Numbers run together by signs and points; m repeats as relative lines.
  auto packed = parsePathData("m1.5.5-2-2 1e1,0");
  ASSERT_TRUE(packed);
  EXPECT_EQ((*packed)[1].points[0], (Point{-0.5, -1.5}));
  EXPECT_EQ((*packed)[2].points[0], (Point{9.5, -1.5}));
  // Rejected inputs: a command with no numbers, a move with one number, numbers before any
  // command, an unknown letter, and numbers after a close.
  for (const char* bad : {"L", "M0", "1 2", "M0 0 X4", "M0 0 Z 4 4"})
    EXPECT_FALSE(parsePathData(bad)) << bad;
}

// viewBox is left, 0, width, height. A group writes translate before rotate, and &, < and > are
// escaped in both attributes and text. An rgba colour is split into an rgb fill and a separate
// fill-opacity.
TEST(SvgWriter, StandaloneDocument) {
  Drawing d;
  d.left = -10;
  d.width = 100;
  d.height = 50;
  d.patterns.push_back({"sch-grid", 20, {1, 1}, 0.7, "#cbd5e1"});
  d.items.push_back({RectShape{0, 0, 100, 50, 0, {}, {}, "sch-grid"}});
  d.items.push_back(
      {Group{{5, 6}, 90, 0.35, "p<1>", {textShape({0, 0}, "R & C", "rgba(1,2,3,0.5)", 12)}}});
  const std::string svg = toSvg(d);
  for (const char* part : {"viewBox=\"-10 0 100 50\"", "<pattern id=\"sch-grid\"",
                           "fill=\"url(#sch-grid)\"", "transform=\"translate(5 6) rotate(90)\"",
                           "opacity=\"0.35\"", "data-part-id=\"p&lt;1&gt;\"", ">R &amp; C</text>",
                           "fill=\"rgb(1,2,3)\" fill-opacity=\"0.5\""})
    EXPECT_NE(svg.find(part), std::string::npos) << part;
}

}  // namespace
}  // namespace vw
