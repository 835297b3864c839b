// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/placement_preview.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/editor_store.h"

namespace vw {
namespace {

bool contains(const std::vector<std::string>& holes, std::string_view hole) {
  return std::find(holes.begin(), holes.end(), hole) != holes.end();
}

// The ghost stands on the holes the part would take; a hole on the strip of a pending pin is a
// poor target (the part would short itself) and gets no ghost.
TEST(PlacementPreview, GhostOnTheComingHolesAndPoorTargetsOnTakenStrips) {
  EditorStore store;
  const Board& board = Board::forPreset(store.state()->boardId);
  store.setTool("led");
  store.setHover("E10");
  PlacementPreview preview = placementPreview(board, *store.state(), std::nullopt);
  EXPECT_FALSE(preview.ghost) << "one hole is not yet an LED";
  EXPECT_TRUE(preview.poorHoles.empty());

  store.clickHole("E10");
  store.setHover("E13");
  preview = placementPreview(board, *store.state(), std::nullopt);
  ASSERT_TRUE(preview.ghost);
  EXPECT_EQ(preview.ghost->kind, "led");
  EXPECT_EQ(preview.ghost->pins.hole("a"), "E10");
  EXPECT_EQ(preview.ghost->pins.hole("k"), "E13");
  EXPECT_FALSE(preview.hoverPoor);
  // A10 … D10 share E10's strip; F10 is across the channel, E11 the next column.
  for (const char* hole : {"A10", "B10", "C10", "D10"})
    EXPECT_TRUE(contains(preview.poorHoles, hole)) << hole;
  for (const char* hole : {"E10", "F10", "E11"}) EXPECT_FALSE(contains(preview.poorHoles, hole));

  store.setHover("A10");
  preview = placementPreview(board, *store.state(), std::nullopt);
  EXPECT_TRUE(preview.hoverPoor);
  EXPECT_FALSE(preview.ghost);
}

TEST(PlacementPreview, ADragShowsTheDropLayoutAndOtherToolsNothing) {
  EditorStore store;
  const Board& board = Board::forPreset(store.state()->boardId);
  store.setTool("resistor");
  const PlacementPreview drop = placementPreview(board, *store.state(), std::string("E10"));
  ASSERT_TRUE(drop.ghost);
  EXPECT_EQ(drop.ghost->pins.hole("a"), "E10");
  EXPECT_EQ(drop.ghost->pins.hole("b"), "E13");  // three columns on

  for (const char* tool : {"select", "wire", "probe", "psu-positive"}) {
    store.setTool(tool);
    store.setHover("E10");
    const PlacementPreview none = placementPreview(board, *store.state(), std::nullopt);
    EXPECT_FALSE(none.ghost) << tool;
    EXPECT_TRUE(none.poorHoles.empty()) << tool;
  }
}

}  // namespace
}  // namespace vw
