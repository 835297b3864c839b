// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/frame_pacing.h"

#include <algorithm>

namespace vw {

// With no earlier frame the next may start at 0. Example: began 1.0 and ended 1.03 with only scene
// motion on a software rasterizer give max(1.0167, 1.06) = 1.06. An end before the begin leaves
// the plain 60th-of-a-second spacing.
double nextFrameTime(double lastBegan, double lastEnded, bool sceneMotionOnly,
                     bool softwareRasterizer) {
  if (lastBegan < 0) return 0;
  double next = lastBegan + kFrameSeconds;
  if (sceneMotionOnly && softwareRasterizer && lastEnded >= lastBegan)
    next = std::max(next, lastEnded + (lastEnded - lastBegan));
  return next;
}

}  // namespace vw
