// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dual op-amp (LM358 figures): per amplifier an open-loop gain of 100 dB with one pole
// for a 1 MHz gain-bandwidth, a 0.3 V/µs slew rate, an output from the ground rail up to
// vcc - 1.5 V and a 40 mA current limit. The internal voltage x (against `gnd`) follows
// ωp·(A0·(V+ - V-) - x); the output stage drives `out` toward x through its resistance,
// sourcing from `vcc`. Shared by the operating point, the transient and the SPICE export.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vw {

inline constexpr double kOpAmpGain = 1e5;              // A0, 100 dB
inline constexpr double kOpAmpGainBandwidth = 1e6;     // Hz
inline constexpr double kOpAmpSlewRate = 0.3e6;        // V/s
inline constexpr double kOpAmpHeadroom = 1.5;          // V below vcc the output reaches
inline constexpr double kOpAmpCurrentLimit = 0.04;     // A, sourcing or sinking
inline constexpr double kOpAmpOutputOhms = 50;
inline constexpr double kOpAmpSupplyOhms = 5 / 0.7e-3;  // 0.7 mA for both at 5 V
// The pole: ωp = 2π·GBW / A0 (10 Hz).
inline constexpr double kOpAmpPole = 2 * 3.14159265358979323846 * kOpAmpGainBandwidth / kOpAmpGain;

// The pins of one amplifier.
struct OpAmpPins {
  std::string_view out, minus, plus;
};
inline constexpr std::array<OpAmpPins, 2> kOpAmpUnits = {
    OpAmpPins{"out1", "in1-", "in1+"}, OpAmpPins{"out2", "in2-", "in2+"}};

// What drives the output. Linear and the slews follow x; High and Low sit at a rail; the
// limits source or sink the limit current.
enum class OpAmpMode : char { Linear, SlewUp, SlewDown, High, Low, SourceLimit, SinkLimit };

using OpAmpModes = std::unordered_map<std::string, std::array<OpAmpMode, 2>>;
// "linear", "slewing", "high", "low" or "limit".
std::string_view opAmpModeName(OpAmpMode mode);

// One amplifier's levels against `gnd`.
struct OpAmpLevels {
  double differential = 0;  // V(+) - V(-)
  double x = 0;             // internal voltage (the operating point: A0 times the differential)
  double output = 0;        // V(out)
  double supply = 0;        // V(vcc)
};

inline double opAmpHigh(double supply) { return supply - kOpAmpHeadroom; }
// The current the output stage would give toward x: (x - V(out)) / Ro.
inline double opAmpDrive(double x, double output) { return (x - output) / kOpAmpOutputOhms; }

// The mode these levels ask for from `mode`, and how far they are from leaving it
// (positive while it holds). With `slewing` false (the operating point) x sits at its target.
OpAmpMode opAmpNext(OpAmpMode mode, const OpAmpLevels& levels, bool slewing);
double opAmpMargin(OpAmpMode mode, const OpAmpLevels& levels, bool slewing);

}  // namespace vw
