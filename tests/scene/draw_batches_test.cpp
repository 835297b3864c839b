// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/draw_batches.h"

#include <gtest/gtest.h>

#include <numeric>

#include "crowded_bench.h"

namespace vw {
namespace {

std::vector<std::size_t> everyVisible(const Scene& scene) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < scene.items.size(); ++i)
    if (scene.items[i].visible) order.push_back(i);
  return order;
}

bool blended(const SceneItem& item) {
  return std::visit([](const auto& m) { return m.transparent; }, item.material) &&
         !(std::holds_alternative<UnlitMaterial>(item.material) &&
           std::get<UnlitMaterial>(item.material).additive);
}

// Batches of the visible items of a bench, shaded or for the shadows: those of opaque and
// additive items, and those of blended items.
std::pair<std::size_t, std::size_t> batchCounts(int copies, BatchPass pass) {
  Stage stage;
  stage.setInput(testing::crowdedBench(copies));
  const Scene& scene = stage.scene();
  std::vector<std::size_t> order;
  for (std::size_t i : everyVisible(scene))
    if (pass == BatchPass::Shaded || scene.items[i].castShadow) order.push_back(i);
  std::pair<std::size_t, std::size_t> counts;
  for (const DrawBatch& batch : planBatches(scene.items, order, pass))
    ++(pass == BatchPass::Shaded && blended(scene.items[batch.items.front()]) ? counts.second
                                                                               : counts.first);
  return counts;
}

// Three times the parts and wires take hardly a draw more, shaded or for the shadows: a few
// pieces whose own mesh repeats once there are more parts (a lead of one span on two parts)
// become an instanced draw of their own. Blended pieces (an LED's lens) are drawn one by one,
// from back to front.
TEST(DrawBatches, CrowdedBenchDrawsByKindsNotParts) {
  for (BatchPass pass : {BatchPass::Shaded, BatchPass::Depth}) {
    const auto few = batchCounts(2, pass), many = batchCounts(6, pass);
    const char* what = pass == BatchPass::Shaded ? "shaded" : "depth";
    EXPECT_LE(many.first, few.first + few.first / 20) << what;
    EXPECT_GE(many.first, few.first) << what;
  }
}

LitMaterial litColored(std::string_view hex, double roughness = 0.5) {
  LitMaterial m;
  m.color = colorFromHex(hex);
  m.roughness = roughness;
  return m;
}

TEST(DrawBatches, GroupsByMeshAndMaterialKind) {
  const BoxMesh box{1, 1, 1};
  UnlitMaterial glass;
  glass.transparent = true;
  glass.opacity = 0.5;
  struct Case {
    const char* what;
    std::vector<SceneItem> items;
    BatchPass pass;
    std::vector<std::vector<std::size_t>> batches;
    std::vector<bool> merged;
  };
  auto moving = [](SceneItem item) {
    item.animated = true;
    return item;
  };
  auto emitting = [](LitMaterial m) {
    m.emissive = colorFromHex("#ff0000");
    m.emissiveIntensity = 2;
    return m;
  };
  const std::vector<Case> cases = {
      {"colours and emissive light go per instance",
       {makeItem("a", box, litColored("#ff0000")), makeItem("b", box, emitting(litColored("#00ff00")))},
       BatchPass::Shaded,
       {{0, 1}},
       {false}},
      {"another roughness is another kind",
       {makeItem("a", box, litColored("#ff0000", 0.5)), makeItem("b", box, litColored("#ff0000", 0.9))},
       BatchPass::Shaded,
       {{0}, {1}},
       {false, false}},
      {"meshes of their own merge by kind",
       {makeItem("a", BoxMesh{1, 2, 3}, litColored("#ff0000")),
        makeItem("b", CylinderMesh{}, litColored("#00ff00")), makeItem("c", box, litColored("#111111")),
        makeItem("d", box, litColored("#222222"))},
       BatchPass::Shaded,
       {{0, 1}, {2, 3}},
       {true, false}},
      {"a moving piece is never merged",
       {makeItem("a", BoxMesh{1, 2, 3}, litColored("#ff0000")),
        moving(makeItem("b", CylinderMesh{}, litColored("#00ff00")))},
       BatchPass::Shaded,
       {{0}, {1}},
       {false, false}},
      {"blended items keep their order, one a batch",
       {makeItem("a", box, glass), makeItem("b", box, litColored("#ff0000")), makeItem("c", box, glass)},
       BatchPass::Shaded,
       {{0}, {1}, {2}},
       {false, false, false}},
      {"shadows know only shapes",
       {makeItem("a", box, litColored("#ff0000", 0.1)), makeItem("b", box, glass),
        makeItem("c", SphereMesh{}, litColored("#00ff00")), makeItem("d", CylinderMesh{}, glass)},
       BatchPass::Depth,
       {{0, 1}, {2, 3}},
       {false, true}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> order(c.items.size());
    std::iota(order.begin(), order.end(), 0);
    const std::vector<DrawBatch> batches = planBatches(c.items, order, c.pass);
    ASSERT_EQ(batches.size(), c.batches.size()) << c.what;
    for (std::size_t b = 0; b < batches.size(); ++b) {
      EXPECT_EQ(batches[b].items, c.batches[b]) << c.what << ", batch " << b;
      EXPECT_EQ(batches[b].merged, c.merged[b]) << c.what << ", batch " << b;
    }
  }
}

// Batches stand where their first item stands in the order: a near item's batch first.
TEST(DrawBatches, FollowTheOrderGiven) {
  const std::vector<SceneItem> items = {makeItem("far", BoxMesh{}, litColored("#ff0000")),
                                        makeItem("near", SphereMesh{}, litColored("#ff0000")),
                                        makeItem("far too", BoxMesh{}, litColored("#00ff00"))};
  const std::vector<DrawBatch> batches = planBatches(items, {1, 2, 0}, BatchPass::Shaded);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].items, std::vector<std::size_t>({1}));
  EXPECT_EQ(batches[1].items, std::vector<std::size_t>({2, 0}));
}

}  // namespace
}  // namespace vw
