// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How currents, voltages and resistances are written for people.

#include <string>

namespace vw {

std::string formatResistance(double ohms);       // "4.70 kΩ", "1 MΩ", "220 Ω"; "—" when not finite
// The power a resistor turns into heat, I² × R, as "0.088 W".
std::string formatDissipation(double watts);
std::string formatCurrent(double amperes);       // "12.30 mA", "500.00 µA", "2.000 A"
std::string formatVoltage(double volts);         // "4.999 V", "—" when not finite
std::string formatProbeCurrent(double amperes);  // "500.0 uA", "20.00 mA"
std::string formatProbeVoltage(double volts);    // "3.30 V"
// {V} and {mA} of the circuit messages: two decimals, and a whole number of milliamperes.
std::string formatMessageVolts(double volts);
std::string formatMessageMilliamps(double amperes);

}  // namespace vw
