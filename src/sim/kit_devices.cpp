// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/kit_devices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/device_constants.h"
#include "sim/evaluation.h"
#include "sim/servo.h"

namespace vw {
namespace {

constexpr double kZeroCelsius = 273.15;  // K
constexpr double kReferenceKelvin = 298.15;
constexpr double kPhotoresistorOhmsAt10Lux = 10000;
constexpr double kPhotoresistorGamma = 0.7;
constexpr double kPhotoresistorLeast = 100;
constexpr double kPhotoresistorMost = 1e6;
constexpr double kCommonLinkResistance = 0.01;  // the digit's two common pins, joined inside

// NaN or infinite property values fall back to the default.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Every LED element of a multi-LED part: die pin to common, or common to die pin when the
// part has a common anode.
void appendLedElement(Evaluation& ev, const Part& part, std::string_view pin,
                      std::string_view common, double vf) {
  // With a common anode the element runs from the common pin to the die pin, so its forward
  // direction matches the part's wiring. The id stays keyed by the die pin.
  const bool anode = part.props.flagOr("commonAnode", false);
  ev.addElement(part, anode ? common : pin, anode ? pin : common, kLedResistance, vf,
                ledElementId(part.id, pin));
}

void recordLedElementOf(Evaluation& ev, const Part& part, std::string_view pin,
                        std::string_view common, double vf) {
  // An unplaced die pin or common pin leaves that element without a record; on the element side,
  // addElement's own net check covers the same case.
  if (part.pins.hole(pin).empty() || part.pins.hole(common).empty()) return;
  const bool anode = part.props.flagOr("commonAnode", false);
  const double vd = ev.volts(part, pin) - ev.volts(part, common);
  // The voltage is negated for a common anode, so vd is always measured from the die's anode to
  // its cathode.
  recordLedElement(ev, ledElementId(part.id, pin), anode ? -vd : vd, vf);
}

// Every segment uses the red LED's forward voltage.
double segmentForwardVoltage() { return ledColor("red").modelForwardVoltage; }

}  // namespace

const std::array<RgbDie, 3>& rgbDies() {
  // The array is built once, on the first call, and shared by every caller.
  static const std::array<RgbDie, 3> dies = {{{"r", 1.9}, {"g", 3.0}, {"b", 3.0}}};
  return dies;
}

const std::array<std::string_view, 8>& segmentPins() {
  static const std::array<std::string_view, 8> pins = {"a", "b", "c", "d", "e", "f", "g", "dp"};
  return pins;
}

// For example, "rgb1" and "r" give "rgb1:r".
std::string ledElementId(std::string_view partId, std::string_view pin) {
  std::string id(partId);
  id += ':';
  id += pin;
  return id;
}

double photoresistorOhms(double lux) {
  // Zero, negative or NaN light gives the darkest resistance, 1 MΩ.
  if (!(lux > 0)) return kPhotoresistorMost;
  // 100 lux gives 10 kΩ · 10^-0.7 ≈ 2 kΩ. 10 000 lux would give about 79 Ω and is clamped to 100
  // Ω.
  const double ohms = kPhotoresistorOhmsAt10Lux * std::pow(lux / 10, -kPhotoresistorGamma);
  return std::clamp(ohms, kPhotoresistorLeast, kPhotoresistorMost);
}

double photoresistorOhms(const Part& part) {
  return photoresistorOhms(finiteOr(part.props.numberOr("lightLevel", kDefaultLightLevel),
                                    kDefaultLightLevel));
}

double thermistorOhms(double r25, double beta, double celsius) {
  // The 1 K floor keeps 1 / kelvin finite and positive for any temperature at or below absolute
  // zero.
  const double kelvin = std::max(celsius + kZeroCelsius, 1.0);
  // At 25 °C the exponent is 0 and the result is r25. With beta 3950 at 0 °C, the exponent is
  // about 1.21, so 10 kΩ becomes about 33.6 kΩ.
  return r25 * std::exp(beta * (1 / kelvin - 1 / kReferenceKelvin));
}

double thermistorOhms(const Part& part) {
  const double r25 = finiteOr(part.props.numberOr("resistance", kDefaultThermistorR25),
                              kDefaultThermistorR25);
  const double beta =
      finiteOr(part.props.numberOr("beta", kDefaultThermistorBeta), kDefaultThermistorBeta);
  const double celsius = finiteOr(part.props.numberOr("temperature", kDefaultThermistorCelsius),
                                  kDefaultThermistorCelsius);
  const double ohms = thermistorOhms(std::max(r25, 0.001), beta, celsius);
  // A result that overflows falls back to the off-state resistance; otherwise it is floored at 1
  // mΩ.
  return std::isfinite(ohms) ? std::max(ohms, 0.001) : kOffStateResistance;
}

double signalVolts(const SignalGeneratorSettings& s, double t) {
  const double cycles = s.frequency * t;
  // phase is the fraction of the current cycle, in [0, 1), so the waveform repeats once per
  // period.
  const double phase = cycles - std::floor(cycles);
  double unit = 0;
  if (s.waveform == "square")
    unit = phase < 0.5 ? 1 : -1;
  else if (s.waveform == "triangle")
    unit = phase < 0.25 ? 4 * phase : phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4;
  else
    unit = std::sin(2 * std::numbers::pi * phase);
  return s.offset + s.amplitude * unit;
}

std::vector<double> signalCorners(const SignalGeneratorSettings& s) {
  // A square wave jumps at the start of the period and at its half.
  if (s.waveform == "square") return {0, 0.5};
  if (s.waveform == "triangle") return {0.25, 0.75};
  return {};
}

bool appendKitElements(Evaluation& ev, const Part& part) {
  const std::string& kind = part.kind;
  if (kind == "rgb-led") {
    for (const RgbDie& die : rgbDies())
      appendLedElement(ev, part, die.pin, "common", die.forwardVoltage);
  } else if (kind == "seven-segment") {
    for (std::string_view pin : segmentPins())
      appendLedElement(ev, part, pin, "com1", segmentForwardVoltage());
    // The two common pins are joined by 0.01 Ω; the segments are attached to com1 only, and reach
    // com2 through this link.
    ev.addElement(part, "com1", "com2", kCommonLinkResistance, std::nullopt, part.id + ":com");
  } else if (kind == "ldr") {
    ev.addElement(part, "a", "b", photoresistorOhms(part), std::nullopt, part.id);
  } else if (kind == "thermistor") {
    ev.addElement(part, "a", "b", thermistorOhms(part), std::nullopt, part.id);
  } else if (kind == "servo") {
    // A load, exported to SPICE as these two resistors: its supply current (idle, or turning
    // in time) and its high-impedance signal input.
    const bool turning = ev.turningServos.contains(part.id);
    // The supply resistor is the running value only while the servo's horn turns in a transient;
    // otherwise it is the idle value.
    ev.addElement(part, "vcc", "gnd", turning ? kServoRunningOhms : kServoIdleOhms, std::nullopt,
                  part.id + ":supply");
    ev.addElement(part, "signal", "gnd", kServoSignalOhms, std::nullopt, part.id + ":signal");
  } else if (kind == "siggen") {
    // The offset travels in the forward-voltage argument. The element is flagged as a fixed source
    // only when both pins lie on the board and it was actually appended.
    if (ev.addElement(part, "out", "com", kSignalOutputResistance,
                      signalGeneratorSettings(part).offset, part.id))
      ev.elements.back().fixedSource = true;
  } else {
    // Returning false lets appendPartElements go on to the switching kinds.
    return false;
  }
  return true;
}

bool recordKitPart(Evaluation& ev, const Part& part) {
  const std::string& kind = part.kind;
  auto& result = ev.result;
  if (kind == "rgb-led") {
    for (const RgbDie& die : rgbDies())
      recordLedElementOf(ev, part, die.pin, "common", die.forwardVoltage);
  } else if (kind == "seven-segment") {
    for (std::string_view pin : segmentPins())
      recordLedElementOf(ev, part, pin, "com1", segmentForwardVoltage());
  } else if (kind == "ldr") {
    result.currents.set(part.id,
                        (ev.volts(part, "a") - ev.volts(part, "b")) / photoresistorOhms(part));
  } else if (kind == "thermistor") {
    result.currents.set(part.id,
                        (ev.volts(part, "a") - ev.volts(part, "b")) / thermistorOhms(part));
  } else if (kind == "servo") {
    // In the operating point the horn stands at its power-on angle.
    const double current = (ev.volts(part, "vcc") - ev.volts(part, "gnd")) / kServoIdleOhms;
    result.servos.set(part.id, {part.id, kServoRestAngle, kServoRestAngle, false, current});
    result.currents.set(part.id, current);
  } else if (kind == "siggen") {
    // The current the generator drives out of its output into the circuit.
    if (ev.bothTerminals() && !part.pins.hole("out").empty() && !part.pins.hole("com").empty())
      result.currents.set(part.id, (signalGeneratorSettings(part).offset -
                                    (ev.volts(part, "out") - ev.volts(part, "com"))) /
                                       kSignalOutputResistance);
  } else {
    return false;
  }
  return true;
}

}  // namespace vw
