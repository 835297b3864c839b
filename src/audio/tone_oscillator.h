// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A square or sine oscillator behind one gain stage whose gain moves toward its target
// exponentially, sample by sample. The audio thread renders while the interface sets targets.

#include <atomic>

#include "scene/parts/part_values.h"

namespace vw {

class ToneOscillator {
 public:
  ToneOscillator(Waveform waveform, double frequency, int sampleRate);

  // The gain heads for `target`, reaching 63% of the way after `timeConstant` seconds.
  void setTarget(double target, double timeConstant);
  // From the next samples on, keeping the phase (a sketch's tone() changing its note).
  void setFrequency(double frequency);
  // Fills `frames` mono samples in -1 .. 1.
  void render(float* out, int frames);
  double gain() const { return gain_; }

 private:
  Waveform waveform_;
  std::atomic<double> frequency_;
  int sampleRate_;
  double phase_ = 0;  // in cycles, 0 .. 1
  double gain_ = 0;
  std::atomic<double> target_{0};
  std::atomic<double> timeConstant_{0.05};
};

}  // namespace vw
