// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/scene.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/geometric.hpp>

namespace vw {

// Takes the mesh key before the mesh is moved into the item, because reading `mesh` after the move
// would hash a moved-from value.
SceneItem makeItem(std::string name, MeshDesc mesh, Material material, const glm::mat4& transform) {
  SceneItem item;
  item.name = std::move(name);
  item.meshKey = meshKey(mesh);
  item.mesh = std::move(mesh);
  item.material = std::move(material);
  item.transform = transform;
  return item;
}

std::uint64_t nextSceneVersion() {
  // One counter behind every caller; the pre-increment makes the first number 1, so 0, which marks
  // content that changes each frame, is not handed out.
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

std::vector<std::size_t> chooseLights(const std::vector<PointLight>& lights, const glm::dvec3& eye,
                                      std::size_t limit) {
  std::vector<std::pair<double, std::size_t>> lit;
  for (std::size_t i = 0; i < lights.size(); ++i) {
    if (lights[i].intensity <= 0) continue;  // a dark LED takes no light slot
    const glm::dvec3 d = lights[i].position - eye;
    // The score is intensity over squared distance, with a floor of 1e-6 so a light at the eye
    // does not divide by zero; intensity 2 at distance 2 scores 0.5 and beats intensity 1 at
    // distance 2 (0.25).
    lit.emplace_back(lights[i].intensity / std::max(glm::dot(d, d), 1e-6), i);
  }
  const std::size_t kept = std::min(limit, lit.size());
  // Only the first `kept` entries get sorted; with limit 0 or no lit lights the result is empty.
  std::partial_sort(lit.begin(), lit.begin() + std::ptrdiff_t(kept), lit.end(),
                    [](const auto& a, const auto& b) {
                      // Equal scores fall back to the lower index, so the choice does not change
                      // between frames.
                      return a.first != b.first ? a.first > b.first : a.second < b.second;
                    });
  std::vector<std::size_t> chosen;
  chosen.reserve(kept);
  for (std::size_t i = 0; i < kept; ++i) chosen.push_back(lit[i].second);
  return chosen;
}

double labelScale(double distanceFactor, double verticalFovRadians, double distance) {
  // With factor 1, a 90° field of view (tan 45° = 1) and distance 5 the scale is 1 / (2 · 1 · 5) =
  // 0.1.
  return distanceFactor / (2 * std::tan(verticalFovRadians / 2) * distance);
}

}  // namespace vw
