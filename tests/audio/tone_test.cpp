// SPDX-License-Identifier: GPL-3.0-or-later
// The tone oscillator's waveform and gain ramps, and a generator that must stay harmless
// whether or not the machine has a sound device.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <vector>

#include "audio/tone_generator.h"

namespace vw {
namespace {

int signChanges(const std::vector<float>& samples) {
  int n = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++n;
  return n;
}

TEST(ToneOscillator, WaveformsAtTheirFrequencies) {
  struct Case {
    Waveform waveform;
    double frequency;
  };
  for (const Case& c : {Case{Waveform::Square, 880}, Case{Waveform::Sine, 440}}) {
    ToneOscillator osc(c.waveform, c.frequency, 48000);
    osc.setTarget(0.1, 0);  // no ramp
    std::vector<float> second(48000);
    osc.render(second.data(), 48000);
    EXPECT_NEAR(signChanges(second), 2 * c.frequency, 2);
    float peak = 0;
    for (float s : second) peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, 0.1, 1e-3);
    if (c.waveform == Waveform::Square) {
      for (float s : second) EXPECT_NEAR(std::abs(s), 0.1, 1e-6);
    }
  }
}

TEST(ToneOscillator, GainMovesExponentiallyTowardItsTarget) {
  ToneOscillator osc(Waveform::Square, 880, 48000);
  EXPECT_EQ(osc.gain(), 0);
  std::vector<float> buffer(48000);
  osc.setTarget(0.12, 0.03);
  osc.render(buffer.data(), 1440);  // one time constant
  EXPECT_NEAR(osc.gain(), 0.12 * (1 - std::exp(-1.0)), 1e-4);
  osc.render(buffer.data(), 48000);
  EXPECT_NEAR(osc.gain(), 0.12, 1e-6);
  osc.setTarget(0, 0.05);  // stops sounding: falls to silence, the oscillator keeps running
  osc.render(buffer.data(), 2400);
  EXPECT_NEAR(osc.gain(), 0.12 * std::exp(-1.0), 1e-4);
}

TEST(ToneGenerator, HarmlessWithOrWithoutASoundDevice) {
  int argc = 1;
  char name[] = "audio_tests";
  char* argv[] = {name};
  QCoreApplication app(argc, argv);
  {
    ToneGenerator tone(buzzerTone(true, 1));
    tone.update(buzzerTone(false, 1));
    tone.update(buzzerTone(true, 0.3));
    EXPECT_TRUE(tone.request().sounding);
    app.processEvents();
  }  // stops and closes
  SUCCEED();
}

}  // namespace
}  // namespace vw
