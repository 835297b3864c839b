// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/tone_oscillator.h"

#include <cmath>
#include <numbers>

namespace vw {

ToneOscillator::ToneOscillator(Waveform waveform, double frequency, int sampleRate)
    : waveform_(waveform), frequency_(frequency), sampleRate_(sampleRate) {}

void ToneOscillator::setTarget(double target, double timeConstant) {
  timeConstant_.store(timeConstant);
  target_.store(target);
}

void ToneOscillator::setFrequency(double frequency) { frequency_.store(frequency); }

void ToneOscillator::render(float* out, int frames) {
  // Target and time constant are read once per block, so a change made from the interface takes
  // effect at the next render call.
  const double target = target_.load(), tau = timeConstant_.load();
  // Per-sample smoothing factor: τ = 0.05 s at 48000 Hz gives 1 − e^(−1/2400) ≈ 0.000417; τ ≤ 0
  // jumps straight to the target.
  const double step = tau > 0 ? 1 - std::exp(-1.0 / (tau * sampleRate_)) : 1;
  const double advance = frequency_.load() / sampleRate_;
  for (int i = 0; i < frames; ++i) {
    gain_ += (target - gain_) * step;
    const double wave = waveform_ == Waveform::Square ? (phase_ < 0.5 ? 1.0 : -1.0)
                                                      : std::sin(2 * std::numbers::pi * phase_);
    out[i] = static_cast<float>(wave * gain_);
    phase_ += advance;
    // Keeps phase in 0 .. 1; the square wave is +1 for the first half cycle and −1 for the second.
    if (phase_ >= 1) phase_ -= 1;
  }
}

}  // namespace vw
