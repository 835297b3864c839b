// SPDX-License-Identifier: GPL-3.0-or-later
// Arduino sketches built with our toolchain pipeline and libraries, run on the emulated chip.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "firmware/emulated_chip.h"
#include "firmware/sketch_build.h"
#include "mcu/lcd_controller.h"

#include "chip_recording.h"
#include "toolchain_skip.h"

namespace vw::firmware {
namespace {

// Arduino pin numbers as the emulated chip takes them; A0 is pin 14, right after d13.
constexpr int d2 = 2, d8 = 8, d9 = 9, d11 = 11, d12 = 12, d13 = 13, a0 = 14;

class SketchOnChip : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_AVR_TOOLCHAIN();
  }

  // Builds the sketch with the shared cache, loads the ELF, connects the OLED model only when
  // asked and powers the chip on; a failed build or load fails the test and yields nullptr, which
  // callers stop on with ASSERT_TRUE.
  std::unique_ptr<EmulatedChip> start(const std::string& sketch, bool oled = false) {
    SketchBuilder builder({VOLTWRIGHT_BUILD_CACHE, bundledLibrariesDir()}, findToolchain());
    const SketchBuildResult built = builder.build(sketch);
    EXPECT_TRUE(built.ok) << (built.messages.empty() ? "" : built.messages.front().message);
    if (!built.ok) return nullptr;
    std::string error;
    auto chip = EmulatedChip::fromElf(built.elf.string(), error);
    EXPECT_TRUE(chip) << error;
    if (chip) {
      chip->setOledConnected(oled);
      chip->powerOn(0.0, 5.0);
    }
    return chip;
  }

  // Runs the chip to the given time while out collects its pin changes and serial output.
  void runTo(EmulatedChip& chip, double until) { out.runTo(chip, until); }

  ChipRecording out;
};

TEST_F(SketchOnChip, BlinkWithDelayTogglesEverySecond) {
  auto chip = start(R"(
void setup() { pinMode(13, OUTPUT); }
void loop() {
  digitalWrite(13, HIGH);
  delay(1000);
  digitalWrite(13, LOW);
  delay(1000);
}
)");
  ASSERT_TRUE(chip);
  runTo(*chip, 6.5);
  std::vector<double> toggles;
  // Only driven levels count as toggles, and the loop below leaves the first interval out of the
  // check.
  for (const PinChange& change : out.of(d13))
    if (change.drive != PinDrive::Floating) toggles.push_back(change.time);
  ASSERT_GE(toggles.size(), 7u);
  for (size_t i = 2; i < toggles.size(); ++i)
    EXPECT_NEAR(toggles[i] - toggles[i - 1], 1.0, 1e-4) << "toggle " << i;
}

TEST_F(SketchOnChip, ButtonWithPullUpLightsTheLedWhilePressed) {
  auto chip = start(R"(
void setup() {
  pinMode(2, INPUT_PULLUP);
  pinMode(13, OUTPUT);
}
void loop() { digitalWrite(13, digitalRead(2) == LOW ? HIGH : LOW); }
)");
  ASSERT_TRUE(chip);
  runTo(*chip, 0.01);
  EXPECT_EQ(chip->pinDrive(d2), PinDrive::PullUp);
  EXPECT_EQ(chip->pinDrive(d13), PinDrive::Low);
  // The new voltage takes effect at 0.02 s, and the chip runs 10 ms past that before the LED is
  // checked.
  chip->setNetVoltage(d2, 0.0, 0.02);  // pressed: the button pulls the net to ground
  runTo(*chip, 0.03);
  EXPECT_EQ(chip->pinDrive(d13), PinDrive::High);
  chip->setNetVoltage(d2, 5.0, 0.04);  // released: the pull-up lifts it again
  runTo(*chip, 0.05);
  EXPECT_EQ(chip->pinDrive(d13), PinDrive::Low);
}

TEST_F(SketchOnChip, PotentiometerOnA0IsPrintedWithinOneCount) {
  auto chip = start(R"(
void setup() { Serial.begin(115200); }
void loop() {
  Serial.println(analogRead(A0));
  delay(20);
}
)");
  ASSERT_TRUE(chip);
  for (double volts : {0.0, 1.1, 2.2, 3.7, 5.0}) {
    out.serial.clear();
    chip->setNetVoltage(a0, volts, chip->now());
    runTo(*chip, chip->now() + 0.05);
    std::istringstream lines(out.serialText());
    int reading = -1;
    lines >> reading;  // the first line may still be the old value
    lines >> reading;
    // With 50 ms of run and a reading every 20 ms, the second line is a fresh one; 2.2 V should
    // read 2.2 * 1023 / 5, about 450.
    EXPECT_NEAR(reading, volts * 1023 / 5, 1.0) << volts << " V";
  }
}

TEST_F(SketchOnChip, AnalogWriteHasTheBoardsFrequenciesAndDuty) {
  auto chip = start(R"(
void setup() {
  analogWrite(3, 128);
  analogWrite(5, 128);
  analogWrite(6, 128);
  analogWrite(9, 128);
  analogWrite(10, 128);
  analogWrite(11, 128);
}
void loop() {}
)");
  ASSERT_TRUE(chip);
  runTo(*chip, 0.2);
  struct Case {
    int pin;
    double hertz;
    double duty;
  };
  // Pins 3, 9, 10 and 11 sit on phase-correct timers: 16 MHz / 64 / 510 = 490.196 Hz, high for 2 *
  // 128 of 510 ticks. Pins 5 and 6 use fast PWM: 16 MHz / 64 / 256 = 976.5625 Hz, high for counts
  // 0 to 128, which is 129 of 256.
  const std::vector<Case> cases = {{3, 490.196, 256.0 / 510}, {9, 490.196, 256.0 / 510},
                                   {10, 490.196, 256.0 / 510}, {11, 490.196, 256.0 / 510},
                                   {5, 976.5625, 129.0 / 256}, {6, 976.5625, 129.0 / 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE("d" + std::to_string(c.pin));
    const auto figures = pwmFigures(out, c.pin, 0.02, 40);
    ASSERT_TRUE(figures);
    EXPECT_NEAR(figures->hertz, c.hertz, c.hertz * 1e-4);
    EXPECT_NEAR(figures->duty, c.duty, 0.005);
  }
}

TEST_F(SketchOnChip, ToneAndServoPulsesAreTimedAsOnTheBoard) {
  auto chip = start(R"(
#include <Servo.h>
Servo servo;
void setup() {
  servo.attach(9);
  servo.write(90);
  tone(8, 440);
}
void loop() {}
)");
  ASSERT_TRUE(chip);
  runTo(*chip, 0.5);
  const auto toneRises = out.times(d8, PinDrive::High, 0.1);
  ASSERT_GE(toneRises.size(), 100u);
  // The frequency is the number of rises after 0.1 s, less one, over the time from the first rise
  // to the last.
  const double toneHz = static_cast<double>(toneRises.size() - 1) / (toneRises.back() - toneRises.front());
  EXPECT_NEAR(toneHz, 440.0, 440.0 * 0.005);
  const auto pulseStarts = out.times(d9, PinDrive::High, 0.1);
  const auto pulseEnds = out.times(d9, PinDrive::Low, 0.1);
  ASSERT_GE(pulseStarts.size(), 10u);
  EXPECT_NEAR(pulseStarts[5] - pulseStarts[4], 0.020, 1e-4);  // 50 Hz frames
  // Rises and falls are in time order, so upper_bound gives the first fall after the fifth pulse
  // starts, which is where that pulse ends.
  const auto end = std::upper_bound(pulseEnds.begin(), pulseEnds.end(), pulseStarts[4]);
  ASSERT_NE(end, pulseEnds.end());
  EXPECT_NEAR(*end - pulseStarts[4], 1472e-6, 8e-6);  // 90 degrees
}

// The LCD's wiring drives the HD44780 model through the pins' levels.
TEST_F(SketchOnChip, LiquidCrystalTextReachesTheLcdController) {
  auto chip = start(R"(
#include <LiquidCrystal.h>
LiquidCrystal lcd(12, 11, 5, 4, 3, 2);
void setup() {
  lcd.begin(16, 2);
  lcd.print("hello, world!");
}
void loop() {
  lcd.setCursor(0, 1);
  lcd.print(millis() / 1000);
}
)");
  ASSERT_TRUE(chip);
  runTo(*chip, 1.2);
  vw::LcdController lcd;
  vw::LcdBus bus;
  // Replays every recorded change into the HD44780 model with the wiring given to LiquidCrystal:
  // RS on 12, E on 11, D4 to D7 on 5, 4, 3 and 2; a pull-up counts as high, and other pins are
  // skipped.
  for (const PinChange& change : out.changes) {
    vw::LcdBus next = bus;
    const int level = change.drive == PinDrive::High || change.drive == PinDrive::PullUp;
    switch (change.pin) {
      case d12: next.rs = level; break;
      case d11: next.e = level; break;
      case 5: next.d4 = level; break;
      case 4: next.d5 = level; break;
      case 3: next.d6 = level; break;
      case d2: next.d7 = level; break;
      default: continue;
    }
    // Each step is given the bus before and after one change, so the model sees the edges on E.
    lcd = vw::lcdBusStep(lcd, bus, next);
    bus = next;
  }
  // Two 16-character rows padded with spaces; by 1.2 s millis() / 1000 is 1, printed at the start
  // of row 1.
  EXPECT_EQ(vw::lcdControllerText(lcd), "hello, world!   \n1               ");
}

TEST_F(SketchOnChip, Ssd1306LibraryDrawsIntoTheOledOverWire) {
  const std::string sketch = R"(
#include <Wire.h>
#include <Adafruit_SSD1306.h>
Adafruit_SSD1306 display(128, 64, &Wire, -1);
void setup() {
  Serial.begin(9600);
  Wire.begin();
  Wire.beginTransmission(0x50);
  Serial.println(Wire.endTransmission());  // nobody at 0x50
  display.begin(SSD1306_SWITCHCAPVCC, 0x3C);
  display.clearDisplay();
  display.fillRect(2, 3, 10, 5, SSD1306_WHITE);
  display.drawPixel(127, 63, SSD1306_WHITE);
  display.display();
}
void loop() {}
)";
  auto chip = start(sketch, true);
  ASSERT_TRUE(chip);
  runTo(*chip, 0.5);
  EXPECT_EQ(out.serialText(), "2\r\n") << "an absent device NACKs its address, as on a board";
  const Ssd1306Device& oled = chip->oled();
  EXPECT_TRUE(oled.displayOn());
  int lit = 0;
  for (int y = 0; y < Ssd1306Device::kHeight; ++y)
    for (int x = 0; x < Ssd1306Device::kWidth; ++x) lit += oled.litPixel(x, y);
  // fillRect lights a 10 by 5 block covering x 2 to 11 and y 3 to 7, plus one pixel in the far
  // corner; the checks below probe the block's corners and the column just past it.
  EXPECT_EQ(lit, 10 * 5 + 1);
  EXPECT_TRUE(oled.litPixel(2, 3));
  EXPECT_TRUE(oled.litPixel(11, 7));
  EXPECT_FALSE(oled.litPixel(12, 7));
  EXPECT_TRUE(oled.litPixel(127, 63));
}

}  // namespace
}  // namespace vw::firmware
