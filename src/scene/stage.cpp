// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/stage.h"

#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>
#include <unordered_map>

#include "model/board.h"
#include "model/catalogue.h"
#include "scene/glow_material.h"
#include "scene/wire_route.h"

namespace vw {
namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

glm::dvec3 toGlm(const Vec3& v) { return {v.x, v.y, v.z}; }

glm::mat4 at(double x, double y, double z) {
  return glm::translate(glm::mat4(1.0f), glm::vec3(glm::dvec3(x, y, z)));
}

LitMaterial lit(std::string_view hex, double roughness = 1, double metalness = 0) {
  LitMaterial m;
  m.color = colorFromHex(hex);
  m.roughness = roughness;
  m.metalness = metalness;
  return m;
}

UnlitMaterial glow(Color color, bool additive) { return glowMaterial(color, additive); }

Color wireDisplayColor(std::string_view name) {
  const WireColor* c = findWireColor(name);
  return colorFromHex(c ? c->hex : wireColors().front().hex);
}

}  // namespace

TextPicture supplyDisplayPicture(double volts, bool powerOn) {
  TextPicture p;
  p.background = colorFromHex("#140404");
  if (powerOn) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", volts);
    p.text = text;
    p.textColor = colorFromHex("#ef4444");
  } else {
    p.text = "- -";
    p.textColor = colorFromHex("#4a1515");
  }
  p.fontFamily = "IBM Plex Mono";
  return p;
}

double supplyCentreX(const Board& board) { return -(board.geometry().width / 2) - 0.675 - 0.55; }

Stage::Stage() { build(); }

const Board& Stage::board() const { return Board::forPreset(input_.circuit.boardId); }

void Stage::setInput(StageInput input) {
  std::unordered_map<std::string, double> flowLevels, smokeLevels;
  for (const Flow& f : flows_) flowLevels[f.key] = f.particles.level;
  for (const Smoke& s : smokes_) smokeLevels[s.partId] = s.puff.level;
  input_ = std::move(input);
  build();
  for (Flow& f : flows_)
    if (auto it = flowLevels.find(f.key); it != flowLevels.end()) f.particles.level = it->second;
  for (Smoke& s : smokes_)
    if (auto it = smokeLevels.find(s.partId); it != smokeLevels.end()) s.puff.level = it->second;
  // Levels of parts that left the circuit go with them.
  std::unordered_map<std::string, PartLevels> kept;
  for (const PartSlot& slot : parts_)
    if (auto it = partLevels_.find(slot.partId); it != partLevels_.end()) kept.insert(*it);
  partLevels_ = std::move(kept);
}

void Stage::build() {
  scene_ = Scene{};
  scene_.revision = ++revision_;
  flows_.clear();
  smokes_.clear();
  rings_.clear();
  parts_.clear();
  tones_.clear();

  const Color night = colorFromHex("#0a1018");
  scene_.background = night;
  scene_.fog = {night, 12, 28};
  scene_.hemisphere = {colorFromHex("#9db4d0"), colorFromHex("#1a1f28"), 0.55};
  scene_.ambientIntensity = 0.28;
  DirectionalLight key;
  key.position = {6, 10, 4};
  key.intensity = 1.35;
  key.castShadow = true;
  DirectionalLight fill;
  fill.position = {-4, 6, -3};
  fill.intensity = 0.25;
  scene_.directionalLights = {key, fill};
  scene_.grid =
      Grid{0.001, 0.5, 0.6, colorFromHex("#1a2436"), 2, 1.1, colorFromHex("#243044"), 22, 1.4};
  scene_.contactShadows = ContactShadows{};

  SceneItem floor = makeItem("floor", PlaneMesh{40, 40}, lit("#0c121c"),
                             at(0, -0.02, 0) * glm::rotate(glm::mat4(1.0f), -kHalfPi, {1, 0, 0}));
  floor.receiveShadow = true;
  floor.pick = {PickKind::Floor, {}, {}};
  scene_.items.push_back(std::move(floor));

  addBoard();
  addOverlay();
  addSupply();
  addWires();
  addParts();
  addMarkers();
}

void Stage::addBoard() {
  const Board& b = board();
  const BoardGeometry& g = b.geometry();
  SceneItem body =
      makeItem("board", BoxMesh{g.width, g.height, g.depth}, lit("#f4f1ea", 0.7), at(0, g.y, 0));
  body.castShadow = body.receiveShadow = true;
  scene_.items.push_back(std::move(body));

  if (g.hasRails) {
    const std::vector<std::pair<double, const char*>> stripes =
        b.isDouble()
            ? std::vector<std::pair<double, const char*>>{{-5.47, "#c2413b"}, {-5.23, "#1d4ed8"},
                                                          {-2.47, "#c2413b"}, {-2.23, "#1d4ed8"},
                                                          {2.23, "#c2413b"},  {2.47, "#1d4ed8"},
                                                          {5.23, "#c2413b"},  {5.47, "#1d4ed8"}}
            : std::vector<std::pair<double, const char*>>{
                  {-2.5, "#c2413b"}, {-2.2, "#1d4ed8"}, {2.2, "#1d4ed8"}, {2.5, "#c2413b"}};
    const BoxMesh stripe{std::max(0.4, g.width - 0.3), 0.012, 0.06};
    for (const auto& [z, hex] : stripes)
      scene_.items.push_back(makeItem("rail-stripe", stripe, lit(hex), at(0, 0.345, z)));
  }

  // One instanced batch; the instance number is the hole's place in the hole list.
  SceneItem holes = makeItem("holes", CylinderMesh{0.036, 0.036, 0.1, 10}, lit("#1c2430", 0.55));
  holes.instanced = true;
  holes.pick = {PickKind::Hole, {}, {}};
  const glm::mat4 lying = glm::rotate(glm::mat4(1.0f), kHalfPi, {1, 0, 0});
  holes.instances.reserve(b.holeCount());
  for (const std::string& name : b.holeList()) {
    const Vec3 p = b.holePosition(name);
    holes.instances.push_back(at(p.x, p.y - 0.01, p.z) * lying);
  }
  scene_.items.push_back(std::move(holes));
}

void Stage::addSupply() {
  const Board& b = board();
  const double gx = supplyCentreX(b);
  const CircuitRecord& c = input_.circuit;
  const bool on = input_.powerOn;

  SceneItem housing =
      makeItem("supply-housing", BoxMesh{1.35, 1.24, 1.7}, lit("#eef1f5", 0.35), at(gx, 0.62, 0));
  housing.castShadow = true;
  scene_.items.push_back(std::move(housing));

  LitMaterial screen = lit("#ffffff");
  screen.picture = supplyDisplayPicture(c.psuVoltage, on);
  screen.emissive = colorFromHex("#3f0a0a");
  screen.emissiveIntensity = on ? 0.4 : 0.05;
  scene_.items.push_back(
      makeItem("supply-display", PlaneMesh{0.9, 0.34}, screen,
               at(gx + 0.685, 0.85, -0.15) * glm::rotate(glm::mat4(1.0f), kHalfPi, {0, 1, 0})));

  const CylinderMesh terminal{0.07, 0.07, 0.08, 16};
  scene_.items.push_back(
      makeItem("supply-terminal+", terminal, lit("#c2413b"), at(gx + 0.675, 0.52, -0.35)));
  scene_.items.push_back(
      makeItem("supply-terminal-", terminal, lit("#1a1d23"), at(gx + 0.675, 0.52, 0.25)));

  LitMaterial lamp = lit(on ? "#4ade80" : "#334155", 0.2);
  lamp.emissive = colorFromHex(on ? "#22c55e" : "#000000");
  lampBase_ = at(gx + 0.7, 0.84, 0.42);
  lampItem_ = scene_.items.size();
  scene_.items.push_back(makeItem("supply-lamp", SphereMesh{0.045, 12, 12}, lamp, lampBase_));

  // Leads: an unconnected clip runs from its anchor back to itself, a small loop.
  const double h = b.geometry().height;
  struct Lead {
    const char* key;
    glm::dvec3 anchor;
    const std::optional<std::string>& hole;
    const char* color;
    const char* flowColor;
    const char* ringColor;
  };
  const Lead leads[] = {
      {"psu+", {gx + 0.695, 0.52, -0.35}, c.psuPositive, "#c2413b", "#fff1f2", "#ef4444"},
      {"psu-", {gx + 0.695, 0.52, 0.25}, c.psuNegative, "#1a1d23", "#dbeafe", "#e5e7eb"}};
  for (const Lead& lead : leads) {
    const bool connected = lead.hole && b.hasHole(*lead.hole);
    const glm::dvec3 end = connected ? toGlm(b.holePosition(*lead.hole)) : lead.anchor;
    SceneItem tube = makeItem(std::string("lead") + lead.key,
                              wireTube({lead.anchor, end, 1.1, 0.028, WireStyle::Arc}, h),
                              lit(lead.color, 0.42, 0.08));
    tube.castShadow = true;
    scene_.items.push_back(std::move(tube));
    addFlow(lead.key, lead.anchor, end, colorFromHex(lead.flowColor), {});
    if (connected) addRing(*lead.hole, colorFromHex(lead.ringColor), 0.095, 0.08, 1.2);
  }
}

void Stage::addWires() {
  const Board& b = board();
  const double h = b.geometry().height;
  for (const Wire& w : input_.circuit.wires) {
    const glm::dvec3 a = toGlm(b.holePosition(w.a)), e = toGlm(b.holePosition(w.b));
    const bool selected = input_.selectedId == w.id;
    const Color base = wireDisplayColor(w.color);
    SceneItem tube = makeItem("wire", wireTube({a, e, 1, 0.022, WireStyle::Flat}, h),
                              lit("#000000", 0.42, 0.08));
    std::get<LitMaterial>(tube.material).color = selected ? lighten(base, 0.35) : base;
    tube.castShadow = true;
    tube.pick = {PickKind::Wire, w.id, {}};
    scene_.items.push_back(std::move(tube));
    addFlow("wire:" + w.id, a, e, colorFromHex(w.color == "black" ? "#ffffff" : "#fff7ed"),
            {PickKind::Wire, w.id, {}});
  }
}

void Stage::addParts() {
  const Board& b = board();
  std::unordered_map<std::string, BuiltModel> built;
  for (const Part& part : input_.circuit.parts) {
    const bool selected = input_.selectedId == part.id;
    const bool dragging = input_.knobDragPart == part.id;
    std::string resultKey = partResultKey(part, input_.sim);
    // A model is rebuilt only when its part, selection or shown result changed.
    BuiltModel entry;
    if (auto node = models_.extract(part.id); !node.empty()) entry = std::move(node.mapped());
    if (!(entry.part == part) || entry.selected != selected || entry.dragging != dragging ||
        entry.boardId != input_.circuit.boardId || entry.resultKey != resultKey)
      entry = {part,
               selected,
               dragging,
               input_.circuit.boardId,
               std::move(resultKey),
               buildPartModel({part, selected, input_.sim, b, dragging})};
    const PartModel& model = built.insert_or_assign(part.id, std::move(entry)).first->second.model;
    const std::size_t firstItem = scene_.items.size(), firstLight = scene_.pointLights.size();
    scene_.items.insert(scene_.items.end(), model.items.begin(), model.items.end());
    scene_.labels.insert(scene_.labels.end(), model.labels.begin(), model.labels.end());
    scene_.pointLights.insert(scene_.pointLights.end(), model.lights.begin(), model.lights.end());
    if (model.tone) tones_.emplace_back(part.id, *model.tone);
    if (model.motion.animation != PartAnimation::None) {
      // A new model starts from its rest levels; a rebuilt one keeps where it was.
      auto [levels, fresh] = partLevels_.try_emplace(part.id, restLevels(model.motion.animation));
      parts_.push_back({part.id, firstItem, firstLight, model.motion});
      stepPartModel(parts_.back().motion, levels->second, 0, 0, &scene_.items[firstItem],
                    scene_.pointLights.data() + firstLight);
    }
    if (!model.smoke) continue;
    SceneItem puff = makeItem("smoke", SphereMesh{1, 10, 10}, glow(colorFromHex("#4b5563"), false));
    puff.instanced = true;
    puff.visible = false;
    puff.animated = true;
    puff.renderOrder = 10;  // after the other transparent things
    smokes_.push_back({part.id, scene_.items.size(), model.smoke->active, {}});
    smokes_.back().puff.position = model.smoke->position;
    scene_.items.push_back(std::move(puff));
  }
  models_ = std::move(built);  // models of removed parts go with them
}

void Stage::addOverlay() {
  for (SceneItem& item : boardOverlayItems(board(), input_.overlay))
    scene_.items.push_back(std::move(item));
}

void Stage::addMarkers() {
  const Board& b = board();
  // Pending holes, the probe hole, the hover hole, then the holes a check points at; a hole
  // marks once, first colour wins.
  std::vector<std::pair<std::string, Color>> markers;
  auto add = [&](const std::string& hole, std::string_view hex) {
    for (const auto& m : markers)
      if (m.first == hole) return;
    markers.emplace_back(hole, colorFromHex(hex));
  };
  for (const std::string& hole : input_.pendingHoles) add(hole, "#0f766e");
  if (input_.probeHole) add(*input_.probeHole, "#eab308");
  if (input_.hoverHole) add(*input_.hoverHole, "#38bdf8");
  for (const std::string& hole : input_.markedHoles) add(hole, "#f472b6");
  for (std::size_t i = 0; i < markers.size(); ++i)
    if (b.hasHole(markers[i].first))
      addRing(markers[i].first, markers[i].second, 0.07, 0.03, 1.8 * static_cast<double>(i));

  // The wire tool's preview from its one pending hole to the hover hole.
  if (input_.wireToolColor && input_.pendingHoles.size() == 1 && input_.hoverHole &&
      *input_.hoverHole != input_.pendingHoles[0] && b.hasHole(input_.pendingHoles[0]) &&
      b.hasHole(*input_.hoverHole)) {
    const glm::dvec3 p = toGlm(b.holePosition(input_.pendingHoles[0]));
    const glm::dvec3 q = toGlm(b.holePosition(*input_.hoverHole));
    glm::dvec3 control = (p + q) * 0.5;
    control.y += 0.2 + 0.2 * std::hypot(q.x - p.x, q.z - p.z);
    TubeMesh tube;
    tube.radius = 0.022;
    tube.tubularSegments = 16;
    tube.radialSegments = 6;
    for (int i = 0; i <= 32; ++i) {
      const double t = i / 32.0, u = 1 - t;
      tube.points.push_back(u * u * p + 2 * u * t * control + t * t * q);
    }
    UnlitMaterial m;
    m.color = colorFromHex(*input_.wireToolColor == "black" ? "#111" : "#c2413b");
    m.transparent = true;
    m.opacity = 0.45;
    scene_.items.push_back(makeItem("wire-preview", std::move(tube), m));
  }
}

void Stage::addFlow(std::string key, const glm::dvec3& a, const glm::dvec3& b, Color color,
                    PickTarget pick) {
  SceneItem swarm = makeItem("flow", SphereMesh{FlowParticles::kRadius, 8, 8}, glow(color, true));
  swarm.instanced = true;
  swarm.visible = false;
  swarm.animated = true;
  swarm.pick = std::move(pick);
  flows_.push_back({std::move(key), scene_.items.size(), {}});
  flows_.back().particles.path = flowPath(a, b, board().geometry().height);
  scene_.items.push_back(std::move(swarm));
}

void Stage::addRing(const std::string& hole, Color color, double radius, double height,
                    double phase) {
  const Vec3 p = board().holePosition(hole);
  UnlitMaterial m;
  m.color = color;
  m.transparent = true;
  m.depthWrite = false;
  const glm::mat4 base =
      at(p.x, p.y + height, p.z) * glm::rotate(glm::mat4(1.0f), -kHalfPi, {1, 0, 0});
  rings_.push_back({scene_.items.size(), base, phase});
  scene_.items.push_back(makeItem("hole-ring", RingMesh{0.64 * radius, radius, 20}, m, base));
}

bool Stage::step(double t, double dt) {
  const SupplyActivity activity = supplyActivity(input_.powerOn, input_.supplyCurrent);
  bool moving = !rings_.empty() || input_.powerOn;

  for (const Ring& r : rings_) {
    const HoleRingPulse pulse = holeRingPulse(t, r.phase);
    SceneItem& item = scene_.items[r.item];
    const auto s = static_cast<float>(pulse.scale);
    item.transform = glm::scale(r.base, {s, s, s});
    std::get<UnlitMaterial>(item.material).opacity = pulse.opacity;
  }

  const PowerLampGlow lamp = powerLampGlow(t, input_.powerOn, activity.strength);
  SceneItem& lampItem = scene_.items[lampItem_];
  const auto ls = static_cast<float>(lamp.scale);
  lampItem.transform = glm::scale(lampBase_, {ls, ls, ls});
  std::get<LitMaterial>(lampItem.material).emissiveIntensity = lamp.emissiveIntensity;

  for (Flow& f : flows_) {
    f.particles.step(t, dt, activity);
    SceneItem& item = scene_.items[f.item];
    item.visible = f.particles.visible;
    if (!item.visible) continue;
    moving = true;
    item.instances.assign(f.particles.instances.begin(), f.particles.instances.end());
    std::get<UnlitMaterial>(item.material).opacity = f.particles.opacity;
  }
  for (const PartSlot& slot : parts_)
    moving |=
        stepPartModel(slot.motion, partLevels_[slot.partId], t, dt, &scene_.items[slot.firstItem],
                      scene_.pointLights.data() + slot.firstLight);
  for (Smoke& s : smokes_) {
    s.puff.step(t, dt, s.active);
    SceneItem& item = scene_.items[s.item];
    item.visible = s.puff.visible;
    if (!item.visible) continue;
    moving = true;
    item.instances.assign(s.puff.instances.begin(), s.puff.instances.end());
    std::get<UnlitMaterial>(item.material).opacity = s.puff.opacity;
  }
  return moving;
}

}  // namespace vw
