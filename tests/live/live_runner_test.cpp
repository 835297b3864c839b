// SPDX-License-Identifier: GPL-3.0-or-later
// The running bench on a wall clock the tests move by hand: its pace and how it reports
// falling behind, pause and resume, restart, edits that keep a capacitor's charge, and a
// rebuilt sketch that fails and leaves the old firmware running.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "firmware/sketch_build.h"
#include "live/live_runner.h"
#include "live/run_clock.h"
#include "sim/test_circuit.h"
#include "../firmware/toolchain_skip.h"

namespace vw::live {
namespace {

// ---- The clock ------------------------------------------------------------------------------

struct PaceCase {
  std::string name;
  double speed;
  double simPerWall;  // what the machine manages, simulated seconds per wall second
  double pace;        // what the clock reports after a few seconds
  bool behind;
};

class RunClockPace : public testing::TestWithParam<PaceCase> {};

TEST_P(RunClockPace, ReportsThePaceKeptAndWhetherItFallsBehind) {
  const PaceCase& c = GetParam();
  RunClock clock;
  clock.setSpeed(c.speed, 0, 0);
  clock.start(0, 0);
  double sim = 0;
  for (int tick = 1; tick <= 300; ++tick) {
    const double wall = tick * 0.01;
    // The machine gets as far as it can toward the target.
    sim = std::min(clock.target(wall), sim + c.simPerWall * 0.01);
    clock.reached(wall, sim);
  }
  EXPECT_NEAR(clock.pace(), c.pace, 0.02 * c.pace);
  EXPECT_EQ(clock.behind(), c.behind);
}

INSTANTIATE_TEST_SUITE_P(
    Machines, RunClockPace,
    testing::Values(PaceCase{"KeepsRealTime", 1, 5, 1, false},
                    PaceCase{"HeavierThanRealTime", 1, 0.62, 0.62, true},
                    PaceCase{"SlowMotionKept", 0.01, 0.5, 0.01, false},
                    PaceCase{"SlowMotionTooHeavy", 0.1, 0.05, 0.05, true}),
    [](const testing::TestParamInfo<PaceCase>& param) { return param.param.name; });

TEST(RunClock, FallingBehindLetsTheTimeGoInsteadOfRacingAfterIt) {
  RunClock clock;
  clock.start(0, 0);
  clock.reached(2, 0.5);  // a stall: two seconds of wall time for half a second of circuit
  EXPECT_NEAR(clock.target(2), 0.5 + RunClock::kMostLag, 1e-9);
}

TEST(RunClock, PauseHoldsTheTargetAndResumeGoesOnFromThere) {
  RunClock clock;
  clock.start(0, 0);
  clock.reached(1, 1);
  clock.pause(1, 1);
  EXPECT_DOUBLE_EQ(clock.target(5), 1);
  EXPECT_EQ(clock.pace(), 0);
  clock.resume(5, 1);
  EXPECT_DOUBLE_EQ(clock.target(5.5), 1.5);
}

// ---- The runner -----------------------------------------------------------------------------

// The supply charges a 100 µF capacitor through 10 kΩ (τ = 1 s) behind a closed switch.
test::TestCircuit chargingCircuit() {
  test::TestCircuit t;
  t.part("switch", "s1", {{"a", "tp5"}, {"b", "E10"}}, {{"closed", true}})
      .part("resistor", "r1", {{"a", "A10"}, {"b", "A14"}}, {{"resistance", 10000.0}})
      .part("capacitor", "c1", {{"a", "B14"}, {"b", "tn14"}}, {{"capacitance", 100e-6}});
  return t;
}

// Drives a runner on a wall clock the test moves.
struct Bench {
  LiveRunner runner;
  double wall = 0;

  explicit Bench(SketchBuild build = {}, bool toolchain = false)
      : runner(std::move(build), toolchain) {}

  void show(const test::TestCircuit& t, bool powerOn = true) {
    runner.setCircuit(t.circuit, powerOn, std::make_shared<const SimulationResult>(t.run()), wall);
  }
  // Runs `seconds` of wall time in frames of 1/30 s.
  LiveFrame runFor(double seconds) {
    LiveFrame frame;
    const double end = wall + seconds;
    while (wall < end - 1e-12) {
      wall = std::min(end, wall + 1.0 / 30);
      runner.step([this] { return wall; }, 1e9);
      frame = runner.frame(wall);
    }
    return frame;
  }
  double capacitorVolts(const LiveFrame& frame) const {
    return frame.sim->capacitors.find("c1")->voltage;
  }
};

TEST(LiveRunner, ACircuitWithoutCapacitorsOrFirmwareShowsTheOperatingPoint) {
  test::TestCircuit t;
  t.part("resistor", "r1", {{"a", "tp5"}, {"b", "tn5"}}, {{"resistance", 1000.0}});
  Bench bench;
  bench.show(t);
  EXPECT_EQ(bench.runFor(0.5).phase, RunPhase::Still);
  bench.show(t, false);
  EXPECT_EQ(bench.runFor(0.1).phase, RunPhase::Off);
}

TEST(LiveRunner, RunsInRealTimeAndPauseStopsTheCircuitsTime) {
  Bench bench;
  bench.show(chargingCircuit());
  LiveFrame frame = bench.runFor(1.0);
  EXPECT_EQ(frame.phase, RunPhase::Running);
  EXPECT_NEAR(frame.simSeconds, 1.0, 1e-6);
  EXPECT_NEAR(bench.capacitorVolts(frame), 5 * (1 - std::exp(-1.0)), 0.01);

  bench.runner.setPaused(true, bench.wall);
  frame = bench.runFor(2.0);
  EXPECT_EQ(frame.phase, RunPhase::Paused);
  EXPECT_NEAR(frame.simSeconds, 1.0, 1e-6);

  bench.runner.setPaused(false, bench.wall);
  frame = bench.runFor(0.5);
  EXPECT_NEAR(frame.simSeconds, 1.5, 1e-6);
}

TEST(LiveRunner, SlowMotionRunsTheCircuitSlower) {
  Bench bench;
  bench.show(chargingCircuit());
  bench.runner.setSpeed(0.1, bench.wall);
  EXPECT_NEAR(bench.runFor(2.0).simSeconds, 0.2, 1e-6);
}

TEST(LiveRunner, AFlippedSwitchKeepsTheCapacitorsChargeAndRestartDischargesIt) {
  Bench bench;
  test::TestCircuit t = chargingCircuit();
  bench.show(t);
  const double charged = bench.capacitorVolts(bench.runFor(1.0));
  ASSERT_GT(charged, 2.5);

  t.find("s1").props.set("closed", false);  // the same parts, another network
  bench.show(t);
  LiveFrame frame = bench.runFor(0.5);
  EXPECT_EQ(frame.run, 1u) << "no restart";
  EXPECT_NEAR(frame.simSeconds, 1.5, 1e-6);
  EXPECT_NEAR(bench.capacitorVolts(frame), charged, 0.01) << "holds its charge, open circuit";

  bench.runner.restart(bench.wall);
  frame = bench.runFor(0.1);
  EXPECT_EQ(frame.run, 2u);
  EXPECT_NEAR(bench.capacitorVolts(frame), 0, 1e-6) << "discharged, switch still open";
}

TEST(LiveRunner, AddingAPartStartsFromPowerOn) {
  Bench bench;
  test::TestCircuit t = chargingCircuit();
  bench.show(t);
  ASSERT_GT(bench.capacitorVolts(bench.runFor(1.0)), 2.5);
  t.part("resistor", "r2", {{"a", "tp30"}, {"b", "tn30"}}, {{"resistance", 1000.0}});
  bench.show(t);
  const LiveFrame frame = bench.runFor(1.0 / 30);
  EXPECT_EQ(frame.run, 2u);
  EXPECT_LT(bench.capacitorVolts(frame), 0.2);
}

TEST(LiveRunner, AnLedShowsItsAverageCurrentOverTheFrame) {
  // A 1 kΩ resistor and an LED straight off the supply: a steady current, the same every frame.
  test::TestCircuit t = chargingCircuit();
  t.part("resistor", "r2", {{"a", "tp40"}, {"b", "C40"}}, {{"resistance", 1000.0}})
      .part("led", "led1", {{"a", "D40"}, {"k", "tn41"}}, {{"ledColor", std::string("red")}});
  Bench bench;
  bench.show(t);
  const LiveFrame frame = bench.runFor(0.5);
  const LedRecord* led = frame.sim->leds.find("led1");
  const LedRecord* still = t.run().leds.find("led1");
  ASSERT_TRUE(led && still);
  EXPECT_NEAR(led->current, still->current, 1e-3 * still->current);
  EXPECT_EQ(led->brightness, still->brightness);
}

// A signal generator alone drives the circuit in time: a 1 Hz square wave blinks an LED.
TEST(LiveRunner, ASignalGeneratorRunsTheCircuitInTime) {
  test::TestCircuit t;
  t.part("siggen", "gen", {{"out", "A10"}, {"com", "A14"}},
         {{"waveform", std::string("square")}, {"frequency", 1.0}, {"amplitude", 2.5},
          {"offset", 2.5}})
      .wire("B14", "tn14")
      .part("resistor", "r", {{"a", "B10"}, {"b", "B12"}}, {{"resistance", 330.0}})
      .part("led", "led1", {{"a", "C12"}, {"k", "C14"}}, {{"ledColor", std::string("red")}});
  Bench bench;
  bench.show(t);
  int lit = 0, dark = 0;
  for (int frame = 0; frame < 60; ++frame) {
    const LiveFrame f = bench.runFor(1.0 / 30);
    ASSERT_EQ(f.phase, RunPhase::Running);
    (f.sim->leds.find("led1")->brightness > 0.3 ? lit : dark) += 1;
  }
  EXPECT_GT(lit, 20);
  EXPECT_GT(dark, 20);
}

// A 555 astable (1 kΩ, 10 kΩ, 10 µF: 6.9 Hz) shows its latch as it runs, not as the operating
// point left it, and so does an op-amp buffering its output: its half follows the swing.
TEST(LiveRunner, ChipsShowTheStateTheyRunIn) {
  test::TestCircuit t;
  t.powered555("u1")
      .part("resistor", "r1", {{"a", "tp24"}, {"b", "A21"}}, {{"resistance", 1000.0}})
      .part("resistor", "r2", {{"a", "B21"}, {"b", "B22"}}, {{"resistance", 10000.0}})
      .part("capacitor", "c1", {{"a", "D22"}, {"b", "tn22"}}, {{"capacitance", 10e-6}})
      .wire("C22", "G21")
      .part("opamp", "u2",
            {{"out1", "F10"}, {"in1-", "F11"}, {"in1+", "F12"}, {"gnd", "F13"},
             {"in2+", "E13"}, {"in2-", "E12"}, {"out2", "E11"}, {"vcc", "E10"}})
      .wire("A10", "tp10")
      .wire("J13", "tn13")
      .wire("G10", "G11")  // a follower on half A
      .wire("H12", "I22")  // of the 555's output
      .wire("A12", "A13")  // half B's inputs tied together
      .part("resistor", "load", {{"a", "J10"}, {"b", "tn15"}}, {{"resistance", 10000.0}});
  Bench bench;
  bench.show(t);
  int high = 0, low = 0;
  for (int frame = 0; frame < 30; ++frame) {
    const LiveFrame f = bench.runFor(1.0 / 30);
    const TimerRecord* timer = f.sim->timers.find("u1");
    const OpAmpRecord* amp = f.sim->opamps.find("u2");
    ASSERT_TRUE(timer && amp);
    (timer->high ? high : low) += 1;
    EXPECT_EQ(timer->discharging, !timer->high);
    EXPECT_EQ(timer->output > 2.5, timer->high) << "at frame " << frame;
    EXPECT_NEAR(amp->outputs[0], std::min(timer->output, 3.5), 0.2) << "at frame " << frame;
  }
  EXPECT_GT(high, 5);
  EXPECT_GT(low, 5);
}

// ---- Firmware -------------------------------------------------------------------------------

const std::string kBlink = R"(
void setup() { pinMode(13, OUTPUT); }
void loop() {
  digitalWrite(13, HIGH);
  delay(100);
  digitalWrite(13, LOW);
  delay(100);
}
)";

// An Arduino on the supply with an LED on d13 through 220 Ω.
test::TestCircuit blinkCircuit(const std::string& sketch) {
  test::TestCircuit t;
  Pins pins{{"vcc", "tp3"}, {"gnd", "tn3"}, {"3v3", "A50"}};
  for (int n = 0; n <= 13; ++n) pins.set("d" + std::to_string(n), "A" + std::to_string(20 + n));
  for (int n = 0; n <= 5; ++n) pins.set("a" + std::to_string(n), "A" + std::to_string(40 + n));
  t.part("mcu", "u1", pins, {{"code", sketch}})
      .part("resistor", "r1", {{"a", "B33"}, {"b", "B55"}}, {{"resistance", 220.0}})
      .part("led", "led1", {{"a", "C55"}, {"k", "tn10"}});
  return t;
}

SketchBuild installedBuild() {
  auto builder = std::make_shared<firmware::SketchBuilder>(
      firmware::SketchBuildOptions{VOLTWRIGHT_BUILD_CACHE, firmware::bundledLibrariesDir()},
      firmware::findToolchain());
  return [builder](const std::string& sketch, const std::atomic<bool>* cancel) {
    return builder->build(sketch, cancel);
  };
}

// Runs until the runner has no build left, at most `seconds` of wall time.
LiveFrame settleBuilds(Bench& bench, double seconds) {
  LiveFrame frame = bench.runFor(0.01);
  for (int i = 0; i < 6000 && bench.runner.building(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    frame = bench.runFor(seconds / 6000);
  }
  return frame;
}

// How often d13 changed, looked at every 10 ms of `seconds`.
int d13Edges(Bench& bench, double seconds) {
  int edges = 0;
  std::optional<int> last;
  for (double end = bench.wall + seconds; bench.wall < end;) {
    const LiveFrame frame = bench.runFor(0.01);
    const auto* level = frame.sim->mcus.find("u1")->digital.find("d13");
    const int now = level ? *level : 0;
    if (last && now != *last) ++edges;
    last = now;
  }
  return edges;
}

TEST(LiveRunner, AFailedRebuildKeepsTheOldFirmwareRunningAndAGoodOneReplacesIt) {
  SKIP_WITHOUT_AVR_TOOLCHAIN();
  Bench bench(installedBuild(), true);
  test::TestCircuit t = blinkCircuit(kBlink);
  bench.show(t);
  LiveFrame frame = settleBuilds(bench, 60);
  ASSERT_EQ(frame.phase, RunPhase::Running);
  EXPECT_GE(d13Edges(bench, 0.5), 3) << "Blink at 5 Hz";

  t.find("u1").props.set("code", std::string("void setup() { pinMode(13, OUTPUT) }\nvoid loop() {}\n"));
  bench.show(t);
  settleBuilds(bench, 60);
  std::vector<RunnerEvent> events = bench.runner.takeEvents();
  auto firmware = std::find_if(events.begin(), events.end(), [](const RunnerEvent& e) {
    return e.kind == RunnerEvent::Kind::Firmware;
  });
  ASSERT_NE(firmware, events.end());
  EXPECT_FALSE(firmware->ok);
  EXPECT_FALSE(firmware->built);
  EXPECT_EQ(firmware->partId, "u1");
  EXPECT_NE(firmware->message.find("old firmware keeps running"), std::string::npos)
      << firmware->message;
  EXPECT_GE(d13Edges(bench, 0.5), 3) << "the old Blink still runs";
  EXPECT_EQ(bench.runner.frame(bench.wall).run, 1u);

  // A sketch that holds the pin high: the chip restarts with it.
  t.find("u1").props.set(
      "code", std::string("void setup() { pinMode(13, OUTPUT); digitalWrite(13, HIGH); }\n"
                          "void loop() {}\n"));
  bench.show(t);
  settleBuilds(bench, 60);
  events = bench.runner.takeEvents();
  firmware = std::find_if(events.begin(), events.end(), [](const RunnerEvent& e) {
    return e.kind == RunnerEvent::Kind::Firmware;
  });
  ASSERT_NE(firmware, events.end());
  EXPECT_TRUE(firmware->ok) << firmware->message;
  EXPECT_TRUE(firmware->built);
  EXPECT_EQ(d13Edges(bench, 0.3), 0);
  EXPECT_EQ(*bench.runner.frame(bench.wall).sim->mcus.find("u1")->digital.find("d13"), 1);
}

TEST(LiveRunner, BlinksLedIsLitAndDarkInTurn) {
  SKIP_WITHOUT_AVR_TOOLCHAIN();
  Bench bench(installedBuild(), true);
  bench.show(blinkCircuit(kBlink));
  ASSERT_EQ(settleBuilds(bench, 60).phase, RunPhase::Running);
  int lit = 0, dark = 0;
  for (int frame = 0; frame < 30; ++frame) {
    const LedRecord* led = bench.runFor(1.0 / 30).sim->leds.find("led1");
    ASSERT_TRUE(led);
    (led->on ? lit : dark) += 1;
  }
  EXPECT_GE(lit, 8);
  EXPECT_GE(dark, 8);
}

TEST(LiveRunner, ReportsSerialBytesAndTheRateTheSketchSet) {
  SKIP_WITHOUT_AVR_TOOLCHAIN();
  Bench bench(installedBuild(), true);
  bench.show(blinkCircuit(R"(
void setup() { Serial.begin(9600); Serial.print("hi"); }
void loop() {}
)"));
  settleBuilds(bench, 60);
  bench.runFor(0.2);
  std::string serial;
  int baud = 0;
  for (const RunnerEvent& e : bench.runner.takeEvents()) {
    if (e.kind == RunnerEvent::Kind::Serial) serial += e.bytes;
    if (e.kind == RunnerEvent::Kind::Baud) baud = e.baud;
  }
  EXPECT_EQ(serial, "hi");
  EXPECT_EQ(baud, 9600);
}

}  // namespace
}  // namespace vw::live
