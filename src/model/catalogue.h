// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed vocabulary of components: kinds, pins, placement defaults and the
// device model tables shared by the simulator, the 3D models and the inspector.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/circuit.h"

namespace vw {

struct PartKind {
  std::string kind;
  std::string paletteLabel;
  std::vector<std::string> pins;  // click order, and the order pins are laid on holes
};

// The part kinds in catalogue order.
const std::vector<PartKind>& partKinds();
const PartKind* findPartKind(std::string_view kind);
bool isPartKind(std::string_view kind);

// Chips in a dual in-line package: pin 1 … n/2 along the row below the centre channel, the
// rest back along the row above it.
bool isDualInline(std::string_view kind);

struct PartTemplate {
  std::string kind;
  std::vector<std::string> pins;
};
// For "wire" and every part kind; nothing for any other tool.
std::optional<PartTemplate> partTemplate(std::string_view tool);

// The editor's current choices for new parts.
struct PlacementDefaults {
  double resistorValue = 1000;
  double capacitorValue = 1e-5;
  std::string ledColor = "red";
  std::string transistorModel = "2n3904";
  std::string thyristorModel = "2n5060";
  std::string triacModel = "bt136";
  std::string diacModel = "db3";
  std::string motorModel = "5v";
};

enum class Placement { Drop, Click };

// The properties a new part of this kind carries, in the order they are stored.
Props placementProps(std::string_view kind, Placement how, const PlacementDefaults& defaults);

// The label a part gets when placed; none for kinds without one.
std::optional<std::string> placementLabel(std::string_view kind, const PlacementDefaults& defaults);

// The code of a new microcontroller part.
const std::string& defaultSketch();

// ---- Device model tables ----------------------------------------------------------------

struct TransistorModel {
  std::string id;
  std::string title;
  std::string package;
  std::string polarity;
  std::string choiceLabel;
};
const std::vector<TransistorModel>& transistorModels();
// The row for the id; "2n3904" for an id not in the table.
const TransistorModel& transistorModel(std::optional<std::string_view> id);
// Polarity as the simulator decides it: from the id's text alone.
bool isPnpModel(std::string_view id);

// Thyristors and triacs share one shape of row.
struct GateTriggeredModel {
  std::string id;
  std::string label;
  std::string package;
  double igt = 0;  // gate trigger current, A
  double vgt = 0;  // gate trigger voltage, V
  double ih = 0;   // holding current, A
  double il = 0;   // latching current, A
  std::string choiceLabel;
};
const std::vector<GateTriggeredModel>& thyristorModels();
const std::vector<GateTriggeredModel>& triacModels();
// "2n5060" for an unknown or absent id, in the simulator and the 3D model alike.
const GateTriggeredModel& thyristorModel(std::optional<std::string_view> id);
// The simulator treats an unknown triac as a "mac97a"; the 3D model shows a "bt136".
const GateTriggeredModel& triacModelForSimulation(std::optional<std::string_view> id);
const GateTriggeredModel& triacModelForDisplay(std::optional<std::string_view> id);

struct DiacModel {
  std::string id;
  std::string title;
  double vbo = 0;  // breakover voltage, V
  std::string choiceLabel;
};
const std::vector<DiacModel>& diacModels();
const DiacModel& diacModel(std::optional<std::string_view> id);  // "db3" when unknown

struct MotorModel {
  std::string id;
  std::string label;
  double ratedVoltage = 0;   // V
  double resistance = 0;     // winding, ohms
  double inductance = 0;     // H
  double noLoadCurrent = 0;  // A
};
const std::vector<MotorModel>& motorModels();
const MotorModel& motorModel(std::optional<std::string_view> id);  // "5v" when unknown
const MotorModel* findMotorModel(std::string_view id);
std::string motorChoiceLabel(const MotorModel& model);  // "5V hobby · 5V · 12Ω · 2.0mH"

struct LedColor {
  std::string value;
  std::string label;
  std::string hex;                 // lens and glow colour
  std::string swatchHex;           // the inspector's colour button (a lighter yellow)
  double inspectorForwardVoltage;  // nominal rating shown to the user
  double modelForwardVoltage;      // conduction threshold of the simulator
};
const std::vector<LedColor>& ledColors();
const LedColor& ledColor(std::optional<std::string_view> value);  // "red" when unknown

struct WireColor {
  std::string name;
  std::string hex;
};
const std::vector<WireColor>& wireColors();
const WireColor* findWireColor(std::string_view name);

struct LabelledValue {
  std::string label;
  double value;
};
const std::vector<LabelledValue>& capacitorValues();
const std::vector<LabelledValue>& toleranceChoices();
const std::vector<double>& powerRatingChoices();
const std::vector<double>& resistorVoltageRatingChoices();
const std::vector<double>& capacitorVoltageRatingChoices();

struct TextChoice {
  std::string value;
  std::string label;
};
const std::vector<TextChoice>& capacitorTypes();
const std::vector<TextChoice>& diodeTypes();

struct RatingSummary {
  std::string kind;
  std::string voltage;
  std::optional<std::string> current;
  std::optional<std::string> resistance;
  std::string note;
};
// For the kinds the inspector has no dedicated section for.
const RatingSummary* ratingSummary(std::string_view kind);

// ---- Starter-kit sensors and the signal generator ------------------------------------------

inline constexpr double kDefaultLightLevel = 100;  // lux
inline constexpr double kLeastLightLevel = 0.1;
inline constexpr double kMostLightLevel = 100000;
inline constexpr double kDefaultThermistorR25 = 10000;  // ohms at 25 °C
inline constexpr double kDefaultThermistorBeta = 3950;  // K
inline constexpr double kDefaultThermistorCelsius = 25;
inline constexpr double kLeastThermistorCelsius = -40;
inline constexpr double kMostThermistorCelsius = 125;

struct SignalGeneratorSettings {
  std::string waveform = "sine";  // "sine", "square" or "triangle"
  double frequency = 1000;        // Hz
  double amplitude = 1;           // V peak
  double offset = 0;              // V
};
inline constexpr double kLeastSignalFrequency = 0.1;
inline constexpr double kMostSignalFrequency = 100000;
const std::vector<TextChoice>& signalWaveforms();
// A part's settings, each absent or unusable value at its default and the frequency within
// its range.
SignalGeneratorSettings signalGeneratorSettings(const Part& part);

}  // namespace vw
