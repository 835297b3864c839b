// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The power-on transient: at t = 0 the bench supply steps from 0 V to its set voltage with
// every capacitor discharged and every inductor without current, and the circuit is followed
// in time over the same nets, elements and device models as the operating point.

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/board.h"
#include "model/circuit.h"
#include "sim/motor_state.h"
#include "sim/opamp.h"
#include "sim/netlist.h"
#include "sim/shift_register.h"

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
  // Keeps the charge each element has passed (see TransientSession::charges); a running bench
  // shows an LED's average current over a frame from it.
  bool integrateCurrents = false;
};

struct TransientEvent {
  double time = 0;
  std::string part;
  std::string event;  // "on", "off", "latched", "released", "closed", "opened",
                      // a 555's output: "high", "low", a shift register's outputs:
                      // "outputs 10100000" (q7 … q0) or "outputs off"; a servo's horn:
                      // "turning", "at 90°"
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

// What an outside pin (an emulated chip's) does to the net of its hole.
struct PinDrive {
  enum class Kind : char { Floating, Level, PullUp };
  Kind kind = Kind::Floating;
  double volts = 0;        // Level: against the supply's negative net, behind 25 Ω
  std::string pullUpHole;  // PullUp: 35 kΩ to this hole's net (the chip's vcc)
};
inline constexpr double kPinDriveResistance = 25;
inline constexpr double kPinPullUpResistance = 35e3;

// A servo's horn at a session's time.
struct ServoReading {
  std::string id;
  double angle = 0;   // degrees
  double target = 0;  // the angle the last pulse asked for
  bool turning = false;
};

// The circuit at a session's time, as a running bench shows it.
struct TransientState {
  HoleValues voltages;  // every hole of the board
  std::vector<std::pair<std::string, bool>> relays;  // closed, by part id
  std::vector<std::pair<std::string, MotorState>> motors;
  std::vector<std::pair<std::string, bool>> timers;  // a 555's latch (its output high)
  std::vector<std::pair<std::string, std::array<OpAmpMode, 2>>> opamps;  // each half's mode
  std::vector<std::pair<std::string, ShiftRegisterState>> shiftRegisters;
  std::vector<ServoReading> servos;
};

class TransientRun;

// The circuit followed in time from power-on, slice by slice: every capacitor's and
// inductor's state (and every relay, latch and motor) carries on from one slice to the next,
// through changes of the circuit and of the pins that drive it. A slice ends exactly at its
// `until`, as do scheduled pin changes; a circuit without capacitors or inductors costs one
// solve of its nets per change.
class TransientSession {
 public:
  // Powers the circuit on at t = 0. options.stop is the run's nominal length (default as
  // simulateTransient's): it sets the time resolution, the longest step and the time over
  // which the error may add up; a session may run past it.
  TransientSession(const Board& board, CircuitRecord circuit, bool powerOn,
                   TransientOptions options = {});
  ~TransientSession();
  TransientSession(TransientSession&&) noexcept;
  TransientSession& operator=(TransientSession&&) noexcept;

  // Follows the circuit up to `until`, applying the pin changes scheduled before it.
  void advance(double until);
  double time() const;

  // From now on: another circuit record (a switch flipped, a button pressed, a potentiometer
  // turned), keeping the stored quantities and states of the parts it keeps by id.
  void changeCircuit(CircuitRecord circuit);
  // From now on: what drives a hole.
  void drive(const std::string& hole, const PinDrive& drive);
  // At a given time (not before the session's time): what drives a hole.
  void scheduleDrive(double at, std::string hole, PinDrive drive);

  // The trace so far (a change adds a second point at its time).
  const TransientResult& result() const;
  TransientResult takeResult();
  // The trace up to its last point, which stays (the next take starts with it): a session
  // that runs on and on hands its trace over piece by piece.
  TransientResult takeHistory();
  TransientState state() const;
  // With options.integrateCurrents: each element's charge (ampere-seconds, from its pin a to
  // b) since power-on, by element id (an LED's is its part id).
  std::unordered_map<std::string, double> charges() const;
  // How often the nets were solved.
  std::size_t solves() const;

 private:
  struct Scheduled {
    double at;
    std::string hole;
    PinDrive drive;
  };
  std::unique_ptr<TransientRun> run_;
  std::vector<Scheduled> pending_;  // by time
};

// The power-on transient in one slice up to the stop time.
TransientResult simulateTransient(const Board& board, const CircuitRecord& circuit, bool powerOn,
                                  const TransientOptions& options = {});

}  // namespace vw
