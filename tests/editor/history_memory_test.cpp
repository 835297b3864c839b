// SPDX-License-Identifier: GPL-3.0-or-later
// Unlimited undo must stay cheap: history steps share every part they did not change.

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "editor/editor_store.h"

namespace vw {
namespace {

// Reads the second field of /proc/self/statm, which is the resident page count, and scales it by
// the page size to MiB. For example, 2560 pages of 4096 bytes give 10 MiB. If the file cannot be
// read, both counts stay 0 and the result is 0.
double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// uordblks is the number of bytes malloc has handed out and not yet freed, so this measures live
// allocations rather than pages the process has touched.
double heapMiB() { return static_cast<double>(mallinfo2().uordblks) / (1 << 20); }

// Row and column come from the index. i % 10 picks the row letter, and each group of ten moves six
// columns on. For example, i = 23 gives row D with pins D13 and D16. Each part also gets
// drop-placement props and the label R<i>.
CircuitRecord hundredResistors() {
  CircuitRecord circuit;
  PlacementDefaults defaults;
  for (int i = 0; i < 100; ++i) {
    const std::string row(1, static_cast<char>('A' + i % 10));
    Part part{"resistor_" + std::to_string(i), "resistor", {}, {}};
    part.pins.set("a", row + std::to_string(1 + i / 10 * 6));
    part.pins.set("b", row + std::to_string(4 + i / 10 * 6));
    part.props = placementProps("resistor", Placement::Drop, defaults);
    part.props.set("label", "R" + std::to_string(i));
    circuit.parts.push_back(std::move(part));
  }
  return circuit;
}

TEST(HistoryMemory, TenThousandEditsOfAHundredPartCircuit) {
  EditorStore store;
  store.loadCircuit(hundredResistors());
  // Selecting one part makes every label edit below touch only resistor_50.
  store.select("resistor_50");
  // The baselines are taken after loading, so only the growth of the history is measured.
  const double resident = residentMiB();
  const double heap = heapMiB();
  for (int i = 0; i < 10000; ++i) store.setSelectedLabel("edit " + std::to_string(i));
  ASSERT_EQ(store.state()->historySize, 10000u);
  const double residentGrowth = residentMiB() - resident;
  const double heapGrowth = heapMiB() - heap;
  std::printf("history of 10000 edits: resident +%.1f MiB, heap +%.1f MiB\n", residentGrowth,
              heapGrowth);
  RecordProperty("residentGrowthMiB", std::to_string(residentGrowth));
  RecordProperty("heapGrowthMiB", std::to_string(heapGrowth));
  // 48 MiB over 10000 steps allows roughly 5 KiB per step.
  EXPECT_LT(heapGrowth, 48.0);
  // Every step is still there.
  for (int i = 0; i < 10000; ++i) store.undo();
  // parts[50] is resistor_50 by push order, and R50 is the label hundredResistors gave it, so even
  // the first step was kept.
  EXPECT_EQ(store.state()->parts[50].props.text("label"), "R50");
}

}  // namespace
}  // namespace vw
