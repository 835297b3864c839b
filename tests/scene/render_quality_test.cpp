// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/render_quality.h"

#include <gtest/gtest.h>

namespace vw {
namespace {

void feed(QualityGovernor& governor, double ms, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i) governor.frameTook(ms);
}

TEST(RenderQuality, LevelsGetCheaperStepByStep) {
  EXPECT_EQ(qualityLevel(0), (QualityLevel{4, 1024, 3, 1.0, 512}));  // the full picture
  for (int level = 1; level <= kLowestQuality; ++level) {
    const QualityLevel a = qualityLevel(level - 1), b = qualityLevel(level);
    EXPECT_LE(b.samples, a.samples);
    EXPECT_LE(b.shadowMapSize, a.shadowMapSize);
    EXPECT_LE(b.shadowKernel, a.shadowKernel);
    EXPECT_LE(b.renderScale, a.renderScale);
    EXPECT_LE(b.contactShadowSize, a.contactShadowSize);
    EXPECT_GE(b.coarseCurves, a.coarseCurves);
    EXPECT_NE(a, b) << level;
  }
  EXPECT_EQ(qualityLevel(99), qualityLevel(kLowestQuality));
  EXPECT_EQ(qualityLevel(-1), qualityLevel(0));
}

TEST(RenderQuality, SoftwareRasterizersAreRecognised) {
  for (const char* name : {"llvmpipe (LLVM 15.0.6, 256 bits)", "Software Rasterizer",
                           "softpipe", "SwiftShader Device (Subzero)"})
    EXPECT_TRUE(isSoftwareRasterizer(name)) << name;
  for (const char* name : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce RTX 3060/PCIe/SSE2",
                           "AMD Radeon RX 6600 (radeonsi, navi23)", ""})
    EXPECT_FALSE(isSoftwareRasterizer(name)) << name;
}

TEST(RenderQuality, AutomaticStartsLowerOnSoftwareAndFollowsFrameTimes) {
  EXPECT_EQ(QualityGovernor(RenderQuality::Automatic, false).level(), 0);
  QualityGovernor governor(RenderQuality::Automatic, true);
  EXPECT_EQ(governor.level(), kSoftwareStartQuality);

  // Slow frames lower the level one step per window; frames all over twice the limit, two
  // steps after half a window. It stops at the cheapest.
  feed(governor, 60, QualityGovernor::kWindow - 1);
  EXPECT_EQ(governor.level(), kSoftwareStartQuality);
  feed(governor, 60, 1);
  EXPECT_EQ(governor.level(), kSoftwareStartQuality + 1);
  QualityGovernor fromFull(RenderQuality::Automatic, false);
  feed(fromFull, 90, QualityGovernor::kWindow / 2);
  EXPECT_EQ(fromFull.level(), 2);
  feed(fromFull, 90, QualityGovernor::kWindow / 2 - 1);
  fromFull.frameTook(60);  // not all far too slow: a whole window, one step
  EXPECT_EQ(fromFull.level(), 2);
  feed(fromFull, 60, QualityGovernor::kWindow / 2);
  EXPECT_EQ(fromFull.level(), 3);
  feed(governor, 90, 10 * QualityGovernor::kWindow);
  EXPECT_EQ(governor.level(), kLowestQuality);

  // One slow frame among fast ones is not enough: the window's median decides.
  QualityGovernor steady(RenderQuality::Automatic, false);
  for (std::size_t i = 0; i < QualityGovernor::kWindow; ++i) steady.frameTook(i == 0 ? 200 : 20);
  EXPECT_EQ(steady.level(), 0);
}

TEST(RenderQuality, FastFramesRaiseTheLevelButNotBackToOneFoundTooSlow) {
  QualityGovernor governor(RenderQuality::Automatic, true);  // starts at 3
  feed(governor, 8, QualityGovernor::kRaiseWindow - 1);
  EXPECT_EQ(governor.level(), 3);
  feed(governor, 8, 1);
  EXPECT_EQ(governor.level(), 2);
  feed(governor, 60, QualityGovernor::kWindow);  // 2 is too slow after all
  EXPECT_EQ(governor.level(), 3);
  feed(governor, 5, 10 * QualityGovernor::kRaiseWindow);
  EXPECT_EQ(governor.level(), 3);  // and is not tried again
}

TEST(RenderQuality, HighAndLowHoldTheirLevel) {
  QualityGovernor governor(RenderQuality::High, true);
  EXPECT_EQ(governor.level(), 0);
  feed(governor, 500, 100);
  EXPECT_EQ(governor.level(), 0);
  governor.setChoice(RenderQuality::Low);
  feed(governor, 1, 100);
  EXPECT_EQ(governor.level(), kLowestQuality);
  EXPECT_EQ(governor.restingLevel(), kLowestQuality);  // a fixed choice holds at rest too
  governor.setChoice(RenderQuality::Automatic);
  EXPECT_EQ(governor.level(), kSoftwareStartQuality);
}

TEST(RenderQuality, AutomaticRestsFinerThanItMoves) {
  QualityGovernor governor(RenderQuality::Automatic, true);
  feed(governor, 200, QualityGovernor::kWindow);
  EXPECT_EQ(governor.level(), kLowestQuality);
  EXPECT_EQ(governor.restingLevel(), kLowestQuality - QualityGovernor::kRestingRefinement);
  EXPECT_EQ(QualityGovernor(RenderQuality::Automatic, false).restingLevel(), 0);
}

}  // namespace
}  // namespace vw
