// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The power-on transient: at t = 0 the bench supply steps from 0 V to its set voltage with
// every capacitor discharged and every inductor without current, and the circuit is followed
// in time over the same nets, elements and device models as the operating point.

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/circuit.h"

namespace vw {

struct TransientOptions {
  std::optional<double> stop;     // seconds; default five times the slowest time constant
  std::optional<double> maxStep;  // seconds; default a hundredth of the stop time
  // Holes to record; none records every hole that carries a part pin.
  std::optional<std::vector<std::string>> probes;
  const std::atomic<bool>* cancel = nullptr;  // checked between steps
  // Most accepted steps; default a budget that grows with the cycles of the circuit's
  // fastest ring and the steps each of them costs.
  std::optional<std::size_t> maxSteps;
};

struct TransientEvent {
  double time = 0;
  std::string part;
  std::string event;  // "on", "off", "latched", "released", "closed", "opened"
};

struct ProbeTrace {
  std::string hole;
  std::vector<double> volts;  // one per time point
};

struct TransientResult {
  std::vector<double> time;  // accepted time points, from 0
  std::vector<ProbeTrace> probes;
  std::vector<double> supplyCurrent;  // amperes drawn from the supply
  std::vector<TransientEvent> events;
  double stop = 0;
  bool cancelled = false;
  bool truncated = false;  // the step budget ran out before the stop time
  double stoppedAt() const { return time.empty() ? 0 : time.back(); }
};

// An oscillating mode of a circuit: its angular frequency (rad/s) and the decay rate of its
// envelope (1/s).
struct TransientRing {
  double omega = 0;
  double decay = 0;
};

// The rings of the circuit just after power-on, every forward-voltage element still off.
std::vector<TransientRing> powerOnRings(const Board& board, const CircuitRecord& circuit);

// Every hole that carries a part pin, in part and pin order, each once.
std::vector<std::string> partPinHoles(const CircuitRecord& circuit);

// Five times the slowest time constant of the circuit to three significant digits, within
// 1 µs … 60 s; 1 ms when nothing in it changes in time.
double defaultStopTime(const Board& board, const CircuitRecord& circuit);

TransientResult simulateTransient(const Board& board, const CircuitRecord& circuit, bool powerOn,
                                  const TransientOptions& options = {});

}  // namespace vw
