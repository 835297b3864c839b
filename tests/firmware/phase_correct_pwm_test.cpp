// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/phase_correct_pwm.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace vw::firmware {
namespace {

TEST(PhaseCorrectSettings, DecodesTheModesThatCountUpAndDown) {
  struct Case {
    const TimerShape* shape;
    TimerRegisterValues registers;
    std::optional<PhaseCorrectSettings> expected;
  };
  const std::vector<Case> cases = {
      // The core's init(): 8-bit phase correct, prescaler 64; analogWrite sets COMnx1.
      {&kTimer1Shape, {0x81, 0x03, 128, 0, 0}, PhaseCorrectSettings{64, 0xFF, {2, 0}, {128, 0}}},
      {&kTimer2Shape, {0xF1, 0x04, 10, 20, 0}, PhaseCorrectSettings{64, 0xFF, {3, 3}, {10, 20}}},
      {&kTimer1Shape, {0x03, 0x01, 0, 0, 0}, PhaseCorrectSettings{1, 0x3FF, {0, 0}, {0, 0}}},
      // ICR1 as TOP (mode 10) and OCR1A as TOP (mode 11, channel A then only toggles).
      {&kTimer1Shape, {0xA2, 0x12, 5, 6, 1000}, PhaseCorrectSettings{8, 1000, {2, 2}, {5, 6}}},
      {&kTimer1Shape, {0xA3, 0x12, 500, 6, 0}, PhaseCorrectSettings{8, 500, {0, 2}, {500, 6}}},
      // Timer2's prescalers differ from Timer1's.
      {&kTimer2Shape, {0x01, 0x03, 0, 0, 0}, PhaseCorrectSettings{32, 0xFF, {0, 0}, {0, 0}}},
      // Not phase correct: fast PWM, CTC (tone()), normal (Servo), stopped, external clock.
      {&kTimer0Shape, {0x83, 0x03, 0, 0, 0}, std::nullopt},
      {&kTimer2Shape, {0x42, 0x03, 0, 0, 0}, std::nullopt},
      {&kTimer1Shape, {0x00, 0x02, 0, 0, 0}, std::nullopt},
      {&kTimer1Shape, {0x81, 0x00, 0, 0, 0}, std::nullopt},
      {&kTimer1Shape, {0x81, 0x07, 0, 0, 0}, std::nullopt},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(phaseCorrectSettings(*cases[i].shape, cases[i].registers), cases[i].expected)
        << "case " << i;
}

// Walks the waveform from event to event and returns the level changes as (cycle, level).
std::vector<std::pair<uint64_t, bool>> edges(PhaseCorrectPwm& wave, uint64_t from, uint64_t to) {
  std::vector<std::pair<uint64_t, bool>> out;
  bool level = *wave.level(0, from);
  for (auto next = wave.nextEvent(from); next && *next < to; next = wave.nextEvent(*next)) {
    const bool now = *wave.level(0, *next);
    if (now != level) out.emplace_back(*next, now);
    level = now;
  }
  return out;
}

TEST(PhaseCorrectPwm, AnalogWriteHalfIs490HertzAtHalfDuty) {
  PhaseCorrectPwm wave;
  wave.configure(0, PhaseCorrectSettings{64, 0xFF, {2, 0}, {128, 0}});
  const auto out = edges(wave, 0, 64 * 510 * 3);
  // Cleared at the up-counting match (tick 128), set at the down-counting one (tick 382).
  const std::vector<std::pair<uint64_t, bool>> expected = {
      {64 * 128, false}, {64 * 382, true}, {64 * 638, false},
      {64 * 892, true},  {64 * 1148, false}, {64 * 1402, true}};
  EXPECT_EQ(out, expected);
}

TEST(PhaseCorrectPwm, ExtremesAreSteadyAndInvertingIsTheComplement) {
  PhaseCorrectPwm wave;
  wave.configure(0, PhaseCorrectSettings{64, 0xFF, {2, 3}, {0, 255}});
  EXPECT_EQ(wave.nextEvent(0), std::nullopt);
  for (uint64_t cycle : {0ull, 5000ull, 20000ull}) {
    EXPECT_EQ(wave.level(0, cycle), false);  // OCR = BOTTOM: always low
    EXPECT_EQ(wave.level(1, cycle), false);  // OCR = TOP, inverted: always low
  }
  wave.configure(0, std::nullopt);
  EXPECT_EQ(wave.level(0, 0), std::nullopt);
}

TEST(PhaseCorrectPwm, NewCompareValueWaitsForTop) {
  PhaseCorrectPwm wave;
  wave.configure(0, PhaseCorrectSettings{1, 100, {2, 0}, {50, 0}});
  // Written at cycle 120 (counting down): the old value holds until TOP at cycle 300.
  wave.configure(120, PhaseCorrectSettings{1, 100, {2, 0}, {20, 0}});
  EXPECT_EQ(wave.level(0, 149), false);
  EXPECT_EQ(wave.level(0, 150), true);  // the old down-counting match at tick 150
  EXPECT_EQ(wave.nextEvent(150), 250u);   // next up-counting match with the old value
  EXPECT_EQ(wave.level(0, 250), false);
  EXPECT_EQ(wave.nextEvent(250), 300u);   // the latch at TOP
  EXPECT_EQ(wave.level(0, 379), false);
  EXPECT_EQ(wave.level(0, 380), true);  // new value: set at tick 200 - 20 of the period
}

TEST(PhaseCorrectPwm, CounterEventsFallOnBottomAndBothMatches) {
  PhaseCorrectPwm wave;
  // TOP 10, prescaler 2; channel A matches at 3 (ticks 3 and 17), channel B at TOP only.
  wave.configure(0, PhaseCorrectSettings{2, 10, {0, 0}, {3, 10}});
  EXPECT_EQ(wave.nextEvent(0), std::nullopt) << "no pin driven: nothing to see";
  std::vector<std::tuple<uint64_t, bool, bool, bool>> seen;
  for (auto at = wave.nextEvent(0, true); at && *at <= 80; at = wave.nextEvent(*at, true)) {
    const auto events = wave.eventsAt(*at);
    seen.emplace_back(*at, events.bottom, events.match[0], events.match[1]);
  }
  const std::vector<std::tuple<uint64_t, bool, bool, bool>> expected = {
      {6, false, true, false},  {20, false, false, true}, {34, false, true, false},
      {40, true, false, false}, {46, false, true, false}, {60, false, false, true},
      {74, false, true, false}, {80, true, false, false}};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(wave.eventsAt(7).match[0]) << "between prescaled ticks";
}

}  // namespace
}  // namespace vw::firmware
