// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_circuit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "mcu/lcd_controller.h"
#include "sim/net_view.h"
#include "sim/number_format.h"
#include "sim/simulate.h"
#include "sim/transient.h"

namespace vw::live {

namespace {

using firmware::EmulatedChip;
using firmware::kArduinoPinCount;

// Where the circuit changes between pin changes (a capacitor charging), the chip reads its
// inputs at least this often.
constexpr double kSampleInterval = 100e-6;

// Parts whose state moves with time between pin changes. When any is present, advance cuts time
// into kSampleInterval slices so the chips see the circuit drift.
bool changesByItself(const CircuitRecord& circuit) {
  return std::any_of(circuit.parts.begin(), circuit.parts.end(), [](const Part& part) {
    return part.kind == "capacitor" || part.kind == "inductor" || part.kind == "motor" ||
           part.kind == "relay" || part.kind == "siggen";
  });
}

// Only a driven level counts. PullUp and Floating give no level, so they are traced as unknown and
// skipped by checkCurrent.
std::optional<int> levelOf(firmware::PinDrive drive) {
  if (drive == firmware::PinDrive::High) return 1;
  if (drive == firmware::PinDrive::Low) return 0;
  return std::nullopt;
}

// What an LCD input on the pin's net sees: the level it drives, or its pull-up.
int busLevelOf(firmware::PinDrive drive) {
  return drive == firmware::PinDrive::High || drive == firmware::PinDrive::PullUp ? 1 : 0;
}

// One per "mcu" part. Every array is indexed by Arduino pin number.
struct Chip {
  std::string id;
  std::string elf;
  std::unique_ptr<EmulatedChip> emu;  // none when its firmware cannot be loaded
  bool powered = false;
  double vcc = 0;
  std::string vccHole;
  std::array<std::string, kArduinoPinCount> holes;
  std::array<int, kArduinoPinCount> probe{};  // index of the hole's probe, -1 when unset
  std::array<double, kArduinoPinCount> lastVolts{};
  std::array<firmware::PinDrive, kArduinoPinCount> drive{};
  std::array<std::vector<PinLevel>, kArduinoPinCount> levels;
  std::vector<firmware::SerialByte> serial;
  ChipNews news;  // since the last takeNews, for a run that goes on and on
  bool keepHistory = true;  // levels and serial above, for result()
  // Each pin is warned about at most once per chip.
  std::unordered_set<int> warned;  // pins already warned about their current

  bool running() const { return emu && emu->running(); }
};

struct PinRef {
  std::size_t chip = 0;
  int pin = 0;
};

struct Lcd {
  std::string id;
  bool powered = false;
  std::array<std::optional<PinRef>, kLcdBusPins.size()> signals;  // the chip pin on its net
  LcdController controller;
  LcdBus bus;
};

}  // namespace

struct LiveCircuit::Impl {
  const Board& board;
  CircuitRecord circuit;
  LiveOptions options;
  std::vector<std::string> probeHoles;  // the user's first, then the chips' pins
  std::unique_ptr<TransientSession> session;
  std::vector<Chip> chips;
  std::vector<Lcd> lcds;
  std::optional<PinRef> oledBus;  // the chip whose a4/a5 carry the first OLED's sda/scl
  bool oledPowered = false;
  bool changesByItself = false;
  std::vector<std::string> warnings;
  std::optional<std::string> error;
  bool cancelled = false;
  std::size_t slices = 0;

  Impl(const Board& b, CircuitRecord c, const FirmwareFiles& firmware, LiveOptions o)
      : board(b), circuit(std::move(c)), options(std::move(o)) {
    std::unordered_map<std::string, int> probeOf;
    auto addProbe = [&](const std::string& hole) {
      // emplace deduplicates. A hole both probed by the user and wired to a chip pin gets a single
      // probe, which both refer to by the same index.
      auto [it, added] = probeOf.emplace(hole, static_cast<int>(probeHoles.size()));
      if (added) probeHoles.push_back(hole);
      return it->second;
    };
    for (const auto& hole : options.probes) addProbe(hole);
    for (const Part& part : circuit.parts) {
      if (part.kind != "mcu") continue;
      Chip chip;
      chip.id = part.id;
      if (auto found = firmware.find(part.id); found != firmware.end()) chip.elf = found->second;
      chip.vccHole = part.pins.hole("vcc");
      for (int pin = 0; pin < kArduinoPinCount; ++pin) {
        chip.holes[pin] = part.pins.hole(firmware::arduinoPinName(pin));
        // A pin not placed on the board gets -1. Every later use of that pin (drives, net reads,
        // LCD and OLED wiring) then skips it.
        chip.probe[pin] = chip.holes[pin].empty() || !board.hasHole(chip.holes[pin])
                              ? -1
                              : addProbe(chip.holes[pin]);
        // NaN differs from every reading, so the first read of each pin is always sent to the
        // chip.
        chip.lastVolts[pin] = std::numeric_limits<double>::quiet_NaN();
      }
      chips.push_back(std::move(chip));
    }
    // The LCDs are kept in part order, which rewire relies on when it counts "lcd" parts to index
    // lcds.
    for (const Part& part : circuit.parts)
      if (part.kind == "lcd") lcds.push_back(Lcd{part.id, false, {}, {}, {}});

    TransientOptions transient;
    transient.stop = options.horizon;
    transient.probes = probeHoles;
    transient.cancel = options.cancel;
    transient.maxSteps = std::numeric_limits<std::size_t>::max();
    transient.integrateCurrents = options.integrateCurrents;
    session = std::make_unique<TransientSession>(board, circuit, true, transient);
    // Running settle here powers on any chip the initial circuit already supplies and sends it the
    // nets' voltages.
    settle();
  }

  double now() const { return session->time(); }

  double probeVolts(int probe) const {
    const auto& volts = session->result().probes[static_cast<std::size_t>(probe)].volts;
    return volts.empty() ? 0.0 : volts.back();
  }

  // After a change of the circuit: who is powered, what is wired to what.
  void settle() {
    // A static evaluation with no input, used only for who is powered and at what supply voltage.
    SimulationResult evaluation = simulateCircuit(board, circuit, SimulationInput{});
    changesByItself = live::changesByItself(circuit);
    rewire();
    for (Chip& chip : chips) {
      const McuRecord* record = evaluation.mcus.find(chip.id);
      bool powered = record && record->powered;
      double vcc = record ? record->supplyVoltage : 0.0;
      // Firmware is loaded only on a chip's first power-up, when it has no emulator yet. A supply
      // change while the chip stays on goes to setVcc instead of a new power-on.
      if (powered && !chip.powered) {
        if (!chip.emu) load(chip);
        if (chip.emu) chip.emu->powerOn(now(), vcc);
      } else if (!powered && chip.powered && chip.emu) {
        chip.emu->powerOff(now());
      } else if (powered && chip.emu && vcc != chip.vcc) {
        chip.emu->setVcc(vcc);
      }
      chip.powered = powered;
      chip.vcc = vcc;
    }
    // Only the chip wired to the OLED's a4/a5 sees the display connected.
    for (std::size_t c = 0; c < chips.size(); ++c)
      if (chips[c].emu)
        chips[c].emu->setOledConnected(oledBus && oledBus->chip == c);
    oledPowered = evaluation.oledPowered;
    for (Lcd& lcd : lcds) {
      const LcdRecord* record = evaluation.lcds.find(lcd.id);
      bool powered = record && record->powered;
      // An LCD that gains power starts from a fresh controller, so text from before the loss of
      // power is gone.
      if (powered && !lcd.powered) lcd.controller = LcdController{};
      lcd.powered = powered;
    }
    // Advancing to the current time schedules pending drives and then lets the chips read the
    // changed circuit's nets at once.
    exchange(now());
  }

  // Both a missing firmware and one that fails to load are warnings, not errors. The chip stays
  // without an emulator.
  void load(Chip& chip) {
    if (chip.elf.empty()) {
      warnings.push_back("Arduino " + chip.id + ": no firmware to run");
      return;
    }
    std::string why;
    chip.emu = EmulatedChip::fromElf(chip.elf, why);
    if (!chip.emu) warnings.push_back("Arduino " + chip.id + ": " + why);
  }

  // Which chip pin each LCD signal and the OLED's bus share a net with.
  void rewire() {
    // Each probed pin's net is computed once per rewire. pinOnNet returns the lowest chip and pin,
    // in index order, whose net holds the hole.
    std::vector<std::array<std::vector<std::string>, kArduinoPinCount>> nets(chips.size());
    for (std::size_t c = 0; c < chips.size(); ++c)
      for (int pin = 0; pin < kArduinoPinCount; ++pin)
        if (chips[c].probe[pin] >= 0) nets[c][pin] = netHoles(board, circuit, chips[c].holes[pin]);
    auto pinOnNet = [&](const std::string& hole) -> std::optional<PinRef> {
      if (hole.empty()) return std::nullopt;
      for (std::size_t c = 0; c < chips.size(); ++c)
        for (int pin = 0; pin < kArduinoPinCount; ++pin)
          if (std::find(nets[c][pin].begin(), nets[c][pin].end(), hole) != nets[c][pin].end())
            return PinRef{c, pin};
      return std::nullopt;
    };
    std::size_t l = 0;
    for (const Part& part : circuit.parts)
      if (part.kind == "lcd") {
        for (std::size_t s = 0; s < kLcdBusPins.size(); ++s)
          lcds[l].signals[s] = pinOnNet(part.pins.hole(kLcdBusPins[s].first));
        ++l;
      }
    oledBus.reset();
    for (const Part& part : circuit.parts) {
      if (part.kind != "oled") continue;
      auto sda = pinOnNet(part.pins.hole("sda"));
      auto scl = pinOnNet(part.pins.hole("scl"));
      // The bus counts only when sda and scl reach the same chip's a4 and a5. The `break` means
      // only the first OLED part is looked at, whether it matches or not.
      if (sda && scl && sda->chip == scl->chip && sda->pin == *firmware::arduinoPinIndex("a4") &&
          scl->pin == *firmware::arduinoPinIndex("a5"))
        oledBus = sda;
      break;
    }
  }

  // High follows the chip's present supply voltage, PullUp pulls toward the chip's vcc hole, and
  // Floating maps to the default drive.
  vw::PinDrive sessionDrive(const Chip& chip, firmware::PinDrive drive) const {
    switch (drive) {
      case firmware::PinDrive::High: return {vw::PinDrive::Kind::Level, chip.vcc, {}};
      case firmware::PinDrive::Low: return {vw::PinDrive::Kind::Level, 0.0, {}};
      case firmware::PinDrive::PullUp: return {vw::PinDrive::Kind::PullUp, 0.0, chip.vccHole};
      case firmware::PinDrive::Floating: break;
    }
    return {};
  }

  // The chips' pin changes and bytes so far become drives, LCD bus steps and traces; the
  // circuit follows to `until`, and every pin then reads its net.
  void exchange(double until) {
    for (std::size_t c = 0; c < chips.size(); ++c) {
      Chip& chip = chips[c];
      if (!chip.emu) continue;
      std::vector<firmware::PinChange> changes = chip.emu->takePinChanges();
      // Changes are grouped by equal time, and every pin of a group is set before the LCDs step.
      // Data lines and enable changing at the same instant thus reach the controller as one bus
      // transition.
      for (std::size_t i = 0; i < changes.size();) {
        double at = changes[i].time;
        std::size_t end = i;
        for (; end < changes.size() && changes[end].time == at; ++end) {
          const firmware::PinChange& change = changes[end];
          chip.drive[change.pin] = change.drive;
          if (chip.keepHistory) chip.levels[change.pin].push_back({at, levelOf(change.drive)});
          chip.news.pins.push_back(change);
          if (chip.probe[change.pin] >= 0)
            session->scheduleDrive(std::max(at, now()), chip.holes[change.pin],
                                   sessionDrive(chip, change.drive));
        }
        stepLcds(c);
        i = end;
      }
      for (const auto& byte : chip.emu->takeSerial()) {
        if (chip.keepHistory) chip.serial.push_back(byte);
        chip.news.serial.push_back(byte);
      }
    }
    session->advance(until);
    // A session that stops short of `until` is taken as cancelled, which ends advance's loop.
    if (session->time() < until) cancelled = true;
    readNets();
  }

  // The next bus state takes only this chip's pins; signals wired to another chip or to no pin
  // keep their last level. The controller steps only when the bus really changed.
  void stepLcds(std::size_t chipIndex) {
    for (Lcd& lcd : lcds) {
      if (!lcd.powered) continue;
      LcdBus next = lcd.bus;
      for (std::size_t s = 0; s < kLcdBusPins.size(); ++s) {
        const auto& ref = lcd.signals[s];
        if (ref && ref->chip == chipIndex)
          next.*kLcdBusPins[s].second = busLevelOf(chips[chipIndex].drive[ref->pin]);
      }
      if (next == lcd.bus) continue;
      lcd.controller = lcdBusStep(std::move(lcd.controller), lcd.bus, next);
      lcd.bus = next;
    }
  }

  // Only running chips read their nets. A voltage is passed on only when it differs from the last
  // one, while the current check runs on every read.
  void readNets() {
    double t = now();
    for (Chip& chip : chips) {
      if (!chip.running()) continue;
      for (int pin = 0; pin < kArduinoPinCount; ++pin) {
        if (chip.probe[pin] < 0) continue;
        double volts = probeVolts(chip.probe[pin]);
        if (volts != chip.lastVolts[pin]) {
          chip.emu->setNetVoltage(pin, volts, t);
          chip.lastVolts[pin] = volts;
        }
        checkCurrent(chip, pin, volts);
      }
    }
  }

  void checkCurrent(Chip& chip, int pin, double netVolts) {
    std::optional<int> level = levelOf(chip.drive[pin]);
    if (!level || chip.warned.contains(pin)) return;
    // Current through the pin's output resistance, from the driven level to the net; positive
    // means the pin sources. A pin driven high at 5 V on a net at 0 V gives 5 / kPinOutputOhms.
    double amps = ((*level ? chip.vcc : 0.0) - netVolts) / firmware::kPinOutputOhms;
    if (std::fabs(amps) <= firmware::kPinCurrentLimitAmps) return;
    chip.warned.insert(pin);
    warnings.push_back("Arduino " + chip.id + ": pin " +
                       std::string(firmware::arduinoPinName(pin)) +
                       (amps > 0 ? " sources " : " sinks ") + formatMessageMilliamps(std::fabs(amps)) +
                       " mA, above the 40 mA a pin can carry.");
  }

  // One string per display row, with '#' for each lit pixel. Empty unless the OLED bus is wired,
  // the OLED is powered, and its chip is powered with firmware.
  std::vector<std::string> oledPixels() const {
    std::vector<std::string> rows;
    if (!oledBus || !oledPowered) return rows;
    const Chip& chip = chips[oledBus->chip];
    if (!chip.emu || !chip.powered) return rows;
    const auto& oled = chip.emu->oled();
    for (int y = 0; y < firmware::Ssd1306Device::kHeight; ++y) {
      std::string row(firmware::Ssd1306Device::kWidth, ' ');
      for (int x = 0; x < firmware::Ssd1306Device::kWidth; ++x)
        if (oled.litPixel(x, y)) row[static_cast<std::size_t>(x)] = '#';
      rows.push_back(std::move(row));
    }
    return rows;
  }

  void advance(double until) {
    while (!error && !cancelled && now() < until) {
      if (options.cancel && options.cancel->load()) {
        cancelled = true;
        break;
      }
      double end = until;
      // Without time-driven parts, a slice runs straight to the next pin change or to `until`.
      if (changesByItself) end = std::min(end, now() + kSampleInterval);
      // Each chip stops at its first pin change, which the circuit must answer at that time.
      // Several chips are only as exact as the first one to stop: the others read it late.
      double reached = end;
      for (Chip& chip : chips)
        if (chip.running()) reached = std::min(reached, chip.emu->runUntil(end, true));
      // The next double above the present time, so a chip that stops at once still moves time
      // forward and the loop cannot spin in place.
      reached = std::max(reached, std::nextafter(now(), until));
      ++slices;
      exchange(reached);
      // Only the fault of a powered chip with firmware stops the run.
      for (const Chip& chip : chips)
        if (chip.emu && chip.powered && chip.emu->fault()) {
          error = *chip.emu->fault();
          break;
        }
    }
  }
};

LiveCircuit::LiveCircuit(const Board& board, CircuitRecord circuit, const FirmwareFiles& firmware,
                         LiveOptions options)
    : impl_(std::make_unique<Impl>(board, std::move(circuit), firmware, std::move(options))) {}

LiveCircuit::~LiveCircuit() = default;

void LiveCircuit::advance(double until) { impl_->advance(until); }
double LiveCircuit::time() const { return impl_->now(); }
// Stays stopped once cancelled. An error can be cleared by loadFirmware.
bool LiveCircuit::stopped() const { return impl_->error || impl_->cancelled; }

// The session takes the new circuit first, so settle's evaluation and exchange work on the same
// record.
void LiveCircuit::changeCircuit(CircuitRecord circuit) {
  impl_->circuit = std::move(circuit);
  impl_->session->changeCircuit(impl_->circuit);
  impl_->settle();
}

// Flips "closed" on a copy of the circuit and passes it through changeCircuit. Only the first
// switch or button with that id is changed.
bool LiveCircuit::toggle(std::string_view partId) {
  CircuitRecord next = impl_->circuit;
  for (Part& part : next.parts)
    if (part.id == partId && (part.kind == "switch" || part.kind == "button")) {
      part.props.set("closed", !part.props.flagOr("closed", false));
      changeCircuit(std::move(next));
      return true;
    }
  return false;
}

const CircuitRecord& LiveCircuit::circuit() const { return impl_->circuit; }

// The bytes go only to the first running chip in part order.
void LiveCircuit::sendSerial(std::string_view bytes) {
  for (Chip& chip : impl_->chips)
    if (chip.running()) {
      chip.emu->sendSerial(bytes);
      return;
    }
}

// Pin drives come from the emulator itself, not from the drives recorded by exchange.
LiveState LiveCircuit::state() const {
  const Impl& m = *impl_;
  LiveState out;
  out.time = m.now();
  for (const Chip& chip : m.chips) {
    ChipState shown{chip.id, chip.powered, chip.running(), {}, {}, 0};
    if (chip.emu) {
      shown.fault = chip.emu->fault();
      for (int pin = 0; pin < kArduinoPinCount; ++pin) shown.drives[pin] = chip.emu->pinDrive(pin);
      shown.baud = chip.emu->baud();
    }
    out.chips.push_back(std::move(shown));
  }
  for (const Lcd& lcd : m.lcds)
    if (lcd.powered) out.lcds.emplace_back(lcd.id, lcd.controller);
  out.oled = m.oledPixels();
  out.circuit = m.session->state();
  return out;
}

// After the first call, levels and serial stop growing, so result() holds only the history from
// before it.
std::vector<ChipNews> LiveCircuit::takeNews() {
  std::vector<ChipNews> out;
  for (Chip& chip : impl_->chips) {
    chip.keepHistory = false;  // a run that takes its news keeps no history
    chip.news.id = chip.id;
    out.push_back(std::exchange(chip.news, {}));
  }
  return out;
}

TransientResult LiveCircuit::takeTrace() { return impl_->session->takeHistory(); }

std::unordered_map<std::string, double> LiveCircuit::charges() const {
  return impl_->session->charges();
}

// On a load failure the old emulator stays untouched, and `why` holds fromElf's reason.
bool LiveCircuit::loadFirmware(std::string_view partId, const std::string& elf, std::string& why) {
  Impl& m = *impl_;
  auto chip = std::find_if(m.chips.begin(), m.chips.end(),
                           [&](const Chip& c) { return c.id == partId; });
  if (chip == m.chips.end()) {
    why = "no microcontroller " + std::string(partId);
    return false;
  }
  std::unique_ptr<EmulatedChip> emu = EmulatedChip::fromElf(elf, why);
  if (!emu) return false;
  chip->elf = elf;
  chip->emu = std::move(emu);
  // The old firmware's pins let go; the new one drives them from its own reset.
  for (int pin = 0; pin < kArduinoPinCount; ++pin) {
    chip->lastVolts[pin] = std::numeric_limits<double>::quiet_NaN();
    if (chip->drive[pin] == firmware::PinDrive::Floating) continue;
    chip->drive[pin] = firmware::PinDrive::Floating;
    // Each pin let go is reported as news going floating at the present time.
    chip->news.pins.push_back({m.now(), pin, firmware::PinDrive::Floating});
    if (chip->probe[pin] >= 0) m.session->drive(chip->holes[pin], vw::PinDrive{});
  }
  // Compares addresses to learn whether this chip is the one on the OLED bus.
  chip->emu->setOledConnected(m.oledBus && &m.chips[m.oledBus->chip] == &*chip);
  if (chip->powered) chip->emu->powerOn(m.now(), chip->vcc);
  m.error.reset();  // a fault of the old firmware ended nothing of the new one
  // With lastVolts reset to NaN, every probed pin's present voltage reaches the new firmware.
  m.readNets();
  return true;
}

std::size_t LiveCircuit::solves() const { return impl_->session->solves(); }
std::size_t LiveCircuit::slices() const { return impl_->slices; }

LiveResult LiveCircuit::result() const {
  const Impl& m = *impl_;
  LiveResult out;
  for (const Chip& chip : m.chips) {
    ChipTrace trace{chip.id, {}, chip.serial};
    for (int pin = 0; pin < kArduinoPinCount; ++pin)
      if (!chip.levels[pin].empty())
        trace.pins.emplace_back(std::string(firmware::arduinoPinName(pin)), chip.levels[pin]);
    out.chips.push_back(std::move(trace));
  }
  const TransientResult& trace = m.session->result();
  // Only the user's probes are reported, found by searching probeHoles, with one point per
  // recorded time.
  for (std::size_t p = 0; p < m.options.probes.size(); ++p) {
    std::vector<ProbePoint> points;
    auto index = static_cast<std::size_t>(
        std::find(m.probeHoles.begin(), m.probeHoles.end(), m.options.probes[p]) -
        m.probeHoles.begin());
    for (std::size_t k = 0; k < trace.time.size(); ++k)
      points.push_back({trace.time[k], trace.probes[index].volts[k]});
    out.probes.emplace_back(m.options.probes[p], std::move(points));
  }
  // Only the first LCD is shown. Its text is split at '\n' into rows, and newlines past the last
  // row stay as characters. If out.lcd has two rows, "AB\nCD\nEF" gives "AB" and "CD\nEF".
  if (!m.lcds.empty() && m.lcds.front().powered) {
    std::string text = lcdControllerText(m.lcds.front().controller);
    std::size_t row = 0;
    for (char c : text) {
      if (c == '\n' && row + 1 < out.lcd.size())
        ++row;
      else
        out.lcd[row].push_back(c);
    }
    // Trailing spaces are removed. An all-space line becomes empty because npos + 1 wraps to 0.
    for (auto& line : out.lcd) line.erase(line.find_last_not_of(' ') + 1);
  }
  out.oled = m.oledPixels();
  out.warnings = m.warnings;
  out.error = m.error;
  out.simulatedSeconds = m.now();
  return out;
}

}  // namespace vw::live
