// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "mcu/lcd_controller.h"
#include "model/board.h"
#include "sim/net_view.h"
#include "sim/simulate.h"

namespace vw::live {
namespace {

using firmware::kArduinoPinCount;
using firmware::PinDrive;

// The longest piece of circuit time run between two looks at the wall clock, in wall
// seconds at the chosen speed: edits and the clock are answered at least this often.
constexpr double kLongestPiece = 0.005;
// A pin whose last edge is older than this many of its periods holds its level.
constexpr double kStalePeriods = 2;
// Buzzer and speaker thresholds of the operating point.
constexpr double kBuzzerOnVolts = 1.5;
// A speaker sounds when a pin's tone drives it or when its leads differ by at least this many
// volts; unlike a buzzer it records no current or loudness.
constexpr double kSpeakerOnVolts = 1;
// Loudness of a buzzer sounding at a pin's frequency, whatever voltage its leads see at the
// frame's instant.
constexpr double kDrivenLoudness = 0.7;

// Whether the circuit changes in time by itself: it stores energy, or a generator drives it.
bool dynamic(const CircuitRecord& circuit) {
  // A capacitor, inductor or siggen makes the circuit worth running in time; `startRun` skips the
  // run for a circuit with no microcontroller and none of these.
  return std::any_of(circuit.parts.begin(), circuit.parts.end(), [](const Part& part) {
    return part.kind == "capacitor" || part.kind == "inductor" || part.kind == "siggen";
  });
}

// Pointers into `circuit.parts`, in record order; they stay valid only while that record is
// neither replaced nor resized.
std::vector<const Part*> microcontrollers(const CircuitRecord& circuit) {
  std::vector<const Part*> out;
  for (const Part& part : circuit.parts)
    if (part.kind == "mcu") out.push_back(&part);
  return out;
}

// The sketch text, empty when the part has no "code" property, is the key of `built_`, `failed_`,
// `loaded_` and the build queue, so chips with identical sketches share one build.
std::string sketchOf(const Part& part) { return part.props.textOr("code", ""); }

// Every hole a part pin or a clip sits in: the run records their voltages.
std::vector<std::string> recordedHoles(const CircuitRecord& circuit) {
  // Supply clips are added only when no part pin already sits in their hole, then every hole the
  // board lacks is dropped; these become the run's probes, which the scope maps onto.
  std::vector<std::string> holes = partPinHoles(circuit);
  for (const auto& clip : {circuit.psuPositive, circuit.psuNegative})
    if (clip && std::find(holes.begin(), holes.end(), *clip) == holes.end()) holes.push_back(*clip);
  const Board& board = Board::forPreset(circuit.boardId);
  std::erase_if(holes, [&](const std::string& hole) { return !board.hasHole(hole); });
  return holes;
}

// High and Low both read as "OUTPUT", PullUp as "INPUT_PULLUP", and Floating falls through to
// "INPUT".
std::string_view modeName(PinDrive drive) {
  switch (drive) {
    case PinDrive::High:
    case PinDrive::Low: return "OUTPUT";
    case PinDrive::PullUp: return "INPUT_PULLUP";
    case PinDrive::Floating: break;
  }
  return "INPUT";
}

std::string failureMessage(const firmware::SketchBuildResult& built) {
  if (built.toolchainMissing) return std::string(firmware::kToolchainMissing);
  if (built.cancelled) return "The build was stopped.";
  int errors = 0;
  for (const auto& m : built.messages) errors += m.severity == "error";
  std::string first;
  for (const auto& m : built.messages)
    if (m.severity == "error") {
      first = "line " + std::to_string(m.line) + ": " + m.message;
      break;
    }
  std::string text = errors == 1 ? "1 error" : std::to_string(errors) + " errors";
  if (!first.empty()) text += " (" + first + ")";
  return text;
}

}  // namespace

// Parts and wires are compared index by index, so reordering them counts as rewiring; part
// properties are not compared, so changing a value or a sketch keeps the run.
bool sameWiring(const CircuitRecord& a, const CircuitRecord& b) {
  if (a.boardId != b.boardId || a.psuPositive != b.psuPositive || a.psuNegative != b.psuNegative ||
      a.parts.size() != b.parts.size() || a.wires.size() != b.wires.size())
    return false;
  for (std::size_t i = 0; i < a.parts.size(); ++i)
    if (a.parts[i].id != b.parts[i].id || a.parts[i].kind != b.parts[i].kind ||
        !(a.parts[i].pins == b.parts[i].pins))
      return false;
  for (std::size_t i = 0; i < a.wires.size(); ++i)
    if (a.wires[i].id != b.wires[i].id || a.wires[i].a != b.wires[i].a ||
        a.wires[i].b != b.wires[i].b)
      return false;
  return true;
}

// Starts from a copy of the operating point and overwrites only what the running state knows;
// anything not found in `base` is left out rather than added.
SimulationResult runningResult(const FrameInputs& in) {
  SimulationResult r = *in.base;
  const LiveState& state = *in.state;
  const HoleValues& volts = state.circuit.voltages;
  r.voltages = volts;
  // Elements with no charge recorded over the frame give no average, so callers keep the base
  // value or fall back to zero.
  auto average = [&](const std::string& id) -> std::optional<double> {
    auto it = in.averages->find(id);
    return it == in.averages->end() ? std::nullopt : std::optional<double>(it->second);
  };
  // Voltage of pin `a` minus pin `b`, read from the running hole voltages.
  auto across = [&](const Part& part, const char* a, const char* b) {
    return volts.at(part.pins.hole(a)) - volts.at(part.pins.hole(b));
  };
  // Currents without an average keep the operating point's value.
  for (auto& [key, amps] : r.currents)
    if (auto a = average(key)) amps = *a;
  // An LED without an average is recorded at zero current; negative averages are clamped to zero
  // too.
  for (auto& [id, led] : r.leds) led = ledRecord(id, std::max(0.0, average(id).value_or(0)));
  for (const auto& [id, motor] : state.circuit.motors) r.motors.set(id, motorRecord(id, motor));
  // Only relays already in the base result are updated; the same holds for servos, shift registers
  // and the per-part records below.
  for (const auto& [id, closed] : state.circuit.relays)
    if (RelayRecord* relay = r.relays.find(id)) relay->on = closed;
  // Keyed by views of the state's ids, which live as long as `state` does during this call, so the
  // per-part loop can find each timer or op-amp by id.
  std::map<std::string_view, bool> timerHigh;
  for (const auto& [id, high] : state.circuit.timers) timerHigh[id] = high;
  std::map<std::string_view, std::array<OpAmpMode, 2>> opampModes;
  for (const auto& [id, modes] : state.circuit.opamps) opampModes[id] = modes;
  for (const ServoReading& servo : state.circuit.servos)
    if (ServoRecord* record = r.servos.find(servo.id)) {
      record->angle = servo.angle;
      record->target = servo.target;
      record->turning = servo.turning;
    }
  for (const auto& [id, held] : state.circuit.shiftRegisters)
    if (ShiftRegisterRecord* reg = r.shiftRegisters.find(id)) {
      reg->outputs = held.storage;
      reg->shiftStage = held.shift;
      reg->enabled = held.outputsEnabled();
    }
  for (const Part& part : in.circuit->parts) {
    const auto tone = in.tones->find(part.id);
    // A part no pin drives with a tone gets 0 Hz.
    const double hz = tone == in.tones->end() ? 0 : tone->second;
    if (part.kind == "capacitor") {
      if (CapacitorRecord* cap = r.capacitors.find(part.id)) cap->voltage = across(part, "a", "b");
    } else if (part.kind == "inductor") {
      if (InductorRecord* coil = r.inductors.find(part.id))
        coil->current = average(part.id).value_or(coil->current);
    } else if (part.kind == "buzzer") {
      if (BuzzerRecord* buzzer = r.buzzers.find(part.id)) {
        const double vd = std::fabs(across(part, "a", "b"));
        // On by tone or by at least 1.5 V across it; current is taken as the voltage over 100.
        // Loudness without a tone is vd/5 held within 0.4..1: 3 V gives 0.6, 1.6 V gives 0.4, 6 V
        // gives 1.
        buzzer->on = hz > 0 || vd >= kBuzzerOnVolts;
        buzzer->current = vd / 100;
        buzzer->loudness = !buzzer->on ? 0
                           : hz > 0    ? kDrivenLoudness
                                       : std::min(1.0, std::max(0.4, vd / 5));
      }
    } else if (part.kind == "speaker") {
      if (SpeakerRecord* speaker = r.speakers.find(part.id))
        speaker->on = hz > 0 || std::fabs(across(part, "a", "b")) >= kSpeakerOnVolts;
    } else if (part.kind == "timer555") {
      TimerRecord* timer = r.timers.find(part.id);
      const auto high = timerHigh.find(part.id);
      if (timer && high != timerHigh.end()) {
        timer->high = high->second;
        // The discharge state is taken as the opposite of the output level; the output voltage is
        // measured from out to gnd.
        timer->discharging = !high->second;
        timer->output = across(part, "out", "gnd");
      }
    } else if (part.kind == "opamp") {
      OpAmpRecord* amp = r.opamps.find(part.id);
      const auto modes = opampModes.find(part.id);
      if (amp && modes != opampModes.end())
        for (int unit = 0; unit < 2; ++unit) {
          amp->outputs[std::size_t(unit)] = across(part, unit == 0 ? "out1" : "out2", "gnd");
          amp->modes[std::size_t(unit)] = std::string(opAmpModeName(modes->second[std::size_t(unit)]));
        }
    }
  }
  // Chips missing from the base result are skipped; the rest have their digital levels and pin
  // modes rebuilt from scratch, so floating pins appear in neither.
  for (const ChipState& chip : state.chips) {
    McuRecord* mcu = r.mcus.find(chip.id);
    if (!mcu) continue;
    mcu->running = chip.running;
    if (chip.fault) mcu->error = *chip.fault;
    mcu->digital = {};
    mcu->pinModes = {};
    const Part* part = nullptr;
    for (const Part& p : in.circuit->parts)
      if (p.id == chip.id) part = &p;
    for (int pin = 0; pin < kArduinoPinCount; ++pin) {
      const PinDrive drive = chip.drives[pin];
      if (drive == PinDrive::Floating) continue;
      const std::string name(firmware::arduinoPinName(pin));
      int level = drive == PinDrive::High;
      // A pull-up input reads 1 when its net is above 60% of the chip supply, e.g. above 3 V on a
      // 5 V supply; without the part found it reads 0.
      if (drive == PinDrive::PullUp && part)
        level = volts.at(part->pins.hole(name)) > 0.6 * mcu->supplyVoltage;
      mcu->digital.set(name, level);
      mcu->pinModes.set(name, std::string(modeName(drive)));
    }
  }
  // Only LCDs the operating point already shows as powered take the controller's text and cursor.
  for (const auto& [id, controller] : state.lcds) {
    LcdRecord* lcd = r.lcds.find(id);
    if (!lcd || !lcd->powered) continue;
    lcd->text = lcdControllerText(controller);
    lcd->displayOn = controller.displayOn;
    lcd->cursorOn = controller.cursorOn;
    lcd->blinkOn = controller.blinkOn;
    lcd->cursorColumn = controller.cursorColumn;
    lcd->cursorRow = controller.cursorRow;
  }
  // The summary text follows the first entry of `r.lcds`.
  if (!r.lcds.empty()) r.lcdText = r.lcds.begin()->second.text;
  // Skipped when there is no frame average or the base records a short circuit; display loads are
  // added because the network's current does not include them.
  if (in.supplyCurrent && !r.shortCircuit) {
    // The displays' own loads stand beside the network, as in the operating point.
    double displays = 0;
    for (const auto& [id, lcd] : r.lcds) displays += std::max(0.0, lcd.current);
    for (const Part& part : in.circuit->parts)
      if (part.kind == "oled")
        if (const double* amps = r.currents.find(part.id)) displays += std::max(0.0, *amps);
    r.supplyCurrent = *in.supplyCurrent + displays;
  }
  return r;
}

LiveRunner::LiveRunner(SketchBuild build, bool toolchain)
    : build_(std::move(build)), toolchain_(toolchain) {}

// Raising the shared flag asks a running build to stop; the build's lambda holds its own copy of
// the flag, and the wait keeps its future from outliving the runner.
LiveRunner::~LiveRunner() {
  cancel_->store(true);
  if (building_) building_->result.wait();
}

// Checked in this order, so a runner powered off reads Off even with a run object, and Building
// wins over Still.
RunPhase LiveRunner::phase() const {
  if (!powerOn_) return RunPhase::Off;
  if (waitingForBuilds_) return RunPhase::Building;
  if (!live_) return RunPhase::Still;
  if (live_->stopped()) return RunPhase::Stopped;
  return clock_.paused() ? RunPhase::Paused : RunPhase::Running;
}

double LiveRunner::time() const { return live_ ? live_->time() : 0; }

void LiveRunner::setCircuit(CircuitRecord circuit, bool powerOn,
                            std::shared_ptr<const SimulationResult> base, double wall) {
  // The run survives an edit only if a run exists, the supply was on and stays on, and the wiring
  // matches.
  const bool keepsRun = live_ && powerOn_ && powerOn && sameWiring(circuit_, circuit);
  const bool changed = !(circuit_ == circuit);
  circuit_ = std::move(circuit);
  base_ = std::move(base);
  // Nets may have changed, so the scope's holes are mapped to probes again at the next frame.
  scopeMapped_ = false;
  if (!powerOn) {
    powerOn_ = false;
    waitingForBuilds_ = false;
    live_.reset();
    return;
  }
  // Either the run keeps going with the edited network, or power stays on and nothing changed;
  // both only look for new or finished firmware.
  if (keepsRun || (powerOn_ && !changed)) {
    if (keepsRun && changed) live_->changeCircuit(circuit_);
    reconcileFirmware(wall);
    return;
  }
  // Turning on, or rewiring while on, starts from power-on.
  powerOn_ = true;
  powerUp(wall);
}

void LiveRunner::restart(double wall) {
  if (powerOn_) powerUp(wall);
}

// Clearing `loaded_` makes every chip take firmware again at `startRun`; the run begins once no
// build is outstanding.
void LiveRunner::powerUp(double wall) {
  live_.reset();
  loaded_.clear();
  waitingForBuilds_ = true;
  reconcileFirmware(wall);
}

// Every microcontroller gets the firmware of its sketch: built ones at once, others once
// their build ends. Before power-on the run waits for all of them; a running chip changes
// its firmware when its new build succeeds and keeps the old one when it fails.
void LiveRunner::reconcileFirmware(double wall) {
  bool outstanding = false;
  for (const Part* part : microcontrollers(circuit_)) {
    // Without a toolchain nothing is outstanding, so a waiting power-up starts at once, finds no
    // firmware and leaves the bench Still unless it has no chips.
    if (!toolchain_) break;
    const std::string code = sketchOf(*part);
    auto loaded = loaded_.find(part->id);
    // A chip already given this text is left alone.
    if (loaded != loaded_.end() && loaded->second == code) continue;
    if (auto elf = built_.find(code); elf != built_.end()) {
      // Before the run exists a built sketch is left for `startRun`, which hands all firmware over
      // at once.
      if (!live_) continue;  // taken at power-on
      std::string why;
      const bool ok = live_->loadFirmware(part->id, elf->second, why);
      // Recorded even when loading fails, so the same text is not loaded again until the sketch
      // changes.
      loaded_[part->id] = code;  // a firmware that does not load is not tried again
      if (ok) reported_.erase(part->id);
      event({RunnerEvent::Kind::Firmware, part->id, {}, live_->time(), 0, ok, true,
             ok ? "The new firmware is running." : "The firmware did not load: " + why});
      // The pin meters restart, since the old firmware's periods no longer apply.
      meters_.erase(part->id);
    } else if (auto why = failed_.find(code); why != failed_.end()) {
      // A failed build is reported once per part and text; success on that part clears the record.
      if (reported_[part->id] == code) continue;
      reported_[part->id] = code;
      event({RunnerEvent::Kind::Firmware, part->id, {}, time(), 0, false, false,
             "The sketch did not build: " + why->second +
                 (live_ ? ". The old firmware keeps running." : ".")});
    } else {
      // Neither built nor failed: power-on must wait, and the text is queued unless it is being
      // built or already queued.
      outstanding = true;
      const bool known = (building_ && building_->code == code) ||
                         std::find(queued_.begin(), queued_.end(), code) != queued_.end();
      if (!known) queued_.push_back(code);
    }
  }
  // One build at a time, oldest queued text first; the lambda captures copies of the build
  // function, the text and the shared cancel flag, so it does not touch the runner.
  if (!building_ && !queued_.empty()) {
    std::string code = queued_.front();
    queued_.erase(queued_.begin());
    auto cancel = cancel_;
    building_ = Build{code, std::async(std::launch::async, [build = build_, code, cancel] {
                        return build(code, cancel.get());
                      })};
  }
  if (waitingForBuilds_ && !outstanding) startRun(wall);
}

// With firmware for every chip and something to run, creates the run at t = 0 and resets the clock
// and every per-run reading.
void LiveRunner::startRun(double wall) {
  waitingForBuilds_ = false;
  live_.reset();
  FirmwareFiles firmware;
  const auto chips = microcontrollers(circuit_);
  for (const Part* part : chips)
    if (auto elf = built_.find(sketchOf(*part)); toolchain_ && elf != built_.end()) {
      firmware[part->id] = elf->second;
      loaded_[part->id] = elf->first;
    }
  // Without firmware for every chip the bench keeps the operating point's picture.
  if (firmware.size() != chips.size() || (chips.empty() && !dynamic(circuit_))) return;
  LiveOptions options;
  options.probes = recordedHoles(circuit_);
  options.integrateCurrents = true;
  live_ = std::make_unique<LiveCircuit>(Board::forPreset(circuit_.boardId), circuit_, firmware,
                                        std::move(options));
  ++run_;
  // The clock restarts at simulated time 0 from this wall time, and a bench paused before stays
  // paused.
  const bool paused = clock_.paused();
  clock_.start(wall, 0);
  if (paused) clock_.pause(wall, 0);
  frameTime_ = 0;
  frameCharges_.clear();
  averages_.clear();
  supplyCurrent_.reset();
  meters_.clear();
  bauds_.clear();
  scope_ = {};
  scopeMapped_ = false;
}

// Polls without blocking; a finished build is filed as ELF path or failure text, then firmware is
// reconciled so waiting chips or a waiting power-up can go on.
void LiveRunner::collectBuild(double wall) {
  if (!building_ ||
      building_->result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    return;
  const firmware::SketchBuildResult built = building_->result.get();
  const std::string code = building_->code;
  building_.reset();
  // A cancelled build is filed under neither map.
  if (built.ok)
    built_[code] = built.elf.string();
  else if (!built.cancelled)
    failed_[code] = failureMessage(built);
  reconcileFirmware(wall);
}

// Pausing and resuming are anchored at the run's current simulated time.
void LiveRunner::setPaused(bool paused, double wall) {
  if (paused)
    clock_.pause(wall, time());
  else
    clock_.resume(wall, time());
}

void LiveRunner::setSpeed(double speed, double wall) { clock_.setSpeed(speed, wall, time()); }

void LiveRunner::sendSerial(const std::string& bytes) {
  if (live_) live_->sendSerial(bytes);
}

// Setting the same holes keeps the window's points; others discard them.
void LiveRunner::setScopeHoles(std::vector<std::string> holes) {
  if (holes == scopeHoles_) return;
  scopeHoles_ = std::move(holes);
  scopeMapped_ = false;
  scope_ = {};
}

// Builds are collected first, so a finished build can start a run even while paused or stopped.
void LiveRunner::step(const std::function<double()>& now, double budget) {
  double wall = now();
  collectBuild(wall);
  if (!live_ || live_->stopped() || clock_.paused()) return;
  const double started = wall;
  const double target = clock_.target(wall);
  // Simulated seconds per piece: at speed 1 that is 5 ms, at speed 0.01 it is 50 µs, so the wall
  // clock is read roughly every 5 ms of wall time at any speed.
  const double piece = kLongestPiece * clock_.speed();
  // Stops at the clock's target, at a fault, or once `budget` wall seconds are spent, whichever
  // comes first; the clock is then told where the run got.
  while (live_->time() < target && !live_->stopped() && wall - started < budget) {
    live_->advance(std::min(target, live_->time() + piece));
    wall = now();
  }
  clock_.reached(wall, live_->time());
}

void LiveRunner::meterPins(const std::vector<ChipNews>& news) {
  for (const ChipNews& chip : news) {
    auto& meters = meters_[chip.id];
    for (const firmware::PinChange& change : chip.pins) {
      Meter& m = meters[static_cast<std::size_t>(change.pin)];
      const bool high = change.drive == PinDrive::High;
      if (high == m.high) continue;
      if (high) {
        // Requiring a later time keeps the period above zero.
        if (m.lastRise && change.time > *m.lastRise) {
          m.period = change.time - *m.lastRise;
          m.duty = std::clamp(m.highTime / m.period, 0.0, 1.0);
        }
        m.lastRise = change.time;
        m.highTime = 0;
        m.highSince = change.time;
      } else {
        m.highTime += change.time - m.highSince;
      }
      m.high = high;
    }
    // All bytes since the last take go out as one event stamped with the first byte's time.
    if (!chip.serial.empty()) {
      std::string bytes;
      for (const auto& byte : chip.serial) bytes.push_back(static_cast<char>(byte.value));
      event({RunnerEvent::Kind::Serial, chip.id, std::move(bytes), chip.serial.front().time, 0, false,
             true, {}});
    }
  }
}

// Every pin of every chip in the state is listed, driven or not; a pin's duty is its driven level
// unless a fresh period overrides it.
std::vector<ChipActivity> LiveRunner::chipActivity(const LiveState& state) const {
  std::vector<ChipActivity> out;
  const double now = state.time;
  for (const ChipState& chip : state.chips) {
    ChipActivity activity{chip.id, chip.running, {}};
    const Part* part = nullptr;
    for (const Part& p : circuit_.parts)
      if (p.id == chip.id) part = &p;
    const auto meters = meters_.find(chip.id);
    for (int pin = 0; pin < kArduinoPinCount; ++pin) {
      PinActivity a;
      a.pin = std::string(firmware::arduinoPinName(pin));
      const PinDrive drive = chip.drives[pin];
      a.mode = std::string(modeName(drive));
      if (drive == PinDrive::High || drive == PinDrive::Low) a.level = drive == PinDrive::High;
      // Pin voltage needs the part in the current circuit; otherwise it stays 0.
      if (part) a.volts = state.circuit.voltages.at(part->pins.hole(a.pin));
      a.duty = a.level.value_or(0);
      if (meters != meters_.end()) {
        const Meter& m = meters->second[static_cast<std::size_t>(pin)];
        // A period counts only while the last rise is at most two periods old: with a 1 ms period
        // and the last rise 3 ms ago the pin reads steady at 0 Hz.
        if (m.period > 0 && m.lastRise && now - *m.lastRise <= kStalePeriods * m.period) {
          a.frequency = 1 / m.period;
          a.duty = m.duty;
        }
      }
      activity.pins.push_back(std::move(a));
    }
    out.push_back(std::move(activity));
  }
  return out;
}

// A buzzer or speaker sounds at the frequency of the chip pin that shares a net with one of
// its leads.
std::map<std::string, double> LiveRunner::toneFrequencies(const LiveState& state) const {
  std::map<std::string, double> out;
  const Board& board = Board::forPreset(circuit_.boardId);
  const auto activity = chipActivity(state);
  for (const Part& part : circuit_.parts) {
    if (part.kind != "buzzer" && part.kind != "speaker") continue;
    for (const char* lead : {"a", "b"}) {
      const std::vector<std::string> net = netHoles(board, circuit_, part.pins.hole(lead));
      for (const ChipActivity& chip : activity) {
        const Part* mcu = nullptr;
        for (const Part& p : circuit_.parts)
          if (p.id == chip.id) mcu = &p;
        for (const PinActivity& pin : chip.pins)
          if (pin.frequency > 0 && mcu &&
              std::find(net.begin(), net.end(), mcu->pins.hole(pin.pin)) != net.end())
            out[part.id] = pin.frequency;
      }
    }
  }
  return out;
}

// Maps each scope hole once to the first probe in that hole or on its net, then appends this
// trace; a hole with no probe on its net records zeros.
void LiveRunner::keepScope(const TransientResult& trace) {
  if (scopeHoles_.empty()) return;
  if (!scopeMapped_) {
    scopeProbe_.clear();
    const Board& board = Board::forPreset(circuit_.boardId);
    for (const std::string& hole : scopeHoles_) {
      const std::vector<std::string> net = netHoles(board, circuit_, hole);
      int found = -1;
      for (std::size_t p = 0; p < trace.probes.size() && found < 0; ++p)
        if (trace.probes[p].hole == hole ||
            std::find(net.begin(), net.end(), trace.probes[p].hole) != net.end())
          found = static_cast<int>(p);
      scopeProbe_.push_back(found);
    }
    scope_ = {};
    for (const std::string& hole : scopeHoles_) scope_.probes.push_back({hole, {}});
    scopeMapped_ = true;
  }
  for (std::size_t k = 0; k < trace.time.size(); ++k) {
    scope_.time.push_back(trace.time[k]);
    // A missing supply current point is recorded as 0, keeping all the window's vectors the same
    // length.
    scope_.supplyCurrent.push_back(k < trace.supplyCurrent.size() ? trace.supplyCurrent[k] : 0);
    for (std::size_t h = 0; h < scopeProbe_.size(); ++h)
      scope_.probes[h].volts.push_back(
          scopeProbe_[h] >= 0 ? trace.probes[static_cast<std::size_t>(scopeProbe_[h])].volts[k] : 0);
  }
  // Only the window's points stay, and the last one before it (where the traces enter).
  const double from = time() - kScopeWindow * clock_.speed();
  std::size_t drop = 0;
  while (drop + 1 < scope_.time.size() && scope_.time[drop + 1] <= from) ++drop;
  if (drop > 0) {
    auto cut = [drop](std::vector<double>& v) {
      v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(drop, v.size())));
    };
    cut(scope_.time);
    cut(scope_.supplyCurrent);
    for (auto& probe : scope_.probes) cut(probe.volts);
  }
}

// Without a run a frame holds only phase, speed, pace and run count.
LiveFrame LiveRunner::frame(double wall) {
  LiveFrame f;
  f.phase = phase();
  f.speed = clock_.speed();
  f.pace = clock_.pace();
  f.behind = f.phase == RunPhase::Running && clock_.behind();
  f.run = run_;
  if (!live_) return f;
  (void)wall;
  // The state is taken before the news and trace, and each take empties what the run has gathered.
  const LiveState state = live_->state();
  f.simSeconds = state.time;
  meterPins(live_->takeNews());
  const TransientResult trace = live_->takeTrace();
  keepScope(trace);

  // Average currents since the last frame; a frame without time keeps the last ones.
  const double dt = state.time - frameTime_;
  // Charge difference over elapsed time: 2 mC before, 3 mC now, 0.5 s apart gives 2 mA. Elements
  // new since the last frame count from zero charge.
  if (dt > 0) {
    std::unordered_map<std::string, double> charges = live_->charges();
    averages_.clear();
    for (const auto& [id, charge] : charges) {
      auto before = frameCharges_.find(id);
      averages_[id] = (charge - (before == frameCharges_.end() ? 0.0 : before->second)) / dt;
    }
    frameCharges_ = std::move(charges);
    frameTime_ = state.time;
  }

  f.chips = chipActivity(state);
  f.tones = toneFrequencies(state);
  f.oled = state.oled;
  // The supply current over the frame, each point holding until the next.
  if (trace.time.size() >= 2 && trace.time.back() > trace.time.front()) {
    double charge = 0;
    for (std::size_t k = 0; k + 1 < trace.time.size(); ++k)
      charge += trace.supplyCurrent[k] * (trace.time[k + 1] - trace.time[k]);
    supplyCurrent_ = charge / (trace.time.back() - trace.time.front());
  }
  // Without an operating point there is nothing to overlay, so `sim` stays null.
  if (base_) {
    FrameInputs in{base_.get(), &circuit_, &state, &averages_, &f.tones, supplyCurrent_};
    f.sim = std::make_shared<const SimulationResult>(runningResult(in));
  }
  for (const ChipState& chip : state.chips) {
    auto& known = bauds_[chip.id];
    // A turn to a new positive rate is reported; a rate of 0 is stored silently, so turning the
    // UART on again is reported anew.
    if (chip.baud != known && chip.baud > 0)
      event({RunnerEvent::Kind::Baud, chip.id, {}, state.time, chip.baud, false, true, {}});
    known = chip.baud;
    // The first faulted chip in record order names the frame's error.
    if (chip.fault && !f.error) f.error = "Arduino " + chip.id + ": " + *chip.fault;
  }
  if (!scopeHoles_.empty() && scopeMapped_) {
    auto window = std::make_shared<TransientResult>(scope_);
    const double length = kScopeWindow * clock_.speed();
    const double start = std::max(0.0, state.time - length);
    // Times are shifted to the window's start and clamped at 0, and the window's stop is its full
    // length even early in a run.
    for (double& t : window->time) t = std::max(0.0, t - start);
    window->stop = length;
    f.scope = std::move(window);
  }
  return f;
}

// Hands over the events gathered so far and leaves the list empty.
std::vector<RunnerEvent> LiveRunner::takeEvents() { return std::exchange(events_, {}); }

}  // namespace vw::live
