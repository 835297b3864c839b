// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts and colours of the bench readouts: resistance, the resistor colour code and the
// number fields' reading of what the user typed. Free of any toolkit.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "sim/number_format.h"  // formatResistance, formatDissipation

namespace vw {

// Four bands: first digit, second digit, multiplier, tolerance, as "#rrggbb".
std::array<std::string, 4> resistorBandColors(double ohms, double tolerancePercent);

// What the fields pass on, from the number a typed text holds (parseNumberText).
// What the supply field passes on: the number, or 0 when there is none (no range limit).
double supplyVoltageFromField(std::string_view text);
// What a resistance field passes on: at least 1, and 1 when there is no number.
double resistanceFromField(std::string_view text);

// The probe's line about the net it reads: "Net: column 5, rows A–E · 3.3 V" in engineering
// units, "… · not reached" when no solve reaches the net. Readings under a microvolt are the
// solver's leak to the reference and read 0 V.
std::string probeNetText(std::string_view net, std::optional<double> volts);

}  // namespace vw
