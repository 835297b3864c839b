// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pointer picking on the CPU: a ray from a screen point, the board plane with the nearest
// hole for holes, the floor, and the triangles of pickable items, nearest hit first.

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "scene/mesh.h"
#include "scene/scene.h"

namespace vw {

class Board;
class OrbitCamera;

struct Ray {
  glm::dvec3 origin;
  glm::dvec3 direction;  // unit length
};

// The ray through a pixel (origin top-left) of a viewport.
Ray screenRay(const OrbitCamera& camera, double width, double height, double px, double py);

// Distance along the ray to the horizontal plane at height y, when the ray meets it ahead.
std::optional<double> intersectHorizontalPlane(const Ray& ray, double y);

// Distance along the ray to the triangle (both faces), Moller-Trumbore.
std::optional<double> intersectTriangle(const Ray& ray, const glm::dvec3& a, const glm::dvec3& b,
                                        const glm::dvec3& c);

// The hole under the ray on the plane of the hole points: the nearest hole when the point lies
// within half a pitch of it along both the columns and the rows, so a press anywhere on the
// hole field lands on a hole and only the centre channel and the margins are empty.
struct HoleHit {
  std::string hole;
  double distance = 0;
  bool between = false;  // snapped from between holes rather than on the hole's opening
};
std::optional<HoleHit> pickHole(const Board& board, const Ray& ray);

// Triangle meshes built once per description key, shared by picking and anything else that
// needs the triangles on the CPU.
class MeshLibrary {
 public:
  struct Entry {
    std::shared_ptr<const MeshData> mesh;
    glm::dvec3 low{0}, high{0};  // the box around the mesh in its own space
  };
  const MeshData& get(const SceneItem& item) { return *entry(item).mesh; }
  const Entry& entry(const SceneItem& item);
  // Drops every mesh whose key is not in use by the scene.
  void retain(const Scene& scene);

 private:
  std::unordered_map<std::string, Entry> meshes_;
};

struct PickHit {
  double distance = 0;
  PickTarget target;
  std::string hole;  // for hole hits
  bool between = false;  // a hole hit snapped from between holes
};

// Every pickable thing under the ray, nearest first.
std::vector<PickHit> pickScene(const Scene& scene, const Board& board, const Ray& ray,
                               MeshLibrary& meshes);

// The world box around the items [first, last) of the scene (moving swarms left out); none
// when they have no geometry.
struct Box {
  glm::dvec3 low, high;
};
std::optional<Box> itemsBox(const Scene& scene, std::size_t first, std::size_t last,
                            MeshLibrary& meshes);

// For each floating label, whether a solid body of another part, a wire or the bench supply
// stands between the eye and its anchor. The bodies sit in a tree of boxes kept until the scene
// changes, so a label's sight line meets the triangles of the few bodies along it, and stops at
// the first one in the way: a crowded bench of thousands of parts is measured in milliseconds.
class LabelOcclusion {
 public:
  std::vector<bool> hidden(const Scene& scene, const glm::dvec3& eye, MeshLibrary& meshes);

 private:
  struct Body {
    std::shared_ptr<const MeshData> mesh;
    glm::dvec3 low, high;  // the mesh's box in its own space
    glm::dmat4 toLocal;    // world to the mesh's own space
    Box box;               // in the world
    const std::string* owner;
  };
  struct Node {
    Box box;
    std::uint32_t first = 0, count = 0;  // a leaf's bodies; none for an inner node
    std::uint32_t right = 0;             // an inner node's second child (its first follows it)
  };
  void rebuild(const Scene& scene, MeshLibrary& meshes);
  std::uint32_t build(std::uint32_t first, std::uint32_t last);
  bool blocked(const glm::dvec3& eye, const glm::dvec3& direction, double reach,
               const std::string& owner) const;

  const Scene* scene_ = nullptr;
  std::uint64_t revision_ = 0, shapeRevision_ = 0;
  std::vector<Body> bodies_;
  std::vector<Node> nodes_;
};

}  // namespace vw
