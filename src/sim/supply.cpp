// SPDX-License-Identifier: GPL-3.0-or-later
// The bench supply and what guards the circuit: short circuit, supply current, the
// microcontroller's and the displays' supply states, output budgets and burned parts.

#include <algorithm>
#include <cmath>
#include <span>

#include "mcu/display_results.h"
#include "mcu/sketch_interpreter.h"
#include "sim/device_constants.h"
#include "sim/evaluation.h"
#include "sim/number_format.h"
#include "sim/resistor_stress.h"

namespace vw {
namespace {

// Works out the supply side after the solve: it finds the controller and display modules, runs
// each controller's sketch with the power state its supply window gives, and fills the LCD and
// OLED records from the first controller's supply and the sketches' output. It then adds budget
// warnings, the total supply current and the burned parts, and lets the supply rules override the
// earlier records. `recordSupply` fixes that order. The display step reads the sketch runs, and
// the rule steps rewrite records made before them. Every step reads and writes the shared
// `Evaluation`, mostly its `result`. `applyRegulatorOutputs` is separate and overwrites the solved
// voltages of the holes on a controller's 3.3 V net.
constexpr double kShortCircuitCurrent = 2;
constexpr double kMcuPoweredFloor = 2.7;
constexpr double kMcuOperatingLow = 4.5;
constexpr double kMcuOperatingHigh = 5.5;
constexpr double kMcuDamage = 6;
// 5 / 0.6e-3 is about 8333 ohms, the resistance that draws 0.6 mA at 5 V; `lcdLoadCurrent` divides
// by it.
constexpr double kLcdLogicLoad = 5 / 0.6e-3;
// About 41.7 ohms, which draws 120 mA at 5 V.
constexpr double kLcdBacklightLoad = 5 / 0.12;
constexpr double kLcdPoweredLow = 4.5;
constexpr double kLcdPoweredHigh = 6;
constexpr double kOledLoad = 220;
constexpr double kFiveVoltBudget = 0.5;
constexpr double kRegulatorBudget = 0.05;

// A short wins over every window. An LCD is off only at 0 V or below, while a controller is off
// below 2.7 V. Both share the controller's 4.5–5.5 V band, which includes 5.5 V: 5.5 V gives
// "normal" and 5.51 V gives "overvoltage".
std::string electricalState(bool shorted, double vs, bool lcd) {
  if (shorted) return "shorted";
  if (lcd ? vs <= 0 : vs < kMcuPoweredFloor) return "off";
  if (vs < kMcuOperatingLow) return "undervoltage";
  if (vs <= kMcuOperatingHigh) return "normal";
  return "overvoltage";
}

double lcdLoadCurrent(double volts) {
  // A reversed supply is clamped to zero so it draws no current. At 5 V the load is 0.6 mA + 120
  // mA = 120.6 mA.
  double v = std::max(0.0, volts);
  return v / kLcdLogicLoad + v / kLcdBacklightLoad;
}

double mcuSupply(const Evaluation& ev, const Part& mcu) {
  return ev.volts(mcu, "vcc") - ev.volts(mcu, "gnd");
}

// Only the listed kinds can count. A part counts as shorted only when both its pins sit on the
// positive clip's net. LEDs and diodes use "k" as their second pin. A pin without a net never
// counts.
bool isShortedTwoTerminal(Evaluation& ev, const Part& part) {
  static const std::vector<std::string_view> kinds = {"resistor", "led",      "diode",    "buzzer",
                                                      "speaker",  "inductor", "capacitor"};
  if (std::find(kinds.begin(), kinds.end(), part.kind) == kinds.end()) return false;
  bool cathode = part.kind == "led" || part.kind == "diode";
  auto a = ev.pinNet(part, "a");
  auto b = ev.pinNet(part, cathode ? "k" : "b");
  return a && b && a == ev.terminals.positive && b == ev.terminals.positive;
}

bool resistorOverstressed(const Evaluation& ev, const Part& part) {
  // A part with no recorded current is judged as carrying zero. The voltage is taken from a to b
  // so its sign matches the signed current.
  const double* signedCurrent = ev.result.currents.find(part.id);
  return resistorStress(part, signedCurrent ? *signedCurrent : 0,
                        ev.volts(part, "a") - ev.volts(part, "b"))
      .overstressed();
}

// Gives 0 without both clips. Each element touching the positive net adds its current, negated
// when only its b end is there. An element with both ends on it counts once, as an a end. Only the
// magnitude is returned.
double supplySum(Evaluation& ev) {
  if (!ev.bothTerminals()) return 0;
  int positive = *ev.terminals.positive;
  double sum = 0;
  for (std::size_t e = 0; e < ev.elements.size(); ++e) {
    const auto& element = ev.elements[e];
    if (element.a != positive && element.b != positive) continue;
    double current = elementCurrent(element, e, ev.solution);
    sum += element.a == positive ? current : -current;
  }
  return std::fabs(sum);
}

}  // namespace

// Does nothing under a short. A controller's 3v3 net is overwritten only when it is its own net,
// not a clip, and the controller's supply reaches the regulator minimum. Every hole whose net is
// that net then reads the regulator voltage.
void applyRegulatorOutputs(Evaluation& ev) {
  if (ev.shorted) return;
  for (const auto& part : ev.circuit.parts) {
    if (part.kind != "mcu") continue;
    auto net = ev.pinNet(part, "3v3");
    if (!net || net == ev.terminals.positive || net == ev.terminals.negative) continue;
    if (mcuSupply(ev, part) < kRegulatorMinimumSupply) continue;
    for (int i = 0; i < static_cast<int>(ev.board.holeCount()); ++i)
      if (ev.nets.set.find(i) == *net)
        ev.holes.values[static_cast<std::size_t>(i)] = kRegulatorVolts;
  }
}

namespace {

// The module parts of the circuit, in record order.
struct Modules {
  std::vector<const Part*> mcus;
  std::vector<const Part*> lcds;
  std::vector<const Part*> oleds;
  double firstMcuSupply = 0;  // the displays' supply comes from the first controller
};

// With no controller, `firstMcuSupply` stays 0. That leaves the LCDs unpowered and the OLED supply
// at zero later.
Modules findModules(const Evaluation& ev) {
  Modules m;
  for (const auto& part : ev.circuit.parts) {
    if (part.kind == "mcu") m.mcus.push_back(&part);
    if (part.kind == "lcd") m.lcds.push_back(&part);
    if (part.kind == "oled") m.oleds.push_back(&part);
  }
  if (!m.mcus.empty()) m.firstMcuSupply = mcuSupply(ev, *m.mcus.front());
  return m;
}

// Reads OLED currents from `result.currents`, which `recordDisplays` fills. Missing entries count
// as zero and negative ones are clamped.
double oledLoad(const Evaluation& ev, const Modules& m) {
  double total = 0;
  for (const Part* part : m.oleds)
    if (const double* i = ev.result.currents.find(part->id)) total += std::max(0.0, *i);
  return total;
}

double lcdLoad(const Evaluation& ev) {
  double total = 0;
  for (const auto& [id, lcd] : ev.result.lcds) total += std::max(0.0, lcd.current);
  return total;
}

// Supply window and sketch of every controller; the sketch runs only while powered.
std::vector<SketchRun> recordMicrocontrollers(Evaluation& ev, const Modules& m,
                                              std::vector<McuSketch>& sketches) {
  std::vector<SketchRun> runs;
  runs.reserve(m.mcus.size());
  for (const Part* part : m.mcus) {
    double vs = mcuSupply(ev, *part);
    std::string model = part->props.textOr("mcuModel", "arduino-uno");
    // Only the default "arduino-uno" model is allowed up to the 6 V damage level; other models
    // stop at 5.5 V. At 5.8 V an arduino-uno is powered and any other model is not.
    double ceiling = model == "arduino-uno" ? kMcuDamage : kMcuOperatingHigh;
    bool powered = !ev.shorted && vs >= kMcuPoweredFloor && vs <= ceiling;
    // The sketch runs in every case, and `powered` tells it whether it may act.
    runs.push_back(runSketch(part->props.textOr("code", ""), powered));
    const SketchState& state = runs.back().state;
    McuRecord record;
    record.id = part->id;
    record.model = model;
    record.powered = powered;
    record.running = powered && state.running;
    // The controller's record copies the sketch's final pin levels and modes, whatever the power
    // state.
    for (const auto& [pin, level] : state.digital.entries()) record.digital.set(pin, level);
    for (const auto& [pin, mode] : state.modes.entries())
      record.pinModes.set(pin, std::string(pinModeName(mode)));
    record.error = state.error;
    record.supplyVoltage = vs;
    record.electricalState = electricalState(ev.shorted, vs, false);
    // Uses the magnitude of the supply, so a reversed supply still shows a core current here.
    record.current = std::fabs(vs) / kMcuCoreLoad;
    ev.result.mcus.set(part->id, std::move(record));
  }
  // The sketch pointers are taken only after every run is in `runs`, so no later push can move the
  // elements they point at. Returning the vector moves or elides it, and its buffer stays the
  // same, so the pointers remain valid in `recordSupply`.
  for (std::size_t i = 0; i < m.mcus.size(); ++i)
    sketches.push_back({m.mcus[i], ev.result.mcus.find(m.mcus[i]->id)->powered, &runs[i]});
  return runs;
}

// LCD records, their text from the sketches, and the OLEDs on the 3.3 V regulator. Returns the
// circuit's soft text, which `lcdText` needs again after the own-supply rules.
std::optional<std::string> recordDisplays(Evaluation& ev, const Modules& m, const std::vector<McuSketch>& sketches) {
  auto& result = ev.result;
  // Every LCD is judged by the first controller's supply, not its own pins; `applyLcdOwnSupply`
  // checks those afterwards.
  const double vs = m.firstMcuSupply;
  std::vector<LcdInput> lcdInputs;
  for (const Part* part : m.lcds) {
    LcdRecord record;
    record.id = part->id;
    // The LCD window is 4.5–6 V inclusive, so a module at 4.4 V is unpowered.
    record.powered = !ev.shorted && vs >= kLcdPoweredLow && vs <= kLcdPoweredHigh;
    record.supplyVoltage = vs;
    record.electricalState = electricalState(ev.shorted, vs, true);
    record.current = lcdLoadCurrent(vs);
    lcdInputs.push_back({part, record.powered});
    result.lcds.set(part->id, std::move(record));
  }
  // The lookup captures `ev` by reference and is used only during `displayResults`.
  NetLookup netOf = [&ev](std::string_view hole) { return ev.nets.netOf(hole); };
  DisplayResults displays = displayResults(sketches, lcdInputs, netOf);
  for (const auto& shown : displays.lcds) {
    LcdRecord* record = result.lcds.find(shown.id);
    // A shown display whose id has no LCD record is skipped.
    if (!record) continue;
    record->text = shown.text;
    record->displayOn = shown.displayOn;
    record->cursorOn = shown.cursorOn;
    record->blinkOn = shown.blinkOn;
    record->cursorColumn = shown.cursorColumn;
    record->cursorRow = shown.cursorRow;
  }

  // The OLED supply follows the first controller's supply, not the wiring of the OLED's own pins.
  double oledSupply = !ev.shorted && vs >= kRegulatorMinimumSupply ? kRegulatorVolts : 0;
  for (const Part* part : m.oleds) {
    // Every OLED writes the same shared voltage and state fields, so several OLEDs leave one
    // common value.
    result.oledVoltage = oledSupply;
    // Each OLED draws the regulator voltage through 220 ohms.
    result.currents.set(part->id, ev.shorted ? 0 : oledSupply / kOledLoad);
    result.oledElectricalState = !ev.shorted && oledSupply > 0 ? "normal" : "off";
  }

  const auto& mcus = result.mcus;
  // Both flags come from the first entry of their maps only.
  result.mcuPowered = !mcus.empty() && mcus.begin()->second.powered;
  result.lcdPowered = !result.lcds.empty() && result.lcds.begin()->second.powered;
  // The OLED needs its supply "normal", the first controller powered and a sketch driving it. Its
  // text is cleared otherwise.
  result.oledPowered =
      result.oledElectricalState == "normal" && result.mcuPowered && displays.oledDriven;
  result.oledText = result.oledPowered ? displays.oledText : "";
  return std::move(displays.softText);
}

void warnBudgets(Evaluation& ev, const Modules& m) {
  // Budgets are checked only against the first controller, and there are no warnings without one.
  if (m.mcus.empty()) return;
  const std::string& id = m.mcus.front()->id;
  double fiveVolt = lcdLoad(ev);
  double regulator = oledLoad(ev, m);
  // Above 0.5 A. Five powered LCDs at 5 V draw 5 × 120.6 = 603 mA, which warns.
  if (fiveVolt > kFiveVoltBudget)
    ev.result.warnings.push_back("Arduino " + id + ": 5 V peripheral load is " +
                                 formatMessageMilliamps(fiveVolt) +
                                 " mA, above the simulated 500 mA output budget. This is an "
                                 "overload, not a short circuit.");
  if (regulator > kRegulatorBudget)
    ev.result.warnings.push_back("Arduino " + id + ": 3.3 V peripheral load is " +
                                 formatMessageMilliamps(regulator) +
                                 " mA, above the simulated 50 mA regulator budget. This is an "
                                 "overload, not a short circuit.");
}

void recordSupplyCurrent(Evaluation& ev, const Modules& m) {
  auto& result = ev.result;
  result.shortCircuit = ev.shorted;
  // Under a short the current is fixed at the 2 A limit. Otherwise the module loads are added to
  // the current measured at the positive clip.
  if (ev.shorted) {
    result.supplyCurrent = kShortCircuitCurrent;
    result.warnings.push_back("SHORT CIRCUIT: PSU current limited to 2.00 A.");
  } else {
    result.supplyCurrent = supplySum(ev) + lcdLoad(ev) + oledLoad(ev, m);
  }
}

// A part may be marked by several rules. Setting true again changes nothing. Diodes burn on
// current magnitude, so either direction counts.
void markBurned(Evaluation& ev) {
  auto& result = ev.result;
  if (ev.shorted)
    for (const auto& part : ev.circuit.parts)
      if (isShortedTwoTerminal(ev, part)) result.burned.set(part.id, true);
  for (const auto& [id, led] : result.leds)
    if (led.overcurrent) result.burned.set(id, true);
  for (const auto& [id, buzzer] : result.buzzers)
    if (buzzer.overcurrent) result.burned.set(id, true);
  for (const auto& part : ev.circuit.parts)
    if (part.kind == "resistor" && resistorOverstressed(ev, part)) result.burned.set(part.id, true);
  for (const auto& [id, diode] : result.diodes)
    if (std::fabs(diode.current) > kDiodeCurrentLimit) result.burned.set(id, true);
}

// Supply errors replace the sketch's own error.
void applyMcuSupplyRules(Evaluation& ev, const Modules& m) {
  auto& result = ev.result;
  for (const Part* part : m.mcus) {
    // The record must exist, since `recordMicrocontrollers` made one for every controller.
    McuRecord& record = *result.mcus.find(part->id);
    double vs = record.supplyVoltage;
    // The current map clamps a reversed supply to zero, unlike `record.current`, which uses the
    // magnitude.
    result.currents.set(part->id, ev.shorted ? 0 : std::max(0.0, vs) / kMcuCoreLoad);
    std::string volts = formatMessageVolts(vs);
    if (ev.shorted) {
      record.powered = false;
      record.running = false;
      record.error =
          "Hard short circuit on MCU supply. PSU protection is active; MCU is powered down "
          "rather than automatically burned.";
    } else if (record.model == "arduino-uno" && vs >= kMcuPoweredFloor && vs < kMcuOperatingLow) {
      record.error = "Undervoltage: " + volts +
                     " V. 16 MHz operation is outside the specified 4.5–5.5 V range.";
      result.warnings.push_back("Arduino " + part->id + ": " + volts +
                                " V is below the 4.5 V / 16 MHz operating range.");
    } else if (vs > kMcuOperatingHigh && vs <= kMcuDamage) {
      record.error = "Overvoltage stress: " + volts + " V is above the 5.5 V operating limit.";
    } else if (vs > kMcuDamage) {
      record.powered = false;
      record.running = false;
      record.error = "Severe overvoltage: " + volts + " V. MCU treated as damaged.";
      result.burned.set(part->id, true);
    }
  }
  // Recomputed because the branches above may have switched the first controller off.
  if (!result.mcus.empty()) result.mcuPowered = result.mcus.begin()->second.powered;
}

// The LCDs' own supply pins, reached through other holes than the module supply wires.
void applyLcdOwnSupply(Evaluation& ev, const Modules& m) {
  auto& result = ev.result;
  for (const Part* part : m.lcds) {
    LcdRecord& record = *result.lcds.find(part->id);
    // Reads the LCD's own vdd–vss, which may differ from the first controller's supply used in
    // `recordDisplays`.
    double vl = ev.volts(*part, "vdd") - ev.volts(*part, "vss");
    result.currents.set(part->id, ev.shorted ? 0 : lcdLoadCurrent(vl));
    std::string volts = formatMessageVolts(vl);
    auto switchOff = [&record] {
      record.powered = false;
      record.displayOn = false;
      record.text.clear();
    };
    if (ev.shorted) {
      switchOff();
    } else if (vl > kMcuOperatingHigh && vl <= kMcuDamage) {
      result.warnings.push_back("LCD " + part->id + ": " + volts +
                                " V is above the 5.5 V HD44780 supply limit; overvoltage stress.");
    } else if (vl > kMcuDamage) {
      switchOff();
      result.burned.set(part->id, true);
      result.warnings.push_back("LCD " + part->id + ": severe overvoltage at " + volts + " V.");
    } else if (vl > 0 && vl < kLcdPoweredLow) {
      switchOff();
      result.warnings.push_back("LCD " + part->id + ": " + volts +
                                " V is below the 4.5 V operating range of a 5 V HD44780 module.");
    }
  }
}

}  // namespace

void recordSupply(Evaluation& ev) {
  // The module pointers point into `ev.circuit.parts`, and every later step uses them.
  const Modules modules = findModules(ev);
  std::vector<McuSketch> sketches;
  // The sketches point into the runs, which must outlive the display step.
  const std::vector<SketchRun> runs = recordMicrocontrollers(ev, modules, sketches);
  const std::optional<std::string> softText = recordDisplays(ev, modules, sketches);
  // The warnings come in this order: budgets, short circuit, controllers, LCDs.
  warnBudgets(ev, modules);
  recordSupplyCurrent(ev, modules);
  markBurned(ev);
  applyMcuSupplyRules(ev, modules);
  applyLcdOwnSupply(ev, modules);
  // An LCD its own pins switched off shows nothing, so `lcdText` follows its final record.
  auto& result = ev.result;
  // There is no text source when there is no LCD record.
  result.lcdText = lcdTextOf(softText, result.mcuPowered,
                             result.lcds.empty() ? nullptr : &result.lcds.begin()->second.text);
}

}  // namespace vw
