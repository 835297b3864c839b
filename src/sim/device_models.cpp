// SPDX-License-Identifier: GPL-3.0-or-later
// Network elements and result records of the ordinary devices.

#include <algorithm>
#include <cmath>

#include "model/catalogue.h"
#include "sim/device_constants.h"
#include "sim/evaluation.h"
#include "sim/kit_devices.h"
#include "sim/motor_state.h"
#include "sim/simulate.h"

namespace vw {
namespace {

constexpr double kDiodeResistance = 1000;
constexpr double kInductorResistance = 0.01;
constexpr double kBuzzerResistance = 100;
constexpr double kSpeakerResistance = 32;
constexpr double kTransistorResistance = 50000;  // collector-emitter, whatever the base does
// A conducting transistor's reported current is an estimate of what the part would carry, read
// as if 50 ohms stood between collector and emitter; the network keeps its 50 kilohms.
constexpr double kTransistorIceOhms = 50;
constexpr double kRelayCoilResistance = 200;
// Time in seconds handed to motorState as the gap since the previous evaluation's motor current.
constexpr double kEvaluationSeconds = 1.0 / 30;

// The 1 mΩ floor keeps both the element's resistance and the divisor in recordPart above zero; a
// missing property gives 1 kΩ.
double resistorOhms(const Part& part) {
  return std::max(0.001, part.props.numberOr("resistance", 1000));
}
// The 1 Ω floor keeps each half above zero. The wiper always sits at the middle, so a 10 kΩ pot
// becomes two 5 kΩ halves.
double potOhms(const Part& part) { return std::max(1.0, part.props.numberOr("resistance", 10000)); }
double ledForwardVoltage(const Part& part) {
  return ledColor(part.props.text("ledColor")).modelForwardVoltage;
}

void recordLed(Evaluation& ev, const Part& part) {
  recordLedElement(ev, part.id, ev.volts(part, "a") - ev.volts(part, "k"), ledForwardVoltage(part));
}

void recordBuzzer(Evaluation& ev, const Part& part) {
  double vd = ev.volts(part, "a") - ev.volts(part, "b");
  bool acrossSupply = false;
  if (ev.bothTerminals()) {
    auto a = ev.pinNet(part, "a");
    auto b = ev.pinNet(part, "b");
    const auto& t = ev.terminals;
    acrossSupply = (a == t.positive && b == t.negative) || (a == t.negative && b == t.positive);
  }
  // The buzzer counts as on at 1.5 V of either polarity, or whenever it is wired straight across
  // the supply terminals whatever its solved voltage. Its current is |vd| / 100, matching
  // kBuzzerResistance.
  BuzzerRecord buzzer{part.id, std::fabs(vd) >= 1.5 || acrossSupply, 0, std::fabs(vd) / 100, false};
  // At 6 V the current is 0.06 A, above 0.05 A, so the buzzer is overcurrent and sounds at
  // loudness 1.
  buzzer.overcurrent = buzzer.on && buzzer.current > kBuzzerCurrentLimit;
  if (buzzer.overcurrent)
    buzzer.loudness = 1;
  else if (buzzer.on)
    buzzer.loudness = vd == 0 ? 0.7 : std::min(1.0, std::max(0.4, std::fabs(vd) / 5));
  ev.result.buzzers.set(part.id, buzzer);
}

void recordTransistor(Evaluation& ev, const Part& part) {
  // A transistor with any of its three pins unplaced gets no record at all.
  for (auto pin : {"e", "b", "c"})
    if (part.pins.hole(pin).empty()) return;
  bool pnp = isPnpModel(part.props.textOr("transistorModel", "2n3904"));
  double ve = ev.volts(part, "e");
  double vb = ev.volts(part, "b");
  double vc = ev.volts(part, "c");
  // The sign is flipped for PNP models, so vbe is positive in the forward direction for both
  // polarities.
  double vbe = pnp ? ve - vb : vb - ve;
  bool conducting = vbe > 0.65;
  // The reported current is |vc - ve| / 50 Ω, so 5 V across the part reads 0.1 A, even though the
  // network carries only the 50 kΩ element.
  ev.result.transistors.set(part.id, {part.id, conducting, vbe,
                                      conducting ? std::fabs(vc - ve) / kTransistorIceOhms : 0});
}

void recordMotor(Evaluation& ev, const Part& part) {
  double previous = 0;
  // Without a current from the previous evaluation, the motor starts from 0 A.
  if (auto it = ev.input.prevMotorCurrents.find(part.id); it != ev.input.prevMotorCurrents.end())
    previous = it->second;
  MotorState m = motorState(motorModel(part.props.text("motorModel")),
                            ev.volts(part, "a") - ev.volts(part, "b"), previous,
                            kEvaluationSeconds);
  MotorRecord record = motorRecord(part.id, m);
  // Only an energised motor sets a current entry; it is signed by the direction of the applied
  // voltage.
  if (m.energised) ev.result.currents.set(part.id, m.current * record.direction);
  ev.result.motors.set(part.id, std::move(record));
}

void recordPart(Evaluation& ev, const Part& part) {
  const std::string& kind = part.kind;
  auto& result = ev.result;
  // The chip, kit and switching handlers are tried in that order; each returns false for a kind it
  // does not handle.
  if (kind == "resistor") {
    result.currents.set(part.id, (ev.volts(part, "a") - ev.volts(part, "b")) / resistorOhms(part));
  } else if (kind == "pot") {
    double half = potOhms(part) / 2;
    double w = ev.volts(part, "w");
    // The ":aw" and ":wb" keys match the ids of the two elements that appendPartElements adds for
    // a pot.
    result.currents.set(part.id + ":aw", (ev.volts(part, "a") - w) / half);
    result.currents.set(part.id + ":wb", (w - ev.volts(part, "b")) / half);
  } else if (kind == "led") {
    recordLed(ev, part);
  } else if (kind == "diode") {
    double vd = ev.volts(part, "a") - ev.volts(part, "k");
    // A diode counts as conducting above 0.55 V. Its current is |vd| / 1 kΩ, so a reverse-biased
    // diode also reports a positive current.
    result.diodes.set(part.id, {part.id, vd > 0.55, vd, std::fabs(vd) / kDiodeResistance});
  } else if (kind == "switch" || kind == "button") {
    (kind == "switch" ? result.switches : result.buttons)
        .set(part.id, {part.props.flagOr("closed", false)});
  } else if (kind == "capacitor") {
    result.capacitors.set(part.id, {part.id, ev.volts(part, "a") - ev.volts(part, "b"), 0});
  } else if (kind == "inductor") {
    result.inductors.set(part.id,
                         {(ev.volts(part, "a") - ev.volts(part, "b")) / kInductorResistance});
  } else if (kind == "buzzer") {
    recordBuzzer(ev, part);
  } else if (kind == "speaker") {
    double vd = std::fabs(ev.volts(part, "a") - ev.volts(part, "b"));
    bool on = vd >= 1;
    result.speakers.set(part.id,
                        {part.id, on, vd / kSpeakerResistance, on ? std::min(1.0, vd / 5) : 0});
  } else if (kind == "transistor") {
    recordTransistor(ev, part);
  } else if (kind == "relay") {
    double vc = 0;
    if (!part.pins.hole("coilA").empty() && !part.pins.hole("coilB").empty())
      vc = std::fabs(ev.volts(part, "coilA") - ev.volts(part, "coilB"));
    bool on = vc >= kRelayPullIn;
    result.relays.set(part.id, {part.id, on, vc});
    // A coil at 5 V draws 5 / 200 = 25 mA.
    if (on) result.currents.set(part.id + ":coil", vc / kRelayCoilResistance);
  } else if (kind == "motor") {
    recordMotor(ev, part);
  } else if (!recordChipPart(ev, part) && !recordKitPart(ev, part)) {
    recordSwitchingPart(ev, part);
  }
}

}  // namespace

void recordLedElement(Evaluation& ev, const std::string& id, double vd, double vf) {
  // The current is what flows past the forward voltage through 18 Ω. For example, vf = 2.0 V and
  // vd = 2.27 V give 0.27 / 18 = 15 mA. The 50 mV hold margin is not applied here, so below vf the
  // LED reads 0.
  double current = vd >= vf ? std::max(0.0, (vd - vf) / kLedResistance) : 0;
  ev.result.leds.set(id, ledRecord(id, current));
  ev.result.currents.set(id, current);
}

// When either pin has no net, nothing is appended and false is returned; callers use this to skip
// any change to the last element.
bool Evaluation::addElement(const Part& part, std::string_view pinA, std::string_view pinB,
                            double resistance, std::optional<double> forwardVoltage,
                            std::string id) {
  auto a = pinNet(part, pinA);
  auto b = pinNet(part, pinB);
  if (!a || !b) return false;
  elements.push_back({*a, *b, resistance, forwardVoltage, std::move(id)});
  return true;
}

void appendPartElements(Evaluation& ev, const Part& part) {
  const std::string& kind = part.kind;
  const std::string& id = part.id;
  if (kind == "resistor") {
    ev.addElement(part, "a", "b", resistorOhms(part), std::nullopt, id);
  } else if (kind == "pot") {
    // All three pot pins must be on the board, so that half a pot is never added.
    if (!ev.pinNet(part, "a") || !ev.pinNet(part, "b") || !ev.pinNet(part, "w")) return;
    double half = potOhms(part) / 2;
    ev.addElement(part, "a", "w", half, std::nullopt, id + ":aw");
    ev.addElement(part, "w", "b", half, std::nullopt, id + ":wb");
  } else if (kind == "led") {
    ev.addElement(part, "a", "k", kLedResistance, ledForwardVoltage(part), id);
  } else if (kind == "diode") {
    ev.addElement(part, "a", "k", kDiodeResistance, std::nullopt, id);
  } else if (kind == "inductor") {
    ev.addElement(part, "a", "b", kInductorResistance, std::nullopt, id);
  } else if (kind == "buzzer") {
    ev.addElement(part, "a", "b", kBuzzerResistance, std::nullopt, id);
  } else if (kind == "speaker") {
    ev.addElement(part, "a", "b", kSpeakerResistance, std::nullopt, id);
  } else if (kind == "motor") {
    ev.addElement(part, "a", "b", motorModel(part.props.text("motorModel")).resistance,
                  std::nullopt, id);
  } else if (kind == "transistor") {
    // A transistor is a fixed 50 kΩ between emitter and collector; its base adds no element.
    ev.addElement(part, "e", "c", kTransistorResistance, std::nullopt, id);
  } else if (kind == "relay") {
    ev.addElement(part, "coilA", "coilB", kRelayCoilResistance, std::nullopt, id + ":coil");
  } else if (kind == "mcu") {
    // The microcontroller core is a resistive load of 5 / 9.2 mA, about 543 Ω, between vcc and
    // gnd.
    ev.addElement(part, "vcc", "gnd", kMcuCoreLoad, std::nullopt, id + ":mcu-core");
  } else if (!appendChipElements(ev, part) && !appendKitElements(ev, part)) {
    appendSwitchingElements(ev, part);
  }
}

LedRecord ledRecord(std::string id, double current) {
  // An LED is on above 10 µA and overcurrent above 25 mA.
  LedRecord led{std::move(id), current > 1e-5, current, 0, current > kLedCurrentLimit};
  // Brightness is current / 15 mA, clamped to 0.04…1: 6 mA gives 0.4, and an overcurrent LED shows
  // 1.
  led.brightness = led.overcurrent ? 1
                   : led.on        ? std::min(1.0, std::max(0.04, current / 0.015))
                                   : 0;
  return led;
}

MotorRecord motorRecord(std::string id, const MotorState& m) {
  // An energised motor at exactly 0 V counts as turning forward (+1); a motor that is not
  // energised reports direction 0.
  int direction = m.energised ? (m.voltage >= 0 ? 1 : -1) : 0;
  return {std::move(id),     m.energised && m.speed > 0.02,
          m.voltage,         m.energised ? m.current : 0,
          m.stallCurrent,    m.backEmf,
          m.inductance,      m.timeConstant,
          m.energised ? m.speed : 0, direction};
}

void recordParts(Evaluation& ev) {
  for (const auto& part : ev.circuit.parts) recordPart(ev, part);
  // Runs after every part is recorded, so the motor currents set by recordMotor are already in
  // place.
  carryMotorCurrent(ev);
}

}  // namespace vw
