// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "model/board.h"
#include "model/samples.h"
#include "scene/board_overlay.h"

namespace vw {
namespace {

CircuitRecord ledBlink() {
  for (const SampleProject& p : makeSampleProjects())
    if (p.id == "led-blink") return p.circuit;
  ADD_FAILURE() << "no led-blink sample";
  return {};
}

std::vector<const SceneItem*> named(const Scene& scene, std::string_view name) {
  std::vector<const SceneItem*> out;
  for (const SceneItem& item : scene.items)
    if (item.name == name) out.push_back(&item);
  return out;
}

const LitMaterial& litOf(const SceneItem* item) { return std::get<LitMaterial>(item->material); }
const UnlitMaterial& unlitOf(const SceneItem* item) {
  return std::get<UnlitMaterial>(item->material);
}

TEST(Stage, BoardHolesAreOneInstancedBatchPerPreset) {
  struct Case {
    const char* board;
    std::size_t holes, stripes;
  };
  for (const Case& c :
       {Case{"mini-170", 170, 0}, Case{"standard-830", 830, 4}, Case{"full-1660", 1660, 8}}) {
    StageInput in;
    in.circuit.boardId = c.board;
    Stage stage;
    stage.setInput(in);
    const auto holes = named(stage.scene(), "holes");
    ASSERT_EQ(holes.size(), 1u) << c.board;
    EXPECT_TRUE(holes[0]->instanced);
    EXPECT_EQ(holes[0]->instances.size(), c.holes);
    EXPECT_EQ(named(stage.scene(), "rail-stripe").size(), c.stripes);
    // The supply stands left of the board's edge, with a 0.55 gap.
    const double edge = -Board::forPreset(c.board).geometry().width / 2;
    EXPECT_DOUBLE_EQ(supplyCentreX(stage.board()), edge - 0.675 - 0.55);
    // The surroundings: night, its fog, the key light with shadows and the fill light.
    EXPECT_EQ(stage.scene().background, colorFromHex("#0a1018"));
    EXPECT_EQ(stage.scene().fog.color, colorFromHex("#0a1018"));
    ASSERT_EQ(stage.scene().directionalLights.size(), 2u);
    EXPECT_TRUE(stage.scene().directionalLights[0].castShadow);
    EXPECT_TRUE(stage.scene().grid && stage.scene().contactShadows);
  }
}

// A student wires the supply by the stripe colours: each stripe must lie over its rail and
// carry that rail's polarity (red over +, blue over −) on every board with rails.
// A bench crowded past any real board draws its parts with coarser curves, and goes back to
// the full shapes when it thins out again.
TEST(Stage, CrowdedBenchDrawsCoarserParts) {
  const auto windingTriangles = [](const Stage& stage) -> std::size_t {
    for (const SceneItem& item : stage.scene().items)
      if (item.name == "inductor-winding") return buildMesh(item.mesh).indices.size() / 3;
    return 0;
  };
  StageInput in;
  in.circuit.boardId = "full-1660";
  in.circuit.parts.push_back({"l1", "inductor", {{"a", "A1"}, {"b", "A5"}}, {}});
  Stage stage;
  stage.setInput(in);
  const std::size_t fine = windingTriangles(stage);
  ASSERT_GT(fine, 0u);
  for (int i = 0; i < 400; ++i)
    in.circuit.parts.push_back(
        {"r" + std::to_string(i), "resistor", {{"a", "C10"}, {"b", "C14"}}, {}});
  stage.setInput(in);
  EXPECT_LT(windingTriangles(stage) * 3, fine);
  in.circuit.parts.resize(1);
  stage.setInput(in);
  EXPECT_EQ(windingTriangles(stage), fine);
}

TEST(Stage, RailStripesTakeTheirRailsPolarityColour) {
  for (const char* id : {"half-400", "standard-830", "mb-102", "full-1660"}) {
    StageInput in;
    in.circuit.boardId = id;
    Stage stage;
    stage.setInput(in);
    const Board& board = Board::forPreset(id);
    const auto stripes = named(stage.scene(), "rail-stripe");
    ASSERT_EQ(stripes.size(), board.railPrefixes().size()) << id;
    for (const std::string& prefix : board.railPrefixes()) {
      const double z = board.holePosition(prefix + "1").z;
      const auto over = std::find_if(stripes.begin(), stripes.end(), [&](const SceneItem* s) {
        return std::abs(s->transform[3][2] - z) < 1e-6;
      });
      ASSERT_NE(over, stripes.end()) << id << " " << prefix;
      const bool positive = prefix.back() == 'p';
      EXPECT_EQ(litOf(*over).color, colorFromHex(positive ? "#c2413b" : "#1d4ed8"))
          << id << " " << prefix;
    }
  }
}

TEST(Stage, SupplyDisplayAndLampFollowThePower) {
  const TextPicture on = supplyDisplayPicture(5, true);
  EXPECT_EQ(on.text, "5.0");
  EXPECT_EQ(on.textColor, colorFromHex("#ef4444"));
  const TextPicture off = supplyDisplayPicture(5, false);
  EXPECT_EQ(off.text, "- -");
  EXPECT_EQ(off.textColor, colorFromHex("#4a1515"));
  EXPECT_EQ(supplyDisplayPicture(12.25, true).text, "12.2");

  StageInput in;
  in.circuit = ledBlink();
  in.supplyCurrent = 0.02;
  for (bool power : {true, false}) {
    in.powerOn = power;
    Stage stage;
    stage.setInput(in);
    const auto lamp = named(stage.scene(), "supply-lamp");
    ASSERT_EQ(lamp.size(), 1u);
    EXPECT_EQ(litOf(lamp[0]).color, colorFromHex(power ? "#4ade80" : "#334155"));
    EXPECT_EQ(litOf(named(stage.scene(), "supply-display")[0]).picture->text,
              power ? "5.0" : "- -");
    // With the power off no particles show, whatever the result said.
    for (int i = 1; i <= 30; ++i) stage.step(i / 30.0, 1 / 30.0);
    const auto flows = named(stage.scene(), "flow");
    EXPECT_EQ(flows.size(), 2 + in.circuit.wires.size());
    for (const SceneItem* f : flows) EXPECT_EQ(f->visible, power);
    if (power) {
      EXPECT_TRUE(unlitOf(flows[0]).additive);
      EXPECT_FALSE(unlitOf(flows[0]).toneMapped);
      EXPECT_EQ(flows[0]->instances.size(), 8u);
    }
  }
}

TEST(Stage, MarkersAndClipRings) {
  StageInput in;
  in.circuit.psuPositive = "tp1";
  in.circuit.psuNegative.reset();
  in.pendingHoles = {"E5", "E9"};
  in.probeHole = "E9";  // pending wins
  in.hoverHole = "A1";
  Stage stage;
  stage.setInput(in);
  const auto rings = named(stage.scene(), "hole-ring");
  // Clip ring for tp1 only, then E5, E9 (pending colour) and the hover hole.
  ASSERT_EQ(rings.size(), 4u);
  EXPECT_EQ(unlitOf(rings[0]).color, colorFromHex("#ef4444"));
  EXPECT_EQ(unlitOf(rings[1]).color, colorFromHex("#0f766e"));
  EXPECT_EQ(unlitOf(rings[2]).color, colorFromHex("#0f766e"));
  EXPECT_EQ(unlitOf(rings[3]).color, colorFromHex("#38bdf8"));
  for (const SceneItem* r : rings) EXPECT_FALSE(unlitOf(r).depthWrite);

  // The unconnected negative lead loops back to its own anchor.
  const auto lead = named(stage.scene(), "leadpsu-");
  ASSERT_EQ(lead.size(), 1u);
  const auto& pts = std::get<TubeMesh>(lead[0]->mesh).points;
  EXPECT_EQ(pts.front(), pts.back());

  // The wire tool previews the wire to the hover hole while one hole is pending.
  EXPECT_TRUE(named(stage.scene(), "wire-preview").empty());
  in.pendingHoles = {"E5"};
  in.wireToolColor = "black";
  stage.setInput(in);
  const auto preview = named(stage.scene(), "wire-preview");
  ASSERT_EQ(preview.size(), 1u);
  EXPECT_EQ(unlitOf(preview[0]).color, colorFromHex("#111111"));
  EXPECT_DOUBLE_EQ(unlitOf(preview[0]).opacity, 0.45);
}

TEST(Stage, SelectedWireIsLightened) {
  StageInput in;
  in.circuit = ledBlink();
  const std::string id = in.circuit.wires[0].id;
  ASSERT_EQ(in.circuit.wires[0].color, "red");
  in.selectedId = id;
  Stage stage;
  stage.setInput(in);
  const auto wires = named(stage.scene(), "wire");
  ASSERT_EQ(wires.size(), in.circuit.wires.size());
  EXPECT_EQ(litOf(wires[0]).color, (Color{215, 132, 128}));
  EXPECT_EQ(litOf(wires[1]).color, colorFromHex("#c2413b"));
  EXPECT_EQ(wires[0]->pick.kind, PickKind::Wire);
  EXPECT_EQ(wires[0]->pick.id, id);
}

TEST(Stage, SmokeRisesFromBurnedPartsAndLevelsCarryOver) {
  StageInput in;
  in.circuit = ledBlink();
  const auto resistor = std::find_if(in.circuit.parts.begin(), in.circuit.parts.end(),
                                     [](const Part& p) { return p.kind == "resistor"; });
  in.sim.burned.set(resistor->id, true);
  in.supplyCurrent = 0.015;
  Stage stage;
  stage.setInput(in);
  // Resistor and LED smoke; the button has none.
  ASSERT_EQ(named(stage.scene(), "smoke").size(), 2u);
  double t = 0;
  for (int i = 0; i < 30; ++i) stage.step(t += 1 / 30.0, 1 / 30.0);
  auto smoke = named(stage.scene(), "smoke");
  EXPECT_TRUE(smoke[1]->visible);
  EXPECT_FALSE(smoke[0]->visible);  // the LED is fine
  EXPECT_EQ(smoke[1]->renderOrder, 10);
  const double opacity = unlitOf(smoke[1]).opacity;

  // A new selection rebuilds the scene; the smoke and the flow keep their levels.
  in.selectedId = resistor->id;
  stage.setInput(in);
  stage.step(t += 1 / 30.0, 1 / 30.0);
  smoke = named(stage.scene(), "smoke");
  EXPECT_TRUE(smoke[1]->visible);
  EXPECT_GT(unlitOf(smoke[1]).opacity, opacity);
  EXPECT_TRUE(named(stage.scene(), "flow")[0]->visible);
}

TEST(Stage, UnknownKindsAndOffBoardHolesDrawNothingExtra) {
  StageInput in;
  in.circuit.parts = {{"x1", "flux-capacitor", {{"a", "E5"}}, {}},
                      {"r1", "resistor", {{"a", "Z99"}, {"b", "E5"}}, {}}};
  in.sim.burned.set("x1", true);
  in.sim.burned.set("r1", true);
  Stage stage;
  stage.setInput(in);
  EXPECT_TRUE(named(stage.scene(), "smoke").empty());
}

// What a person would see of two scenes: every item, label and light, compared field by field.
void expectSameScene(const Scene& a, const Scene& b) {
  ASSERT_EQ(a.items.size(), b.items.size());
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    const SceneItem &x = a.items[i], &y = b.items[i];
    EXPECT_EQ(x.name, y.name) << i;
    EXPECT_EQ(x.meshKey, y.meshKey) << i << " " << x.name;
    EXPECT_TRUE(x.material == y.material) << i << " " << x.name;
    EXPECT_EQ(x.transform, y.transform) << i << " " << x.name;
    EXPECT_EQ(x.instances, y.instances) << i << " " << x.name;
    EXPECT_EQ(x.instanceTints, y.instanceTints) << i << " " << x.name;
    EXPECT_EQ(x.visible, y.visible) << i << " " << x.name;
    EXPECT_EQ(x.pick, y.pick) << i << " " << x.name;
  }
  ASSERT_EQ(a.labels.size(), b.labels.size());
  for (std::size_t i = 0; i < a.labels.size(); ++i) EXPECT_EQ(a.labels[i].text, b.labels[i].text);
  ASSERT_EQ(a.pointLights.size(), b.pointLights.size());
  for (std::size_t i = 0; i < a.pointLights.size(); ++i)
    EXPECT_EQ(a.pointLights[i].position, b.pointLights[i].position);
}

// The voltage overlay, the net highlight and a check's marks all become hole tints; a hole
// takes one: the mark, else the net, else its strip's voltage.
TEST(BoardOverlay, EveryLayerTintsHolesAndTheFirstClaimKeepsAHole) {
  const Board& board = Board::forPreset("standard-830");
  BoardOverlay overlay;
  overlay.supply = 5;
  overlay.strips = {{"A5", 5.0}, {"F5", std::nullopt}, {"A9", 0.0}, {"nowhere", 1.0}};
  overlay.netHoles = {"A5", "B5", "C5", "D5", "E5", "Z99"};
  const auto tints = boardOverlayTints(board, overlay, {"E5", "A9"});

  auto colour = [&](const std::string& hole) -> std::optional<Color> {
    const auto it = tints.find(hole);
    if (it == tints.end()) return std::nullopt;
    return it->second.color;
  };
  const Color mark = colorFromHex("#f472b6"), net = colorFromHex("#22d3ee");
  EXPECT_EQ(colour("E5"), mark);
  EXPECT_EQ(colour("A9"), mark);
  EXPECT_EQ(colour("B5"), net);
  EXPECT_EQ(colour("B9"), voltageScaleColor(0));  // the rest of A9's strip
  EXPECT_EQ(colour("J5"), unreachedColor());       // F5's strip: no solve reaches it
  EXPECT_EQ(colour("A6"), std::nullopt);           // a strip not in use
  EXPECT_EQ(tints.size(), 15u);  // three strips of five; unknown holes are left out

  EXPECT_EQ(voltageScaleColor(1), colorFromHex("#ef4444"));
  EXPECT_EQ(voltageScaleColor(-3), voltageScaleColor(0));
  EXPECT_EQ(voltageScaleColor(std::nan("")), voltageScaleColor(0));
  EXPECT_TRUE(boardOverlayTints(board, {}, {}).empty());
}

TEST(Stage, ChangesInPlaceLookTheSameAsAFreshBuild) {
  const CircuitRecord sample = ledBlink();
  StageInput in;
  in.circuit = sample;
  Stage stage;
  stage.setInput(in);
  // Steps that change the sizes of blocks in the middle and at the end, one piece at a time.
  std::vector<std::function<void(StageInput&)>> edits = {
      [](StageInput& s) { s.hoverHole = "A1"; },
      [](StageInput& s) { s.selectedId = s.circuit.parts[0].id; },
      [](StageInput& s) { s.circuit.wires.erase(s.circuit.wires.begin()); },
      [](StageInput& s) { s.circuit.parts.push_back({"r9", "resistor", {{"a", "J1"}, {"b", "J5"}}, {}}); },
      [](StageInput& s) { s.sim.burned.set("r9", true); },  // adds a smoke puff
      [](StageInput& s) { s.circuit.parts[1].props.set("color", std::string("blue")); },
      [](StageInput& s) { s.holeTints["E5"] = {colorFromHex("#22c55e"), 0.8}; },
      [](StageInput& s) { s.pendingHoles = {"C3", "C4"}; },
      [](StageInput& s) { s.circuit.psuPositive.reset(); },  // a clip ring goes
      [](StageInput& s) { std::swap(s.circuit.parts[0], s.circuit.parts[1]); },
      [](StageInput& s) { s.circuit.boardId = "full-1660"; },
      [](StageInput& s) { s.holeTints.clear(); },
  };
  for (std::size_t i = 0; i < edits.size(); ++i) {
    SCOPED_TRACE(i);
    edits[i](in);
    stage.setInput(in);
    Stage fresh;
    fresh.setInput(in);
    stage.step(2, 0);
    fresh.step(2, 0);
    expectSameScene(stage.scene(), fresh.scene());
  }
}

TEST(Stage, HoverAndSelectionTouchOnlyTheirItems) {
  StageInput in;
  in.circuit = ledBlink();
  Stage stage;
  stage.setInput(in);
  const Scene& scene = stage.scene();
  const auto holes = [&] { return named(scene, "holes")[0]; };
  const std::uint64_t holesVersion = holes()->instanceVersion;
  ASSERT_NE(holesVersion, 0u);
  const std::uint64_t shapes = scene.shapeRevision;

  // Hover: a new ring, and nothing else of the scene is new.
  in.hoverHole = "A3";
  stage.setInput(in);
  EXPECT_EQ(named(scene, "hole-ring").size(), 3u);  // two clips and the hover
  EXPECT_EQ(holes()->instanceVersion, holesVersion);
  EXPECT_EQ(scene.shapeRevision, shapes);

  // Selection: the part's colours change, not the shapes the shadows follow.
  in.selectedId = in.circuit.wires[0].id;
  stage.setInput(in);
  EXPECT_EQ(scene.shapeRevision, shapes);
  EXPECT_EQ(holes()->instanceVersion, holesVersion);

  // A new value of a part paints other colour bands on the same shapes; a part moved to
  // other holes changes the shapes. The holes stay uploaded.
  in.circuit.parts[0].props.set("resistance", 4700.0);
  stage.setInput(in);
  EXPECT_EQ(scene.shapeRevision, shapes);
  const std::string pin = in.circuit.parts[0].pins.entries().front().first;
  in.circuit.parts[0].pins.set(pin, "A30");
  stage.setInput(in);
  EXPECT_NE(scene.shapeRevision, shapes);
  EXPECT_EQ(holes()->instanceVersion, holesVersion);

  // Tints: the holes' colours alone, under a new tint version.
  const std::uint64_t revision = scene.revision;
  in.holeTints["E5"] = {colorFromHex("#ffffff"), 0.5};
  stage.setInput(in);
  EXPECT_EQ(scene.revision, revision);
  EXPECT_EQ(holes()->instanceVersion, holesVersion);
  ASSERT_EQ(holes()->instanceTints.size(), holes()->instances.size());
  const auto e5 = static_cast<std::size_t>(*stage.board().holeIndex("E5"));
  EXPECT_FLOAT_EQ(holes()->instanceTints[e5].w, 0.5f);
  EXPECT_FLOAT_EQ(holes()->instanceTints[e5].x, 1.0f);  // white, in linear light
  EXPECT_FLOAT_EQ(holes()->instanceTints[e5 + 1].w, 0.0f);
  in.holeTints.clear();
  stage.setInput(in);
  EXPECT_TRUE(holes()->instanceTints.empty());
}

TEST(Stage, FitFramesTheCircuitAndTheSupply) {
  StageInput in;
  in.circuit = ledBlink();
  in.hoverHole = "J1";
  Stage stage;
  stage.setInput(in);
  const auto [first, last] = stage.circuitItems();
  ASSERT_LT(first, last);
  EXPECT_EQ(stage.scene().items[first].name, "supply-housing");
  // The hover ring comes after: markers are not the circuit.
  EXPECT_EQ(stage.scene().items.back().name, "hole-ring");
  EXPECT_EQ(last, stage.scene().items.size() - 1);
}

TEST(Stage, TheLightsNearestTheViewAreChosenFirst) {
  // Twelve lit LEDs in a row away from the eye, one dark, one far but very bright.
  std::vector<PointLight> lights;
  for (int i = 0; i < 12; ++i) {
    PointLight l;
    l.intensity = 2;
    l.position = {double(i), 0, 0};
    lights.push_back(l);
  }
  lights[3].intensity = 0;
  PointLight bright;
  bright.intensity = 2000;
  bright.position = {30, 0, 0};
  lights.push_back(bright);
  const std::vector<std::size_t> chosen = chooseLights(lights, {-1, 0, 0}, 8);
  EXPECT_EQ(chosen, (std::vector<std::size_t>{12, 0, 1, 2, 4, 5, 6, 7}));
  // Seen from the other end, the other LEDs light their surroundings.
  const std::vector<std::size_t> other = chooseLights(lights, {12, 0, 0}, 8);
  EXPECT_EQ(other, (std::vector<std::size_t>{12, 11, 10, 9, 8, 7, 6, 5}));
  EXPECT_TRUE(chooseLights(lights, {0, 0, 0}, 0).empty());
}

}  // namespace
}  // namespace vw
