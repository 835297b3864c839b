// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the crowded "full-1660" board of the simulator and net view benchmarks (150 parts,
// 200 wires) as a circuit file, for timing the lab's stage on it:
//   crowded_board_file > crowded.json
//   voltwright --data-dir DIR --route /editor/x --power-on --bench-frames 30 crowded.json

#include <cstdio>

#include "crowded_board.h"
#include "model/circuit_json.h"

int main() {
  const vw::CircuitRecord circuit = bench::crowdedBoard("full-1660", 150, 200, 3);
  std::puts(vw::toJson(circuit).dump(2).c_str());
  return 0;
}
