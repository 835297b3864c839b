// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/render_quality.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace vw {
namespace {

// Cheapest steps first: multisampling, then shadow filter taps, then resolution. The soft
// contact shadows are blurred far beyond a texel, so half their resolution hardly shows.
constexpr std::array<QualityLevel, kLowestQuality + 1> kLevels = {{
    {4, 1024, 3, 1.0, 512},
    {0, 1024, 3, 1.0, 512},
    {0, 1024, 2, 1.0, 512},
    {0, 1024, 1, 0.8, 256},
    {0, 512, 1, 0.65, 256},
    {0, 512, 1, 0.5, 256, true},
}};

}  // namespace

QualityLevel qualityLevel(int level) {
  return kLevels[static_cast<std::size_t>(std::clamp(level, 0, kLowestQuality))];
}

bool isSoftwareRasterizer(std::string_view rendererString) {
  std::string lower(rendererString);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view name :
       {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "lavapipe"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

QualityGovernor::QualityGovernor(RenderQuality choice, bool softwareRasterizer)
    : choice_(choice), software_(softwareRasterizer) {
  setChoice(choice);
}

void QualityGovernor::setChoice(RenderQuality choice) {
  choice_ = choice;
  tooSlowThrough_ = -1;
  switch (choice) {
    case RenderQuality::High:
      moveTo(0);
      break;
    case RenderQuality::Low:
      moveTo(kLowestQuality);
      break;
    case RenderQuality::Automatic:
      moveTo(software_ ? kSoftwareStartQuality : 0);
      break;
  }
}

int QualityGovernor::restingLevel() const {
  return choice_ == RenderQuality::Automatic ? std::max(0, level_ - kRestingRefinement) : level_;
}

void QualityGovernor::moveTo(int level) {
  level_ = level;
  recent_.clear();
  fastFrames_ = 0;
}

bool QualityGovernor::frameTook(double ms) {
  if (choice_ != RenderQuality::Automatic) return false;
  fastFrames_ = ms < kFastMs ? fastFrames_ + 1 : 0;
  if (fastFrames_ >= kRaiseWindow && level_ > 0 && level_ - 1 > tooSlowThrough_) {
    moveTo(level_ - 1);
    return true;
  }
  recent_.push_back(ms);
  // Far too slow (every frame over twice the limit): two steps at once, judged after half a
  // window, so a slow machine is fluent within a few frames.
  const bool farTooSlow =
      recent_.size() >= kWindow / 2 &&
      std::all_of(recent_.begin(), recent_.end(), [](double t) { return t > 2 * kSlowMs; });
  if (recent_.size() < kWindow && !farTooSlow) return false;
  std::vector<double> sorted = recent_;
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  const double median = *middle;
  recent_.clear();
  if (median <= kSlowMs || level_ == kLowestQuality) return false;
  tooSlowThrough_ = std::max(tooSlowThrough_, level_);
  moveTo(std::min(kLowestQuality, level_ + (farTooSlow ? 2 : 1)));
  return true;
}

}  // namespace vw
