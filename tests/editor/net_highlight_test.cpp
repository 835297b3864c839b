// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/net_highlight.h"

#include <gtest/gtest.h>

#include "editor/editor_store.h"

namespace vw {
namespace {

// Three nets: column 5 with column 9 by a wire, column 12 alone, and column 20 alone.
EditorStore storeWithThreeNets() {
  CircuitRecord circuit;
  circuit.parts.push_back({"r1", "resistor", {{"a", "E9"}, {"b", "E12"}}, {}});
  circuit.parts.push_back({"r2", "resistor", {{"a", "A12"}, {"b", "A20"}}, {}});
  circuit.wires.push_back({"w1", "A5", "A9", "red"});
  EditorStore store;
  store.loadCircuit(circuit);
  return store;
}

// The columns of the lit holes, in order of first appearance.
std::vector<int> litColumns(const EditorStore& store) {
  std::vector<int> columns;
  const auto& state = *store.state();
  for (const std::string& hole : highlightedNetHoles(Board::forPreset(state.boardId), state)) {
    const int column = parseMainHole(hole)->column;
    if (std::find(columns.begin(), columns.end(), column) == columns.end())
      columns.push_back(column);
  }
  return columns;
}

TEST(NetHighlight, ThePointerWinsOverThePendingPinsTheSelectedWireAndTheProbe) {
  EditorStore store = storeWithThreeNets();
  EXPECT_TRUE(litColumns(store).empty());

  store.clickHole("C20");  // the selection tool probes
  EXPECT_EQ(litColumns(store), (std::vector<int>{20}));
  store.select("w1");  // both ends of the wire, one net here
  EXPECT_EQ(litColumns(store), (std::vector<int>{5, 9}));
  store.setHover("D12");
  EXPECT_EQ(litColumns(store), (std::vector<int>{12}));
  store.setHover(std::nullopt);
  EXPECT_EQ(litColumns(store), (std::vector<int>{5, 9}));

  store.setTool("wire");  // a wire end picked while drawing
  store.clickHole("B12");
  EXPECT_EQ(litColumns(store), (std::vector<int>{12}));
  store.resetPending();
  EXPECT_EQ(litColumns(store), (std::vector<int>{5, 9}));
  store.select(std::nullopt);
  EXPECT_EQ(litColumns(store), (std::vector<int>{20})) << "the probe stays";
}

TEST(NetHighlight, AHoleOffTheBoardLightsNothing) {
  EditorStore store = storeWithThreeNets();
  store.setHover("Z99");
  EXPECT_TRUE(litColumns(store).empty());
}

// A lit strip reads as "click here": while a part is half placed its nets stay dark, hover or
// not (the placement preview marks its taken strips instead); a wire's pending end still lights.
TEST(NetHighlight, AHalfPlacedPartLightsNoStrip) {
  EditorStore store = storeWithThreeNets();
  store.setTool("transistor");
  store.clickHole("C12");
  store.clickHole("C5");
  EXPECT_TRUE(litColumns(store).empty());
  store.setHover("D12");
  EXPECT_TRUE(litColumns(store).empty());
  store.setTool("wire");
  store.clickHole("C20");
  store.setHover(std::nullopt);
  EXPECT_EQ(litColumns(store), (std::vector<int>{20}));
}

}  // namespace
}  // namespace vw
