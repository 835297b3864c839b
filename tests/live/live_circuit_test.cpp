// SPDX-License-Identifier: GPL-3.0-or-later
// Sketches built and run on the emulated chip coupled to a small circuit each, and what the
// circuit shows: an LED's anode, a button read, a potentiometer measured, PWM on a net, the LCD
// and OLED, a fault, the supply switched off under a running chip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "firmware/sketch_build.h"
#include "live/live_circuit.h"
#include "model/catalogue.h"
#include "sim/test_circuit.h"
#include "../firmware/toolchain_skip.h"

namespace vw::live {
namespace {

// The microcontroller's pins each in a column of their own: dN in column 20 + N, aN in column
// 40 + N (the chip's pin in row A; the rest of rows B to E are free for the circuit).
std::string dHole(int n, char row = 'B') { return row + std::to_string(20 + n); }
// a0 to a5 land in columns 40 to 45, and d0 to d13 in columns 20 to 33. The two ranges never share
// a strip.
std::string aHole(int n, char row = 'B') { return row + std::to_string(40 + n); }

// Ground and 3v3 are fixed. vcc is a parameter so that a case can feed the chip through a switch
// instead of straight from the rail.
Pins mcuPins(const std::string& vcc) {
  Pins pins{{"vcc", vcc}, {"gnd", "tn3"}, {"3v3", "A50"}};
  for (int n = 0; n <= 13; ++n) pins.set("d" + std::to_string(n), dHole(n, 'A'));
  for (int n = 0; n <= 5; ++n) pins.set("a" + std::to_string(n), aHole(n, 'A'));
  return pins;
}

struct LiveRun {
  LiveResult result;
  SimulationResult evaluation;  // the interpreter's evaluation of the same circuit

  // Throws std::out_of_range for a hole that was not listed in the case's probes.
  const std::vector<ProbePoint>& probe(const std::string& hole) const {
    for (const auto& [name, points] : result.probes)
      if (name == hole) return points;
    throw std::out_of_range(hole);
  }
  // Gives the last sample at or before t, or 0 V before the first sample.
  double voltsAt(const std::string& hole, double t) const {
    double volts = 0;
    for (const auto& point : probe(hole))
      if (point.time <= t) volts = point.volts;
    return volts;
  }
  // When the hole's voltage crosses `threshold` in the given direction.
  std::vector<double> crossings(const std::string& hole, double threshold, bool rising) const {
    std::vector<double> out;
    const auto& points = probe(hole);
    for (std::size_t k = 1; k < points.size(); ++k) {
      // Strictly above the threshold counts as high. The crossing is stamped with the later
      // sample's time, so its precision is the probe's sampling.
      bool before = points[k - 1].volts > threshold;
      bool after = points[k].volts > threshold;
      if (before != after && after == rising) out.push_back(points[k].time);
    }
    return out;
  }
  // Gives nullptr for an unknown pin, so the caller must check it.
  const std::vector<PinLevel>* pin(const std::string& name) const {
    for (const auto& [pin, levels] : result.chips.front().pins)
      if (pin == name) return &levels;
    return nullptr;
  }
  // Keeps the raw bytes, '\r' included. The potentiometer case relies on the '\r' to recognise
  // complete lines.
  std::string serial() const {
    std::string out;
    for (const auto& byte : result.chips.front().serial) out.push_back(static_cast<char>(byte.value));
    return out;
  }
};

struct LiveCase {
  std::string name;
  std::string sketch;
  std::function<void(test::TestCircuit&)> build;  // the parts besides the microcontroller
  // The horizon in simulated seconds, which is also the time the bench is advanced to.
  double seconds = 1;
  std::vector<std::string> probes;
  // Applied in listed order, each after advancing to its time, so the times must ascend.
  std::vector<std::pair<double, std::string>> toggles;  // time, part id
  std::function<void(const LiveRun&)> check;
  std::string vcc = "tp3";  // the microcontroller's vcc hole
};

// An LED from the pin's strip through 220 Ω, its anode in C55, its cathode on the ground rail.
void ledOn(test::TestCircuit& t, int pin) {
  // The resistor bridges the pin's column to column 55, where the LED's anode sits in the same
  // strip. The probe hole C55 therefore reads the anode.
  t.part("resistor", "r1", {{"a", dHole(pin)}, {"b", "B55"}}, {{"resistance", 220.0}})
      .part("led", "led1", {{"a", "C55"}, {"k", "tn10"}});
}

const std::string kBlink = R"(
void setup() { pinMode(13, OUTPUT); }
void loop() {
  digitalWrite(13, HIGH);
  delay(1000);
  digitalWrite(13, LOW);
  delay(1000);
}
)";

// Lights a 10 × 5 rectangle at x 2 to 11 and y 3 to 7, plus the corner pixel (127, 63): 51 pixels
// in all.
const std::string kOledSketch = R"(
#include <Wire.h>
#include <Adafruit_SSD1306.h>
Adafruit_SSD1306 display(128, 64, &Wire, -1);
void setup() {
  display.begin(SSD1306_SWITCHCAPVCC, 0x3C);
  display.clearDisplay();
  display.fillRect(2, 3, 10, 5, SSD1306_WHITE);
  display.drawPixel(127, 63, SSD1306_WHITE);
  display.display();
}
void loop() {}
)";

void oledOn(test::TestCircuit& t, const std::string& sda, const std::string& scl) {
  // B50 shares column 50 with the chip's 3v3 pin in A50, so the display is fed from it.
  t.part("oled", "o1", {{"vcc", "B50"}, {"gnd", "tn30"}, {"sda", sda}, {"scl", scl}});
}

std::vector<LiveCase> cases() {
  return {
      {"BlinkTogglesTheLedAnodeEverySecond", kBlink, [](auto& t) { ledOn(t, 13); }, 4.5, {"C55"},
       {},
       [](const LiveRun& run) {
         // 1 V on the anode separates the lit LED from the dark one.
         auto up = run.crossings("C55", 1.0, true);
         auto down = run.crossings("C55", 1.0, false);
         ASSERT_GE(up.size(), 2u);
         ASSERT_GE(down.size(), 2u);
         // Rises and falls are merged and sorted. With 1 s high and 1 s low, every neighbouring
         // pair of edges must be 1 s apart.
         std::vector<double> edges = up;
         edges.insert(edges.end(), down.begin(), down.end());
         std::sort(edges.begin(), edges.end());
         for (std::size_t k = 1; k < edges.size(); ++k)
           EXPECT_NEAR(edges[k] - edges[k - 1], 1.0, 1e-4) << "edge " << k;
         EXPECT_GT(run.voltsAt("C55", 0.5), 1.5) << "lit";
         EXPECT_LT(run.voltsAt("C55", 1.5), 0.1) << "dark";
       }},
      {"ButtonWithPullUpLightsTheLedWhilePressed", R"(
void setup() {
  pinMode(2, INPUT_PULLUP);
  pinMode(13, OUTPUT);
}
void loop() { digitalWrite(13, digitalRead(2) == LOW ? HIGH : LOW); }
)",
       [](auto& t) {
         ledOn(t, 13);
         // The button ties d2 to the ground rail, so pressing it pulls the input low.
         t.part("button", "b1", {{"a", dHole(2)}, {"b", "tn12"}});
       },
       0.3, {"C55", dHole(2)}, {{0.1, "b1"}, {0.2, "b1"}},
       [](const LiveRun& run) {
         EXPECT_GT(run.voltsAt(dHole(2), 0.05), 4.9) << "the pull-up holds d2 high";
         EXPECT_LT(run.voltsAt("C55", 0.05), 0.1);
         EXPECT_GT(run.voltsAt("C55", 0.15), 1.5) << "pressed";
         EXPECT_LT(run.voltsAt("C55", 0.25), 0.1) << "let go";
       }},
      {"PotentiometerOnA0PrintedOverSerial", R"(
void setup() { Serial.begin(115200); }
void loop() {
  Serial.println(analogRead(A0));
  delay(20);
}
)",
       [](auto& t) { t.part("pot", "p1", {{"a", "tp15"}, {"w", aHole(0)}, {"b", "tn15"}}); },
       0.2, {aHole(0)}, {},
       [](const LiveRun& run) {
         // The knob never moves, so one voltage, read at 0.1 s, judges every line. For example,
         // 2.5 V should print 2.5 × 1023 / 5 ≈ 511.
         double volts = run.voltsAt(aHole(0), 0.1);
         std::istringstream lines(run.serial());
         int count = 0;
         for (std::string line; std::getline(lines, line);) {
           if (line.empty() || line.back() != '\r') continue;  // the line still being sent
           EXPECT_NEAR(std::atoi(line.c_str()), volts * 1023 / 5, 1.0) << line;
           ++count;
         }
         EXPECT_GE(count, 5);
       }},
      {"AnalogWriteOnPin9IsHalfDutyAt490Hz", R"(
void setup() { analogWrite(9, 128); }
void loop() {}
)",
       [](auto& t) {
         // A 1 kΩ load to ground gives the pin's net a defined voltage.
         t.part("resistor", "r1", {{"a", dHole(9)}, {"b", "tn20"}}, {{"resistance", 1000.0}});
       },
       0.1, {dHole(9)}, {},
       [](const LiveRun& run) {
         auto up = run.crossings(dHole(9), 2.5, true);
         auto down = run.crossings(dHole(9), 2.5, false);
         ASSERT_GE(up.size(), 20u);
         // The mean period over all rises is (last − first) / (count − 1). 490.2 Hz is expected.
         double period = (up.back() - up.front()) / static_cast<double>(up.size() - 1);
         EXPECT_NEAR(1 / period, 490.2, 0.5);
         double high = 0;
         int pulses = 0;
         for (double rise : up) {
           // Pairs each rise with the first fall after it. A rise with no later fall ends the
           // count.
           auto fall = std::upper_bound(down.begin(), down.end(), rise);
           if (fall == down.end()) break;
           high += *fall - rise;
           ++pulses;
         }
         ASSERT_GT(pulses, 0);
         // analogWrite(9, 128) gives a duty of 128 / 255 ≈ 0.502.
         EXPECT_NEAR(high / pulses / period, 128.0 / 255.0, 0.005);
       }},
      {"DefaultLcdSketchShowsTheInterpretersText", defaultSketch(),
       [](auto& t) {
         // RS, E, D4, D5, D6, D7 on 12, 11, 5, 4, 3, 2
         t.part("lcd", "lcd1",
                {{"vss", "tn25"}, {"vdd", "tp25"}, {"rw", "tn26"}, {"rs", dHole(12)},
                 {"e", dHole(11)}, {"d4", dHole(5)}, {"d5", dHole(4)}, {"d6", dHole(3)},
                 {"d7", dHole(2)}});
       },
       0.3, {}, {},
       [](const LiveRun& run) {
         // The live LCD text must match what the interpreter computed for the same circuit.
         EXPECT_EQ(run.result.lcd[0], run.evaluation.lcdText);
         EXPECT_EQ(run.result.lcd[0], "Hello, world!");
         EXPECT_EQ(run.result.lcd[1], "");
       }},
      {"OledOnA4A5ShowsTheSketchsPixels", kOledSketch,
       [](auto& t) { oledOn(t, aHole(4), aHole(5)); }, 0.3, {}, {},
       [](const LiveRun& run) {
         ASSERT_EQ(run.result.oled.size(), 64u);
         int lit = 0;
         for (const auto& row : run.result.oled) {
           ASSERT_EQ(row.size(), 128u);
           lit += static_cast<int>(std::count(row.begin(), row.end(), '#'));
         }
         EXPECT_EQ(lit, 10 * 5 + 1);
         // Row 3 in columns 0 to 12: two dark, ten lit (x 2 to 11), then dark at column 12.
         EXPECT_EQ(run.result.oled[3].substr(0, 13), "  ########## ");
         EXPECT_EQ(run.result.oled[63][127], '#');
       }},
      {"OledOffTheI2cPinsStaysDark", kOledSketch,
       [](auto& t) { oledOn(t, dHole(7), dHole(8)); }, 0.3, {}, {},
       [](const LiveRun& run) { EXPECT_TRUE(run.result.oled.empty()); }},
      {"CrashEndsTheRunWithItsMessage", R"(
volatile int depth;
void dive(int n) {
  volatile char frame[32];
  frame[0] = n;
  depth = frame[0];
  dive(n + 1);
}
void setup() { dive(0); }
void loop() {}
)",
       [](auto&) {}, 1.0, {}, {},
       [](const LiveRun& run) {
         // The unbounded recursion in setup() must end the run with a non-empty error well before
         // the 1 s horizon.
         ASSERT_TRUE(run.result.error.has_value());
         EXPECT_FALSE(run.result.error->empty());
         EXPECT_LT(run.result.simulatedSeconds, 0.5);
       }},
      {"PowerOffStopsTheChipAndFloatsItsPins", R"(
void setup() {
  pinMode(13, OUTPUT);
  digitalWrite(13, HIGH);
}
void loop() {}
)",
       [](auto& t) {
         // Pulled down, the pin's net shows a floating pin as 0 V.
         t.part("resistor", "r1", {{"a", dHole(13)}, {"b", "tn11"}}, {{"resistance", 10000.0}})
             .part("switch", "s1", {{"a", "tp5"}, {"b", "B3"}}, {{"closed", true}});
       },
       0.4, {dHole(13)}, {{0.2, "s1"}},
       [](const LiveRun& run) {
         EXPECT_GT(run.voltsAt(dHole(13), 0.15), 4.9);
         EXPECT_LT(run.voltsAt(dHole(13), 0.3), 0.01);
         const auto* d13 = run.pin("d13");
         ASSERT_TRUE(d13);
         // The last recorded d13 level comes at the moment of power-off and has no value, which
         // means floating.
         EXPECT_NEAR(d13->back().time, 0.2, 1e-6);
         EXPECT_EQ(d13->back().level, std::nullopt);
         EXPECT_FALSE(run.result.error.has_value());
         // Losing power is not an error, and the run still reaches its horizon.
         EXPECT_GE(run.result.simulatedSeconds, 0.4);
       },
       "A3"},
      {"LedWithoutResistorWarnsOfThePinsCurrent", R"(
void setup() {
  pinMode(13, OUTPUT);
  digitalWrite(13, HIGH);
}
void loop() {}
)",
       [](auto& t) { t.part("led", "led1", {{"a", dHole(13)}, {"k", "tn10"}}); }, 0.05, {}, {},
       [](const LiveRun& run) {
         // Exactly one warning, and it names pin d13 sourcing current into an LED that has no
         // resistor.
         ASSERT_EQ(run.result.warnings.size(), 1u);
         EXPECT_NE(run.result.warnings[0].find("pin d13 sources "), std::string::npos)
             << run.result.warnings[0];
       }},
  };
}

class LiveSketch : public ::testing::TestWithParam<LiveCase> {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_AVR_TOOLCHAIN();
  }
};

// Builds the circuit with the chip as part "m" and compiles its sketch. The ELF is mapped to that
// id, the toggles are applied, and the bench is advanced to the horizon. The check receives both
// the live result and the interpreter's evaluation.
TEST_P(LiveSketch, CircuitShowsWhatTheSketchDoes) {
  const LiveCase& c = GetParam();
  test::TestCircuit t;
  t.part("mcu", "m", mcuPins(c.vcc), {{"code", c.sketch}});
  c.build(t);
  firmware::SketchBuilder builder({VOLTWRIGHT_BUILD_CACHE, firmware::bundledLibrariesDir()},
                                  firmware::findToolchain());
  const auto built = builder.build(c.sketch);
  ASSERT_TRUE(built.ok) << (built.messages.empty() ? "" : built.messages.front().message);
  LiveOptions options;
  options.horizon = c.seconds;
  options.probes = c.probes;
  // Only the holes listed in `probes` are sampled. LiveRun::probe throws for any other hole.
  LiveCircuit bench(t.board(), t.circuit, {{"m", built.elf.string()}}, options);
  for (const auto& [at, part] : c.toggles) {
    bench.advance(at);
    ASSERT_TRUE(bench.toggle(part));
  }
  bench.advance(c.seconds);
  c.check(LiveRun{bench.result(), t.run()});
}

INSTANTIATE_TEST_SUITE_P(Sketches, LiveSketch, ::testing::ValuesIn(cases()),
                         [](const auto& test) { return test.param.name; });

// Servo.write from a sketch: the library's pulses on d9 turn a micro servo's horn to 0°, 180°
// and 90°, each reached at 60° per 0.1 s and held.
TEST(LiveServo, ServoWriteTurnsTheHorn) {
  SKIP_WITHOUT_AVR_TOOLCHAIN();
  const std::string sketch = R"(
#include <Servo.h>
Servo servo;
void setup() {
  servo.attach(9);
  servo.write(0);
  delay(600);
  servo.write(180);
  delay(600);
  servo.write(90);
}
void loop() {}
)";
  test::TestCircuit t;
  t.part("mcu", "m", mcuPins("tp3"), {{"code", sketch}});
  t.part("servo", "s1", {{"gnd", "tn10"}, {"vcc", "tp10"}, {"signal", dHole(9)}});
  firmware::SketchBuilder builder({VOLTWRIGHT_BUILD_CACHE, firmware::bundledLibrariesDir()},
                                  firmware::findToolchain());
  const auto built = builder.build(sketch);
  ASSERT_TRUE(built.ok) << (built.messages.empty() ? "" : built.messages.front().message);
  LiveOptions options;
  options.horizon = 2;
  LiveCircuit bench(t.board(), t.circuit, {{"m", built.elf.string()}}, options);
  struct Expect {
    double time, angle;
  };
  // At 60° per 0.1 s, 0 to 180° takes 0.3 s from the write at 0.6 s, so it is done by 0.9 s and
  // checked at 1.15 s. 180 to 90° takes 0.15 s from 1.2 s, so it is checked at 1.8 s.
  for (const Expect& e : {Expect{0.55, 0}, Expect{1.15, 180}, Expect{1.8, 90}}) {
    bench.advance(e.time);
    // The only servo in the circuit is the first entry.
    const ServoReading servo = bench.state().circuit.servos.at(0);
    EXPECT_NEAR(servo.angle, e.angle, 1) << e.time;  // within the pulses' 1 µs steps
    EXPECT_FALSE(servo.turning) << e.time;
  }
}

}  // namespace
}  // namespace vw::live
