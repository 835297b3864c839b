// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbers behind the part models: colour codes, knob angles, capacitor looks, levels of
// moving pieces and the text rows of the displays. Pure functions, tested on their own.

#include <array>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/circuit.h"
#include "scene/color.h"

namespace vw {

// The four bands of a resistor: two digits, the multiplier and the gold tolerance band.
// Values that are not a positive number show as 1000 ohms.
std::array<Color, 4> resistorColorBands(const PropValue* resistance);

// Potentiometer knob: +135 degrees at 220 ohms down to -135 degrees at 10 kohms (radians).
inline constexpr double kPotMin = 220, kPotMax = 10000;
double potKnobAngle(double resistance);
// The resistance a knob drag sets: 25 ohms per pixel to the right, kept in range and
// rounded to tens.
double knobDragResistance(double startResistance, double pixelsRight);

// Farads from a text such as "100nF" or "4.7 uF"; 1e-7 for anything unreadable.
double parseCapacitance(std::string_view text);
// The capacitance a capacitor shows: a number, a parsed text, or 100 nF when absent.
double capacitorValue(const Props& props);
// "ceramic", "film", "electrolytic" or "tantalum": the named type, else chosen by value.
std::string capacitorBodyType(const Props& props);

// Radians the motor's rotor turns in one frame.
double motorSpin(bool running, double speed, int direction, double dt);

// Where the buzzer's membrane and the speaker's cone head this frame (local height).
double buzzerMembraneTarget(double t, bool sounding, std::optional<double> loudness);
double speakerConeTarget(double t, bool sounding, std::optional<double> loudness);

enum class Waveform { Square, Sine };

// What a buzzer or speaker asks of its tone generator.
struct ToneRequest {
  Waveform waveform = Waveform::Square;
  double frequency = 880;
  bool sounding = false;
  double gain = 0;          // target gain
  double timeConstant = 0;  // seconds of the exponential approach
  friend bool operator==(const ToneRequest&, const ToneRequest&) = default;
};
ToneRequest buzzerTone(bool sounding, std::optional<double> loudness);
ToneRequest speakerTone(bool sounding, std::optional<double> loudness);

// LED: emissive intensities of lens and die for light level m, and the glow's strength.
double ledLensIntensity(double level, double t);
double ledDieIntensity(double level);
double ledGlowStrength(double glowLevel, double t);

// The package body a three-terminal part is drawn in: "to92", "to18", "to220" or "to3".
std::string packageFor(const std::string& kind, const Props& props);
// Its title (the model's name) and tag text ("2N3904 · NPN", "BT151 · SCR").
std::string packageTitle(const std::string& kind, const Props& props);
std::string packageTag(const std::string& kind, const Props& props);

// Centre of the microcontroller board, from its pins' hole points.
glm::dvec3 mcuBoardOrigin(const std::vector<glm::dvec3>& pinPoints, double boardHeight);
// The socket of a header pin on the microcontroller board, in its own coordinates.
glm::dvec3 mcuSocketPoint(std::string_view pin);

// Width (x) and depth (z) of the display modules, from their pins' hole points.
struct ModuleSize {
  double width = 0;
  double depth = 0;
};
ModuleSize lcdModuleSize(const std::vector<glm::dvec3>& pinPoints);
ModuleSize oledModuleSize(const std::vector<glm::dvec3>& pinPoints);

// The LCD's two rows of 16 characters, and the OLED's four to eight lines.
std::array<std::string, 2> lcdRows(std::string_view text);
std::vector<std::string> oledLines(std::string_view text);

}  // namespace vw
