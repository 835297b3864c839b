// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/frame_pacing.h"

#include <gtest/gtest.h>

namespace vw {
namespace {

TEST(FramePacing, SceneMotionOnTheProcessorLeavesHalfTheMachine) {
  struct Case {
    double began, ended;
    bool sceneOnly, software;
    double next;
  };
  const Case cases[] = {
      {-1, -1, true, true, 0},                         // the first frame: at once
      {1.0, 1.004, true, true, 1.0 + kFrameSeconds},   // fast frames: 60 a second
      {1.0, 1.030, false, true, 1.0 + kFrameSeconds},  // the user moves something
      {1.0, 1.030, true, false, 1.0 + kFrameSeconds},  // a graphics processor draws
      {1.0, 1.030, true, true, 1.060},                 // as long again after it ended
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(nextFrameTime(c.began, c.ended, c.sceneOnly, c.software), c.next)
        << c.began << " " << c.ended << " " << c.sceneOnly << " " << c.software;
}

}  // namespace
}  // namespace vw
