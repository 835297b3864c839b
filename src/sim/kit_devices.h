// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The starter-kit devices: the RGB LED and the 7-segment digit as LED elements, the
// photoresistor and the NTC thermistor as resistances set by their surroundings, and the
// signal generator as a source behind its output resistance.

#include <array>
#include <string_view>

#include "model/catalogue.h"
#include "model/circuit.h"

namespace vw {

struct Evaluation;

// The RGB LED's dies: pin, element suffix and forward voltage.
struct RgbDie {
  std::string_view pin;
  double forwardVoltage;
};
const std::array<RgbDie, 3>& rgbDies();

// The 7-segment digit's segment pins, in drawing order a … g, then the decimal point.
const std::array<std::string_view, 8>& segmentPins();

// The id of one LED element of a multi-LED part ("rgb1:r", "seg1:a"), as the results key it.
std::string ledElementId(std::string_view partId, std::string_view pin);

// Photoresistor: 10 kΩ at 10 lux, falling with the light as lux^-0.7, within 100 Ω … 1 MΩ.
double photoresistorOhms(double lux);
double photoresistorOhms(const Part& part);

// NTC thermistor by the beta equation, R25 at 25 °C.
double thermistorOhms(double r25, double beta, double celsius);
double thermistorOhms(const Part& part);

inline constexpr double kSignalOutputResistance = 50;
// The generator's open-circuit voltage at time t (s); in the operating point, its offset.
double signalVolts(const SignalGeneratorSettings& settings, double t);
// The times at which the waveform's slope jumps: edges of a square, corners of a triangle,
// as fractions of a period; none for a sine.
std::vector<double> signalCorners(const SignalGeneratorSettings& settings);

// Network elements of these kinds; false for any other kind.
bool appendKitElements(Evaluation& ev, const Part& part);
// Result records of these kinds; false for any other kind.
bool recordKitPart(Evaluation& ev, const Part& part);

}  // namespace vw
