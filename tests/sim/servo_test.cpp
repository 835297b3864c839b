// SPDX-License-Identifier: GPL-3.0-or-later
// The micro servo: the angle a pulse width asks for, the horn's turn at its speed, the
// operating point's power-on angle, and pulses from a pin turning it to 0°, 90° and 180° in
// time, drawing its running current only while it turns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/servo.h"
#include "sim/transient.h"
#include "test_circuit.h"

namespace vw {
namespace {

using test::TestCircuit;

TEST(Servo, PulseWidthSetsTheTargetLinearlyAndClamped) {
  const std::pair<double, double> cases[] = {
      {544e-6, 0},   {1472e-6, 90}, {2400e-6, 180}, {1008e-6, 45},
      {300e-6, 0},   {3000e-6, 180}, {544e-6 + 1856e-6 / 180, 1}};  // 10.3 µs a degree
  for (const auto& [width, angle] : cases) EXPECT_NEAR(servoTarget(width), angle, 1e-9) << width;
}

TEST(Servo, HornTurnsSixtyDegreesInATenthOfASecond) {
  ServoMotion motion;
  EXPECT_FALSE(motion.movingAt(0));
  motion.turnToward(0, 1.0);
  EXPECT_NEAR(motion.angleAt(1.1), 30, 1e-9);
  EXPECT_DOUBLE_EQ(*motion.arrival(), 1.15);
  EXPECT_TRUE(motion.movingAt(1.149));
  EXPECT_FALSE(motion.movingAt(*motion.arrival()));
  // Turned back halfway: from where it is, not from where it started.
  motion.turnToward(180, 1.1);
  EXPECT_NEAR(motion.angleAt(1.1), 30, 1e-9);
  EXPECT_NEAR(*motion.arrival(), 1.35, 1e-12);
}

// A servo on the rails, its signal in strip 12 (driven at C12).
TestCircuit servoOnRails() {
  TestCircuit t;
  t.part("servo", "s1", {{"gnd", "tn10"}, {"vcc", "tp10"}, {"signal", "A12"}});
  return t;
}

TEST(Servo, OperatingPointStandsAtNinetyDegreesIdle) {
  SimulationResult on = servoOnRails().run();
  const ServoRecord& servo = *on.servos.find("s1");
  EXPECT_EQ(servo.angle, 90);
  EXPECT_EQ(servo.target, 90);
  EXPECT_FALSE(servo.turning);
  EXPECT_NEAR(servo.current, 5 / kServoIdleOhms, 1e-9);  // 6 mA at 4.8 V
  EXPECT_NEAR(on.supplyCurrent, 5 / kServoIdleOhms, 1e-4);
}

// 50 Hz frames of `width` pulses from a pin at C12, from `start` for `frames` frames.
void pulses(TransientSession& session, double start, int frames, double width) {
  for (int f = 0; f < frames; ++f) {
    const double rise = start + 0.02 * f;
    session.scheduleDrive(rise, "C12", {PinDrive::Kind::Level, 5, {}});
    session.scheduleDrive(rise + width, "C12", {PinDrive::Kind::Level, 0, {}});
  }
}

ServoReading reading(const TransientSession& session) { return session.state().servos.at(0); }

void turnsToZeroNinetyAndOneEighty(const TestCircuit& t) {
  TransientSession session(t.board(), t.circuit, true, {.stop = 1.0});
  struct Step {
    double width;  // s
    double angle;  // degrees
  };
  double at = 0.01;
  for (const Step& step : {Step{544e-6, 0}, Step{2400e-6, 180}, Step{1472e-6, 90}}) {
    pulses(session, at, 25, step.width);  // half a second of frames
    session.advance(at + 0.005);  // the first pulse measured: the horn turns
    EXPECT_NEAR(reading(session).target, step.angle, 1e-6);
    EXPECT_TRUE(reading(session).turning);
    EXPECT_GT(session.result().supplyCurrent.back(), 0.2);  // about 220 mA while it turns
    at += 0.5;
    session.advance(at);
    EXPECT_NEAR(reading(session).angle, step.angle, 1e-9);
    EXPECT_FALSE(reading(session).turning);
    EXPECT_NEAR(session.result().supplyCurrent.back(), 5 / kServoIdleOhms, 1e-4);
  }
  // Without pulses it holds its angle.
  session.advance(at + 1);
  EXPECT_NEAR(reading(session).angle, 90, 1e-9);

  // It arrived when its speed says: 90° to 0° in 0.15 s, 0° to 180° in 0.3 s.
  std::vector<std::pair<double, std::string>> events;
  for (const auto& e : session.result().events)
    if (e.part == "s1") events.emplace_back(e.time, e.event);
  const std::vector<std::pair<double, std::string>> expected = {
      {0.01 + 544e-6, "turning"},  {0.16 + 544e-6, "at 0°"},
      {0.51 + 2400e-6, "turning"}, {0.81 + 2400e-6, "at 180°"},
      {1.01 + 1472e-6, "turning"}, {1.16 + 1472e-6, "at 90°"}};
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_NEAR(events[i].first, expected[i].first, 1e-9) << i;
    EXPECT_EQ(events[i].second, expected[i].second);
  }
}

// Alone the circuit changes only when a pin does; with an RC beside it the run steps in
// time, and the horn's arrivals must still end steps.
TEST(Servo, PulsesTurnTheHornToZeroNinetyAndOneEighty) {
  for (bool stepped : {false, true}) {
    SCOPED_TRACE(stepped ? "stepped" : "between changes");
    TestCircuit t = servoOnRails();
    if (stepped)
      t.part("resistor", "r1", {{"a", "tp20"}, {"b", "A20"}}, {{"resistance", 1e5}})
          .part("capacitor", "c1", {{"a", "B20"}, {"b", "tn20"}}, {{"capacitance", 1e-6}});
    turnsToZeroNinetyAndOneEighty(t);
  }
}


}  // namespace
}  // namespace vw
