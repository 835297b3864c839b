// SPDX-License-Identifier: GPL-3.0-or-later
// Time steps over the operating point's network. Between two changes of the network the
// circuit is linear: its capacitor voltages and inductor currents follow x' = A·x + b, which
// a fourth-order A-stable step follows in phase (sim/linear_stepper.h), and every net's
// voltage follows from x through the network with capacitors as sources of their voltage and
// inductors as sources of their current. The step size bounds the error the run accumulates,
// not only each step's: every step may add only its share (h over the run, or over the
// slowest time constant when that is shorter, for an error older than that has died away) of
// a ten-thousandth of each quantity's scale, estimated by comparing one step with two half
// steps; and the points are close enough that the trace drawn through them is the curve.
// After power-on and every change of the network a backward-Euler step over an instant first
// brings the modes far faster than the run to rest. The switching devices are decided at
// every accepted step with the operating point's thresholds, and a step that crosses a
// threshold is cut back so that it ends at the crossing.

#include "sim/transient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_map>

#include "model/catalogue.h"
#include "model/inductance.h"
#include "sim/dense_lu.h"
#include "sim/device_constants.h"
#include "sim/evaluation.h"
#include "sim/linear_stepper.h"
#include "sim/motor_state.h"
#include "sim/opamp.h"
#include "sim/servo.h"
#include "sim/shift_register.h"
#include "sim/switching_rules.h"
#include "sim/timer555.h"
#include "sim/timed_sources.h"

namespace vw {
namespace {

constexpr double kRunTolerance = 1e-4;  // error a run accumulates, relative to each scale
// A capacitor's series resistance in the state-space network, like every branch's least
// resistance; it keeps capacitors in parallel from being two voltage sources in one loop.
constexpr double kCapacitorSeriesResistance = kMinResistance;
// The step budget: a base, and the work of the fastest ring's cycles on top, up to a ceiling.
constexpr std::size_t kBaseStepBudget = 200000;
constexpr double kLargestStepBudget = 2e7;
// How far, relative to each quantity's scale, the trace may sag from the straight line drawn
// between two points: far fewer points keep a ring exact than draw it (a full-scale ring gets
// about 31 a cycle, and fewer as it dies away).
constexpr double kDrawTolerance = 5e-3;
constexpr double kLeakOnly = 1e8;        // ohms: a capacitor only the leaks reach never charges
constexpr double kShortedCapacitor = 1e6;  // siemens: a capacitor seen as a short
constexpr double kDiacHoldingCurrent = 1e-3;
constexpr double kStopFloor = 1e-6;
constexpr double kStopCeiling = 60;
constexpr double kStaticStop = 1e-3;
constexpr double kStepsPerStop = 100;  // the default longest step is a hundredth of the run
constexpr double kEventResolution = 1e-9;  // of the stop time: how closely a crossing is found
constexpr int kSettleVisits = 16;
constexpr int kMaxLandingTries = 40;

enum class Gate : char { Released, Triggered, Latched };

// The discrete state of the devices that change the network.
struct Switches {
  std::vector<char> relayClosed;
  std::vector<Gate> gates;  // thyristors and triacs
  std::vector<char> diacOn;
  std::vector<char> timerHigh;  // 555 latches
  std::vector<OpAmpMode> opampModes;  // two per op-amp part
  std::vector<ShiftRegisterState> shiftRegisters;
  std::vector<char> servoSignal;  // each servo's signal above half its supply
  std::vector<char> servoTurning;
  friend bool operator==(const Switches&, const Switches&) = default;
};

// The parts by role, in record order.
struct Devices {
  std::vector<const Part*> relays, gated, diacs, motors, capacitors, inductors, mcus, timers,
      opamps, shiftRegisters, servos;

  explicit Devices(const CircuitRecord& circuit) {
    for (const auto& part : circuit.parts) {
      const std::string& k = part.kind;
      if (k == "relay") relays.push_back(&part);
      if (k == "thyristor" || k == "triac") gated.push_back(&part);
      if (k == "diac") diacs.push_back(&part);
      if (k == "motor") motors.push_back(&part);
      if (k == "capacitor") capacitors.push_back(&part);
      if (k == "inductor") inductors.push_back(&part);
      if (k == "mcu") mcus.push_back(&part);
      if (k == "timer555") timers.push_back(&part);
      if (k == "opamp") opamps.push_back(&part);
      if (k == "shift-register") shiftRegisters.push_back(&part);
      if (k == "servo") servos.push_back(&part);
    }
  }
};

double capacitance(const Part& part) {
  return part.props.numberOr("capacitance", PlacementDefaults{}.capacitorValue);
}
double inductance(const Part& part) { return part.props.numberOr("inductance", kDefaultInductance); }
bool usable(double value) { return std::isfinite(value) && value > 0; }

// The nets of a part's pins, -1 for a pin that is unset or off the board.
using PinNets = std::vector<int>;

struct Capacitor {
  int a = -1;
  int b = -1;
  double farads = 0;  // 0: not in the network
};
struct Inductor {
  int element = -1;  // its winding element; -1: not in the network or without inductance
  double henries = 0;
};
struct Regulator {
  int vcc = -1, gnd = -1, out = -1;
};

// The network for one state of the switches.
struct Topology {
  Nets nets;
  TerminalNets terminals;
  bool solvable = false;  // both clips set and not joined
  bool shorted = false;
  std::vector<NetworkElement> elements;
  std::vector<int> inductorOf;  // per element: its inductor's index, or -1
  std::vector<Capacitor> capacitors;
  std::vector<Inductor> inductors;
  std::vector<int> row;  // per net: its row in the system, -1 when not in it
  int rows = 0;
  std::vector<PinNets> relayPins, gatedPins, diacPins, motorPins, timerPins, opampPins;
  std::vector<PinNets> shiftRegisterPins;  // gnd, vcc, then the inputs
  std::vector<PinNets> servoPins;          // gnd, vcc, signal
  std::vector<Regulator> regulators;
};

int netOf(Nets& nets, const Part& part, std::string_view pin) {
  auto net = nets.netOf(part.pins.hole(pin));
  return net ? *net : -1;
}

PinNets pinNets(Nets& nets, const Part& part, std::initializer_list<std::string_view> pins) {
  PinNets out;
  for (auto pin : pins) out.push_back(netOf(nets, part, pin));
  return out;
}

Topology buildTopology(const Board& board, const CircuitRecord& circuit, const Devices& devices,
                       const Switches& switches,
                       const std::unordered_map<std::string, PinDrive>& drives) {
  SimulationInput input;
  for (std::size_t i = 0; i < devices.gated.size(); ++i)
    if (switches.gates[i] == Gate::Latched) input.prevLatched.insert(devices.gated[i]->id);
  for (std::size_t i = 0; i < devices.timers.size(); ++i)
    if (switches.timerHigh[i]) input.prevLatched.insert(devices.timers[i]->id);
  OpAmpModes opampModes;
  for (std::size_t i = 0; i < devices.opamps.size(); ++i)
    opampModes[devices.opamps[i]->id] = {switches.opampModes[2 * i], switches.opampModes[2 * i + 1]};
  Evaluation ev{board, circuit, input, buildNets(board, circuit), {}, false, {}, {}, {}, {},
                std::move(opampModes), true, {}, {}};
  for (std::size_t i = 0; i < devices.shiftRegisters.size(); ++i)
    ev.shiftRegisters[devices.shiftRegisters[i]->id] = switches.shiftRegisters[i];
  for (std::size_t i = 0; i < devices.servos.size(); ++i)
    if (switches.servoTurning[i]) ev.turningServos.insert(devices.servos[i]->id);
  for (std::size_t i = 0; i < devices.relays.size(); ++i)
    if (switches.relayClosed[i])
      ev.nets.join(devices.relays[i]->pins.hole("com"), devices.relays[i]->pins.hole("no"));

  Topology t;
  t.terminals = terminalNets(ev.nets, circuit);
  ev.terminals = t.terminals;
  bool both = t.terminals.positive && t.terminals.negative;
  t.shorted = both && *t.terminals.positive == *t.terminals.negative;
  t.solvable = both && !t.shorted;

  for (const auto& part : circuit.parts) appendPartElements(ev, part);
  for (std::size_t i = 0; i < devices.gated.size(); ++i) {
    if (switches.gates[i] != Gate::Triggered) continue;
    const Part& part = *devices.gated[i];
    if (part.kind == "thyristor")
      ev.addElement(part, "a", "k", kThyristorOnResistance, kThyristorForwardVoltage,
                    part.id + ":ak-on");
    else
      ev.addElement(part, "mt1", "mt2", kTriacOnResistance, kTriacForwardVoltage,
                    part.id + ":mt-on");
  }
  for (std::size_t i = 0; i < devices.diacs.size(); ++i)
    if (switches.diacOn[i])
      ev.addElement(*devices.diacs[i], "a", "b", kDiacOnResistance, std::nullopt,
                    devices.diacs[i]->id + ":on");
  t.elements = std::move(ev.elements);
  t.nets = std::move(ev.nets);
  Nets& nets = t.nets;

  t.inductorOf.assign(t.elements.size(), -1);
  for (const Part* part : devices.inductors) {
    Inductor inductor;
    double henries = inductance(*part);
    for (std::size_t e = 0; e < t.elements.size() && usable(henries); ++e)
      if (t.elements[e].id == part->id) {
        inductor = {static_cast<int>(e), henries};
        t.inductorOf[e] = static_cast<int>(t.inductors.size());
      }
    t.inductors.push_back(inductor);
  }
  for (const Part* part : devices.capacitors) {
    Capacitor c{netOf(nets, *part, "a"), netOf(nets, *part, "b"), capacitance(*part)};
    if (c.a < 0 || c.b < 0 || !usable(c.farads)) c = {};
    t.capacitors.push_back(c);
  }
  for (const Part* p : devices.relays)
    t.relayPins.push_back(pinNets(nets, *p, {"coilA", "coilB", "com", "no"}));
  for (const Part* p : devices.gated)
    t.gatedPins.push_back(p->kind == "thyristor" ? pinNets(nets, *p, {"a", "k", "g"})
                                                 : pinNets(nets, *p, {"mt1", "mt2", "g"}));
  for (const Part* p : devices.diacs) t.diacPins.push_back(pinNets(nets, *p, {"a", "b"}));
  for (const Part* p : devices.motors) t.motorPins.push_back(pinNets(nets, *p, {"a", "b"}));
  for (const Part* p : devices.timers)
    t.timerPins.push_back(pinNets(nets, *p, {"gnd", "trig", "thr", "ctrl", "reset"}));
  for (const Part* p : devices.opamps)
    t.opampPins.push_back(
        pinNets(nets, *p, {"gnd", "vcc", "out1", "in1-", "in1+", "out2", "in2-", "in2+"}));
  for (const Part* p : devices.shiftRegisters)
    t.shiftRegisterPins.push_back(
        pinNets(nets, *p, {"gnd", "vcc", "ds", "shcp", "stcp", "mr", "oe"}));
  for (const Part* p : devices.servos)
    t.servoPins.push_back(pinNets(nets, *p, {"gnd", "vcc", "signal"}));
  for (const Part* p : devices.mcus)
    t.regulators.push_back(
        {netOf(nets, *p, "vcc"), netOf(nets, *p, "gnd"), netOf(nets, *p, "3v3")});

  t.row.assign(board.holeCount(), -1);
  if (t.solvable) {
    int negative = *t.terminals.negative;
    auto touch = [&](int net) {
      if (net >= 0 && net != negative && t.row[static_cast<std::size_t>(net)] < 0)
        t.row[static_cast<std::size_t>(net)] = t.rows++;
    };
    touch(*t.terminals.positive);
    for (const auto& e : t.elements) {
      touch(e.a);
      touch(e.b);
    }
    // An op-amp's inputs steer its internal voltage even when nothing else touches them.
    for (const PinNets& pins : t.opampPins)
      for (int net : pins) touch(net);
    for (const auto& c : t.capacitors) {
      touch(c.a);
      touch(c.b);
    }
    for (const auto& [hole, pin] : drives) {
      if (pin.kind == PinDrive::Kind::Floating) continue;
      if (auto net = t.nets.netOf(hole)) touch(*net);
      if (pin.kind == PinDrive::Kind::PullUp)
        if (auto vcc = t.nets.netOf(pin.pullUpHole)) touch(*vcc);
    }
  }
  return t;
}

// Capacitor voltages and currents (a to b), inductor currents and winding voltages, and the
// op-amps' internal voltages (two per part).
struct Storage {
  std::vector<double> capacitorVolts, capacitorAmps, inductorAmps, inductorVolts, opampVolts;

  // The quantities whose local error sets the step: capacitor voltages, inductor currents,
  // op-amp internal voltages.
  std::vector<double> stateVector() const {
    std::vector<double> x = capacitorVolts;
    x.insert(x.end(), inductorAmps.begin(), inductorAmps.end());
    x.insert(x.end(), opampVolts.begin(), opampVolts.end());
    return x;
  }
};

struct Margins {
  std::vector<double> values;  // per switch: positive keeps its state, crossing 0 changes it
};

}  // namespace

// The session's engine: the network, its stored quantities and the stepping.
class TransientRun {
 public:
  TransientRun(const Board& board, CircuitRecord circuit, bool powerOn, TransientOptions options)
      : board_(board),
        circuit_(std::move(circuit)),
        powerOn_(powerOn),
        options_(std::move(options)),
        devices_(circuit_) {
    switches_.relayClosed.assign(devices_.relays.size(), 0);
    switches_.gates.assign(devices_.gated.size(), Gate::Released);
    switches_.diacOn.assign(devices_.diacs.size(), 0);
    switches_.timerHigh.assign(devices_.timers.size(), 0);
    switches_.opampModes.assign(2 * devices_.opamps.size(), OpAmpMode::Linear);
    switches_.shiftRegisters.assign(devices_.shiftRegisters.size(), {});
    switches_.servoSignal.assign(devices_.servos.size(), 0);
    switches_.servoTurning.assign(devices_.servos.size(), 0);
    servoMotions_.assign(devices_.servos.size(), {});
    motorAmps_.assign(devices_.motors.size(), 0);
    motorOn_.assign(devices_.motors.size(), 0);
    rebuild();
    storage_.capacitorVolts.assign(devices_.capacitors.size(), 0);
    storage_.capacitorAmps.assign(devices_.capacitors.size(), 0);
    storage_.inductorAmps.assign(devices_.inductors.size(), 0);
    storage_.inductorVolts.assign(devices_.inductors.size(), 0);
    storage_.opampVolts.assign(2 * devices_.opamps.size(), 0);
  }

  double voltage() const { return powerOn_ ? circuit_.psuVoltage : 0; }
  bool dynamic() const {
    if (!powerOn_ || !topology_.solvable) return false;
    if (!devices_.opamps.empty()) return true;
    if (!timed_.empty()) return true;
    for (const auto& c : topology_.capacitors)
      if (c.farads > 0) return true;
    for (const auto& l : topology_.inductors)
      if (l.element >= 0) return true;
    return false;
  }

  // Time constants of the circuit at rest, with its forward-voltage elements off and as the
  // operating point settles them: each capacitor with the resistance it sees (inductors as
  // their windings), each inductor with the resistance around it (capacitors shorted), each
  // motor's own L/R. In a circuit with both, an inductor also counts 2L/R, the decay of a
  // ring's envelope.
  struct TimeScales {
    double slowest = 0;
    double fastest = std::numeric_limits<double>::infinity();
    std::vector<double> inductorAmpScale;
  };
  TimeScales timeScales() {
    TimeScales out;
    out.inductorAmpScale.assign(devices_.inductors.size(), 0);
    auto consider = [&](double tau) {
      if (!(tau > 0) || !std::isfinite(tau)) return;
      out.slowest = std::max(out.slowest, tau);
      out.fastest = std::min(out.fastest, tau);
    };
    for (const Part* motor : devices_.motors) {
      const MotorModel& m = motorModel(motor->props.text("motorModel"));
      consider(std::max(m.inductance, 1e-6) / std::max(m.resistance, 0.001));
    }
    if (!topology_.solvable) return out;
    consider(timed_.slowestPeriod());
    const Topology& t = topology_;
    bool ringing = false;
    for (const auto& c : t.capacitors) ringing = ringing || c.farads > 0;
    bool anyInductor = false;
    for (const auto& l : t.inductors) anyInductor = anyInductor || l.element >= 0;
    ringing = ringing && anyInductor;

    std::vector<char> allOff(t.elements.size(), 0);
    std::vector<char> settled = settleStatic();
    for (const auto* conducting : {&allOff, &settled}) {
      DenseLu lu;
      stampMatrix(lu, [&](std::size_t e) { return branchConductance(e, *conducting); },
                  [](std::size_t) { return 0.0; });
      bool ok = lu.factor();
      for (std::size_t c = 0; c < t.capacitors.size() && ok; ++c) {
        const Capacitor& cap = t.capacitors[c];
        if (cap.farads <= 0) continue;
        double ohms = transfer(lu, cap.a, cap.b);
        if (ohms < kLeakOnly) consider(ohms * cap.farads);
      }
      DenseLu around;
      stampMatrix(
          around,
          [&](std::size_t e) {
            return t.inductorOf[e] >= 0 ? 0.0 : branchConductance(e, *conducting);
          },
          [&](std::size_t c) { return t.capacitors[c].farads > 0 ? kShortedCapacitor : 0.0; });
      ok = around.factor();
      for (std::size_t k = 0; k < t.inductors.size() && ok; ++k) {
        const Inductor& l = t.inductors[k];
        if (l.element < 0) continue;
        const NetworkElement& winding = t.elements[static_cast<std::size_t>(l.element)];
        double ohms = std::max(winding.resistance, kMinResistance) +
                      transfer(around, winding.a, winding.b);
        consider(l.henries / ohms);
        if (ringing) consider(2 * l.henries / ohms);
        double amps = std::fabs(voltage()) / ohms;
        out.inductorAmpScale[k] = std::max(out.inductorAmpScale[k], amps);
      }
    }
    return out;
  }

  std::vector<TransientRing> rings() {
    ensureLinear();
    return rings_;
  }

  // Power-on at t = 0 for a run whose nominal length `stop` sets its resolution, its longest
  // step and the time over which its error may add up.
  void begin(double stop) {
    TimeScales scales = timeScales();
    stop_ = stop;
    result_.stop = stop;
    std::vector<std::string> holes = options_.probes.value_or(partPinHoles(circuit_));
    for (const auto& hole : holes) result_.probes.push_back({hole, {}});
    probeHoles_.clear();
    for (const auto& hole : holes) probeHoles_.push_back(board_.holeIndex(hole).value_or(-1));

    maxStep_ = std::min(stop, options_.maxStep.value_or(stop / kStepsPerStop));
    resolution_ = std::max(stop * kEventResolution, 1e-15);
    firstStep_ = std::clamp(std::isfinite(scales.fastest) ? scales.fastest * 1e-3 : maxStep_,
                            resolution_, maxStep_);
    rescale(scales);

    // t = 0: the supply has stepped, capacitors hold 0 V and inductors 0 A.
    Switches initial = switches_;
    discontinuity();
    emitEvents(result_, t_, initial);
    record(result_, t_, 0);
    budget_ = options_.maxSteps.value_or(stepBudget(stop, horizon_));
  }

  // Each quantity's scale for the step's error, and the time over which errors add up: an
  // error older than the slowest time constant has died away with the mode that carries it.
  void rescale(const TimeScales& scales) {
    scale_.assign(storage_.capacitorVolts.size(), std::max(std::fabs(voltage()), 1e-3));
    for (double amps : scales.inductorAmpScale) scale_.push_back(std::max(amps, 1e-9));
    scale_.resize(scale_.size() + storage_.opampVolts.size(), std::max(std::fabs(voltage()), 1e-3));
    horizon_ = scales.slowest > 0 ? std::min(stop_, scales.slowest) : stop_;
  }

  // The network changed at t_: modes much faster than the resolution come to rest, the
  // switching devices settle, and the steps start again from a short one.
  void discontinuity() {
    Storage next;
    restart(storage_, next, resolution_);
    settle(next, resolution_);
    storage_ = next;
    accepted_ = solution_;
    h_ = h_ > 0 ? std::max(resolution_, std::min(h_, firstStep_)) : firstStep_;
  }

  double time() const { return t_; }
  TransientResult& result() { return result_; }
  const TransientResult& result() const { return result_; }
  std::size_t solves() const { return solves_; }

  // Steps on to `until`, on which a step ends exactly.
  void advanceTo(double until) {
    if (result_.truncated || result_.cancelled || !(until > t_)) return;
    if (!dynamic()) {
      // Nothing moves between changes but the servos' horns, which stop on their targets.
      while (auto arrival = nextServoArrival()) {
        if (*arrival >= until) break;
        const double dt = *arrival - t_;
        t_ = *arrival;
        record(result_, t_, dt);
        changedNow();
      }
      double dt = until - t_;
      t_ = until;
      record(result_, t_, dt);
      return;
    }
    Storage next;
    double& h = h_;
    double& t = t_;
    const double resolution = resolution_;
    while (t < until) {
      if (options_.cancel && options_.cancel->load(std::memory_order_relaxed)) {
        result_.cancelled = true;
        break;
      }
      if (steps_ >= budget_) {
        result_.truncated = true;
        break;
      }
      h = std::min({h, maxStep_, timed_.longestStep()});
      if (auto corner = timed_.nextCorner(t, resolution); corner && *corner < t + h)
        h = *corner - t;
      if (auto arrival = nextServoArrival(); arrival && *arrival < t + h)
        h = std::max(resolution, *arrival - t);
      if (until - t <= h + resolution) h = until - t;

      // One step against two half steps: the step's error is a fifteenth of their difference
      // (fourth order), and the two halves are kept; the first half's end against the
      // middle of the straight line between the points is how the drawn trace sags.
      ensureLinear();
      const std::vector<double> x0 = storage_.stateVector();
      std::vector<double> coarse = x0, middle = x0;
      forceAt(t + h / 2);
      stepper_.step(coarse, h);
      forceAt(t + h / 4);
      stepper_.step(middle, h / 2);
      std::vector<double> x = middle;
      forceAt(t + 3 * h / 4);
      stepper_.step(x, h / 2);
      double error = 0, sag = 0;
      for (std::size_t v = 0; v < x.size(); ++v) {
        scale_[v] = std::max(scale_[v], std::fabs(x[v]));
        error = std::max(error, std::fabs(coarse[v] - x[v]) / 15 / scale_[v]);
        sag = std::max(sag, std::fabs(middle[v] - (x0[v] + x[v]) / 2) / scale_[v]);
      }
      const double errorRatio = error / (kRunTolerance * std::min(1.0, h / horizon_));
      const double sagRatio = sag / kDrawTolerance;
      // The factor that brings both to 0.9 of their bounds (error ~ h^5 against its share
      // ~ h, sag ~ h^2), at most 4.
      const double resize = std::min({4.0, errorRatio > 0 ? 0.9 * std::pow(errorRatio, -0.25) : 4.0,
                                      sagRatio > 0 ? 0.9 * std::pow(sagRatio, -0.5) : 4.0});
      if ((errorRatio > 1 || sagRatio > 1) && h > resolution) {
        h = std::max(resolution, h * std::max(0.2, resize));
        continue;
      }
      // At a square's edge the step ends on the level before it; the level after it
      // follows at the same instant.
      const bool edge = timed_.jumpsAt(t + h, resolution);
      applySources(edge ? t + h - resolution : t + h);
      evaluate(x, next);

      Margins end;
      Switches wanted = switches_;
      std::vector<char> conducting = solution_.conducting;
      pendingStorage_ = &next;
      bool changed = visit(end, wanted, conducting);
      pendingStorage_ = nullptr;
      if (changed && landingTries_ < kMaxLandingTries && h > resolution) {
        // Cut the step back to where the earliest change crossed its threshold.
        Margins begin;
        Switches ignored = switches_;
        std::vector<char> ignoredConducting = accepted_.conducting;
        Solution tentative = solution_;
        solution_ = accepted_;
        visit(begin, ignored, ignoredConducting);
        solution_ = std::move(tentative);
        double fraction = 1;
        for (std::size_t i = 0; i < end.values.size(); ++i) {
          double m0 = begin.values[i];
          double m1 = end.values[i];
          if (m0 > 0 && m1 <= 0) fraction = std::min(fraction, m0 / (m0 - m1));
        }
        if (h * (1 - fraction) > resolution) {
          ++landingTries_;
          h = std::max(resolution, h * fraction + 0.5 * resolution);
          solution_ = accepted_;
          continue;
        }
      }
      landingTries_ = 0;

      double dt = h;
      t += h;
      if (until - t < resolution) t = until;
      applySources(t);
      Switches before = switches_;
      changed = changed || servoArrivedAt(t);
      if (changed) settle(next, resolution);
      storage_ = next;
      ++steps_;
      emitEvents(result_, t, before);
      record(result_, t, dt);
      accepted_ = solution_;
      if (changed)
        h = std::max(resolution, std::min(h, firstStep_));
      else
        h *= resize;
      if (edge) changedNow();
    }
  }

  // Another circuit record from t_ on: capacitors, inductors, relays, latches and motors keep
  // their state by part id.
  void changeCircuit(CircuitRecord circuit) {
    std::unordered_map<std::string, double> volts, amps, motorAmps;
    std::unordered_map<std::string, std::array<double, 2>> opampVolts;
    std::unordered_map<std::string, std::array<OpAmpMode, 2>> opampModes;
    std::unordered_map<std::string, char> closed, on, motorOn, timerHigh;
    std::unordered_map<std::string, Gate> gates;
    std::unordered_map<std::string, ShiftRegisterState> registers;
    std::unordered_map<std::string, std::pair<char, ServoMotion>> servos;
    for (std::size_t i = 0; i < devices_.servos.size(); ++i)
      servos[devices_.servos[i]->id] = {switches_.servoSignal[i], servoMotions_[i]};
    for (std::size_t i = 0; i < devices_.shiftRegisters.size(); ++i)
      registers[devices_.shiftRegisters[i]->id] = switches_.shiftRegisters[i];
    for (std::size_t i = 0; i < devices_.capacitors.size(); ++i)
      volts[devices_.capacitors[i]->id] = storage_.capacitorVolts[i];
    for (std::size_t i = 0; i < devices_.inductors.size(); ++i)
      amps[devices_.inductors[i]->id] = storage_.inductorAmps[i];
    for (std::size_t i = 0; i < devices_.relays.size(); ++i)
      closed[devices_.relays[i]->id] = switches_.relayClosed[i];
    for (std::size_t i = 0; i < devices_.gated.size(); ++i)
      gates[devices_.gated[i]->id] = switches_.gates[i];
    for (std::size_t i = 0; i < devices_.diacs.size(); ++i)
      on[devices_.diacs[i]->id] = switches_.diacOn[i];
    for (std::size_t i = 0; i < devices_.timers.size(); ++i)
      timerHigh[devices_.timers[i]->id] = switches_.timerHigh[i];
    for (std::size_t i = 0; i < devices_.opamps.size(); ++i) {
      opampVolts[devices_.opamps[i]->id] = {storage_.opampVolts[2 * i], storage_.opampVolts[2 * i + 1]};
      opampModes[devices_.opamps[i]->id] = {switches_.opampModes[2 * i],
                                            switches_.opampModes[2 * i + 1]};
    }
    for (std::size_t i = 0; i < devices_.motors.size(); ++i) {
      motorAmps[devices_.motors[i]->id] = motorAmps_[i];
      motorOn[devices_.motors[i]->id] = motorOn_[i];
    }
    auto kept = [](const auto& map, const Part* part, auto otherwise) {
      auto it = map.find(part->id);
      return it == map.end() ? otherwise : it->second;
    };
    circuit_ = std::move(circuit);
    devices_ = Devices(circuit_);
    Storage storage;
    for (const Part* p : devices_.capacitors) storage.capacitorVolts.push_back(kept(volts, p, 0.0));
    for (const Part* p : devices_.inductors) storage.inductorAmps.push_back(kept(amps, p, 0.0));
    storage.capacitorAmps.assign(devices_.capacitors.size(), 0);
    storage.inductorVolts.assign(devices_.inductors.size(), 0);
    for (const Part* p : devices_.opamps)
      for (double v : kept(opampVolts, p, std::array<double, 2>{})) storage.opampVolts.push_back(v);
    storage_ = std::move(storage);
    switches_ = {};
    for (const Part* p : devices_.relays) switches_.relayClosed.push_back(kept(closed, p, char{0}));
    for (const Part* p : devices_.gated) switches_.gates.push_back(kept(gates, p, Gate::Released));
    for (const Part* p : devices_.diacs) switches_.diacOn.push_back(kept(on, p, char{0}));
    for (const Part* p : devices_.timers)
      switches_.timerHigh.push_back(kept(timerHigh, p, char{0}));
    for (const Part* p : devices_.opamps)
      for (OpAmpMode m : kept(opampModes, p, std::array{OpAmpMode::Linear, OpAmpMode::Linear}))
        switches_.opampModes.push_back(m);
    for (const Part* p : devices_.shiftRegisters)
      switches_.shiftRegisters.push_back(kept(registers, p, ShiftRegisterState{}));
    servoMotions_.clear();
    for (const Part* p : devices_.servos) {
      const auto [signal, motion] = kept(servos, p, std::pair<char, ServoMotion>{0, {}});
      switches_.servoSignal.push_back(signal);
      switches_.servoTurning.push_back(motion.movingAt(t_));
      servoMotions_.push_back(motion);
    }
    motorAmps_.clear();
    motorOn_.clear();
    for (const Part* p : devices_.motors) {
      motorAmps_.push_back(kept(motorAmps, p, 0.0));
      motorOn_.push_back(kept(motorOn, p, char{0}));
    }
    rebuild();
    rescale(timeScales());
    changedNow();
  }

  // What drives a hole from t_ on; a floating drive lets the hole go.
  void drive(const std::string& hole, const PinDrive& pin) {
    if (pin.kind == PinDrive::Kind::Floating)
      drives_.erase(hole);
    else
      drives_[hole] = pin;
    // A newly driven net may need a row of its own.
    if (topology_.solvable && topology_.nets.netOf(hole) &&
        topology_.row[static_cast<std::size_t>(*topology_.nets.netOf(hole))] < 0)
      rebuild();
    resolveDrives();
    linearValid_ = false;
    changedNow();
  }

  // A change at t_: the network settles and the trace gets the new values at the same time.
  void changedNow() {
    Switches before = switches_;
    discontinuity();
    emitEvents(result_, t_, before);
    record(result_, t_, 0);
  }

  // The trace up to its last point; the last point stays as the start of the next.
  TransientResult takeHistory() {
    TransientResult taken = std::move(result_);
    result_ = TransientResult{};
    result_.stop = taken.stop;
    result_.cancelled = taken.cancelled;
    result_.truncated = taken.truncated;
    for (auto& probe : taken.probes) result_.probes.push_back({probe.hole, {}});
    if (taken.time.empty()) return taken;
    result_.time.push_back(taken.time.back());
    taken.time.pop_back();
    result_.supplyCurrent.push_back(taken.supplyCurrent.back());
    taken.supplyCurrent.pop_back();
    for (std::size_t p = 0; p < taken.probes.size(); ++p) {
      result_.probes[p].volts.push_back(taken.probes[p].volts.back());
      taken.probes[p].volts.pop_back();
    }
    return taken;
  }

  TransientState state() {
    TransientState out;
    out.voltages = HoleValues{&board_, std::vector<double>(board_.holeCount(), 0.0)};
    if (topology_.solvable || topology_.shorted)
      for (int i = 0; i < static_cast<int>(board_.holeCount()); ++i)
        out.voltages.values[static_cast<std::size_t>(i)] = netReading(topology_.nets.set.find(i));
    for (std::size_t i = 0; i < devices_.relays.size(); ++i)
      out.relays.emplace_back(devices_.relays[i]->id, switches_.relayClosed[i] != 0);
    for (std::size_t m = 0; m < devices_.motors.size() && m < motorStates_.size(); ++m)
      out.motors.emplace_back(devices_.motors[m]->id, motorStates_[m]);
    for (std::size_t i = 0; i < devices_.timers.size(); ++i)
      out.timers.emplace_back(devices_.timers[i]->id, switches_.timerHigh[i] != 0);
    for (std::size_t i = 0; i < devices_.opamps.size(); ++i)
      out.opamps.emplace_back(devices_.opamps[i]->id, std::array{switches_.opampModes[2 * i],
                                                                  switches_.opampModes[2 * i + 1]});
    for (std::size_t i = 0; i < devices_.shiftRegisters.size(); ++i)
      out.shiftRegisters.emplace_back(devices_.shiftRegisters[i]->id, switches_.shiftRegisters[i]);
    for (std::size_t i = 0; i < devices_.servos.size(); ++i)
      out.servos.push_back({devices_.servos[i]->id, servoMotions_[i].angleAt(t_),
                            servoMotions_[i].target, switches_.servoTurning[i] != 0});
    return out;
  }

  std::unordered_map<std::string, double> charges() const {
    std::unordered_map<std::string, double> out = chargeById_;
    for (std::size_t e = 0; e < elementCharge_.size() && e < oldElementIds_.size(); ++e)
      out[oldElementIds_[e]] += elementCharge_[e];
    return out;
  }

 private:
  void rebuild() {
    // The charges so far go by element id, for the elements of the new network may differ.
    for (std::size_t e = 0; e < elementCharge_.size() && e < oldElementIds_.size(); ++e)
      chargeById_[oldElementIds_[e]] += elementCharge_[e];
    elementCharge_.clear();
    topology_ = buildTopology(board_, circuit_, devices_, switches_, drives_);
    std::unordered_map<std::string, char> previous;
    for (std::size_t e = 0; e < oldElementIds_.size(); ++e)
      if (e < solution_.conducting.size()) previous[oldElementIds_[e]] = solution_.conducting[e];
    solution_.conducting.assign(topology_.elements.size(), 0);
    oldElementIds_.clear();
    for (std::size_t e = 0; e < topology_.elements.size(); ++e) {
      const auto& id = topology_.elements[e].id;
      if (auto it = previous.find(id); it != previous.end()) solution_.conducting[e] = it->second;
      oldElementIds_.push_back(id);
    }
    solution_.volts.assign(board_.holeCount(), 0.0);
    linearValid_ = false;
    timed_.find(circuit_, topology_.elements);
    applySources(t_);
    resolveDrives();
  }

  // The timed sources' voltages for the instant t.
  void applySources(double t) {
    sourceTime_ = t;
    timed_.apply(topology_.elements, t);
  }

  // The stepper's b with the timed sources at their voltages at t.
  void forceAt(double t) {
    if (timed_.empty()) return;
    std::vector<double> b = forcingBase_;
    for (std::size_t s = 0; s < timed_.size(); ++s) {
      const double volts = timed_.volts(s, t);
      for (std::size_t i = 0; i < b.size(); ++i) b[i] += forcingColumns_[s][i] * volts;
    }
    stepper_.setForcing(std::move(b));
  }

  // The pins' drives as branches between nets: a level behind its resistance to the supply's
  // negative net, a pull-up to the chip's supply net.
  struct DriveBranch {
    int net = -1, other = -1;
    double ohms = 0;
    double volts = 0;  // the level's source, from `other` to `net`
  };
  void resolveDrives() {
    driveBranches_.clear();
    Topology& t = topology_;
    if (!t.solvable) return;
    for (const auto& [hole, pin] : drives_) {
      auto net = t.nets.netOf(hole);
      if (!net) continue;
      if (pin.kind == PinDrive::Kind::Level) {
        driveBranches_.push_back({*net, *t.terminals.negative, kPinDriveResistance, pin.volts});
      } else if (pin.kind == PinDrive::Kind::PullUp) {
        auto vcc = t.nets.netOf(pin.pullUpHole);
        if (vcc) driveBranches_.push_back({*net, *vcc, kPinPullUpResistance, 0});
      }
    }
  }

  // The conductance of an element's branch, a winding as its resistance.
  double branchConductance(std::size_t e, const std::vector<char>& conducting) const {
    const NetworkElement& element = topology_.elements[e];
    if (element.controlled) return 0;
    if (element.forwardVoltage && !element.conducts(conducting, e)) return 1 / kOffStateResistance;
    return 1 / std::max(element.resistance, kMinResistance);
  }

  // The nets' system: leaks, elements, capacitors as conductances and the supply, with
  // `extra` rows and columns of zeros after the nets' rows.
  void stampMatrix(DenseLu& lu, const std::function<double(std::size_t)>& elementG,
                   const std::function<double(std::size_t)>& capacitorG,
                   std::size_t extra = 0) const {
    const Topology& t = topology_;
    lu.reset(static_cast<std::size_t>(t.rows) + extra);
    for (int r = 0; r < t.rows; ++r) lu.at(static_cast<std::size_t>(r), static_cast<std::size_t>(r)) += kLeakConductance;
    auto stamp = [&](int a, int b, double g) {
      if (a == b || g == 0) return;  // a branch within one net carries nothing
      int ra = rowOf(a);
      int rb = rowOf(b);
      auto ua = static_cast<std::size_t>(ra);
      auto ub = static_cast<std::size_t>(rb);
      if (ra >= 0) lu.at(ua, ua) += g;
      if (rb >= 0) lu.at(ub, ub) += g;
      if (ra >= 0 && rb >= 0) {
        lu.at(ua, ub) -= g;
        lu.at(ub, ua) -= g;
      }
    };
    for (std::size_t e = 0; e < t.elements.size(); ++e)
      stamp(t.elements[e].a, t.elements[e].b, elementG(e));
    // Controlled sources: current leaving a and entering b, by the terms' nets.
    for (const auto& element : t.elements) {
      if (!element.controlled) continue;
      int ra = rowOf(element.a);
      int rb = rowOf(element.b);
      for (const ControlTerm& term : element.terms) {
        int rt = rowOf(term.net);
        if (rt < 0) continue;
        auto ut = static_cast<std::size_t>(rt);
        if (ra >= 0) lu.at(static_cast<std::size_t>(ra), ut) += term.gain;
        if (rb >= 0) lu.at(static_cast<std::size_t>(rb), ut) -= term.gain;
      }
    }
    for (std::size_t c = 0; c < t.capacitors.size(); ++c)
      if (t.capacitors[c].farads > 0) stamp(t.capacitors[c].a, t.capacitors[c].b, capacitorG(c));
    for (const auto& d : driveBranches_) stamp(d.net, d.other, 1 / d.ohms);
    int p = t.row[static_cast<std::size_t>(*t.terminals.positive)];
    lu.at(static_cast<std::size_t>(p), static_cast<std::size_t>(p)) += kSupplyConductance;
  }

  int rowOf(int net) const { return net >= 0 ? topology_.row[static_cast<std::size_t>(net)] : -1; }

  // The supply and the forward voltages of the conducting elements, as currents into rows.
  void injectSources(std::vector<double>& rhs) const {
    const Topology& t = topology_;
    auto inject = [&](int net, double amps) {
      int r = rowOf(net);
      if (r >= 0) rhs[static_cast<std::size_t>(r)] += amps;
    };
    inject(*t.terminals.positive, kSupplyConductance * voltage());
    for (std::size_t e = 0; e < t.elements.size(); ++e) {
      const auto& element = t.elements[e];
      if (element.controlled) {
        inject(element.a, -element.amps);
        inject(element.b, element.amps);
        continue;
      }
      if (!element.conducts(solution_.conducting, e)) continue;
      double source = *element.forwardVoltage / std::max(element.resistance, kMinResistance);
      inject(element.a, source);
      inject(element.b, -source);
    }
    for (const auto& d : driveBranches_) {
      inject(d.net, d.volts / d.ohms);
      inject(d.other, -d.volts / d.ohms);
    }
  }

  // Reads the nets' voltages out of a solved system; like the operating point, a system
  // without a solution reads 0 V everywhere.
  void readVolts(std::vector<double>& z, bool solved) {
    if (!solved || !std::all_of(z.begin(), z.end(), [](double v) { return std::isfinite(v); }))
      std::fill(z.begin(), z.end(), 0.0);
    std::fill(solution_.volts.begin(), solution_.volts.end(), 0.0);
    for (std::size_t net = 0; net < topology_.row.size(); ++net) {
      int r = topology_.row[net];
      if (r >= 0) solution_.volts[net] = z[static_cast<std::size_t>(r)];
    }
  }

  // Voltage between two nets for 1 A driven from b to a through the factored system.
  double transfer(const DenseLu& lu, int a, int b) const {
    std::vector<double> rhs(static_cast<std::size_t>(topology_.rows), 0.0);
    int ra = rowOf(a);
    int rb = rowOf(b);
    if (ra >= 0) rhs[static_cast<std::size_t>(ra)] += 1;
    if (rb >= 0) rhs[static_cast<std::size_t>(rb)] -= 1;
    lu.solve(rhs);
    double va = ra >= 0 ? rhs[static_cast<std::size_t>(ra)] : 0;
    double vb = rb >= 0 ? rhs[static_cast<std::size_t>(rb)] : 0;
    return std::fabs(va - vb);
  }

  // The nets' voltages at rest: capacitors open, windings as their resistance.
  void solveStatic() {
    const Topology& t = topology_;
    std::fill(solution_.volts.begin(), solution_.volts.end(), 0.0);
    if (!t.solvable || t.rows == 0) return;
    DenseLu lu;
    stampMatrix(lu, [&](std::size_t e) { return branchConductance(e, solution_.conducting); },
                [](std::size_t) { return 0.0; });
    bool solved = lu.factor();
    std::vector<double> z(static_cast<std::size_t>(t.rows), 0.0);
    injectSources(z);
    if (solved) lu.solve(z);
    readVolts(z, solved);
  }

  // The forward-voltage states of the operating point with capacitors open.
  std::vector<char> settleStatic() {
    Solution saved = solution_;
    std::fill(solution_.conducting.begin(), solution_.conducting.end(), 0);
    solveStatic();
    for (int visitCount = 0; visitCount < kSettleVisits; ++visitCount) {
      bool changed = false;
      for (std::size_t e = 0; e < topology_.elements.size(); ++e) {
        const auto& element = topology_.elements[e];
        if (!element.switchesOnVoltage()) continue;
        char next = conductsNext(solution_.conducting[e],
                                 solution_.voltage(element.a) - solution_.voltage(element.b),
                                 *element.forwardVoltage);
        changed = changed || next != solution_.conducting[e];
        solution_.conducting[e] = next;
      }
      if (!changed) break;
      solveStatic();
    }
    std::vector<char> settled = solution_.conducting;
    solution_ = std::move(saved);
    return settled;
  }

  // Whether an amplifier's output follows its internal voltage in this mode.
  static bool followsInternal(OpAmpMode mode) {
    return mode == OpAmpMode::Linear || mode == OpAmpMode::SlewUp || mode == OpAmpMode::SlewDown;
  }

  // A capacitor in the state-space network: one whose pins are on two nets.
  bool storesCharge(const Capacitor& c) const { return c.farads > 0 && c.a != c.b; }

  // The system that gives the nets' voltages from the stored quantities: capacitors as
  // sources of their voltage (an extra row each, whose unknown is the capacitor's current
  // from a to b), inductors as sources of their current, windings outside the network. With
  // it, x' = A·x + b for the stepper. Rebuilt when the network or a conduction state changes.
  void ensureLinear() {
    if (linearValid_ && linearConducting_ == solution_.conducting) return;
    linearValid_ = true;
    linearConducting_ = solution_.conducting;
    const Topology& t = topology_;
    const std::size_t nc = t.capacitors.size();
    const std::size_t n = nc + t.inductors.size() + storage_.opampVolts.size();
    sourceRow_.assign(nc, -1);
    linearRows_ = 0;
    linearSolved_ = false;
    if (t.solvable && t.rows > 0) {
      std::size_t extra = 0;
      for (std::size_t c = 0; c < nc; ++c)
        if (storesCharge(t.capacitors[c])) sourceRow_[c] = t.rows + static_cast<int>(extra++);
      stampMatrix(
          linearLu_,
          [&](std::size_t e) {
            return t.inductorOf[e] >= 0 ? 0.0 : branchConductance(e, solution_.conducting);
          },
          [](std::size_t) { return 0.0; }, extra);
      for (std::size_t c = 0; c < nc; ++c) {
        if (sourceRow_[c] < 0) continue;
        auto s = static_cast<std::size_t>(sourceRow_[c]);
        if (int ra = rowOf(t.capacitors[c].a); ra >= 0) {
          linearLu_.at(static_cast<std::size_t>(ra), s) += 1;
          linearLu_.at(s, static_cast<std::size_t>(ra)) += 1;
        }
        if (int rb = rowOf(t.capacitors[c].b); rb >= 0) {
          linearLu_.at(static_cast<std::size_t>(rb), s) -= 1;
          linearLu_.at(s, static_cast<std::size_t>(rb)) -= 1;
        }
        linearLu_.at(s, s) -= kCapacitorSeriesResistance;
      }
      linearRows_ = static_cast<std::size_t>(t.rows) + extra;
      linearSolved_ = linearLu_.factor();
    }
    // b from x = 0 with the sources, each column of A from one stored quantity alone; the
    // timed sources' share of b is kept apart, a column per volt of each.
    std::vector<double> zero(n, 0.0);
    std::vector<double> b = timedForcing(zero);
    std::vector<double> a(n * n, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
      std::vector<double> unit(n, 0.0);
      unit[j] = 1;
      std::vector<double> column = derivativeAt(unit, false);
      for (std::size_t i = 0; i < n; ++i) a[i * n + j] = column[i];
    }
    stepper_.setSystem(std::move(a), std::move(b));
    rings_.clear();
    for (auto mode : stepper_.modes())
      if (std::fabs(mode.imag()) > std::fabs(mode.real()) && std::isfinite(mode.imag()) &&
          mode.imag() > 0)
        rings_.push_back({mode.imag(), -mode.real()});
  }

  // b without the timed sources, and each one's column per volt; b for sourceTime_.
  std::vector<double> timedForcing(const std::vector<double>& zero) {
    forcingColumns_.clear();
    if (timed_.empty()) return derivativeAt(zero, true);
    for (std::size_t s = 0; s < timed_.size(); ++s) timed_.set(topology_.elements, s, 0);
    forcingBase_ = derivativeAt(zero, true);
    for (std::size_t s = 0; s < timed_.size(); ++s) {
      timed_.set(topology_.elements, s, 1);
      std::vector<double> column = derivativeAt(zero, true);
      for (std::size_t i = 0; i < column.size(); ++i) column[i] -= forcingBase_[i];
      forcingColumns_.push_back(std::move(column));
      timed_.set(topology_.elements, s, 0);
    }
    applySources(sourceTime_);
    std::vector<double> b = forcingBase_;
    for (std::size_t s = 0; s < timed_.size(); ++s)
      for (std::size_t i = 0; i < b.size(); ++i)
        b[i] += forcingColumns_[s][i] * timed_.volts(s, sourceTime_);
    return b;
  }

  // The linear system solved for the stored quantities x (and the sources when asked).
  std::vector<double> solveLinear(const std::vector<double>& x, bool withSources) const {
    const Topology& t = topology_;
    std::vector<double> z(linearRows_, 0.0);
    if (linearRows_ == 0) return z;
    if (withSources) injectSources(z);
    const std::size_t nc = t.capacitors.size();
    for (std::size_t c = 0; c < nc; ++c)
      if (sourceRow_[c] >= 0) z[static_cast<std::size_t>(sourceRow_[c])] += x[c];
    for (std::size_t k = 0; k < t.inductors.size(); ++k) {
      const Inductor& l = t.inductors[k];
      if (l.element < 0) continue;
      const NetworkElement& winding = t.elements[static_cast<std::size_t>(l.element)];
      if (int ra = rowOf(winding.a); ra >= 0) z[static_cast<std::size_t>(ra)] -= x[nc + k];
      if (int rb = rowOf(winding.b); rb >= 0) z[static_cast<std::size_t>(rb)] += x[nc + k];
    }
    // An amplifier that follows its internal voltage drives x / Ro from vcc into its output.
    const std::size_t first = nc + t.inductors.size();
    for (std::size_t u = 0; u < switches_.opampModes.size(); ++u) {
      if (!followsInternal(switches_.opampModes[u])) continue;
      const PinNets& pins = t.opampPins[u / 2];
      double amps = x[first + u] / kOpAmpOutputOhms;
      if (int rv = rowOf(pins[1]); rv >= 0) z[static_cast<std::size_t>(rv)] -= amps;
      if (int ro = rowOf(pins[2 + 3 * (u % 2)]); ro >= 0) z[static_cast<std::size_t>(ro)] += amps;
    }
    if (linearSolved_) linearLu_.solve(z);
    return z;
  }

  double zVolts(const std::vector<double>& z, int net) const {
    int r = rowOf(net);
    return r >= 0 && linearSolved_ ? z[static_cast<std::size_t>(r)] : 0;
  }

  // x' for the stored quantities x: a capacitor's current over its capacitance, the
  // voltage across an inductance over the inductance.
  std::vector<double> derivativeAt(const std::vector<double>& x, bool withSources) const {
    const Topology& t = topology_;
    const std::size_t nc = t.capacitors.size();
    std::vector<double> dx(x.size(), 0.0);
    if (x.empty() || linearRows_ == 0 || !linearSolved_) return dx;
    std::vector<double> z = solveLinear(x, withSources);
    for (std::size_t c = 0; c < nc; ++c)
      if (sourceRow_[c] >= 0) dx[c] = z[static_cast<std::size_t>(sourceRow_[c])] / t.capacitors[c].farads;
    for (std::size_t k = 0; k < t.inductors.size(); ++k) {
      const Inductor& l = t.inductors[k];
      if (l.element < 0) continue;
      const NetworkElement& winding = t.elements[static_cast<std::size_t>(l.element)];
      double ohms = std::max(winding.resistance, kMinResistance);
      dx[nc + k] = (zVolts(z, winding.a) - zVolts(z, winding.b) - ohms * x[nc + k]) / l.henries;
    }
    // An amplifier's internal voltage: the pole toward A0·(V+ - V-), or the slew rate; held
    // at a rail or in the current limit.
    const std::size_t first = nc + t.inductors.size();
    for (std::size_t u = 0; u < switches_.opampModes.size(); ++u) {
      const PinNets& pins = t.opampPins[u / 2];
      const std::size_t at = first + u;
      switch (switches_.opampModes[u]) {
        case OpAmpMode::Linear: {
          double differential = zVolts(z, pins[4 + 3 * (u % 2)]) - zVolts(z, pins[3 + 3 * (u % 2)]);
          dx[at] = kOpAmpPole * (kOpAmpGain * differential - x[at]);
          break;
        }
        case OpAmpMode::SlewUp:
          dx[at] = withSources ? kOpAmpSlewRate : 0;
          break;
        case OpAmpMode::SlewDown:
          dx[at] = withSources ? -kOpAmpSlewRate : 0;
          break;
        default:
          break;
      }
    }
    return dx;
  }

  // The nets' voltages and the stored quantities' currents and voltages for the state x.
  void evaluate(const std::vector<double>& x, Storage& to) {
    const Topology& t = topology_;
    const std::size_t nc = t.capacitors.size();
    const std::size_t ni = t.inductors.size();
    const auto split = [&](std::size_t at) { return x.begin() + static_cast<std::ptrdiff_t>(at); };
    to.capacitorVolts.assign(x.begin(), split(nc));
    to.inductorAmps.assign(split(nc), split(nc + ni));
    to.opampVolts.assign(split(nc + ni), x.end());
    to.capacitorAmps.assign(nc, 0.0);
    to.inductorVolts.assign(ni, 0.0);
    if (!t.solvable || t.rows == 0) {
      std::fill(solution_.volts.begin(), solution_.volts.end(), 0.0);
      return;
    }
    std::vector<double> z = solveLinear(x, true);
    ++solves_;
    readVolts(z, linearSolved_);
    for (std::size_t c = 0; c < nc; ++c) {
      const Capacitor& cap = t.capacitors[c];
      if (cap.farads <= 0) continue;
      // A capacitor whose pins share a net has discharged through it.
      if (!storesCharge(cap)) to.capacitorVolts[c] = 0;
      if (sourceRow_[c] >= 0) to.capacitorAmps[c] = z[static_cast<std::size_t>(sourceRow_[c])];
    }
    for (std::size_t k = 0; k < ni; ++k) {
      const Inductor& l = t.inductors[k];
      if (l.element < 0) continue;
      const NetworkElement& winding = t.elements[static_cast<std::size_t>(l.element)];
      to.inductorVolts[k] = solution_.voltage(winding.a) - solution_.voltage(winding.b);
    }
  }

  // After a discontinuity: the modes much faster than `instant` come to rest in it, then the
  // nets are solved for the stored quantities `from`.
  void restart(const Storage& from, Storage& to, double instant) {
    ensureLinear();
    forceAt(sourceTime_);
    std::vector<double> x = from.stateVector();
    stepper_.eulerStep(x, instant);
    evaluate(x, to);
  }

  // The step budget for the work the run needs: its fastest ring's cycles times the steps a
  // cycle costs to keep the run's error in bounds, twice over, on top of a base.
  std::size_t stepBudget(double stop, double horizon) const {
    double fastest = 0;
    for (const auto& ring : rings_) fastest = std::max(fastest, ring.omega);
    // Phase error per step (ωh)^5/720 against the step's share of the tolerance.
    double perRadian = 0;
    if (fastest > 0) {
      double omegaH = std::pow(720 * kRunTolerance / (fastest * horizon), 0.25);
      // A full-scale ring sags by (ωh)²/8 between two points.
      perRadian = 1 / std::min({omegaH, std::sqrt(8 * kDrawTolerance), 1.0});
    }
    double budget = kBaseStepBudget + 2 * stop * fastest * perRadian;
    return static_cast<std::size_t>(std::min(budget, kLargestStepBudget));
  }

  // Current through a branch, a to b, with the solution in force.
  double elementAmps(std::size_t e, const Storage& s) const {
    int k = topology_.inductorOf[e];
    if (k >= 0) return s.inductorAmps[static_cast<std::size_t>(k)];
    return elementCurrent(topology_.elements[e], e, solution_);
  }

  // The voltage a hole of this net reads: the clips' nets are pinned and a powered
  // microcontroller's 3.3 V output reads 3.3 V, as in the operating point.
  double netReading(int net) const {
    const Topology& t = topology_;
    if (net < 0) return 0;
    const auto& [positive, negative] = t.terminals;
    if (powerOn_ && positive && negative) {
      if (t.shorted) return net == *positive ? 0 : solution_.voltage(net);
      if (net == *positive) return voltage();
      if (net == *negative) return 0;
      for (const auto& r : t.regulators)
        if (r.out == net && r.vcc >= 0 && r.gnd >= 0 &&
            netReading(r.vcc) - netReading(r.gnd) >= kRegulatorMinimumSupply)
          return kRegulatorVolts;
    }
    return solution_.voltage(net);
  }
  double pinReading(const PinNets& pins, std::size_t i) const { return netReading(pins[i]); }

  // Half the total current through a gate's net, capacitors and windings included.
  double gateNetAmps(int gate, const Storage& s) const {
    if (gate < 0) return 0;
    double total = 0;
    for (std::size_t e = 0; e < topology_.elements.size(); ++e) {
      const auto& element = topology_.elements[e];
      if (element.a == gate || element.b == gate) total += std::fabs(elementAmps(e, s));
    }
    for (std::size_t c = 0; c < topology_.capacitors.size(); ++c) {
      const auto& cap = topology_.capacitors[c];
      if (cap.farads > 0 && (cap.a == gate || cap.b == gate))
        total += std::fabs(s.capacitorAmps[c]);
    }
    return total / 2;
  }

  double runningMotorAmps() const {
    double largest = 0;
    for (std::size_t m = 0; m < motorAmps_.size(); ++m)
      if (motorOn_[m]) largest = std::max(largest, std::fabs(motorAmps_[m]));
    return largest;
  }

  // One visit of every switch against the solution in force: the states it asks for, and
  // each switch's margin to its threshold. True when any state would change.
  bool visit(Margins& margins, Switches& wanted, std::vector<char>& conducting) {
    const Topology& t = topology_;
    const Storage& s = pendingStorage_ ? *pendingStorage_ : storage_;
    margins.values.clear();
    bool changed = false;
    for (std::size_t e = 0; e < t.elements.size(); ++e) {
      const auto& element = t.elements[e];
      if (!element.switchesOnVoltage()) continue;
      double vd = solution_.voltage(element.a) - solution_.voltage(element.b);
      double vf = *element.forwardVoltage;
      bool on = solution_.conducting[e];
      conducting[e] = conductsNext(on, vd, vf);
      margins.values.push_back(on ? vd - (vf - kForwardHoldMargin) : vf - vd);
      changed = changed || conducting[e] != solution_.conducting[e];
    }
    for (std::size_t i = 0; i < devices_.relays.size(); ++i) {
      const PinNets& pins = t.relayPins[i];
      double coil = pins[0] >= 0 && pins[1] >= 0
                        ? std::fabs(pinReading(pins, 0) - pinReading(pins, 1))
                        : 0;
      const Part& part = *devices_.relays[i];
      bool closes = coil >= kRelayPullIn && !part.pins.hole("com").empty() &&
                    !part.pins.hole("no").empty();
      wanted.relayClosed[i] = closes;
      margins.values.push_back(switches_.relayClosed[i] ? coil - kRelayPullIn
                                                        : kRelayPullIn - coil);
    }
    double motorAmps = runningMotorAmps();
    for (std::size_t i = 0; i < devices_.gated.size(); ++i) {
      const Part& part = *devices_.gated[i];
      const PinNets& pins = t.gatedPins[i];
      bool thyristor = part.kind == "thyristor";
      const GateTriggeredModel& model = thyristor
                                            ? thyristorModel(part.props.text("thyristorModel"))
                                            : triacModelForSimulation(part.props.text("triacModel"));
      Gate state = switches_.gates[i];
      if (pins[0] < 0 || pins[1] < 0) {
        margins.values.push_back(1);
        continue;
      }
      double main = thyristor ? pinReading(pins, 0) - pinReading(pins, 1)
                              : pinReading(pins, 1) - pinReading(pins, 0);
      double gateVolts = pins[2] >= 0 ? pinReading(pins, 2) - pinReading(pins, thyristor ? 1 : 0)
                                      : 0;
      double gateAmps = gateNetAmps(pins[2], s);
      GateDrive drive = thyristor ? thyristorGate(model, main, gateVolts, gateAmps)
                                  : triacGate(model, main, gateVolts, gateAmps);
      double triggerMargin =
          thyristor ? std::min({main - kLeastTriggerVoltage, gateVolts - model.vgt,
                                (drive.current - model.igt) * kGateResistance})
                    : std::min({std::fabs(main) - kLeastTriggerVoltage,
                                std::fabs(gateVolts) - model.vgt,
                                (drive.current - model.igt) * kGateResistance});
      double amps = thyristor ? thyristorAnodeCurrent(main) : triacMainCurrent(main);
      double carryHolding = thyristor ? model.ih : kTriacCarryHolding;
      bool carried = motorAmps > 0 && amps > 0 && std::max(amps, motorAmps) >= carryHolding;
      Gate next = state;
      double margin = 1;
      if (state == Gate::Released) {
        if (drive.triggers) next = Gate::Triggered;
        margin = -triggerMargin;
      } else if (state == Gate::Triggered) {
        if (keepsConducting(model, false, true, amps) || carried)
          next = Gate::Latched;
        else if (!drive.triggers)
          next = Gate::Released;
        margin = std::min(model.il - amps, triggerMargin);
      } else {
        if (!keepsConducting(model, true, true, amps) && !carried) next = Gate::Released;
        margin = amps - model.ih;
      }
      wanted.gates[i] = next;
      margins.values.push_back(margin);
    }
    for (std::size_t i = 0; i < devices_.diacs.size(); ++i) {
      const PinNets& pins = t.diacPins[i];
      double across = pins[0] >= 0 && pins[1] >= 0
                          ? std::fabs(pinReading(pins, 0) - pinReading(pins, 1))
                          : 0;
      double vbo = diacBreakover(*devices_.diacs[i]);
      bool on = switches_.diacOn[i];
      double holdMargin = across / kDiacOnResistance - kDiacHoldingCurrent;
      wanted.diacOn[i] = pins[0] >= 0 && pins[1] >= 0 && (on ? holdMargin >= 0 : across >= vbo);
      margins.values.push_back(on ? holdMargin : vbo - across);
    }
    for (std::size_t i = 0; i < devices_.timers.size(); ++i) {
      const PinNets& pins = t.timerPins[i];
      Timer555Levels levels{pinReading(pins, 1) - pinReading(pins, 0),
                            pinReading(pins, 2) - pinReading(pins, 0),
                            pinReading(pins, 3) - pinReading(pins, 0),
                            pinReading(pins, 4) - pinReading(pins, 0)};
      bool high = switches_.timerHigh[i];
      wanted.timerHigh[i] = timer555Next(high, levels);
      margins.values.push_back(timer555Margin(high, levels));
    }
    for (std::size_t u = 0; u < switches_.opampModes.size(); ++u) {
      const PinNets& pins = t.opampPins[u / 2];
      const std::size_t unit = 3 * (u % 2);
      const double gnd = pinReading(pins, 0);
      OpAmpLevels levels{pinReading(pins, 4 + unit) - pinReading(pins, 3 + unit), s.opampVolts[u],
                         pinReading(pins, 2 + unit) - gnd, pinReading(pins, 1) - gnd};
      OpAmpMode mode = switches_.opampModes[u];
      wanted.opampModes[u] = opAmpNext(mode, levels, true);
      margins.values.push_back(opAmpMargin(mode, levels, true));
    }
    for (std::size_t i = 0; i < devices_.shiftRegisters.size(); ++i) {
      const PinNets& pins = t.shiftRegisterPins[i];
      const double gnd = pinReading(pins, 0);
      ShiftRegisterLevels levels;
      levels.supply = pinReading(pins, 1) - gnd;
      for (std::size_t k = 0; k < levels.inputs.size(); ++k)
        levels.inputs[k] = pinReading(pins, 2 + k) - gnd;
      const ShiftRegisterState& held = switches_.shiftRegisters[i];
      wanted.shiftRegisters[i] = shiftRegisterNext(held, levels);
      for (double margin : shiftRegisterMargins(held, levels)) margins.values.push_back(margin);
    }
    for (std::size_t i = 0; i < devices_.servos.size(); ++i) {
      const PinNets& pins = t.servoPins[i];
      const double gnd = pinReading(pins, 0);
      const double half = (pinReading(pins, 1) - gnd) / 2;
      const double signal = pinReading(pins, 2) - gnd;
      const bool high = switches_.servoSignal[i];
      wanted.servoSignal[i] = high ? signal > half : signal >= half;
      wanted.servoTurning[i] = servoMotions_[i].movingAt(t_);
      margins.values.push_back(high ? signal - half : half - signal);
    }
    return changed || !(wanted == switches_);
  }

  // Applies the states the solution asks for and solves again at the same instant, until
  // they settle (at most as often as the operating point re-solves).
  // Applies the states the solution asks for and solves again at the same instant, until
  // they settle (at most as often as the operating point re-solves).
  void settle(Storage& to, double instant) {
    for (int visitCount = 0; visitCount < kSettleVisits; ++visitCount) {
      Margins ignored;
      Switches wanted = switches_;
      std::vector<char> conducting = solution_.conducting;
      pendingStorage_ = &to;
      bool changed = visit(ignored, wanted, conducting);
      pendingStorage_ = nullptr;
      if (!changed) break;
      solution_.conducting = conducting;
      if (!(wanted == switches_)) {
        measurePulses(wanted);
        switches_ = wanted;
        rebuild();
      }
      restart(to, to, instant);
    }
  }

  // A servo's signal crossing half its supply at t_: a rise starts a pulse, a fall ends it
  // and turns the horn toward the angle its width asks for (a servo without its supply reads
  // nothing). Whether each horn turns follows.
  void measurePulses(Switches& wanted) {
    const Topology& t = topology_;
    for (std::size_t i = 0; i < devices_.servos.size(); ++i) {
      ServoMotion& motion = servoMotions_[i];
      const PinNets& pins = t.servoPins[i];
      const bool powered = pinReading(pins, 1) - pinReading(pins, 0) >= kServoLeastSupply;
      if (wanted.servoSignal[i] != switches_.servoSignal[i]) {
        if (wanted.servoSignal[i])
          motion.rise = t_;
        else if (motion.rise && powered)
          motion.turnToward(servoTarget(t_ - *motion.rise), t_);
        if (!wanted.servoSignal[i]) motion.rise.reset();
      }
      wanted.servoTurning[i] = motion.movingAt(t_);
    }
  }

  // The earliest time after t_ a turning horn reaches its target.
  std::optional<double> nextServoArrival() const {
    std::optional<double> earliest;
    for (std::size_t i = 0; i < servoMotions_.size(); ++i)
      if (auto at = servoMotions_[i].arrival(); switches_.servoTurning[i] && at && *at > t_)
        earliest = std::min(earliest.value_or(*at), *at);
    return earliest;
  }
  bool servoArrivedAt(double t) const {
    for (std::size_t i = 0; i < servoMotions_.size(); ++i)
      if (switches_.servoTurning[i] && !servoMotions_[i].movingAt(t)) return true;
    return false;
  }

  void emitEvents(TransientResult& result, double t, const Switches& before) {
    // Forward-voltage parts (LEDs): by their element's id.
    for (std::size_t e = 0; e < topology_.elements.size(); ++e) {
      const auto& element = topology_.elements[e];
      if (!element.switchesOnVoltage() || element.id.find(':') != std::string::npos) continue;
      bool on = solution_.conducting[e];
      auto it = ledOn_.find(element.id);
      bool was = it != ledOn_.end() && it->second;
      if (on != was) result.events.push_back({t, element.id, on ? "on" : "off"});
      ledOn_[element.id] = on;
    }
    for (std::size_t i = 0; i < devices_.relays.size(); ++i)
      if (before.relayClosed[i] != switches_.relayClosed[i])
        result.events.push_back(
            {t, devices_.relays[i]->id, switches_.relayClosed[i] ? "closed" : "opened"});
    for (std::size_t i = 0; i < devices_.gated.size(); ++i) {
      bool was = before.gates[i] == Gate::Latched;
      bool is = switches_.gates[i] == Gate::Latched;
      if (was != is) result.events.push_back({t, devices_.gated[i]->id, is ? "latched" : "released"});
    }
    for (std::size_t i = 0; i < devices_.diacs.size(); ++i)
      if (before.diacOn[i] != switches_.diacOn[i])
        result.events.push_back({t, devices_.diacs[i]->id, switches_.diacOn[i] ? "on" : "off"});
    for (std::size_t i = 0; i < devices_.timers.size(); ++i)
      if (before.timerHigh[i] != switches_.timerHigh[i])
        result.events.push_back({t, devices_.timers[i]->id, switches_.timerHigh[i] ? "high" : "low"});
    for (std::size_t i = 0; i < devices_.servos.size(); ++i)
      if (before.servoTurning[i] != switches_.servoTurning[i])
        result.events.push_back(
            {t, devices_.servos[i]->id,
             switches_.servoTurning[i] ? "turning"
                                       : "at " + std::to_string(static_cast<int>(std::lround(
                                                     servoMotions_[i].angleAt(t)))) + "°"});
    for (std::size_t i = 0; i < devices_.shiftRegisters.size(); ++i) {
      const ShiftRegisterState& was = before.shiftRegisters[i];
      const ShiftRegisterState& is = switches_.shiftRegisters[i];
      if (was.storage != is.storage || was.outputsEnabled() != is.outputsEnabled())
        result.events.push_back({t, devices_.shiftRegisters[i]->id, shiftRegisterOutputText(is)});
    }
  }

  // Appends one time point: the motors' lag over dt, the probes and the supply current.
  void record(TransientResult& result, double t, double dt) {
    const Topology& topo = topology_;
    if (options_.integrateCurrents) {
      elementCharge_.resize(topo.elements.size(), 0.0);
      for (std::size_t e = 0; e < topo.elements.size(); ++e)
        elementCharge_[e] += elementAmps(e, storage_) * dt;
    }
    motorStates_.resize(devices_.motors.size());
    for (std::size_t m = 0; m < devices_.motors.size(); ++m) {
      const PinNets& pins = topo.motorPins[m];
      double vm = pinReading(pins, 0) - pinReading(pins, 1);
      MotorState state =
          motorState(motorModel(devices_.motors[m]->props.text("motorModel")), vm, motorAmps_[m], dt);
      motorStates_[m] = state;
      bool on = state.energised && state.speed > 0.02;
      motorAmps_[m] = state.energised ? state.current : 0;
      if (on != static_cast<bool>(motorOn_[m]))
        result.events.push_back({t, devices_.motors[m]->id, on ? "on" : "off"});
      motorOn_[m] = on;
    }
    result.time.push_back(t);
    for (std::size_t p = 0; p < probeHoles_.size(); ++p) {
      int hole = probeHoles_[p];
      result.probes[p].volts.push_back(hole < 0 ? 0 : netReading(topology_.nets.set.find(hole)));
    }
    double amps = 0;
    if (topo.shorted && powerOn_) {
      amps = 2;  // the supply's current limit
    } else if (topo.solvable) {
      int positive = *topo.terminals.positive;
      for (std::size_t e = 0; e < topo.elements.size(); ++e) {
        const auto& element = topo.elements[e];
        if (element.a != positive && element.b != positive) continue;
        double i = elementAmps(e, storage_);
        amps += element.a == positive ? i : -i;
      }
      for (std::size_t c = 0; c < topo.capacitors.size(); ++c) {
        const auto& cap = topo.capacitors[c];
        if (cap.farads <= 0 || (cap.a != positive && cap.b != positive)) continue;
        amps += cap.a == positive ? storage_.capacitorAmps[c] : -storage_.capacitorAmps[c];
      }
      amps = std::fabs(amps);
    }
    result.supplyCurrent.push_back(amps);
  }

  const Board& board_;
  CircuitRecord circuit_;
  bool powerOn_;
  TransientOptions options_;
  Devices devices_;
  Switches switches_;
  Topology topology_;
  Solution solution_;
  std::vector<std::string> oldElementIds_;
  Storage storage_;
  const Storage* pendingStorage_ = nullptr;
  std::vector<double> motorAmps_;
  std::vector<char> motorOn_;
  std::vector<MotorState> motorStates_;  // as of the last time point
  std::vector<ServoMotion> servoMotions_;
  std::vector<double> elementCharge_;    // per element of the network in force
  std::unordered_map<std::string, double> chargeById_;  // of the networks before it
  std::unordered_map<std::string, bool> ledOn_;
  std::vector<int> probeHoles_;
  int landingTries_ = 0;

  // The state-space network of the switches and conduction states in force.
  LinearStepper stepper_;
  DenseLu linearLu_;
  bool linearValid_ = false;
  bool linearSolved_ = false;
  std::vector<char> linearConducting_;
  std::vector<int> sourceRow_;  // per capacitor: its row in linearLu_, -1 when it stores nothing
  std::size_t linearRows_ = 0;
  std::vector<TransientRing> rings_;  // the oscillating modes of the network in force

  // Sources that follow time, the instant their voltages are set for, and their share of b.
  TimedSources timed_;
  double sourceTime_ = 0;
  std::vector<double> forcingBase_;
  std::vector<std::vector<double>> forcingColumns_;

  // The pins that drive holes, by hole.
  std::unordered_map<std::string, PinDrive> drives_;
  std::vector<DriveBranch> driveBranches_;

  // Stepping.
  TransientResult result_;
  double t_ = 0;
  double h_ = 0;
  double stop_ = 0;  // the run's nominal length
  double maxStep_ = 0, resolution_ = 0, firstStep_ = 0, horizon_ = 0;
  std::vector<double> scale_;
  std::size_t steps_ = 0;
  std::size_t budget_ = 0;
  Solution accepted_;
  std::size_t solves_ = 0;  // how often the nets were solved
};

namespace {

// Five slowest time constants, to three significant digits (the leaks of the nets shift a
// time constant by parts per million, which no axis should show).
double stopFromScales(double slowest) {
  if (!(slowest > 0)) return kStaticStop;
  double stop = std::clamp(5 * slowest, kStopFloor, kStopCeiling);
  double scale = std::pow(10.0, 2 - std::floor(std::log10(stop)));
  return std::clamp(std::round(stop * scale) / scale, kStopFloor, kStopCeiling);
}

}  // namespace

std::vector<std::string> partPinHoles(const CircuitRecord& circuit) {
  std::vector<std::string> holes;
  for (const auto& part : circuit.parts)
    for (const auto& [pin, hole] : part.pins.entries())
      if (!hole.empty() && std::find(holes.begin(), holes.end(), hole) == holes.end())
        holes.push_back(hole);
  return holes;
}

std::vector<TransientRing> powerOnRings(const Board& board, const CircuitRecord& circuit) {
  TransientOptions options;
  TransientRun run(board, circuit, true, options);
  return run.rings();
}

double defaultStopTime(const Board& board, const CircuitRecord& circuit) {
  TransientOptions options;
  TransientRun run(board, circuit, true, options);
  return stopFromScales(run.timeScales().slowest);
}

TransientSession::TransientSession(const Board& board, CircuitRecord circuit, bool powerOn,
                                   TransientOptions options)
    : run_(std::make_unique<TransientRun>(board, std::move(circuit), powerOn, options)) {
  double stop = options.stop.value_or(stopFromScales(run_->timeScales().slowest));
  run_->begin(stop);
}

TransientSession::~TransientSession() = default;
TransientSession::TransientSession(TransientSession&&) noexcept = default;
TransientSession& TransientSession::operator=(TransientSession&&) noexcept = default;

void TransientSession::advance(double until) {
  while (!pending_.empty() && pending_.front().at <= until) {
    Scheduled next = std::move(pending_.front());
    pending_.erase(pending_.begin());
    run_->advanceTo(next.at);
    if (run_->time() < next.at) return;  // cancelled or out of budget
    run_->drive(next.hole, next.drive);
  }
  run_->advanceTo(until);
}

void TransientSession::changeCircuit(CircuitRecord circuit) { run_->changeCircuit(std::move(circuit)); }

void TransientSession::drive(const std::string& hole, const PinDrive& drive) {
  run_->drive(hole, drive);
}

void TransientSession::scheduleDrive(double at, std::string hole, PinDrive drive) {
  auto it = std::upper_bound(pending_.begin(), pending_.end(), at,
                             [](double t, const Scheduled& s) { return t < s.at; });
  pending_.insert(it, Scheduled{at, std::move(hole), std::move(drive)});
}

double TransientSession::time() const { return run_->time(); }
const TransientResult& TransientSession::result() const { return run_->result(); }
TransientResult TransientSession::takeResult() { return std::move(run_->result()); }
TransientResult TransientSession::takeHistory() { return run_->takeHistory(); }
TransientState TransientSession::state() const { return run_->state(); }
std::unordered_map<std::string, double> TransientSession::charges() const { return run_->charges(); }
std::size_t TransientSession::solves() const { return run_->solves(); }

TransientResult simulateTransient(const Board& board, const CircuitRecord& circuit, bool powerOn,
                                  const TransientOptions& options) {
  TransientSession session(board, circuit, powerOn, options);
  session.advance(session.result().stop);
  return session.takeResult();
}

}  // namespace vw
