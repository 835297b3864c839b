// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When the stage's next frame may begin.

namespace vw {

inline constexpr double kFrameSeconds = 1.0 / 60;  // the fastest frames may come

// Seconds on the stage's clock: no sooner than a 60th of a second after the last frame began
// (`lastBegan` < 0: there was none). When only the scene itself moves (flowing current, pulsing
// lamps) and frames are drawn on the processor, also no sooner than the last frame took again
// after it ended, so a lab left running leaves half the machine to everything else; what the
// user moves (the camera, a knob) keeps the full rate.
double nextFrameTime(double lastBegan, double lastEnded, bool sceneMotionOnly,
                     bool softwareRasterizer);

}  // namespace vw
