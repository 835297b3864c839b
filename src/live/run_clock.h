// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pace of a running bench: where the circuit's time should be at a moment of the wall
// clock (real time, or slowed down), and the pace it really kept. A run that falls behind does
// not race to catch up afterwards: time it could not keep is let go.

#include <deque>
#include <utility>

namespace vw::live {

class RunClock {
 public:
  // How far behind the run may fall, in wall seconds, before the clock lets the time go.
  static constexpr double kMostLag = 0.25;
  // The wall time over which the pace kept is measured.
  static constexpr double kPaceWindow = 1.0;

  // The run starts (again) at simulated time `sim` at wall time `wall`.
  void start(double wall, double sim);
  // Simulated seconds per real second: 1, or a slow motion (0.1, 0.01, 0.001).
  void setSpeed(double speed, double wall, double sim);
  double speed() const { return speed_; }
  void pause(double wall, double sim);
  void resume(double wall, double sim);
  bool paused() const { return paused_; }

  // Where the run should be at wall time `wall`.
  double target(double wall) const;
  // The run reached simulated time `sim` at wall time `wall`.
  void reached(double wall, double sim);
  // The simulated seconds per real second kept over the last second (the chosen speed until
  // enough of the run has been seen; 0 while paused).
  double pace() const;
  // The pace kept falls short of the chosen speed.
  bool behind() const;

 private:
  void anchor(double wall, double sim);

  double speed_ = 1;
  bool paused_ = false;
  double wallAnchor_ = 0;
  double simAnchor_ = 0;
  std::deque<std::pair<double, double>> samples_;  // (wall, sim), the last kPaceWindow
};

}  // namespace vw::live
