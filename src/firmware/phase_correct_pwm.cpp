// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/phase_correct_pwm.h"

#include <algorithm>
#include <vector>

namespace vw::firmware {

const TimerShape kTimer0Shape{false, {0, 1, 8, 64, 256, 1024, 0, 0}};
const TimerShape kTimer1Shape{true, {0, 1, 8, 64, 256, 1024, 0, 0}};
const TimerShape kTimer2Shape{false, {0, 1, 8, 32, 64, 128, 256, 1024}};

namespace {

// Where TOP comes from: a constant of the mode, OCRnA, or ICR1.
enum class TopSource { Fixed, CompareA, InputCapture };

struct PhaseCorrectMode {
  TopSource source = TopSource::Fixed;
  uint16_t fixedTop = 0;
};

// Waveform generation modes that count up and down (phase correct, and phase and frequency
// correct, which differs only in when OCR latches).
std::optional<PhaseCorrectMode> phaseCorrectMode(const TimerShape& shape, int wgm) {
  // On 8-bit timers, WGM 1 is phase correct with TOP 0xFF and WGM 5 is phase correct with TOP
  // OCRnA; every other mode gives no waveform here.
  if (!shape.sixteenBit) {
    if (wgm == 1) return PhaseCorrectMode{TopSource::Fixed, 0xFF};
    if (wgm == 5) return PhaseCorrectMode{TopSource::CompareA, 0};
    return std::nullopt;
  }
  // Modes 1 to 3 count to a fixed 8-, 9- or 10-bit TOP. Modes 8 and 10 take TOP from ICR1, and
  // modes 9 and 11 take it from OCR1A.
  switch (wgm) {
    case 1: return PhaseCorrectMode{TopSource::Fixed, 0xFF};
    case 2: return PhaseCorrectMode{TopSource::Fixed, 0x1FF};
    case 3: return PhaseCorrectMode{TopSource::Fixed, 0x3FF};
    case 8:
    case 10: return PhaseCorrectMode{TopSource::InputCapture, 0};
    case 9:
    case 11: return PhaseCorrectMode{TopSource::CompareA, 0};
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<PhaseCorrectSettings> phaseCorrectSettings(const TimerShape& shape,
                                                         const TimerRegisterValues& registers) {
  // WGM bits 0-1 come from controlA, and bit 2 (and bit 3 on the 16-bit timer) from controlB bits
  // 3-4. For example, Timer0 with controlA 0xA1 and controlB 0x03 gives WGM 1 with prescaler index
  // 3, which is 64.
  const int wgmHigh = shape.sixteenBit ? (registers.controlB >> 3) & 3 : (registers.controlB >> 3) & 1;
  const int wgm = (registers.controlA & 3) | (wgmHigh << 2);
  const auto mode = phaseCorrectMode(shape, wgm);
  // The clock-select bits index the table; stopped and external-clock entries are 0 and give no
  // settings.
  const uint32_t prescaler = shape.prescalers[registers.controlB & 7];
  if (!mode || prescaler == 0) return std::nullopt;
  PhaseCorrectSettings settings;
  settings.prescaler = prescaler;
  settings.top = mode->source == TopSource::Fixed         ? mode->fixedTop
                 : mode->source == TopSource::CompareA   ? registers.compareA
                                                         : registers.inputCapture;
  if (settings.top == 0) return std::nullopt;  // a counter stuck at BOTTOM has no waveform
  // COMnA is controlA bits 7-6 and COMnB is bits 5-4, so 0xA1 sets both channels to 2
  // (non-inverting).
  settings.outputMode = {static_cast<uint8_t>(registers.controlA >> 6),
                         static_cast<uint8_t>((registers.controlA >> 4) & 3)};
  // With OCRnA as TOP, channel A only toggles (mode 1), which no Arduino function uses.
  if (mode->source == TopSource::CompareA) settings.outputMode[0] = 0;
  settings.compare = {registers.compareA, registers.compareB};
  return settings;
}

void PhaseCorrectPwm::configure(uint64_t cycle, std::optional<PhaseCorrectSettings> settings) {
  if (!settings) {
    settings_.reset();
    latchCycle_.reset();
    return;
  }
  // When the counter itself changes, it restarts at BOTTOM now and the new compare values apply at
  // once, with nothing left pending.
  if (!settings_ || settings_->prescaler != settings->prescaler || settings_->top != settings->top) {
    settings_ = settings;
    origin_ = cycle;
    latchCycle_.reset();
    return;
  }
  // Advancing first applies an earlier pending value whose TOP has already passed, before it is
  // replaced.
  advanceTo(cycle);
  settings_->outputMode = settings->outputMode;
  pendingCompare_ = settings->compare;
  // When the new values equal those in force, any different value still waiting is dropped.
  if (pendingCompare_ == settings_->compare) {
    latchCycle_.reset();
    return;
  }
  // The latch is the first TOP strictly after `cycle`: TOP is reached toTop cycles after origin_
  // and then once every period. For example, with top 255 and prescaler 64, toTop is 16320 and the
  // period is 32640. At origin_+20000 the latch becomes origin_+16320+32640, which is
  // origin_+48960.
  const uint64_t toTop = uint64_t{settings_->top} * settings_->prescaler;
  const uint64_t since = cycle - origin_;
  latchCycle_ = since < toTop ? origin_ + toTop
                              : origin_ + toTop + ((since - toTop) / period() + 1) * period();
}

void PhaseCorrectPwm::advanceTo(uint64_t cycle) {
  // The pending values take effect only once the latch cycle is reached, and only once.
  if (settings_ && latchCycle_ && cycle >= *latchCycle_) {
    settings_->compare = pendingCompare_;
    latchCycle_.reset();
  }
}

std::optional<bool> PhaseCorrectPwm::level(int channel, uint64_t cycle) {
  if (!settings_) return std::nullopt;
  advanceTo(cycle);
  const uint8_t mode = settings_->outputMode[channel];
  if (mode < 2) return std::nullopt;
  const uint32_t top = settings_->top;
  const uint32_t compare = settings_->compare[channel];
  // This is the position in the 2*TOP-tick up-down period. Ticks below TOP count up, and tick t
  // above TOP stands for counter value 2*TOP-t.
  const uint64_t tick = ((cycle - origin_) / settings_->prescaler) % (2ull * top);
  // Low from the up-counting match to the down-counting match (non-inverting).
  const bool low = compare <= tick && tick < 2ull * top - std::min(compare, 2 * top);
  return mode == 2 ? !low : low;
}

PhaseCorrectPwm::CounterEvents PhaseCorrectPwm::eventsAt(uint64_t cycle) const {
  CounterEvents events;
  // Events fall only on prescaled ticks strictly after origin_; the restart cycle itself reports
  // nothing.
  if (!settings_ || cycle <= origin_ || (cycle - origin_) % settings_->prescaler != 0) return events;
  const uint64_t top = settings_->top;
  const uint64_t tick = (cycle - origin_) / settings_->prescaler % (2 * top);
  events.bottom = tick == 0;
  for (size_t channel = 0; channel < 2; ++channel) {
    const uint64_t compare = settings_->compare[channel];
    // The up and down matches coincide at TOP when compare equals TOP. A compare of 0 matches at
    // tick 0 ((2*TOP) mod 2*TOP). A compare above TOP never matches.
    events.match[channel] = compare <= top && (tick == compare || tick == (2 * top - compare) % (2 * top));
  }
  return events;
}

std::optional<uint64_t> PhaseCorrectPwm::nextEvent(uint64_t cycle, bool counterEvents) const {
  if (!settings_) return std::nullopt;
  const uint64_t top = settings_->top;
  // Ticks within a period (0 to 2 TOP) at which something happens.
  std::vector<uint64_t> ticks;
  // Tick 2*TOP is the next BOTTOM.
  if (counterEvents) ticks.push_back(2 * top);
  for (size_t channel = 0; channel < 2; ++channel) {
    const uint64_t compare = settings_->compare[channel];
    // The level changes only for a compare strictly between 0 and TOP; otherwise it is constant.
    const bool edges = settings_->outputMode[channel] >= 2 && compare > 0 && compare < top;
    if (edges || (counterEvents && compare <= top)) {
      // A compare of 0 matches at BOTTOM. Writing that as 2*TOP places it at the end of the period
      // rather than its start.
      ticks.push_back(compare == 0 ? 2 * top : compare);
      ticks.push_back(2 * top - compare);
    }
  }
  std::optional<uint64_t> next;
  if (latchCycle_ && *latchCycle_ > cycle) next = latchCycle_;
  // This is the start of the period holding `cycle`. Any tick at or before `cycle` is moved one
  // period later.
  const uint64_t periodStart = origin_ + (cycle - origin_) / period() * period();
  for (uint64_t tick : ticks) {
    uint64_t at = periodStart + tick * settings_->prescaler;
    if (at <= cycle) at += period();
    if (!next || at < *next) next = at;
  }
  return next;
}

}  // namespace vw::firmware
