// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/draw_batches.h"

#include <cstring>
#include <unordered_map>

namespace vw {
namespace {

// Appends the value's raw bytes, so keys compare exact bit patterns; 0.0 and -0.0, for example,
// give different keys.
template <typename T>
void append(std::string& key, const T& value) {
  char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  key.append(bytes, sizeof(T));
}

// True for alpha-blended items, whose draw order changes the result. Additive unlit items are
// excluded, because a sum does not depend on order.
bool blended(const SceneItem& item) {
  if (const auto* u = std::get_if<UnlitMaterial>(&item.material))
    return u->transparent && !u->additive;
  return std::get<LitMaterial>(item.material).transparent;
}

}  // namespace

// Writes the flags and fields in a fixed order with one-character tags. For a text picture, the
// font family ends with a NUL, so different family and text splits cannot produce the same key.
// Unlit materials add only flags.
std::string materialKind(const SceneItem& item) {
  std::string key;
  key.reserve(48);
  append(key, item.renderOrder);
  key += item.solid ? 's' : '-';
  key += item.receiveShadow ? 'r' : '-';
  key += item.pick.kind == PickKind::Floor ? 'f' : '-';
  if (const auto* m = std::get_if<LitMaterial>(&item.material)) {
    key += 'L';
    append(key, m->metalness);
    append(key, m->roughness);
    key += m->transparent ? 't' : '-';
    key += m->depthWrite ? 'w' : '-';
    if (m->picture) {
      const TextPicture& p = *m->picture;
      append(key, p.width);
      append(key, p.height);
      append(key, p.background);
      append(key, p.textColor);
      append(key, p.fontWeight);
      append(key, p.fontPixelSize);
      append(key, p.baselineX);
      append(key, p.baselineY);
      key += p.fontFamily;
      key += '\0';
      key += p.text;
    }
  } else {
    const auto& u = std::get<UnlitMaterial>(item.material);
    key += 'U';
    key += u.transparent ? 't' : '-';
    key += u.additive ? 'a' : '-';
    key += u.depthWrite ? 'w' : '-';
    key += u.toneMapped ? 'm' : '-';
  }
  return key;
}

std::vector<DrawBatch> planBatches(const std::vector<SceneItem>& items,
                                   const std::vector<std::size_t>& order, BatchPass pass) {
  // In the depth pass kinds stays empty, so items are grouped by mesh alone.
  const bool shaded = pass == BatchPass::Shaded;
  // Each item's kind, and how many items of its kind have its mesh.
  std::vector<std::string> kinds(order.size());
  std::unordered_map<std::string, int> meshUses;
  for (std::size_t n = 0; n < order.size(); ++n) {
    const SceneItem& item = items[order[n]];
    if (shaded) kinds[n] = materialKind(item);
    // Counts items per kind and mesh, joined by a newline.
    ++meshUses[kinds[n] + '\n' + item.meshKey];
  }
  // An item can be merged if it is not instanced, not animated, not blended in the shaded pass,
  // and the only item of its kind with its mesh.
  auto mergeable = [&](std::size_t n) {
    const SceneItem& item = items[order[n]];
    return !item.instanced && !item.animated && !(shaded && blended(item)) &&
           meshUses[kinds[n] + '\n' + item.meshKey] == 1;
  };
  // Kinds with more than one item to merge; a lone one draws as it is.
  std::unordered_map<std::string, int> mergeCounts;
  for (std::size_t n = 0; n < order.size(); ++n)
    if (mergeable(n)) ++mergeCounts[kinds[n]];

  std::vector<DrawBatch> batches;
  std::unordered_map<std::string, std::size_t> open;  // batch by kind and mesh, or kind merged
  for (std::size_t n = 0; n < order.size(); ++n) {
    const std::size_t i = order[n];
    const SceneItem& item = items[i];
    // Each blended item takes its own batch at its place in the order.
    if (shaded && blended(item)) {
      batches.push_back({{i}, false});
      continue;
    }
    // Example: in order A (kind K, mesh m1), B (K, unique m2), C (K, m1), D (K, unique m3). A and
    // C share m1, so they form one instanced batch; B and D merge into a second. try_emplace
    // records each batch at its first item, giving batches [A, C] and then [B, D].
    const bool merged = mergeable(n) && mergeCounts[kinds[n]] > 1;
    const std::string key = merged ? kinds[n] + "\nmerged" : kinds[n] + '\n' + item.meshKey;
    const auto [it, added] = open.try_emplace(key, batches.size());
    if (added) batches.push_back({{}, merged});
    batches[it->second].items.push_back(i);
  }
  return batches;
}

}  // namespace vw
