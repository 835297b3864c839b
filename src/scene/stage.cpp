// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/stage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "model/board.h"
#include "model/catalogue.h"
#include "scene/glow_material.h"
#include "scene/wire_route.h"

namespace vw {
namespace {

// A quarter turn, used to lay planes, rings and cylinders flat or turn them sideways.
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

glm::dvec3 toGlm(const Vec3& v) { return {v.x, v.y, v.z}; }

// Builds the matrix from a double vector narrowed to the float vector that glm::translate takes.
glm::mat4 at(double x, double y, double z) {
  return glm::translate(glm::mat4(1.0f), glm::vec3(glm::dvec3(x, y, z)));
}

// Defaults give a fully rough, non-metal surface.
LitMaterial lit(std::string_view hex, double roughness = 1, double metalness = 0) {
  LitMaterial m;
  m.color = colorFromHex(hex);
  m.roughness = roughness;
  m.metalness = metalness;
  return m;
}

UnlitMaterial glow(Color color, bool additive) { return glowMaterial(color, additive); }

// A colour name that is not in the wire palette shows as the palette's first colour.
Color wireDisplayColor(std::string_view name) {
  const WireColor* c = findWireColor(name);
  return colorFromHex(c ? c->hex : wireColors().front().hex);
}

// Whether two builds of a block stand alike in every shape that casts or takes a shadow.
bool sameShapes(const std::vector<SceneItem>& a, const std::vector<SceneItem>& b) {
  // Passing both ends makes batches of different lengths compare unequal. Colours, materials and
  // tints are left out, so a change to them alone does not count as a shape change.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const SceneItem& x, const SceneItem& y) {
                      return x.meshKey == y.meshKey && x.transform == y.transform &&
                             x.visible == y.visible && x.castShadow == y.castShadow &&
                             x.receiveShadow == y.receiveShadow && x.instanced == y.instanced &&
                             x.instances == y.instances;
                    });
}

// New content of still instanced batches takes a new version, which tells the kept picture.
void stampInstanceVersions(std::vector<SceneItem>& items) {
  // Animated batches keep version 0, which marks content that changes from frame to frame.
  for (SceneItem& item : items)
    if (item.instanced && !item.animated) item.instanceVersion = nextSceneVersion();
}

}  // namespace

// When powered, the voltage is shown with one decimal (5 → "5.0") in bright red. When off, a dim
// "- -" is shown.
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

// 0.675 is half the housing's 1.35 width, so the housing's right face stands 0.55 left of the
// board's left edge; a board 10 wide puts the centre at -5 - 1.225 = -6.225.
double supplyCentreX(const Board& board) { return -(board.geometry().width / 2) - 0.675 - 0.55; }

Stage::Stage() {
  // The bench's surroundings never change.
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
  // Runs the full build once. `base_` is not yet placed, so setInput treats the board as changed
  // and builds every block.
  setInput(StageInput{});
}

// The board follows the current input's board id, so the builders below read whichever board the
// last setInput chose.
const Board& Stage::board() const { return Board::forPreset(input_.circuit.boardId); }

void Stage::setInput(StageInput input) {
  // Only place() marks a block placed, so an unplaced base means this is the first build.
  const bool first = !base_.placed;
  // The previous input is kept so each block can be compared against it and rebuilt only when its
  // inputs differ.
  const StageInput old = std::exchange(input_, std::move(input));
  const CircuitRecord &c = input_.circuit, &oc = old.circuit;
  const bool boardChanged = first || c.boardId != oc.boardId;
  bool shapes = boardChanged;
  // A rebuilt block takes the old one's place and the levels of its swarms.
  auto replace = [](Block& slot, Block fresh) {
    for (std::size_t i = 0; i < fresh.flows.size() && i < slot.flows.size(); ++i)
      fresh.flows[i].particles.level = slot.flows[i].particles.level;
    // Instances built again as they were are still the same to the kept picture.
    for (std::size_t i = 0; i < fresh.items.size() && i < slot.items.size(); ++i) {
      SceneItem &now = fresh.items[i], &was = slot.items[i];
      // Keeping the old version lets the renderer reuse its picture of a batch whose content came
      // out the same.
      if (now.instanced && !now.animated && was.instanced && now.meshKey == was.meshKey &&
          now.instances == was.instances && now.instanceTints == was.instanceTints)
        now.instanceVersion = was.instanceVersion;
    }
    if (fresh.smoke && slot.smoke) fresh.smoke->puff.level = slot.smoke->puff.level;
    fresh.placed = slot.placed;
    fresh.firstItem = slot.firstItem;
    fresh.firstLabel = slot.firstLabel;
    fresh.firstLight = slot.firstLight;
    fresh.placedItems = slot.placedItems;
    fresh.placedLabels = slot.placedLabels;
    fresh.placedLights = slot.placedLights;
    slot = std::move(fresh);
  };

  if (boardChanged) {
    // Holes are tinted after the swap, since tintHoles works on the hole batch now held in
    // `base_`.
    replace(base_, buildBase());
    tintHoles();
  } else if (old.holeTints != input_.holeTints) {
    // Only the holes' colours change, in place.
    tintHoles();
    // The base keeps its place, so the new tints are copied straight into its hole batch in the
    // scene, at the base's first item plus its last index.
    SceneItem& shown = scene_.items[base_.firstItem + base_.items.size() - 1];
    shown.instanceTints = base_.items.back().instanceTints;
    shown.tintVersion = base_.items.back().tintVersion;
  }

  const bool supplyChanged = boardChanged || c.psuVoltage != oc.psuVoltage ||
                             input_.powerOn != old.powerOn || c.psuPositive != oc.psuPositive ||
                             c.psuNegative != oc.psuNegative;
  if (supplyChanged) replace(supply_, buildSupply());
  shapes |= supplyChanged;

  // Each wire and part finds its old block by id before any block moves.
  auto oldPlaces = [](const auto& blocks, const auto& records, auto idOf) {
    std::unordered_map<std::string_view, std::size_t> at;
    for (std::size_t i = 0; i < blocks.size(); ++i) at.emplace(idOf(blocks[i]), i);
    std::vector<std::optional<std::size_t>> found;
    found.reserve(records.size());
    for (const auto& record : records) {
      const auto it = at.find(record.id);
      found.push_back(it != at.end() ? std::optional(it->second) : std::nullopt);
      if (it != at.end()) at.erase(it);  // a repeated id builds its own block
    }
    return found;
  };

  const auto wireFrom =
      oldPlaces(wires_, c.wires, [](const WireBlock& w) -> std::string_view { return w.wire.id; });
  std::vector<WireBlock> wires;
  wires.reserve(c.wires.size());
  for (std::size_t i = 0; i < c.wires.size(); ++i) {
    const Wire& w = c.wires[i];
    const bool selected = input_.selectedId == w.id;
    // Points into `wires_`, which is only replaced after the loop, so the pointer stays valid
    // while the old blocks are moved out.
    WireBlock* was = wireFrom[i] ? &wires_[*wireFrom[i]] : nullptr;
    // An unchanged wire on the same board keeps its whole block, including its placement, so
    // place() can leave its scene range alone.
    if (was && !boardChanged && was->wire == w && was->selected == selected) {
      wires.push_back(std::move(*was));
      continue;
    }
    // A selection alone changes the colour, not the shape.
    shapes |= !was || !(was->wire == w);
    WireBlock entry{w, selected, {}};
    // The old block is moved in first so that replace() can carry over its placement and particle
    // levels.
    if (was) entry.block = std::move(was->block);
    replace(entry.block, buildWire(w, selected));
    wires.push_back(std::move(entry));
  }
  // A shorter list means a wire was removed, which changes shapes even when every kept wire is
  // unchanged.
  shapes |= wires.size() != wires_.size();

  // Crossing the crowding threshold in either direction forces every part to be rebuilt, because
  // buildPart picks mesh detail by `crowded_`, which is updated on the next line before any part
  // is built.
  const bool crowdingChanged = crowded_ != (c.parts.size() > kCrowdedBenchParts);
  crowded_ = c.parts.size() > kCrowdedBenchParts;
  const auto partFrom =
      oldPlaces(parts_, c.parts, [](const PartBlock& p) -> std::string_view { return p.part.id; });
  std::vector<PartBlock> parts;
  parts.reserve(c.parts.size());
  for (std::size_t i = 0; i < c.parts.size(); ++i) {
    const Part& part = c.parts[i];
    const bool selected = input_.selectedId == part.id;
    const bool dragging = input_.knobDragPart == part.id;
    std::string resultKey = partResultKey(part, input_.sim);
    // An OLED part's key also holds the pixel rows, so new display content rebuilds it.
    if (part.kind == "oled")
      for (const std::string& row : input_.oledPixels) resultKey += row;
    PartBlock* was = partFrom[i] ? &parts_[*partFrom[i]] : nullptr;
    if (was && !boardChanged && !crowdingChanged && was->part == part &&
        was->selected == selected && was->dragging == dragging && was->resultKey == resultKey) {
      // A kept part with motion still takes the new simulation's levels without a rebuild.
      if (was->block.motion) applyResultLevels(part, input_.sim, *was->block.motion);
      parts.push_back(std::move(*was));
      continue;
    }
    Block fresh = buildPart(part, selected, dragging);
    // A result that changes colours and lights only leaves the shadows as they are.
    shapes |= !was || !sameShapes(was->block.items, fresh.items);
    PartBlock entry{part, selected, dragging, std::move(resultKey), {}};
    if (was) entry.block = std::move(was->block);
    replace(entry.block, std::move(fresh));
    parts.push_back(std::move(entry));
  }
  shapes |= parts.size() != parts_.size();
  // The old vectors are replaced only now, after every lookup through the `was` pointers is done.
  wires_ = std::move(wires);
  parts_ = std::move(parts);

  const bool markersChanged = boardChanged || input_.pendingHoles != old.pendingHoles ||
                              input_.probeHole != old.probeHole ||
                              input_.hoverHole != old.hoverHole ||
                              input_.ghost != old.ghost || input_.hoverPoor != old.hoverPoor ||
                              input_.wireToolColor != old.wireToolColor;
  if (markersChanged) replace(markers_, buildMarkers());

  // Levels of parts that left the circuit go with them; new parts start from rest.
  std::unordered_map<std::string, PartLevels> levels;
  // Tones are collected again on every input; a frequency driven from outside replaces the part's
  // own.
  tones_.clear();
  for (const PartBlock& p : parts_) {
    if (p.block.tone) {
      ToneRequest tone = *p.block.tone;
      if (auto driven = input_.toneFrequencies.find(p.part.id); driven != input_.toneFrequencies.end())
        tone.frequency = driven->second;
      tones_.emplace_back(p.part.id, tone);
    }
    // Only parts with motion keep levels; a part seen for the first time starts from its
    // animation's rest levels.
    if (!p.block.motion) continue;
    const auto it = partLevels_.find(p.part.id);
    levels.emplace(p.part.id,
                   it != partLevels_.end() ? it->second : restLevels(p.block.motion->animation));
  }
  partLevels_ = std::move(levels);

  if (shapes) ++scene_.shapeRevision;
  // Placement comes last, once every block has its final item, label and light counts.
  place();
}

// This order is the order of the scene's arrays: base, supply, wires, parts, markers. circuitItems
// and place() both depend on it.
std::vector<Stage::Block*> Stage::blocks() {
  std::vector<Block*> order;
  order.reserve(3 + wires_.size() + parts_.size());
  order.push_back(&base_);
  order.push_back(&supply_);
  for (WireBlock& w : wires_) order.push_back(&w.block);
  for (PartBlock& p : parts_) order.push_back(&p.block);
  order.push_back(&markers_);
  return order;
}

// Walks the blocks while adding up offsets. Blocks before the first one whose offsets or counts
// changed are overwritten in place if dirty. From that block on, the arrays are cut and every
// later block is appended, so a wire that gains one item shifts and rewrites everything after it.
void Stage::place() {
  const SupplyActivity activity = supplyActivity(input_.powerOn, input_.supplyCurrent);
  std::size_t item = 0, label = 0, light = 0;
  bool relaid = false, changed = false;
  for (Block* b : blocks()) {
    const bool stays = b->placed && b->firstItem == item && b->firstLabel == label &&
                       b->firstLight == light && b->placedItems == b->items.size() &&
                       b->placedLabels == b->labels.size() && b->placedLights == b->lights.size();
    if (!relaid && !stays) {
      // From here on every block is laid out again.
      relaid = true;
      // Cuts the arrays at the first block that moved; its old contents and everything after it
      // are appended again below.
      scene_.items.resize(item);
      scene_.labels.resize(label);
      scene_.pointLights.resize(light);
    }
    if (relaid) {
      scene_.items.insert(scene_.items.end(), b->items.begin(), b->items.end());
      scene_.labels.insert(scene_.labels.end(), b->labels.begin(), b->labels.end());
      scene_.pointLights.insert(scene_.pointLights.end(), b->lights.begin(), b->lights.end());
    } else if (b->dirty) {
      // Copying in place is valid because `stays` has shown the block still owns exactly this
      // range.
      std::copy(b->items.begin(), b->items.end(), scene_.items.begin() + std::ptrdiff_t(item));
      std::copy(b->labels.begin(), b->labels.end(), scene_.labels.begin() + std::ptrdiff_t(label));
      std::copy(b->lights.begin(), b->lights.end(),
                scene_.pointLights.begin() + std::ptrdiff_t(light));
    }
    const bool written = relaid || b->dirty;
    changed |= written;
    b->placed = true;
    b->dirty = false;
    b->firstItem = item;
    b->firstLabel = label;
    b->firstLight = light;
    b->placedItems = b->items.size();
    b->placedLabels = b->labels.size();
    b->placedLights = b->lights.size();
    item += b->items.size();
    label += b->labels.size();
    light += b->lights.size();
    // What was written shows the animated values it had before.
    if (written) animate(*b, lastT_, 0, activity);
  }
  // The revision changes only when some block was actually written.
  if (changed) ++scene_.revision;
}

std::pair<std::size_t, std::size_t> Stage::circuitItems() const {
  // The supply, wire and part items lie between the supply's first item and the markers' first
  // item.
  return {supply_.firstItem, markers_.firstItem};
}

// The hole batch is pushed last; tintHoles and setInput find it as the base's last item.
Stage::Block Stage::buildBase() const {
  Block block;
  std::vector<SceneItem>& items = block.items;
  SceneItem floor = makeItem("floor", PlaneMesh{40, 40}, lit("#0c121c"),
                             at(0, -0.02, 0) * glm::rotate(glm::mat4(1.0f), -kHalfPi, {1, 0, 0}));
  floor.receiveShadow = true;
  floor.pick = {PickKind::Floor, {}, {}};
  items.push_back(std::move(floor));

  const Board& b = board();
  const BoardGeometry& g = b.geometry();
  SceneItem body =
      makeItem("board", BoxMesh{g.width, g.height, g.depth}, lit("#f4f1ea", 0.7), at(0, g.y, 0));
  body.castShadow = body.receiveShadow = true;
  body.solid = true;
  items.push_back(std::move(body));

  // One stripe along each rail in its polarity's colour, so a student who follows the
  // colours wires the supply the right way round.
  const BoxMesh stripe{std::max(0.4, g.width - 0.3), 0.012, 0.06};
  for (const std::string& prefix : b.railPrefixes()) {
    // Each rail's stripe takes its z from that rail's first hole.
    const double z = b.holePosition(prefix + "1").z;
    items.push_back(makeItem("rail-stripe", stripe,
                             lit(isPositiveRail(prefix) ? "#c2413b" : "#1d4ed8"),
                             at(0, 0.345, z)));
  }

  // One instanced batch; the instance number is the hole's place in the hole list.
  SceneItem holes = makeItem("holes", CylinderMesh{0.036, 0.036, 0.1, 10}, lit("#1c2430", 0.55));
  holes.instanced = true;
  holes.solid = true;
  holes.pick = {PickKind::Hole, {}, {}};
  const glm::mat4 lying = glm::rotate(glm::mat4(1.0f), kHalfPi, {1, 0, 0});
  holes.instances.reserve(b.holeCount());
  for (const std::string& name : b.holeList()) {
    const Vec3 p = b.holePosition(name);
    // Each hole stands 0.01 below its hole position.
    holes.instances.push_back(at(p.x, p.y - 0.01, p.z) * lying);
  }
  items.push_back(std::move(holes));
  stampInstanceVersions(items);
  return block;
}

// Untinted holes get a zero vector, meaning strength 0. Unknown hole names and indices past the
// batch are skipped. Colours are turned from sRGB to linear, and strength is clamped to [0, 1].
// With no tints, the list stays empty.
void Stage::tintHoles() {
  const Board& b = board();
  // The hole batch is the base block's last item.
  SceneItem& holes = base_.items.back();
  holes.instanceTints.clear();
  if (!input_.holeTints.empty()) {
    holes.instanceTints.assign(holes.instances.size(), glm::vec4(0));
    for (const auto& [name, tint] : input_.holeTints) {
      const std::optional<int> index = b.holeIndex(name);
      if (!index || std::size_t(*index) >= holes.instanceTints.size()) continue;
      const Color& k = tint.color;
      holes.instanceTints[std::size_t(*index)] =
          glm::vec4(srgbToLinear(k.r), srgbToLinear(k.g), srgbToLinear(k.b),
                    static_cast<float>(std::clamp(tint.strength, 0.0, 1.0)));
    }
  }
  // A new version is taken even when the tints were cleared, so the renderer sees the removal.
  holes.tintVersion = nextSceneVersion();
}

Stage::Block Stage::buildSupply() const {
  Block block;
  std::vector<SceneItem>& items = block.items;
  const Board& b = board();
  const double gx = supplyCentreX(b);
  const CircuitRecord& c = input_.circuit;
  const bool on = input_.powerOn;

  SceneItem housing =
      makeItem("supply-housing", BoxMesh{1.35, 1.24, 1.7}, lit("#eef1f5", 0.35), at(gx, 0.62, 0));
  housing.castShadow = true;
  housing.solid = true;
  items.push_back(std::move(housing));

  LitMaterial screen = lit("#ffffff");
  screen.picture = supplyDisplayPicture(c.psuVoltage, on);
  screen.emissive = colorFromHex("#3f0a0a");
  // The screen glows faintly even when the power is off.
  screen.emissiveIntensity = on ? 0.4 : 0.05;
  items.push_back(
      makeItem("supply-display", PlaneMesh{0.9, 0.34}, screen,
               at(gx + 0.685, 0.85, -0.15) * glm::rotate(glm::mat4(1.0f), kHalfPi, {0, 1, 0})));

  const CylinderMesh terminal{0.07, 0.07, 0.08, 16};
  items.push_back(
      makeItem("supply-terminal+", terminal, lit("#c2413b"), at(gx + 0.675, 0.52, -0.35)));
  items.push_back(
      makeItem("supply-terminal-", terminal, lit("#1a1d23"), at(gx + 0.675, 0.52, 0.25)));

  LitMaterial lamp = lit(on ? "#4ade80" : "#334155", 0.2);
  lamp.emissive = colorFromHex(on ? "#22c55e" : "#000000");
  block.lampBase = at(gx + 0.7, 0.84, 0.42);
  // The lamp's index is its position before the push. animate() scales it about `lampBase`.
  block.lamp = items.size();
  items.push_back(makeItem("supply-lamp", SphereMesh{0.045, 12, 12}, lamp, block.lampBase));

  // Leads: an unconnected clip runs from its anchor back to itself, a small loop.
  const double h = b.geometry().height;
  struct Lead {
    const char* key;
    glm::dvec3 anchor;
    // A reference into the circuit record, used only within this call.
    const std::optional<std::string>& hole;
    const char* color;
    const char* flowColor;
    const char* ringColor;
  };
  const Lead leads[] = {
      {"psu+", {gx + 0.695, 0.52, -0.35}, c.psuPositive, "#c2413b", "#fff1f2", "#ef4444"},
      {"psu-", {gx + 0.695, 0.52, 0.25}, c.psuNegative, "#1a1d23", "#dbeafe", "#e5e7eb"}};
  for (const Lead& lead : leads) {
    // A lead counts as connected only if its hole exists on this board; otherwise it ends at its
    // own anchor.
    const bool connected = lead.hole && b.hasHole(*lead.hole);
    const glm::dvec3 end = connected ? toGlm(b.holePosition(*lead.hole)) : lead.anchor;
    SceneItem tube = makeItem(std::string("lead") + lead.key,
                              wireTube({lead.anchor, end, 1.1, 0.028, WireStyle::Arc}, h),
                              lit(lead.color, 0.42, 0.08));
    tube.castShadow = true;
    items.push_back(std::move(tube));
    addFlow(block, lead.anchor, end, colorFromHex(lead.flowColor), {});
    if (connected) addRing(block, *lead.hole, colorFromHex(lead.ringColor), 0.095, 0.08, 1.2);
  }
  return block;
}

Stage::Block Stage::buildWire(const Wire& w, bool selected) const {
  Block block;
  const Board& b = board();
  const glm::dvec3 a = toGlm(b.holePosition(w.a)), e = toGlm(b.holePosition(w.b));
  const Color base = wireDisplayColor(w.color);
  SceneItem tube = makeItem("wire", wireTube({a, e, 1, 0.022, WireStyle::Flat}, b.geometry().height),
                            lit("#000000", 0.42, 0.08));
  // A selected wire is its palette colour lightened by 0.35.
  std::get<LitMaterial>(tube.material).color = selected ? lighten(base, 0.35) : base;
  tube.castShadow = true;
  tube.pick = {PickKind::Wire, w.id, {}};
  block.items.push_back(std::move(tube));
  // The particle swarm carries the wire's pick, so pressing on the moving particles selects the
  // wire as well.
  addFlow(block, a, e, colorFromHex(w.color == "black" ? "#ffffff" : "#fff7ed"),
          {PickKind::Wire, w.id, {}});
  return block;
}

Stage::Block Stage::buildPart(const Part& part, bool selected, bool dragging) const {
  // Only the first OLED in the circuit's part list receives the pixel rows.
  const bool firstOled =
      part.kind == "oled" &&
      std::find_if(input_.circuit.parts.begin(), input_.circuit.parts.end(), [](const Part& p) {
        return p.kind == "oled";
      })->id == part.id;
  PartModel model = buildPartModel({part, selected, input_.sim, board(), dragging,
                                    firstOled && !input_.oledPixels.empty() ? &input_.oledPixels
                                                                            : nullptr});
  Block block;
  block.items = std::move(model.items);
  if (crowded_)
    for (SceneItem& item : block.items) {
      // Crowded benches use coarser meshes, and the key is computed again because it follows the
      // mesh.
      item.mesh = coarserMesh(std::move(item.mesh));
      item.meshKey = meshKey(item.mesh);
    }
  block.labels = std::move(model.labels);
  // Marks each label with its part, so that part's own pieces never hide it.
  for (FloatingLabel& label : block.labels) label.owner = part.id;
  block.lights = std::move(model.lights);
  block.tone = model.tone;
  // A part without animation gets no motion and no levels entry.
  if (model.motion.animation != PartAnimation::None) {
    block.motion = std::move(model.motion);
    block.partId = part.id;
  }
  if (model.smoke) {
    SceneItem puff =
        makeItem("smoke", SphereMesh{1, 10, 10}, glow(colorFromHex("#4b5563"), false));
    puff.instanced = true;
    puff.visible = false;
    puff.animated = true;
    puff.renderOrder = 10;  // after the other transparent things
    // The puff's index is recorded before the push so animate() can find it.
    block.smoke = Smoke{block.items.size(), model.smoke->active, {}};
    block.smoke->puff.position = model.smoke->position;
    block.items.push_back(std::move(puff));
  }
  stampInstanceVersions(block.items);
  return block;
}

Stage::Block Stage::buildMarkers() const {
  Block block;
  const Board& b = board();
  // Pending holes, then the probe hole, then the hover hole; a hole marks once, first colour wins.
  std::vector<std::pair<std::string, Color>> markers;
  auto add = [&](const std::string& hole, std::string_view hex) {
    for (const auto& m : markers)
      if (m.first == hole) return;
    markers.emplace_back(hole, colorFromHex(hex));
  };
  for (const std::string& hole : input_.pendingHoles) add(hole, "#0f766e");
  if (input_.probeHole) add(*input_.probeHole, "#eab308");
  if (input_.hoverHole) add(*input_.hoverHole, input_.hoverPoor ? "#ef4444" : "#38bdf8");
  for (std::size_t i = 0; i < markers.size(); ++i)
    if (b.hasHole(markers[i].first))
      addRing(block, markers[i].first, markers[i].second, 0.07, 0.03,
              1.8 * static_cast<double>(i));

  // The wire tool's preview from its one pending hole to the hover hole.
  if (input_.wireToolColor && input_.pendingHoles.size() == 1 && input_.hoverHole &&
      *input_.hoverHole != input_.pendingHoles[0] && b.hasHole(input_.pendingHoles[0]) &&
      b.hasHole(*input_.hoverHole)) {
    const glm::dvec3 p = toGlm(b.holePosition(input_.pendingHoles[0]));
    const glm::dvec3 q = toGlm(b.holePosition(*input_.hoverHole));
    // The preview is a quadratic Bézier raised by 0.2 plus 0.2 per unit of horizontal distance;
    // holes 1 apart arch 0.4 above their midpoint. It is sampled at 33 points.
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
    block.items.push_back(makeItem("wire-preview", std::move(tube), m));
  }

  // The part to come: its model, see-through, casting nothing and taking no pointer.
  if (input_.ghost) {
    // An empty simulation result, so the ghost shows at rest.
    static const SimulationResult kNothingRuns;
    PartModel model = buildPartModel({*input_.ghost, false, kNothingRuns, b, false});
    for (SceneItem& item : model.items) {
      item.name = "ghost";
      item.pick = {};
      item.castShadow = item.receiveShadow = false;
      item.solid = false;
      std::visit(
          [](auto& material) {
            material.transparent = true;
            // Opacity is scaled by 0.45 rather than set, so already see-through pieces get fainter
            // still.
            material.opacity *= 0.45;
            material.depthWrite = false;
          },
          item.material);
      block.items.push_back(std::move(item));
    }
    stampInstanceVersions(block.items);
  }
  return block;
}

void Stage::addFlow(Block& block, const glm::dvec3& a, const glm::dvec3& b, Color color,
                    PickTarget pick) const {
  // The swarm starts hidden; animate() shows it and fills its instances once the particles are
  // visible.
  SceneItem swarm = makeItem("flow", SphereMesh{FlowParticles::kRadius, 8, 8}, glow(color, true));
  swarm.instanced = true;
  swarm.visible = false;
  swarm.animated = true;
  swarm.pick = std::move(pick);
  block.flows.push_back({block.items.size(), {}});
  block.flows.back().particles.path = flowPath(a, b, board().geometry().height);
  block.items.push_back(std::move(swarm));
}

void Stage::addRing(Block& block, const std::string& hole, Color color, double radius,
                    double height, double phase) const {
  const Vec3 p = board().holePosition(hole);
  UnlitMaterial m;
  m.color = color;
  m.transparent = true;
  m.depthWrite = false;
  const glm::mat4 base =
      at(p.x, p.y + height, p.z) * glm::rotate(glm::mat4(1.0f), -kHalfPi, {1, 0, 0});
  block.rings.push_back({block.items.size(), base, phase});
  block.items.push_back(makeItem("hole-ring", RingMesh{0.64 * radius, radius, 20}, m, base));
}

bool Stage::animate(Block& block, double t, double dt, const SupplyActivity& activity) {
  // Writes through the block's placed offsets, so it needs place() to have laid the block out
  // first.
  SceneItem* items = scene_.items.data() + block.firstItem;
  // Pulsing rings always count as movement.
  bool moving = !block.rings.empty();
  for (const Ring& r : block.rings) {
    const HoleRingPulse pulse = holeRingPulse(t, r.phase);
    SceneItem& item = items[r.item];
    const auto s = static_cast<float>(pulse.scale);
    item.transform = glm::scale(r.base, {s, s, s});
    std::get<UnlitMaterial>(item.material).opacity = pulse.opacity;
  }
  if (block.lamp) {
    const PowerLampGlow lamp = powerLampGlow(t, input_.powerOn, activity.strength);
    SceneItem& item = items[*block.lamp];
    const auto ls = static_cast<float>(lamp.scale);
    item.transform = glm::scale(block.lampBase, {ls, ls, ls});
    std::get<LitMaterial>(item.material).emissiveIntensity = lamp.emissiveIntensity;
  }
  for (Flow& f : block.flows) {
    f.particles.step(t, dt, activity);
    SceneItem& item = items[f.item];
    item.visible = f.particles.visible;
    if (!item.visible) continue;
    moving = true;
    item.instances.assign(f.particles.instances.begin(), f.particles.instances.end());
    std::get<UnlitMaterial>(item.material).opacity = f.particles.opacity;
  }
  if (block.motion) {
    // Indexing `partLevels_` by part id adds a default entry if the id has none yet.
    const bool moved = stepPartModel(*block.motion, partLevels_[block.partId], t, dt, items,
                                     scene_.pointLights.data() + block.firstLight);
    moving |= moved;
    // Moving pieces other than a light's glow move shadows too.
    if (moved && dt > 0 && block.motion->animation != PartAnimation::Led)
      ++scene_.motionRevision;
  }
  if (block.smoke) {
    Smoke& s = *block.smoke;
    s.puff.step(t, dt, s.active);
    SceneItem& item = items[s.item];
    item.visible = s.puff.visible;
    if (item.visible) {
      moving = true;
      item.instances.assign(s.puff.instances.begin(), s.puff.instances.end());
      std::get<UnlitMaterial>(item.material).opacity = s.puff.opacity;
    }
  }
  return moving;
}

bool Stage::step(double t, double dt) {
  // The time is remembered so place() can restore animated values at the same moment.
  lastT_ = t;
  const SupplyActivity activity = supplyActivity(input_.powerOn, input_.supplyCurrent);
  // A powered bench reports movement even when no block moved.
  bool moving = input_.powerOn;
  for (Block* b : blocks()) moving |= animate(*b, t, dt, activity);
  return moving;
}

}  // namespace vw
