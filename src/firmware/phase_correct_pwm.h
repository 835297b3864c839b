// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The waveform of a timer in phase-correct PWM mode, worked out from its registers.
// The counter runs 0 -> TOP -> 0; an output in non-inverting mode is cleared on the compare
// match while counting up and set on the match while counting down. New OCR values take
// effect at TOP, as the double-buffered registers of the real timer do.

#include <array>
#include <cstdint>
#include <optional>

namespace vw::firmware {

// What the timer's registers say, read after every write to one of them.
struct TimerRegisterValues {
  uint8_t controlA = 0;  // TCCRnA
  uint8_t controlB = 0;  // TCCRnB
  uint16_t compareA = 0;  // OCRnA
  uint16_t compareB = 0;  // OCRnB
  uint16_t inputCapture = 0;  // ICR1 (16-bit timer only)
};

// The ATmega328P's three timers as far as phase-correct PWM is concerned.
struct TimerShape {
  bool sixteenBit = false;
  std::array<uint16_t, 8> prescalers{};  // by clock-select bits; 0 = stopped or external clock
};
extern const TimerShape kTimer0Shape;
extern const TimerShape kTimer1Shape;
extern const TimerShape kTimer2Shape;

// Running phase-correct: the counter's prescaler and TOP, and each channel's output mode
// (0 = not driving its pin, 2 = non-inverting, 3 = inverting).
struct PhaseCorrectSettings {
  uint32_t prescaler = 0;
  uint16_t top = 0;
  std::array<uint8_t, 2> outputMode{};
  std::array<uint16_t, 2> compare{};
  friend bool operator==(const PhaseCorrectSettings&, const PhaseCorrectSettings&) = default;
};

// Empty when the timer is stopped or in any other mode.
std::optional<PhaseCorrectSettings> phaseCorrectSettings(const TimerShape& shape,
                                                         const TimerRegisterValues& registers);

class PhaseCorrectPwm {
 public:
  // Takes the registers' meaning at `cycle`. A change of prescaler or TOP restarts the counter
  // at BOTTOM; a change of compare values waits for the next TOP.
  void configure(uint64_t cycle, std::optional<PhaseCorrectSettings> settings);
  bool active() const { return settings_.has_value(); }
  // Moves to `cycle`: a compare value waiting for TOP takes effect once TOP is passed.
  void advanceTo(uint64_t cycle);
  // The level a channel puts on its pin at `cycle`, or empty when it does not drive the pin.
  std::optional<bool> level(int channel, uint64_t cycle);
  // What the counter passes at `cycle`: BOTTOM (the overflow flag) and each channel's compare
  // match (its flag, while counting up or down; channel A's at TOP when OCRnA is TOP).
  struct CounterEvents {
    bool bottom = false;
    std::array<bool, 2> match{};
  };
  CounterEvents eventsAt(uint64_t cycle) const;
  // The first cycle after `cycle` at which a level can change or a compare value latches; with
  // `counterEvents`, also the next BOTTOM or compare match (for the timer's interrupts).
  std::optional<uint64_t> nextEvent(uint64_t cycle, bool counterEvents = false) const;

 private:
  uint64_t period() const { return 2ull * settings_->top * settings_->prescaler; }
  std::optional<PhaseCorrectSettings> settings_;
  std::array<uint16_t, 2> pendingCompare_{};
  std::optional<uint64_t> latchCycle_;  // the TOP at which pendingCompare_ takes effect
  uint64_t origin_ = 0;  // a cycle at which the counter is at BOTTOM, counting up
};

}  // namespace vw::firmware
