// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much the stage's renderer spends on a frame, in levels from the full picture (0) down to
// the cheapest (kLowestQuality), and the governor that picks the level from measured frame
// times so the bench stays fluent where OpenGL runs on the processor.

#include <cstddef>
#include <string_view>
#include <vector>

#include "model/profile.h"

namespace vw {

struct QualityLevel {
  int samples = 4;             // multisampling; 0 draws one sample per pixel
  int shadowMapSize = 1024;    // the key light's shadow map, square
  int shadowKernel = 3;        // shadow filter: kernel x kernel taps
  double renderScale = 1;      // the 3D picture's resolution against the view's
  int contactShadowSize = 512;  // the soft shadows under the parts, square
  // While the view turns, the bench's curved surfaces drawn with about a quarter of their
  // triangles (the shadows keep the full shapes): at the cheapest level, the processor's vertex
  // work is what remains.
  bool coarseCurves = false;
  friend bool operator==(const QualityLevel&, const QualityLevel&) = default;
};

inline constexpr int kLowestQuality = 5;
// The level a software rasteriser starts from before anything is measured.
inline constexpr int kSoftwareStartQuality = 3;

QualityLevel qualityLevel(int level);

// Whether an OpenGL renderer string names a rasteriser that runs on the processor.
bool isSoftwareRasterizer(std::string_view rendererString);

class QualityGovernor {
 public:
  // Frames slower than this lower the level (two steps, and sooner, when all are slower than
  // twice this); frames faster than kFastMs let it rise again.
  static constexpr double kSlowMs = 40;
  static constexpr double kFastMs = 12;
  static constexpr std::size_t kWindow = 6;        // frames judged together (their median)
  static constexpr std::size_t kRaiseWindow = 30;  // fast frames needed before rising
  static constexpr int kRestingRefinement = 2;     // levels finer at rest

  explicit QualityGovernor(RenderQuality choice = RenderQuality::Automatic,
                           bool softwareRasterizer = false);
  void setChoice(RenderQuality choice);
  RenderQuality choice() const { return choice_; }
  int level() const { return level_; }
  // The level a picture at rest may be drawn at, where only what moves is drawn again each
  // frame: chosen automatically, it is finer than the level of frames in motion.
  int restingLevel() const;
  // One drawn frame's wall time; true when the level changed.
  bool frameTook(double milliseconds);

 private:
  void moveTo(int level);

  RenderQuality choice_;
  bool software_;
  int level_ = 0;
  std::vector<double> recent_;
  std::size_t fastFrames_ = 0;
  // This level and every higher one were found too slow; they are not tried again.
  int tooSlowThrough_ = -1;
};

}  // namespace vw
