// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/stage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/board.h"
#include "model/samples.h"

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

}  // namespace
}  // namespace vw
