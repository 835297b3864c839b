// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the renderer draws a list of scene items in few draws, bounded by the kinds of mesh and
// material on the bench rather than by the number of parts. Items that share a mesh and all of
// their material but its colours are one instanced draw, each instance with its own placement
// and colours. Still items whose mesh no other item of their kind has (a wire's tube, a lead
// bent between two holes) are merged, kind by kind, into one mesh placed in the world.

#include <cstddef>
#include <string>
#include <vector>

#include "scene/scene.h"

namespace vw {

enum class BatchPass {
  Shaded,  // colours and lights: items of one material kind only go together
  Depth,   // shadow maps: only the shape counts
};

struct DrawBatch {
  std::vector<std::size_t> items;  // in draw order
  bool merged = false;             // the items' meshes are one; else `items` share a mesh
};

// The batches drawing `order` (indices into `items`, visible ones only), each at the place of its
// first item in `order`: the draw order holds between batches and within each. Blended items
// take a batch each, so that they stay in the order given.
std::vector<DrawBatch> planBatches(const std::vector<SceneItem>& items,
                                   const std::vector<std::size_t>& order, BatchPass pass);

// Items of one material kind draw as one: all of the material and the item's flags but the
// colours, the emissive light and the opacity.
std::string materialKind(const SceneItem& item);

}  // namespace vw
