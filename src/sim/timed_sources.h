// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sources whose voltage follows time (signal generators) among a network's elements: each a
// fixed-source element whose voltage is set for the instant being solved.

#include <cstddef>
#include <optional>
#include <vector>

#include "model/catalogue.h"
#include "model/circuit.h"
#include "sim/netlist.h"

namespace vw {

class TimedSources {
 public:
  // The signal generators of the circuit whose elements are in the network.
  void find(const CircuitRecord& circuit, const std::vector<NetworkElement>& elements);
  bool empty() const { return sources_.empty(); }
  std::size_t size() const { return sources_.size(); }

  // Every source's voltage at time t.
  void apply(std::vector<NetworkElement>& elements, double t) const;
  // One source's voltage, the others untouched.
  void set(std::vector<NetworkElement>& elements, std::size_t source, double volts) const;
  double volts(std::size_t source, double t) const;

  // The longest step that draws and follows the fastest waveform.
  double longestStep() const;
  // The first corner of a waveform (a square's edge, a triangle's tip) later than `after` by
  // more than `resolution`.
  std::optional<double> nextCorner(double after, double resolution) const;
  // Whether a square edge falls at t (within `resolution`).
  bool jumpsAt(double t, double resolution) const;
  // The slowest waveform's period; 0 without sources.
  double slowestPeriod() const;

 private:
  struct Source {
    std::size_t element;
    SignalGeneratorSettings settings;
  };
  std::vector<Source> sources_;
};

}  // namespace vw
