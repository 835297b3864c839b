// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/timed_sources.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/kit_devices.h"

namespace vw {
namespace {

// Points per period: enough that the trace drawn through them is the waveform and that a
// filter driven by it is followed within a fraction of a degree.
constexpr double kStepsPerPeriod = 64;

}  // namespace

// Clears first, so calling again gives no duplicates. Each fixed-source element carrying a
// "siggen" part's id is stored by index, so later reordering of `elements` would break the lookup.
void TimedSources::find(const CircuitRecord& circuit, const std::vector<NetworkElement>& elements) {
  sources_.clear();
  for (const auto& part : circuit.parts) {
    if (part.kind != "siggen") continue;
    for (std::size_t e = 0; e < elements.size(); ++e)
      if (elements[e].id == part.id && elements[e].fixedSource)
        sources_.push_back({e, signalGeneratorSettings(part)});
  }
}

double TimedSources::volts(std::size_t source, double t) const {
  return signalVolts(sources_[source].settings, t);
}

void TimedSources::set(std::vector<NetworkElement>& elements, std::size_t source,
                       double volts) const {
  // A source is applied by overwriting its element's forward voltage.
  elements[sources_[source].element].forwardVoltage = volts;
}

void TimedSources::apply(std::vector<NetworkElement>& elements, double t) const {
  for (std::size_t s = 0; s < sources_.size(); ++s) set(elements, s, volts(s, t));
}

double TimedSources::longestStep() const {
  double step = std::numeric_limits<double>::infinity();
  // At 1 kHz the step is 1 / (1000 × 64) ≈ 15.6 µs. With no sources it is infinite.
  for (const auto& s : sources_) step = std::min(step, 1 / (s.settings.frequency * kStepsPerPeriod));
  return step;
}

std::optional<double> TimedSources::nextCorner(double after, double resolution) const {
  std::optional<double> next;
  for (const auto& s : sources_) {
    const double period = 1 / s.settings.frequency;
    for (double fraction : signalCorners(s.settings)) {
      // Finds each corner at or before `after`, then steps whole periods until it lies beyond
      // `after + resolution`. At 1 kHz with fraction 0.5 and after = 1.2 ms, cycles = 0 and the
      // corner moves from 0.5 ms to 1.5 ms.
      double cycles = std::floor((after - fraction * period) / period);
      double corner = (cycles + fraction) * period;
      while (corner <= after + resolution) corner += period;
      if (!next || corner < *next) next = corner;
    }
  }
  return next;
}

bool TimedSources::jumpsAt(double t, double resolution) const {
  for (const auto& s : sources_) {
    if (s.settings.waveform != "square") continue;
    const double halfPeriod = 0.5 / s.settings.frequency;
    const double halves = t / halfPeriod;
    // A square wave jumps at every multiple of its half period. At 1 kHz, t = 1.5 ms gives halves
    // = 3, which is a jump.
    if (std::fabs(halves - std::round(halves)) * halfPeriod <= resolution) return true;
  }
  return false;
}

double TimedSources::slowestPeriod() const {
  // This is 0 when there are no sources.
  double period = 0;
  for (const auto& s : sources_) period = std::max(period, 1 / s.settings.frequency);
  return period;
}

}  // namespace vw
