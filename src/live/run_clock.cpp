// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/run_clock.h"

#include <algorithm>

namespace vw::live {
namespace {

// A pace within this share of the chosen speed is the chosen speed (the wall clock jitters).
constexpr double kPaceTolerance = 0.05;
// Less than this much wall time of samples says nothing yet about the pace.
constexpr double kShortestMeasure = 0.3;

}  // namespace

void RunClock::anchor(double wall, double sim) {
  wallAnchor_ = wall;
  simAnchor_ = sim;
}

void RunClock::start(double wall, double sim) {
  anchor(wall, sim);
  samples_.clear();
  samples_.emplace_back(wall, sim);
}

void RunClock::setSpeed(double speed, double wall, double sim) {
  if (speed <= 0 || speed == speed_) return;
  speed_ = speed;
  start(wall, sim);
}

void RunClock::pause(double wall, double sim) {
  if (paused_) return;
  paused_ = true;
  anchor(wall, sim);
  samples_.clear();
}

void RunClock::resume(double wall, double sim) {
  if (!paused_) return;
  paused_ = false;
  start(wall, sim);
}

double RunClock::target(double wall) const {
  if (paused_) return simAnchor_;
  return simAnchor_ + speed_ * std::max(0.0, wall - wallAnchor_);
}

void RunClock::reached(double wall, double sim) {
  if (paused_) return;
  samples_.emplace_back(wall, sim);
  while (samples_.size() > 2 && samples_.front().first < wall - kPaceWindow) samples_.pop_front();
  // Fallen too far behind: what could not be kept is gone, the run goes on from here.
  if ((target(wall) - sim) / speed_ > kMostLag) anchor(wall - kMostLag, sim);
}

double RunClock::pace() const {
  if (paused_) return 0;
  if (samples_.size() < 2) return speed_;
  const auto& [wall0, sim0] = samples_.front();
  const auto& [wall1, sim1] = samples_.back();
  if (wall1 - wall0 < kShortestMeasure) return speed_;
  const double measured = (sim1 - sim0) / (wall1 - wall0);
  return measured >= speed_ * (1 - kPaceTolerance) ? speed_ : measured;
}

bool RunClock::behind() const { return !paused_ && pace() < speed_; }

}  // namespace vw::live
