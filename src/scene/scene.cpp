// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/scene.h"

#include <cmath>

namespace vw {

SceneItem makeItem(std::string name, MeshDesc mesh, Material material, const glm::mat4& transform) {
  SceneItem item;
  item.name = std::move(name);
  item.meshKey = meshKey(mesh);
  item.mesh = std::move(mesh);
  item.material = std::move(material);
  item.transform = transform;
  return item;
}

double labelScale(double distanceFactor, double verticalFovRadians, double distance) {
  return distanceFactor / (2 * std::tan(verticalFovRadians / 2) * distance);
}

}  // namespace vw
