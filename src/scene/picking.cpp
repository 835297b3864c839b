// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/picking.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/matrix.hpp>
#include <limits>
#include <unordered_set>

#include "model/board.h"
#include "scene/camera.h"

namespace vw {
namespace {

// The floor is picked as a flat square at this height, reaching from -kFloorHalf to kFloorHalf on
// both x and z.
constexpr double kFloorY = -0.02;
constexpr double kFloorHalf = 20;

// Where the ray enters the axis-aligned box (0 when it starts inside); none when it misses.
std::optional<double> boxEntry(const glm::dvec3& origin, const glm::dvec3& direction,
                               const glm::dvec3& low, const glm::dvec3& high) {
  // Starting near at 0 clamps the entry to the ray's start, so an origin inside the box returns 0
  // and a box wholly behind it misses.
  double near = 0, far = std::numeric_limits<double>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    // Each slab is widened by 1e-6 so a box with no extent on an axis, such as that of a flat
    // mesh, can still be hit.
    const double lo = low[axis] - 1e-6, hi = high[axis] + 1e-6;
    // A ray parallel to this slab meets it only if its origin already lies between the bounds;
    // this also avoids dividing by a near-zero component.
    if (std::abs(direction[axis]) < 1e-15) {
      if (origin[axis] < lo || origin[axis] > hi) return std::nullopt;
      continue;
    }
    double t0 = (lo - origin[axis]) / direction[axis], t1 = (hi - origin[axis]) / direction[axis];
    // With a negative direction component the high bound is crossed first, so the pair is swapped
    // to keep t0 as the entry.
    if (t0 > t1) std::swap(t0, t1);
    near = std::max(near, t0);
    far = std::min(far, t1);
    // Once the slab intervals stop overlapping, the ray misses the box.
    if (near > far) return std::nullopt;
  }
  return near;
}

// Whether the ray, taken into the mesh's own space, passes through its box.
bool meetsBox(const Ray& ray, const glm::dmat4& m, const glm::dvec3& low, const glm::dvec3& high) {
  // The world ray is mapped into mesh space. The direction uses w = 0 so translation does not move
  // it. It is not renormalised, but only whether there is a hit is used here.
  const glm::dmat4 inverse = glm::inverse(m);
  return boxEntry(glm::dvec3(inverse * glm::dvec4(ray.origin, 1)),
                  glm::dvec3(inverse * glm::dvec4(ray.direction, 0)), low, high)
      .has_value();
}

// The matrices an item is drawn with: its transform, once per instance when instanced.
template <typename Visit>
void forEachPlacement(const SceneItem& item, Visit visit) {
  const glm::dmat4 base(item.transform);
  if (!item.instanced)
    visit(base);
  else
    for (const glm::mat4& inst : item.instances) visit(base * glm::dmat4(inst));
}

std::optional<double> intersectItem(const SceneItem& item, const MeshLibrary::Entry& entry,
                                    const Ray& ray) {
  const MeshData& mesh = *entry.mesh;
  std::optional<double> best;
  auto test = [&](const glm::dmat4& m) {
    // Each placement is culled by its box before any triangle is tested.
    if (!meetsBox(ray, m, entry.low, entry.high)) return;
    // Indices come in triples, one per triangle; a trailing incomplete triple is skipped.
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      auto at = [&](std::size_t k) {
        // Vertices are moved into the world rather than the ray into the mesh, so t stays a world
        // distance along the unit ray.
        return glm::dvec3(m * glm::dvec4(glm::dvec3(mesh.positions[mesh.indices[i + k]]), 1.0));
      };
      const std::optional<double> t = intersectTriangle(ray, at(0), at(1), at(2));
      // The smallest t over every triangle of every placement is kept, so the nearest surface
      // wins.
      if (t && (!best || *t < *best)) best = t;
    }
  };
  forEachPlacement(item, test);
  return best;
}

// Solid bodies that can stand in front of a label: what casts a shadow, wires included.
bool hidesLabels(const SceneItem& item) {
  // The floor and the hole field never hide labels, even when they cast shadows.
  return item.visible && item.castShadow && !item.animated && item.pick.kind != PickKind::Floor &&
         item.pick.kind != PickKind::Hole;
}

}  // namespace

Ray screenRay(const OrbitCamera& camera, double width, double height, double px, double py) {
  // Pixels map to -1..1: with width 800, px 400 gives 0. Y is flipped because pixel rows run
  // downward. max(1.0, …) keeps an empty viewport from dividing by zero.
  const double ndcX = 2 * px / std::max(1.0, width) - 1;
  const double ndcY = 1 - 2 * py / std::max(1.0, height);
  // The inverse of projection times view takes clip-space points back into the world.
  const glm::dmat4 inv =
      glm::inverse(glm::dmat4(camera.projectionMatrix(width / std::max(1.0, height))) *
                   glm::dmat4(camera.viewMatrix()));
  // NDC depth 1 is the far plane; dividing by w undoes the perspective.
  glm::dvec4 far = inv * glm::dvec4(ndcX, ndcY, 1, 1);
  far /= far.w;
  const glm::dvec3 origin = camera.position();
  // The direction is normalised so every t along the ray is a world distance.
  return {origin, glm::normalize(glm::dvec3(far) - origin)};
}

std::optional<double> intersectHorizontalPlane(const Ray& ray, double y) {
  if (std::abs(ray.direction.y) < 1e-12) return std::nullopt;
  const double t = (y - ray.origin.y) / ray.direction.y;
  // A plane behind the origin is not a hit. For example, origin y 5, direction y -0.5 and plane 0
  // give t = 10.
  if (t < 0) return std::nullopt;
  return t;
}

std::optional<double> intersectTriangle(const Ray& ray, const glm::dvec3& a, const glm::dvec3& b,
                                        const glm::dvec3& c) {
  const glm::dvec3 e1 = b - a, e2 = c - a;
  const glm::dvec3 p = glm::cross(ray.direction, e2);
  const double det = glm::dot(e1, p);
  // A near-zero determinant means the ray runs parallel to the triangle's plane. Its sign is never
  // tested, so both faces are hit.
  if (std::abs(det) < 1e-14) return std::nullopt;
  const double inv = 1 / det;
  const glm::dvec3 s = ray.origin - a;
  const double u = glm::dot(s, p) * inv;
  // u and v are the barycentric weights of b and c; u outside [0, 1] lies beyond an edge.
  if (u < 0 || u > 1) return std::nullopt;
  const glm::dvec3 q = glm::cross(s, e1);
  const double v = glm::dot(ray.direction, q) * inv;
  if (v < 0 || u + v > 1) return std::nullopt;
  const double t = glm::dot(e2, q) * inv;
  // A crossing behind the ray's origin is rejected.
  if (t < 0) return std::nullopt;
  return t;
}

std::optional<HoleHit> pickHole(const Board& board, const Ray& ray) {
  // The picking plane sits 0.01 above the board's height.
  const double y = board.geometry().height + 0.01;
  const std::optional<double> t = intersectHorizontalPlane(ray, y);
  if (!t) return std::nullopt;
  const glm::dvec3 at = ray.origin + ray.direction * *t;
  // The corner of a hole's square cell is half a pitch away on both axes.
  constexpr double kHalf = kHolePitch / 2 + 1e-9;
  // The search radius is the half-diagonal of a cell, the farthest a point of a square cell can be
  // from its centre. The square test below then trims that circle back to the cell.
  std::optional<std::string> hole = board.nearestHole(at.x, at.z, kHalf * std::sqrt(2.0));
  if (!hole) return std::nullopt;
  const Vec3 p = board.holePosition(*hole);
  if (std::abs(p.x - at.x) > kHalf || std::abs(p.z - at.z) > kHalf) return std::nullopt;
  // A point 0.06 or more from the hole's centre counts as snapped from between holes.
  const bool between = std::hypot(p.x - at.x, p.z - at.z) >= 0.06;
  return HoleHit{std::move(*hole), *t, between};
}

const MeshLibrary::Entry& MeshLibrary::entry(const SceneItem& item) {
  // operator[] inserts an empty entry the first time a key is seen. The mesh is built then from
  // that item's description and shared by every later item with the same key.
  Entry& slot = meshes_[item.meshKey];
  if (!slot.mesh) {
    slot.mesh = std::make_shared<const MeshData>(buildMesh(item.mesh));
    // The box is seeded from the first position; an empty mesh keeps its box at the origin.
    if (!slot.mesh->positions.empty()) slot.low = slot.high = slot.mesh->positions.front();
    for (const glm::vec3& p : slot.mesh->positions) {
      slot.low = glm::min(slot.low, glm::dvec3(p));
      slot.high = glm::max(slot.high, glm::dvec3(p));
    }
  }
  return slot;
}

void MeshLibrary::retain(const Scene& scene) {
  // The views point into the scene's keys and are used only within this call.
  std::unordered_set<std::string_view> used;
  for (const SceneItem& item : scene.items) used.insert(item.meshKey);
  std::erase_if(meshes_, [&](const auto& entry) { return !used.contains(entry.first); });
}

std::vector<PickHit> pickScene(const Scene& scene, const Board& board, const Ray& ray,
                               MeshLibrary& meshes) {
  std::vector<PickHit> hits;
  for (const SceneItem& item : scene.items) {
    // Invisible items are never picked.
    if (!item.visible) continue;
    switch (item.pick.kind) {
      case PickKind::None:
        break;
      case PickKind::Hole:
        // A Hole item is tested against the board's hole field, not its own mesh, and adds one hit
        // each time it appears.
        if (auto hole = pickHole(board, ray))
          hits.push_back({hole->distance, item.pick, hole->hole, hole->between});
        break;
      case PickKind::Floor:
        // The floor is hit as a plane clipped to its square, not through its mesh.
        if (auto t = intersectHorizontalPlane(ray, kFloorY)) {
          const glm::dvec3 at = ray.origin + ray.direction * *t;
          if (std::abs(at.x) <= kFloorHalf && std::abs(at.z) <= kFloorHalf)
            hits.push_back({*t, item.pick, {}});
        }
        break;
      case PickKind::Wire:
      case PickKind::Part:
        // Wires and parts are tested triangle by triangle; their mesh is built on their first
        // pick.
        if (auto t = intersectItem(item, meshes.entry(item), ray))
          hits.push_back({*t, item.pick, {}});
        break;
    }
  }
  // The stable sort keeps scene order among hits at equal distance.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const PickHit& a, const PickHit& b) { return a.distance < b.distance; });
  return hits;
}

}  // namespace vw

namespace vw {

std::optional<Box> itemsBox(const Scene& scene, std::size_t first, std::size_t last,
                            MeshLibrary& meshes) {
  std::optional<Box> box;
  // Clamping to the item count lets last run past the end; first >= last gives none.
  for (std::size_t i = first; i < last && i < scene.items.size(); ++i) {
    const SceneItem& item = scene.items[i];
    if (item.instanced && item.animated) continue;  // swarms and puffs wander off their mesh
    const MeshLibrary::Entry& entry = meshes.entry(item);
    // An empty mesh's box sits at the origin, so it is skipped rather than stretching the box to
    // the origin.
    if (entry.mesh->positions.empty()) continue;
    forEachPlacement(item, [&](const glm::dmat4& m) {
      // The three low bits pick low or high per axis: corner 5 (binary 101) takes high x, low y
      // and high z. The eight transformed corners bound the item however it is rotated.
      for (int corner = 0; corner < 8; ++corner) {
        const glm::dvec3 local(corner & 1 ? entry.high.x : entry.low.x,
                               corner & 2 ? entry.high.y : entry.low.y,
                               corner & 4 ? entry.high.z : entry.low.z);
        const glm::dvec3 p(m * glm::dvec4(local, 1));
        if (!box)
          box = Box{p, p};
        else
          box = Box{glm::min(box->low, p), glm::max(box->high, p)};
      }
    });
  }
  return box;
}

std::vector<bool> LabelOcclusion::hidden(const Scene& scene, const glm::dvec3& eye,
                                         MeshLibrary& meshes) {
  // Labels default to shown; with no labels the tree is not even checked.
  std::vector<bool> hidden(scene.labels.size(), false);
  if (scene.labels.empty()) return hidden;
  // The tree is rebuilt for a different scene object or when either revision changed.
  if (&scene != scene_ || scene.revision != revision_ || scene.shapeRevision != shapeRevision_)
    rebuild(scene, meshes);
  for (std::size_t i = 0; i < scene.labels.size(); ++i) {
    const FloatingLabel& label = scene.labels[i];
    const glm::dvec3 toAnchor = label.anchor - eye;
    const double reach = glm::length(toAnchor);
    // A body just behind the anchor's own surface does not count.
    if (reach > 0.02) hidden[i] = blocked(eye, toAnchor / reach, reach - 0.02, label.owner);
  }
  return hidden;
}

void LabelOcclusion::rebuild(const Scene& scene, MeshLibrary& meshes) {
  // The scene and revisions are recorded so hidden() can tell when the tree is stale.
  scene_ = &scene;
  revision_ = scene.revision;
  shapeRevision_ = scene.shapeRevision;
  bodies_.clear();
  nodes_.clear();
  for (const SceneItem& item : scene.items) {
    if (!hidesLabels(item)) continue;
    const MeshLibrary::Entry& entry = meshes.entry(item);
    // A mesh with fewer than three indices has no triangle to block with.
    if (entry.mesh->indices.size() < 3) continue;
    forEachPlacement(item, [&](const glm::dmat4& m) {
      // The box starts inverted at infinity so the first corner sets both bounds.
      Box box{glm::dvec3(std::numeric_limits<double>::infinity()),
              glm::dvec3(-std::numeric_limits<double>::infinity())};
      for (int corner = 0; corner < 8; ++corner) {
        const glm::dvec3 p(m * glm::dvec4(corner & 1 ? entry.high.x : entry.low.x,
                                          corner & 2 ? entry.high.y : entry.low.y,
                                          corner & 4 ? entry.high.z : entry.low.z, 1));
        box = Box{glm::min(box.low, p), glm::max(box.high, p)};
      }
      // The owner points into the scene's item, so bodies are used only after hidden() has checked
      // the scene and revisions.
      bodies_.push_back({entry.mesh, entry.low, entry.high, glm::inverse(m), box, &item.pick.id});
    });
  }
  // The root lands at index 0, where blocked() starts.
  if (!bodies_.empty()) build(0, std::uint32_t(bodies_.size()));
}

// Splits the bodies at the middle of their centres along the longest side of their box.
std::uint32_t LabelOcclusion::build(std::uint32_t first, std::uint32_t last) {
  // A range of at most four bodies becomes a leaf.
  constexpr std::uint32_t kLeafBodies = 4;
  const auto index = std::uint32_t(nodes_.size());
  // The node is reserved before its children, so its first child is built at index + 1 and only
  // the second needs storing.
  nodes_.push_back({});
  Box box = bodies_[first].box;
  glm::dvec3 lowCentre = (box.low + box.high) * 0.5, highCentre = lowCentre;
  for (std::uint32_t i = first; i < last; ++i) {
    const Box& b = bodies_[i].box;
    box = Box{glm::min(box.low, b.low), glm::max(box.high, b.high)};
    lowCentre = glm::min(lowCentre, (b.low + b.high) * 0.5);
    highCentre = glm::max(highCentre, (b.low + b.high) * 0.5);
  }
  nodes_[index].box = box;
  // Leaves always hold at least one body: build is only called on non-empty ranges, and a split
  // range has more than four bodies.
  if (last - first <= kLeafBodies) {
    nodes_[index].first = first;
    nodes_[index].count = last - first;
    return index;
  }
  const glm::dvec3 spread = highCentre - lowCentre;
  // The axis with the widest spread of centres is split; ties favour x, then y.
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
  // For bodies 0..10, middle is 5, giving five bodies to each side.
  const std::uint32_t middle = first + (last - first) / 2;
  // Bodies before middle end up with centres no greater than those after. Comparing low + high,
  // twice the centre, avoids halving.
  std::nth_element(bodies_.begin() + first, bodies_.begin() + middle, bodies_.begin() + last,
                   [axis](const Body& a, const Body& b) {
                     return a.box.low[axis] + a.box.high[axis] < b.box.low[axis] + b.box.high[axis];
                   });
  build(first, middle);
  const std::uint32_t right = build(middle, last);
  nodes_[index].right = right;
  return index;
}

bool LabelOcclusion::blocked(const glm::dvec3& eye, const glm::dvec3& direction, double reach,
                             const std::string& owner) const {
  if (nodes_.empty()) return false;
  const auto entersBefore = [reach](const glm::dvec3& origin, const glm::dvec3& dir,
                                    const glm::dvec3& low, const glm::dvec3& high) {
    // A box entered beyond reach cannot stand in front of the anchor.
    const std::optional<double> t = boxEntry(origin, dir, low, high);
    return t && *t <= reach;
  };
  std::vector<std::uint32_t> stack{0};
  while (!stack.empty()) {
    const std::uint32_t at = stack.back();
    stack.pop_back();
    const Node& node = nodes_[at];
    if (!entersBefore(eye, direction, node.box.low, node.box.high)) continue;
    // Only inner nodes have a count of 0.
    if (node.count == 0) {
      stack.push_back(node.right);
      // The first child is pushed last so it is popped and searched first.
      stack.push_back(at + 1);
      continue;
    }
    for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
      const Body& body = bodies_[i];
      // The label's own part never hides it; an empty owner skips nothing.
      if (!owner.empty() && *body.owner == owner) continue;
      // In the mesh's own space the sight line keeps its parameter: a hit at t is t away.
      const Ray local{glm::dvec3(body.toLocal * glm::dvec4(eye, 1)),
                      glm::dvec3(body.toLocal * glm::dvec4(direction, 0))};
      if (!entersBefore(local.origin, local.direction, body.low, body.high)) continue;
      const MeshData& mesh = *body.mesh;
      for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
        const std::optional<double> t = intersectTriangle(
            local, glm::dvec3(mesh.positions[mesh.indices[k]]),
            glm::dvec3(mesh.positions[mesh.indices[k + 1]]),
            glm::dvec3(mesh.positions[mesh.indices[k + 2]]));
        // The first triangle closer than reach is enough, so the search stops without finding the
        // nearest one.
        if (t && *t < reach) return true;
      }
    }
  }
  return false;
}

}  // namespace vw
