// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/animation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vw {
namespace {

// Runs a stepper at 60 frames per second from t0 for the given seconds.
template <typename Step>
double run(double t0, double seconds, Step step) {
  // Each step is handed the frame's end time and the fixed 1/60 s step, because t is advanced
  // before the call.
  const double dt = 1.0 / 60;
  double t = t0;
  // The frame count is rounded, so 0.11 s gives round(6.6) = 7 frames and t = 7/60 ≈ 0.1167. The
  // returned time is then passed as the next t0, so the clock keeps running across calls.
  for (int i = 0; i < static_cast<int>(std::round(seconds * 60)); ++i) step(t += dt, dt);
  return t;
}

TEST(Animation, DampedApproachIsFrameRateIndependent) {
  // With rate 9 and a step of 1/9 the product is exactly 1, so a start of 0 and a target of 1 must
  // land at 1 - e^-1 ≈ 0.632.
  EXPECT_NEAR(dampedApproach(0, 1, 9, 1.0 / 9), 1 - std::exp(-1), 1e-12);
  double fine = 0, coarse = 0;
  // Both loops cover one second, as 120 steps of 1/120 and as 30 steps of 1/30. For the results to
  // agree to 1e-12, the per-step factor must compound exactly as an exponential does.
  for (int i = 0; i < 120; ++i) fine = dampedApproach(fine, 2, 3.2, 1.0 / 120);
  for (int i = 0; i < 30; ++i) coarse = dampedApproach(coarse, 2, 3.2, 1.0 / 30);
  EXPECT_NEAR(fine, coarse, 1e-12);
}

TEST(Animation, SupplyActivityFromCurrent) {
  struct Case {
    bool on;
    double amps;
    bool active;
    double strength;
  };
  // Per the table, 15 mA and -30 mA both give full strength, so the sign is ignored and strength
  // stops at 1. 7.5 mA gives half of that. 0.1 mA still gives 0.18, well above its linear share of
  // 0.0067. 0.01 mA, a supply that is off, and NaN are all inactive with strength 0.
  const Case cases[] = {{true, 0.015, true, 1},        {true, -0.03, true, 1},
                        {true, 0.0075, true, 0.5},     {true, 1e-4, true, 0.18},
                        {true, 1e-5, false, 0},        {false, 0.02, false, 0},
                        {true, std::nan(""), false, 0}};
  for (const Case& c : cases) {
    const SupplyActivity a = supplyActivity(c.on, c.amps);
    // The current is streamed with each failure so the failing row can be found.
    EXPECT_EQ(a.active, c.active) << c.amps;
    EXPECT_DOUBLE_EQ(a.strength, c.strength) << c.amps;
  }
}

TEST(Animation, FlowParticlesFadeInRunAndFadeOut) {
  FlowParticles flow;
  // The path runs up, across one unit of x, then down.
  flow.path = {{0, 0.36, 0}, {0, 0.415, 0}, {1, 0.415, 0}, {1, 0.36, 0}};
  const SupplyActivity full{true, 1};
  // After 7 frames t ≈ 0.1167, so the expected level is 1 - exp(-1.05) ≈ 0.65, inside the 0.63 ±
  // 0.03 window.
  double t = run(0, 0.11, [&](double tt, double dt) { flow.step(tt, dt, full); });
  EXPECT_NEAR(flow.level, 1 - std::exp(-9 * t), 1e-9);
  EXPECT_NEAR(flow.level, 0.63, 0.03);  // 63% after about 0.11 s
  // A further 2 s brings the level to about 1, where opacity settles at 0.95.
  t = run(t, 2, [&](double tt, double dt) { flow.step(tt, dt, full); });
  ASSERT_TRUE(flow.visible);
  EXPECT_NEAR(flow.opacity, 0.95, 1e-3);
  // Phase clock is the elapsed time scaled by the speed: particle 0 at u = (1.75 t) mod 1.
  const double u = std::fmod(t * (0.55 + 1.2 * flow.level), 1.0);
  // Column 3 of a particle's instance matrix is its translation. With the level at 1 the speed
  // factor is 0.55 + 1.2 = 1.75, and fmod keeps the phase u in [0, 1).
  const glm::vec3 p0(flow.instances[0][3]);
  // Each of the three segments is expected to take a third of u, whatever its length. Capping u at
  // 0.999 keeps the position off the path's end. For example, u = 0.5 gives x = 0.5, and u = 0.2
  // gives -0.4, clamped to 0 on the rising segment.
  EXPECT_NEAR(p0.x, std::clamp((std::min(0.999, u) * 3 - 1), 0.0, 1.0), 1e-3);

  // A default SupplyActivity is inactive, and half a second of decay is expected to hide the
  // particles.
  run(t, 0.5, [&](double tt, double dt) { flow.step(tt, dt, SupplyActivity{}); });
  EXPECT_FALSE(flow.visible);
}

TEST(Animation, ParticleSizesStayPositive) {
  FlowParticles flow;
  flow.path = {{0, 0, 0}, {1, 0, 0}};
  // The level is set directly so the sizes are checked at full scale without any stepping.
  flow.level = 1;
  flow.step(0, 0, SupplyActivity{true, 1});  // particle 0 at u = 0, where sin(pi u) = 0
  // Element [0][0] is the x scale. At u = 0 the size would be zero, so the 0.001 floor is what
  // keeps the matrix from collapsing.
  EXPECT_FLOAT_EQ(flow.instances[0][0][0], 0.001f);
  EXPECT_GT(flow.instances[4][0][0], 0.5f);
}

TEST(Animation, SmokeFadesInOverAboutASecond) {
  SmokePuff smoke;
  smoke.position = {1, 0.5, 2};
  // Rounding gives 56 frames here, so t = 56/60 ≈ 0.933 when the level is checked.
  double t = run(0, 0.94, [&](double tt, double dt) { smoke.step(tt, dt, true); });
  EXPECT_NEAR(smoke.level, 0.95, 0.01);
  EXPECT_NEAR(smoke.opacity, 0.55 * smoke.level, 1e-12);
  for (const glm::mat4& m : smoke.instances) {
    // Each puff's height must stay between 0.08 and 0.93 above the smoke's position. The 1e-6
    // allows for float rounding.
    EXPECT_GE(m[3].y, 0.5f + 0.08f - 1e-6f);
    EXPECT_LE(m[3].y, 0.5f + 0.08f + 0.85f + 1e-6f);
  }
  // With the source off for 1.5 s the level is expected to fade far enough to hide the puffs.
  run(t, 1.5, [&](double tt, double dt) { smoke.step(tt, dt, false); });
  EXPECT_FALSE(smoke.visible);
}

TEST(Animation, RingPulseAndLamp) {
  // Together, the two expected ends fix the pulse: a scale centred on 1.01 with a swing of 0.11,
  // and an opacity centred on 0.76 with a swing of 0.18.
  const HoleRingPulse low = holeRingPulse(-std::acos(-1.0) / 10, 0);  // sin = -1
  EXPECT_NEAR(low.scale, 0.9, 1e-12);
  EXPECT_NEAR(low.opacity, 0.58, 1e-12);
  const HoleRingPulse high = holeRingPulse(0, std::acos(-1.0) / 2);  // sin = 1
  EXPECT_NEAR(high.scale, 1.12, 1e-12);
  EXPECT_NEAR(high.opacity, 0.94, 1e-12);

  // A lamp that is off emits nothing, even with current, and keeps its resting scale of 0.92.
  EXPECT_DOUBLE_EQ(powerLampGlow(1, false, 1).emissiveIntensity, 0);
  EXPECT_DOUBLE_EQ(powerLampGlow(1, false, 1).scale, 0.92);
  // On without current the lamp still glows, dimmer.
  EXPECT_NEAR(powerLampGlow(0, true, 0).emissiveIntensity, 2.4 * 0.82 * 0.28, 1e-12);
  // The scale grows by 0.12 times the same 0.82 factor as the glow: 0.92 + 0.0984 = 1.0184.
  EXPECT_NEAR(powerLampGlow(0, true, 1).scale, 0.92 + 0.12 * 0.82, 1e-12);
}

}  // namespace
}  // namespace vw
