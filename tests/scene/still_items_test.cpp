// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/still_items.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace vw {
namespace {

std::vector<SceneItem> bench() {
  SceneItem board = makeItem("board", BoxMesh{4, 0.3, 2}, LitMaterial{});
  SceneItem swarm = makeItem("swarm", SphereMesh{0.02, 6, 4}, UnlitMaterial{});
  swarm.instanced = true;
  swarm.animated = true;
  swarm.instances = {glm::mat4(1.0f)};
  return {board, swarm};
}

TEST(StillItems, ItemsCountAsStillOnceTheyKeepTheirLook) {
  StillItems still;
  std::vector<SceneItem> items = bench();
  // Seen first, then the same for the settling frames.
  auto settle = [&] {
    for (std::uint64_t frame = 1; frame < StillItems::kSettleFrames; ++frame) still.observe(items);
    EXPECT_FALSE(still.still(0));
    still.observe(items);
    EXPECT_TRUE(still.still(0));
  };
  still.observe(items);
  settle();
  EXPECT_FALSE(still.still(1));  // instances written anew every frame never settle
  EXPECT_FALSE(still.still(2));  // no such item

  // Any change of look starts the count again: place, colour, tint, being shown.
  const std::vector<void (*)(SceneItem&)> changes = {
      [](SceneItem& i) { i.transform = glm::translate(i.transform, {0, 0.1f, 0}); },
      [](SceneItem& i) { std::get<LitMaterial>(i.material).color = Color{10, 20, 30}; },
      [](SceneItem& i) { i.tintVersion = nextSceneVersion(); },
      [](SceneItem& i) { i.visible = !i.visible; },
  };
  for (auto change : changes) {
    change(items[0]);
    still.observe(items);
    EXPECT_FALSE(still.still(0));
    settle();
  }

  still.clear();
  still.observe(items);
  EXPECT_FALSE(still.still(0));
}

// A shadow caster that changes is listed as it stood when first changed, once, until the
// renderer has drawn its shadows anew.
TEST(StillItems, ChangedCastersKeepTheirFormerPlaceUntilForgotten) {
  StillItems still;
  std::vector<SceneItem> items = bench();
  items[0].castShadow = true;
  still.observe(items);
  EXPECT_TRUE(still.changedCasters().empty());  // seen for the first time
  const glm::mat4 first = items[0].transform;
  for (int step = 0; step < 3; ++step) {
    items[0].transform = glm::translate(items[0].transform, {0.1f, 0, 0});
    still.observe(items);
  }
  ASSERT_EQ(still.changedCasters().size(), 1u);
  EXPECT_EQ(still.changedCasters()[0].item, 0u);
  EXPECT_EQ(still.changedCasters()[0].transform, first);
  still.forgetChangedCasters();
  still.observe(items);
  EXPECT_TRUE(still.changedCasters().empty());
}

}  // namespace
}  // namespace vw
