// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/still_items.h"

#include <algorithm>

namespace vw {

// Only instanceVersion stands for an item's instances, so an instanced item whose matrices change
// under the same version still counts as unchanged; `changed` and `casterInstances` are left out
// of the comparison.
bool StillItems::sameLook(const Look& look, const SceneItem& item) {
  return look.visible == item.visible && look.transform == item.transform &&
         look.instanceVersion == item.instanceVersion && look.tintVersion == item.tintVersion &&
         look.solid == item.solid && look.receiveShadow == item.receiveShadow &&
         look.meshKey == item.meshKey && look.material == item.material;
}

void StillItems::observe(const std::vector<SceneItem>& items) {
  // The frame count rises before any look is stored, so a stored `changed` is at least 1 and a
  // `changed` of 0 marks a slot never filled, such as one just added by the resize below or every
  // slot after clear().
  ++frame_;
  // Slots past a shrunk list are dropped, and new slots start as never seen.
  seen_.resize(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const SceneItem& item = items[i];
    Look& look = seen_[i];
    // Instances written anew every frame (version 0) are never still.
    const bool streamed = item.instanced && item.instanceVersion == 0;
    // An unchanged item keeps its old `changed` frame, so its age keeps growing for still().
    if (look.changed != 0 && !streamed && sameLook(look, item)) continue;
    // A caster is listed once, where it stood when it first changed.
    auto listed = [&] {
      return std::any_of(changedCasters_.begin(), changedCasters_.end(),
                         [&](const FormerCaster& c) { return c.item == i; });
    };
    // Only a caster seen before is listed, with the look it had before this change; its instances
    // are moved out because the look is overwritten next.
    if (look.changed != 0 && item.castShadow && !listed())
      changedCasters_.push_back({i, look.meshKey, look.transform, item.instanced,
                                 std::move(look.casterInstances), look.visible});
    // Instances are copied only for instanced shadow casters, the only ones changedCasters()
    // reports with instances.
    look = {item.meshKey,         item.transform,   item.material,
            item.visible,         item.solid,       item.receiveShadow,
            item.instanceVersion, item.tintVersion, frame_,
            item.castShadow && item.instanced ? item.instances : std::vector<glm::mat4>{}};
  }
}

bool StillItems::still(std::size_t item) const {
  // For example, an item that changed at frame 10 counts as still from frame 18, since 18 - 10 =
  // 8; an index past the observed items is never still.
  return item < seen_.size() && frame_ - seen_[item].changed >= kSettleFrames;
}

}  // namespace vw
