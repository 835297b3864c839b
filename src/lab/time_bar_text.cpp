// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/time_bar_text.h"

#include <cmath>
#include <cstdio>

#include "model/number_text.h"

namespace vw {
namespace {

// Formats one number into a 48-byte buffer; snprintf cuts longer results short.
std::string printed(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

constexpr double kPwmFloor = 20;  // Hz

}  // namespace

std::string runTimeText(double seconds) {
  // Truncates to tenths instead of rounding, so 12.49 s reads 12.4 s, never a tenth ahead of the
  // run.
  if (seconds >= 1) return printed("%.1f s", std::floor(seconds * 10) / 10);
  return engineeringText(seconds, "s");
}

std::string paceText(double pace) {
  // Two decimals at real time, one more digit for each slower choice.
  const char* format = pace >= 0.095 ? "%.2f\u00d7" : pace >= 0.0095 ? "%.3f\u00d7" : "%.4f\u00d7";
  return printed(format, pace);
}

std::string speedName(double speed) {
  if (speed >= 1) return printed("%g\u00d7", speed);
  // Slower speeds show as a reciprocal: 0.01 gives round(100) and reads 1/100×.
  return printed("1/%g\u00d7", std::round(1 / speed));
}

std::string timeBarText(const live::LiveFrame& frame) {
  const std::string dot = " \u00b7 ";
  const std::string at = runTimeText(frame.simSeconds);
  switch (frame.phase) {
    case live::RunPhase::Running: {
      std::string text = "Running" + dot + at + dot + paceText(frame.pace) + " real time";
      if (frame.behind) text += " \u2014 this circuit is heavier than real time here";
      return text;
    }
    case live::RunPhase::Paused: return "Paused" + dot + at;
    case live::RunPhase::Stopped: return "Stopped" + dot + at;
    case live::RunPhase::Building: return "Building the sketch\u2026";
    // No run in time: the empty text hides the time bar.
    case live::RunPhase::Off:
    case live::RunPhase::Still: break;
  }
  return {};
}

std::string pinActivityText(const live::PinActivity& pin) {
  const std::string dot = " \u00b7 ";
  // pin.duty is a fraction: 0.498 prints 49.8 %.
  const std::string duty = printed("%.1f %%", pin.duty * 100);
  // Fast enough to dim an LED: a PWM signal; slower, a level that changes now and then.
  if (pin.frequency >= kPwmFloor)
    return "PWM " + duty + dot + printed("%.0f Hz", pin.frequency);
  // Below the PWM floor, a pin without a level reads a dash.
  if (!pin.level) return "\u2014";
  std::string text = *pin.level ? "HIGH" : "LOW";
  // A pin changing slower than 20 Hz adds its rate with two significant digits and its share of
  // time high, e.g. HIGH · 1.5 Hz · 50.0 % high.
  if (pin.frequency > 0) text += dot + printed("%.2g Hz", pin.frequency) + dot + duty + " high";
  return text;
}

}  // namespace vw
