// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The nets as the user looks at them: every hole of one net, and the voltage of every strip
// in use, for the lab's net highlight and voltage overlay.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/board.h"
#include "model/circuit.h"
#include "sim/simulation_result.h"

namespace vw {

// Every hole joined to this one by strips, wires and closed switches and buttons, in hole
// order; empty for a hole the board lacks.
std::vector<std::string> netHoles(const Board& board, const CircuitRecord& circuit,
                                  std::string_view hole);

// A rail by its hole prefix: "top + rail", "inner bottom − rail".
std::string railName(std::string_view prefix);
// The strip of a hole as the user finds it on the board: "column 5, rows A–E", "the top + rail"
// (with its holes on a split rail); the hole itself when it is neither.
std::string stripText(const Board& board, std::string_view hole);
// The net of a hole in those terms: its strip, and how many more strips the net joins
// ("column 5, rows A–E and 2 more strips").
std::string netText(const Board& board, const CircuitRecord& circuit, std::string_view hole);

// Calls `use` with every hole something sits in: part pins, wire ends, then the clips.
template <typename Use>
void forEachUsedHole(const CircuitRecord& circuit, Use use) {
  for (const Part& part : circuit.parts)
    for (const auto& entry : part.pins.entries()) use(entry.second);
  for (const Wire& wire : circuit.wires) {
    use(wire.a);
    use(wire.b);
  }
  if (circuit.psuPositive) use(*circuit.psuPositive);
  if (circuit.psuNegative) use(*circuit.psuNegative);
}

struct StripVoltage {
  std::string hole;             // the strip's first hole
  std::optional<double> volts;  // none when no solve reaches its net
  friend bool operator==(const StripVoltage&, const StripVoltage&) = default;
};

// Each strip that carries a part pin, a wire end or a clip, in hole order. A net is reached when
// a part's conducting path or a wire leads from it to a supply clip and the bench is powered.
std::vector<StripVoltage> stripVoltages(const Board& board, const CircuitRecord& circuit,
                                        const SimulationResult& result);

// What a hole reads on the overlay's scale: its strip's entry when the strip is in use (none when
// no solve reaches it), else the result's voltage at the hole; none without power or off the
// board.
std::optional<double> holeReading(const Board& board, const std::vector<StripVoltage>& strips,
                                  const SimulationResult& result, std::string_view hole);

}  // namespace vw
