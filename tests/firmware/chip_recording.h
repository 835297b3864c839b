// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a chip puts out while a test runs it, and the figures of a PWM pin's waveform.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "firmware/emulated_chip.h"

namespace vw::firmware {

struct ChipRecording {
  std::vector<PinChange> changes;
  std::vector<SerialByte> serial;

  // Runs slice by slice (each ending at a pin change) to `until`, keeping what comes out.
  void runTo(EmulatedChip& chip, double until) {
    for (double reached = chip.now(); reached < until && chip.running();) {
      reached = chip.runUntil(until);
      for (const PinChange& change : chip.takePinChanges()) changes.push_back(change);
      for (const SerialByte& byte : chip.takeSerial()) serial.push_back(byte);
    }
  }

  std::vector<PinChange> of(int pin) const {
    std::vector<PinChange> found;
    std::copy_if(changes.begin(), changes.end(), std::back_inserter(found),
                 [pin](const PinChange& change) { return change.pin == pin; });
    return found;
  }

  // Times at which the pin took `drive`, after `after`.
  std::vector<double> times(int pin, PinDrive drive, double after = 0.0) const {
    std::vector<double> found;
    for (const PinChange& change : changes)
      if (change.pin == pin && change.drive == drive && change.time > after)
        found.push_back(change.time);
    return found;
  }

  std::string serialText() const {
    std::string text;
    for (const SerialByte& byte : serial) text += static_cast<char>(byte.value);
    return text;
  }
};

struct PwmFigures {
  double hertz = 0;
  double duty = 0;  // high time over the period
};

// From the rising edges after `after` (at least `minimumPeriods` of them); empty when too few.
inline std::optional<PwmFigures> pwmFigures(const ChipRecording& recording, int pin, double after,
                                            size_t minimumPeriods) {
  const auto rises = recording.times(pin, PinDrive::High, after);
  const auto falls = recording.times(pin, PinDrive::Low, after);
  if (rises.size() < std::max<size_t>(minimumPeriods, 5)) return std::nullopt;
  const double period = (rises.back() - rises.front()) / static_cast<double>(rises.size() - 1);
  const auto fall = std::upper_bound(falls.begin(), falls.end(), rises[3]);
  if (fall == falls.end()) return std::nullopt;
  return PwmFigures{1.0 / period, (*fall - rises[3]) / period};
}

}  // namespace vw::firmware
