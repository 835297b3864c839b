// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/emulated_chip.h"

#include "chip_recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace vw::firmware {
namespace {

// Arduino pin indices: a0 follows d13 at 14, as the ArduinoPins test below also checks.
constexpr int d2 = 2, d3 = 3, d4 = 4, d6 = 6, d7 = 7, d9 = 9, d10 = 10, d11 = 11, d12 = 12,
              d13 = 13, a0 = 14;

// out keeps collecting across runTo calls, so tests that load several programs clear it before
// each one.
class ChipTest : public ::testing::Test {
 protected:
  // The test firmware built by avr-gcc; skips the test where the toolchain is missing.
  std::unique_ptr<EmulatedChip> load(const std::string& program) {
    // VOLTWRIGHT_CHIP_FIRMWARE is a build-time string naming the firmware folder. When it is empty
    // there is no firmware, load returns null, and LOAD_OR_SKIP skips the test.
    const std::string folder = VOLTWRIGHT_CHIP_FIRMWARE;
    if (folder.empty()) return nullptr;
    std::string error;
    auto chip = EmulatedChip::fromElf(folder + "/" + program + ".elf", error);
    // A failed load is reported with its error text as a nonfatal failure, and the null chip is
    // still returned.
    EXPECT_TRUE(chip) << error;
    return chip;
  }

  void runTo(EmulatedChip& chip, double until) { out.runTo(chip, until); }
  std::vector<PinChange> changesOf(int pin) const { return out.of(pin); }

  ChipRecording out;
};

// The macro declares `chip` in the caller's scope. It skips when there is no firmware folder and
// otherwise asserts that the load worked. GTEST_SKIP and ASSERT_TRUE return from the enclosing
// function, so it belongs directly in a test body.
#define LOAD_OR_SKIP(chip, program)                                                  \
  auto chip = load(program);                                                         \
  if (std::string(VOLTWRIGHT_CHIP_FIRMWARE).empty())                                 \
    GTEST_SKIP() << "avr-gcc is not installed: the chip's test firmware cannot be built"; \
  ASSERT_TRUE(chip)

TEST(ArduinoPins, NamesAndIndicesMatch) {
  EXPECT_EQ(arduinoPinName(13), "d13");
  EXPECT_EQ(arduinoPinName(14), "a0");
  EXPECT_EQ(arduinoPinIndex("a5"), 19);
  // d14 is not a valid name, because index 14 is named a0.
  EXPECT_EQ(arduinoPinIndex("d14"), std::nullopt);
}

// Two cases are checked. For a path that does not exist, the error must name the path. For a file
// holding just "hello", which is not ELF, any error text will do. The temporary file is removed
// afterwards.
TEST(EmulatedChipLoad, MissingOrForeignFileIsAnError) {
  std::string error;
  EXPECT_FALSE(EmulatedChip::fromElf("/nonexistent/sketch.elf", error));
  EXPECT_NE(error.find("/nonexistent/sketch.elf"), std::string::npos);
  const auto notElf = std::filesystem::temp_directory_path() / "voltwright_not_an_elf.elf";
  { std::FILE* file = std::fopen(notElf.c_str(), "w"); std::fputs("hello", file); std::fclose(file); }
  error.clear();
  EXPECT_FALSE(EmulatedChip::fromElf(notElf.string(), error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove(notElf);
}

// Blink's half period is the board's second, whether busy-waited or counted by a timer
// interrupt with the CPU asleep in between.
TEST_F(ChipTest, BlinkTogglesEverySecond) {
  for (const char* program : {"blink_busy", "blink_timer"}) {
    SCOPED_TRACE(program);
    // changes is cleared for each program so the edges of the first run are not counted in the
    // second.
    out.changes.clear();
    LOAD_OR_SKIP(chip, program);
    chip->powerOn(0.0, 5.0);
    runTo(*chip, 5.5);
    const auto led = changesOf(d13);
    ASSERT_GE(led.size(), 6u);
    // The gaps start at i = 2 because led[0] is the pin being made an output at power-on, which is
    // not a blink edge. Each later edge must come 1 s after the one before it and flip the drive.
    for (size_t i = 2; i < led.size(); ++i) {
      EXPECT_NEAR(led[i].time - led[i - 1].time, 1.0, 1e-4) << "edge " << i;
      EXPECT_NE(led[i].drive, led[i - 1].drive);
    }
    // runTo stops at the requested time and does not run past it.
    EXPECT_NEAR(chip->now(), 5.5, 1e-6);
  }
}

TEST_F(ChipTest, InputsHaveHysteresisAndRaiseInterrupts) {
  LOAD_OR_SKIP(chip, "input");
  chip->powerOn(0.0, 5.0);
  runTo(*chip, 0.001);
  // d4's pull-up alone reads high; nothing drives d2, which reads low.
  EXPECT_EQ(chip->pinDrive(d4), PinDrive::PullUp);
  EXPECT_EQ(chip->pinDrive(d7), PinDrive::High);
  EXPECT_EQ(chip->pinDrive(d13), PinDrive::Low);
  struct Step {
    double volts;
    PinDrive led;
  };
  // Low below 1.5 V, high above 3 V, unchanged in between.
  const std::vector<Step> steps = {{5.0, PinDrive::High}, {2.0, PinDrive::High},
                                   {1.0, PinDrive::Low},  {2.9, PinDrive::Low},
                                   {3.5, PinDrive::High}, {1.6, PinDrive::High}};
  // The steps are 1 ms apart, and each is checked half a millisecond after it is set, by which
  // time the LED must follow.
  double t = 0.001;
  for (const Step& step : steps) {
    t += 0.001;
    chip->setNetVoltage(d2, step.volts, t);
    runTo(*chip, t + 0.0005);
    EXPECT_EQ(chip->pinDrive(d13), step.led) << step.volts << " V";
  }
  // Three level changes, one of them falling (after the outputs' first setting at power-on).
  const auto toggles = [&](int pin) {
    const auto of = changesOf(pin);
    return std::count_if(of.begin(), of.end(), [](const PinChange& c) { return c.time > 0.0015; });
  };
  // Starting from low, 5.0 V rises, 1.0 V falls and 3.5 V rises: three changes, one of them
  // falling. The 1.5 ms cutoff leaves out the power-on setting of the outputs.
  EXPECT_EQ(toggles(d12), 3);
  EXPECT_EQ(toggles(d11), 1);
  // A voltage set ahead of the chip arrives at its time: the pin-change interrupt answers
  // after INT0's handler, which has the higher priority.
  chip->setNetVoltage(d2, 0.0, 0.0100);
  runTo(*chip, 0.011);
  const auto interrupt = changesOf(d12);
  EXPECT_GT(interrupt.back().time, 0.0100);
  // d12's last change must come within 5 µs after 10 ms.
  EXPECT_LT(interrupt.back().time, 0.0100 + 5e-6);
  EXPECT_EQ(chip->pinDrive(d13), PinDrive::Low);
  // A net pulled low overrides the pull-up.
  chip->setNetVoltage(d4, 0.2, chip->now());
  runTo(*chip, 0.012);
  EXPECT_EQ(chip->pinDrive(d7), PinDrive::Low);
}

TEST_F(ChipTest, AnalogReadsConvertAgainstVcc) {
  struct Case {
    double vcc;
    std::array<double, 6> volts;
  };
  // The expected reading is volts × 1023 / vcc, within one count. For example, 2.5 V at 5 V and
  // 1.65 V at 3.3 V both give 511.5.
  const std::vector<Case> cases = {{5.0, {0.0, 1.0, 2.5, 3.3, 4.99, 5.0}},
                                   {3.3, {0.1, 0.5, 1.65, 2.0, 3.0, 3.3}}};
  for (const Case& c : cases) {
    // serial is cleared because each vcc case reloads the chip and reads six fresh numbers.
    out.serial.clear();
    LOAD_OR_SKIP(chip, "adc");
    // The net voltages are set at time 0, before powerOn, so the sketch's first conversions
    // already see them.
    for (int i = 0; i < 6; ++i) chip->setNetVoltage(a0 + i, c.volts[static_cast<size_t>(i)], 0.0);
    chip->powerOn(0.0, c.vcc);
    runTo(*chip, 0.05);
    std::istringstream text(out.serialText());
    for (int i = 0; i < 6; ++i) {
      int reading = -1;
      text >> reading;
      EXPECT_NEAR(reading, c.volts[static_cast<size_t>(i)] * 1023 / c.vcc, 1.0)
          << "a" << i << " at vcc " << c.vcc;
    }
  }
}

TEST_F(ChipTest, PwmEdgesHaveTheBoardsFrequencyAndDuty) {
  LOAD_OR_SKIP(chip, "pwm");
  chip->powerOn(0.0, 5.0);
  runTo(*chip, 0.3);
  struct Case {
    int pin;
    double hertz;
    double duty;
  };
  // With the 4 µs tick used below, 510 ticks a period give 490.196 Hz and 256 ticks give 976.5625
  // Hz. Duty is the compare value over the period, for example 128 / 510 on d10.
  const std::vector<Case> cases = {
      {d9, 490.196, 256.0 / 510}, {d10, 490.196, 128.0 / 510}, {d3, 490.196, 400.0 / 510},
      {d11, 490.196, 64.0 / 510}, {d6, 976.5625, 129.0 / 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(arduinoPinName(c.pin));
    // After 10 ms: the compare values latch at the first TOP.
    const auto figures = pwmFigures(out, c.pin, 0.01, 50);
    ASSERT_TRUE(figures);
    EXPECT_NEAR(figures->hertz, c.hertz, c.hertz * 1e-4);
    EXPECT_NEAR(figures->duty, c.duty, 0.005);
  }
  // The PWM is still running, so the chip can name the time of its next pin change.
  EXPECT_TRUE(chip->nextKnownPinChange().has_value());
}

// simavr has no phase-correct mode; the timer's interrupts come from the worked-out counter.
TEST_F(ChipTest, PhaseCorrectTimerRaisesItsInterruptsOnTime) {
  LOAD_OR_SKIP(chip, "pwm_interrupts");
  chip->powerOn(0.0, 5.0);
  runTo(*chip, 0.05);
  // A prescale of 64 at 16 MHz gives a 4 µs tick.
  constexpr double kTick = 64.0 / 16e6;
  const auto intervals = [&](int pin) {
    std::vector<double> gaps;
    const auto of = changesOf(pin);
    for (size_t i = 2; i < of.size(); ++i) gaps.push_back(of[i].time - of[i - 1].time);
    return gaps;
  };
  // d13 flips once per overflow, and a phase-correct period is 510 ticks, which is 2.04 ms.
  const auto overflow = intervals(d13);
  ASSERT_GE(overflow.size(), 20u);
  for (double gap : overflow) EXPECT_NEAR(gap, 510 * kTick, 1e-6);
  // Matches at tick 100 counting up and tick 410 counting down.
  const auto match = intervals(d12);
  ASSERT_GE(match.size(), 40u);
  // The matches alternate 410 − 100 = 310 ticks apart and 510 − 310 = 200 ticks apart, so any two
  // neighbouring gaps add up to a full period.
  for (size_t i = 1; i < match.size(); ++i)
    EXPECT_NEAR(match[i] + match[i - 1], 510 * kTick, 1e-6);
  // minmax is used because which of the two gaps is the shorter depends on where the first match
  // fell.
  const auto [shorter, longer] = std::minmax(match[4], match[5]);
  EXPECT_NEAR(shorter, 200 * kTick, 1e-6);
  EXPECT_NEAR(longer, 310 * kTick, 1e-6);
}

TEST_F(ChipTest, UartBytesComeOutTimedAndGoIn) {
  LOAD_OR_SKIP(chip, "uart_echo");
  chip->powerOn(0.0, 5.0);
  runTo(*chip, 0.01);
  ASSERT_EQ(out.serialText(), "hi\n");
  EXPECT_EQ(chip->pinDrive(1), PinDrive::High) << "TXD idles high";
  // Back to back at 9600 baud: ten bits a byte.
  EXPECT_NEAR(out.serial[1].time - out.serial[0].time, 10.0 / 9600, 10.0 / 9600 * 0.02);
  chip->sendSerial("abc");
  runTo(*chip, 0.03);
  // Each byte sent is answered with the next character, so "abc" comes back as "bcd" after "hi\n".
  EXPECT_EQ(out.serialText(), "hi\nbcd");
}

TEST_F(ChipTest, OledTakesCommandsAndDataOverI2c) {
  LOAD_OR_SKIP(chip, "oled");
  // The display is connected before powerOn so that the sketch's first transfers find it.
  chip->setOledConnected(true);
  chip->powerOn(0.0, 5.0);
  runTo(*chip, 0.02);
  EXPECT_EQ(chip->pinDrive(d13), PinDrive::High) << "every transfer acknowledged";
  const Ssd1306Device& oled = chip->oled();
  EXPECT_TRUE(oled.displayOn());
  EXPECT_TRUE(oled.chargePumpOn());
  EXPECT_EQ(oled.contrast(), 0xCF);
  // The pixels are scanned with y outer and x inner, so expected is ordered by row, then by
  // column, as (x, y) pairs.
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < Ssd1306Device::kHeight; ++y)
    for (int x = 0; x < Ssd1306Device::kWidth; ++x)
      if (oled.litPixel(x, y)) lit.emplace_back(x, y);
  const std::vector<std::pair<int, int>> expected = {
      {0, 0}, {1, 0}, {3, 0}, {0, 1}, {3, 1}, {0, 2}, {3, 2}, {0, 3}, {3, 3}, {0, 4},
      {0, 5}, {0, 6}, {0, 7}, {2, 7}, {10, 16}, {11, 18}, {10, 25}, {11, 27}};
  EXPECT_EQ(lit, expected);
}

TEST_F(ChipTest, OledNotWiredDoesNotAnswer) {
  LOAD_OR_SKIP(chip, "oled");
  chip->powerOn(0.0, 5.0);
  runTo(*chip, 0.02);
  EXPECT_EQ(chip->pinDrive(d12), PinDrive::High) << "the sketch saw a NACK";
  // As on a board: the address byte was not acknowledged (status 0x20, on d5).
  for (int pin = 0; pin < 8; ++pin)
    EXPECT_EQ(chip->pinDrive(pin), pin == 5 ? PinDrive::High : PinDrive::Low) << "d" << pin;
  // The display was never reached, so it stays off.
  EXPECT_FALSE(chip->oled().displayOn());
}

TEST_F(ChipTest, FaultsStopTheRunWithAMessage) {
  struct Case {
    const char* program;
    const char* message;
  };
  // Only part of the fault text must match, because find looks for the expected phrase anywhere in
  // it.
  const std::vector<Case> cases = {{"stop", "the sketch stopped the chip"},
                                   {"stack_overflow", "the stack ran out of RAM"},
                                   {"invalid_instruction", "invalid instruction"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    LOAD_OR_SKIP(chip, c.program);
    chip->powerOn(0.0, 5.0);
    runTo(*chip, 0.5);
    EXPECT_FALSE(chip->running());
    ASSERT_TRUE(chip->fault().has_value());
    EXPECT_NE(chip->fault()->find(c.message), std::string::npos) << *chip->fault();
    // The run's time still moves on; the chip does not.
    EXPECT_DOUBLE_EQ(chip->runUntil(1.0), 1.0);
  }
}

TEST_F(ChipTest, PowerOffStopsTheChipAndFloatsItsPins) {
  LOAD_OR_SKIP(chip, "blink_busy");
  chip->powerOn(0.0, 5.0);
  runTo(*chip, 1.5);
  chip->powerOff(1.5);
  EXPECT_FALSE(chip->running());
  EXPECT_EQ(chip->pinDrive(d13), PinDrive::Floating);
  // takePinChanges drains the chip's queue, so the Floating change at 1.5 s is moved into out
  // here. That keeps it for the check at the end, and lets the later take see only changes made
  // after power-off.
  for (const PinChange& change : chip->takePinChanges()) out.changes.push_back(change);
  const size_t before = out.changes.size();
  EXPECT_DOUBLE_EQ(chip->runUntil(3.0), 3.0);
  // While powered off, advancing time produces no pin changes.
  EXPECT_TRUE(chip->takePinChanges().empty());
  // Power on again: the sketch starts from the top.
  chip->powerOn(3.0, 5.0);
  runTo(*chip, 4.5);
  std::vector<PinChange> led;
  // Only d13 changes after `before` are counted, which are those of the second power-on.
  for (size_t i = before; i < out.changes.size(); ++i)
    if (out.changes[i].pin == d13) led.push_back(out.changes[i]);
  // Made an output (low), set high, then low a second later.
  ASSERT_EQ(led.size(), 3u);
  EXPECT_EQ(led[1].drive, PinDrive::High);
  EXPECT_NEAR(led[1].time, 3.0, 1e-4);
  EXPECT_EQ(led[2].drive, PinDrive::Low);
  EXPECT_NEAR(led[2].time, 4.0, 1e-4);
  // The Floating change must be present and stamped with the power-off time.
  const auto all = changesOf(d13);
  const auto off = std::find_if(all.begin(), all.end(),
                                [](const PinChange& c) { return c.drive == PinDrive::Floating; });
  ASSERT_NE(off, all.end());
  EXPECT_DOUBLE_EQ(off->time, 1.5);
}

}  // namespace
}  // namespace vw::firmware
