// SPDX-License-Identifier: GPL-3.0-or-later
// What the lab's net views cost on a crowded "full-1660" board (150 parts, 200 wires, solved):
// the strip voltages after each evaluation, the lit net and the tints after each pointer move,
// and a pointer move and an idle frame of the 3D stage with the voltage overlay on and off.

#include <benchmark/benchmark.h>

#include <string>

#include "crowded_board.h"
#include "editor/net_highlight.h"
#include "scene/board_overlay.h"
#include "scene/stage.h"
#include "sim/net_view.h"
#include "sim/simulate.h"

namespace vw {
namespace {

struct CrowdedBench {
  CircuitRecord circuit = bench::crowdedBoard("full-1660", 150, 200, 3);
  const Board& board = Board::forPreset(circuit.boardId);
  SimulationResult sim = simulateCircuit(board, circuit, {});
  // A hole with a part pin in it, as the pointer would find it.
  std::string hovered = circuit.parts[7].pins.entries().front().second;

  StageInput stageInput(bool overlay) const {
    StageInput in;
    in.circuit = circuit;
    in.sim = sim;
    in.supplyCurrent = sim.supplyCurrent;
    in.hoverHole = hovered;
    if (overlay) {
      BoardOverlay shown;
      shown.strips = stripVoltages(board, circuit, sim);
      shown.supply = circuit.psuVoltage;
      shown.netHoles = netHoles(board, circuit, hovered);
      in.holeTints = boardOverlayTints(board, shown, {});
    }
    return in;
  }
};

const CrowdedBench& crowded() {
  static const CrowdedBench bench;
  return bench;
}

// The hole tints of the overlay after every evaluation and pointer move.
void BM_OverlayTints(benchmark::State& state) {
  const CrowdedBench& b = crowded();
  BoardOverlay shown;
  shown.strips = stripVoltages(b.board, b.circuit, b.sim);
  shown.supply = b.circuit.psuVoltage;
  shown.netHoles = netHoles(b.board, b.circuit, b.hovered);
  for (auto _ : state) benchmark::DoNotOptimize(boardOverlayTints(b.board, shown, {}));
  state.counters["tints"] = static_cast<double>(boardOverlayTints(b.board, shown, {}).size());
}
BENCHMARK(BM_OverlayTints)->Unit(benchmark::kMicrosecond);

// After every evaluation while the overlay is on.
void BM_StripVoltages(benchmark::State& state) {
  const CrowdedBench& b = crowded();
  for (auto _ : state) benchmark::DoNotOptimize(stripVoltages(b.board, b.circuit, b.sim));
  state.counters["strips"] = static_cast<double>(stripVoltages(b.board, b.circuit, b.sim).size());
}
BENCHMARK(BM_StripVoltages)->Unit(benchmark::kMicrosecond);

// After every pointer move over the board, overlay or not.
void BM_LitNetUnderPointer(benchmark::State& state) {
  const CrowdedBench& b = crowded();
  EditorState editor;
  editor.boardId = b.circuit.boardId;
  editor.parts = PartList(b.circuit.parts);
  editor.wires = WireList(b.circuit.wires);
  editor.hoverHole = b.hovered;
  for (auto _ : state) benchmark::DoNotOptimize(highlightedNetHoles(b.board, editor));
  state.counters["holes"] = static_cast<double>(highlightedNetHoles(b.board, editor).size());
}
BENCHMARK(BM_LitNetUnderPointer)->Unit(benchmark::kMicrosecond);

// A pointer move between two pins as the lab handles it: the lit net found, the tints laid
// (with every strip's voltage when the overlay is on) and the stage given the new input.
// Overlay off (0) or on (1).
void BM_PointerMove(benchmark::State& state) {
  const CrowdedBench& b = crowded();
  const bool voltages = state.range(0) != 0;
  EditorState editor;
  editor.boardId = b.circuit.boardId;
  editor.parts = PartList(b.circuit.parts);
  editor.wires = WireList(b.circuit.wires);
  BoardOverlay shown;
  if (voltages) {
    shown.strips = stripVoltages(b.board, b.circuit, b.sim);
    shown.supply = b.circuit.psuVoltage;
  }
  StageInput in = b.stageInput(voltages);
  Stage stage;
  stage.setInput(in);
  const std::string holes[] = {b.hovered, b.circuit.parts[40].pins.entries().front().second};
  std::size_t next = 0;
  for (auto _ : state) {
    editor.hoverHole = in.hoverHole = holes[next++ % 2];
    shown.netHoles = highlightedNetHoles(b.board, editor);
    in.holeTints = boardOverlayTints(b.board, shown, {});
    stage.setInput(in);
    benchmark::DoNotOptimize(stage.scene().items.size());
  }
  state.counters["tints"] = static_cast<double>(in.holeTints.size());
}
BENCHMARK(BM_PointerMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A frame when nothing changes, overlay off (0) or on (1).
void BM_StageIdleFrame(benchmark::State& state) {
  Stage stage;
  stage.setInput(crowded().stageInput(state.range(0) != 0));
  double t = 0;
  for (auto _ : state) {
    t += 1 / 60.0;
    benchmark::DoNotOptimize(stage.step(t, 1 / 60.0));
  }
  state.counters["items"] = static_cast<double>(stage.scene().items.size());
}
BENCHMARK(BM_StageIdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vw

BENCHMARK_MAIN();
