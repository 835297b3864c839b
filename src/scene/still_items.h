// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which scene items have stood still for a while. A software rasteriser spends most of a
// frame shading the board, the bench and the parts that do not move; the renderer keeps one
// picture of those and, while nothing in it changes, draws only the moving rest over it.

#include <cstddef>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

#include "scene/scene.h"

namespace vw {

class StillItems {
 public:
  // Frames an item must keep its look before it counts as still: a pulsing lamp or a turning
  // rotor never does, a part that was just edited does after a moment.
  static constexpr std::uint64_t kSettleFrames = 8;

  // Where a shadow caster stood before it changed.
  struct FormerCaster {
    std::size_t item = 0;
    std::string meshKey;
    glm::mat4 transform{1.0f};
    bool instanced = false;
    std::vector<glm::mat4> instances;
    bool visible = true;
  };

  // Compares this frame's items with the last frame's, item by item.
  void observe(const std::vector<SceneItem>& items);
  bool still(std::size_t item) const;
  // The shadow casters that changed since forgetChangedCasters() (not those seen for the
  // first time), each as it stood then.
  const std::vector<FormerCaster>& changedCasters() const { return changedCasters_; }
  void forgetChangedCasters() { changedCasters_.clear(); }
  // Starts again: every item counts as just changed.
  void clear() {
    seen_.clear();
    changedCasters_.clear();
  }

 private:
  // What decides an item's pixels, apart from the frame's camera and lights.
  struct Look {
    std::string meshKey;
    glm::mat4 transform{1.0f};
    Material material;
    bool visible = true;
    bool solid = false;
    bool receiveShadow = false;
    std::uint64_t instanceVersion = 0;
    std::uint64_t tintVersion = 0;
    std::uint64_t changed = 0;  // the frame it last changed
    std::vector<glm::mat4> casterInstances;  // a shadow caster's, where it has instances
  };
  static bool sameLook(const Look& look, const SceneItem& item);

  std::vector<Look> seen_;
  std::vector<FormerCaster> changedCasters_;
  std::uint64_t frame_ = 0;
};

}  // namespace vw
