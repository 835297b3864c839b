// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/parts/part_model.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <type_traits>
#include <unordered_map>

#include "model/board.h"
#include "scene/animation.h"
#include "scene/part_pieces.h"
#include "scene/parts/part_kit.h"
#include "sim/simulation_result.h"

namespace vw {

// Builds a lit material from a hex colour and the given surface values; fields not set here keep
// their defaults.
LitMaterial lit(std::string_view hex, double roughness, double metalness) {
  LitMaterial m;
  m.color = colorFromHex(hex);
  m.roughness = roughness;
  m.metalness = metalness;
  return m;
}

// Only the colour depends on the selected flag. Roughness and metalness stay the same either way.
LitMaterial litPair(bool selected, std::string_view normal, std::string_view chosen,
                    double roughness, double metalness) {
  return lit(selected ? chosen : normal, roughness, metalness);
}

// Takes the material by value and returns it with an emissive colour and intensity added, so a
// lit() result can be passed straight in.
LitMaterial emitting(LitMaterial m, std::string_view emissiveHex, double intensity) {
  m.emissive = colorFromHex(emissiveHex);
  m.emissiveIntensity = intensity;
  return m;
}

// Transparency follows opacity. An opacity of 1 gives an opaque material and 0.4 a transparent
// one, and batchRepeatedPieces never merges transparent items.
UnlitMaterial unlit(std::string_view hex, double opacity) {
  UnlitMaterial m;
  m.color = colorFromHex(hex);
  m.opacity = opacity;
  m.transparent = opacity < 1;
  return m;
}

// Positions, angles and scales arrive as doubles and are narrowed to float. Each helper starts
// from identity, so the helpers compose by multiplication.
glm::mat4 at(const glm::dvec3& p) { return glm::translate(glm::mat4(1.0f), glm::vec3(p)); }
glm::mat4 at(double x, double y, double z) { return at(glm::dvec3(x, y, z)); }
glm::mat4 rotX(double a) {
  return glm::rotate(glm::mat4(1.0f), static_cast<float>(a), glm::vec3(1, 0, 0));
}
glm::mat4 rotY(double a) {
  return glm::rotate(glm::mat4(1.0f), static_cast<float>(a), glm::vec3(0, 1, 0));
}
glm::mat4 rotZ(double a) {
  return glm::rotate(glm::mat4(1.0f), static_cast<float>(a), glm::vec3(0, 0, 1));
}
glm::mat4 scaled(double s) { return scaled(s, s, s); }
glm::mat4 scaled(double x, double y, double z) {
  return glm::scale(glm::mat4(1.0f), glm::vec3(glm::dvec3(x, y, z)));
}
// A quarter turn about z carries +y onto -x, and one about x carries +y onto +z. A mesh built
// along y, like the cylinder legWithCollar turns from {0, 1, 0}, then lies along x or along z.
glm::mat4 alongX() { return rotZ(std::numbers::pi / 2); }
glm::mat4 alongZ() { return rotX(std::numbers::pi / 2); }

// The builder keeps references to the model and the input, so both must outlive it. The board
// height is read once here.
ModelBuilder::ModelBuilder(PartModel& model, const PartModelInput& in)
    : model_(model), in_(in), h_(in.board.geometry().height) {}

// A pin counts only when the part's pin table names a hole and the board has that hole. An
// unplaced or dangling pin gives no position.
std::optional<glm::dvec3> ModelBuilder::pin(std::string_view name) const {
  const std::string& hole = in_.part.pins.hole(name);
  if (hole.empty() || !in_.board.hasHole(hole)) return std::nullopt;
  const Vec3 p = in_.board.holePosition(hole);
  return glm::dvec3(p.x, p.y, p.z);
}

std::vector<glm::dvec3> ModelBuilder::pinPoints() const {
  std::vector<glm::dvec3> points;
  for (const auto& entry : in_.part.pins.entries())
    if (auto p = pin(entry.first)) points.push_back(*p);
  return points;
}

bool ModelBuilder::burned() const { return in_.sim.burned.contains(in_.part.id); }

// Returns the item's index in model_.items. The index holds only until batchRepeatedPieces
// reorders the list, and that pass remaps just the moving group and the LED pieces.
std::size_t ModelBuilder::add(std::string name, MeshDesc mesh, Material material,
                              const glm::mat4& transform, bool castShadow) {
  SceneItem item = makeItem(std::move(name), std::move(mesh), std::move(material), transform);
  item.castShadow = castShadow;
  add(std::move(item));
  return model_.items.size() - 1;
}

// Every item added through the builder is stamped with the part's id and whatever control_ holds
// at that moment, so a pick on it names this part.
void ModelBuilder::add(SceneItem item) {
  item.pick = {PickKind::Part, in_.part.id, control_};
  model_.items.push_back(std::move(item));
}

// motion.base must be set before this call, because the item's first transform is base times
// local. The recorded local lets stepPartModel rebuild base × motion × local each frame.
std::size_t ModelBuilder::addMoving(std::string name, MeshDesc mesh, Material material,
                                    const glm::mat4& local, bool castShadow) {
  const std::size_t index = add(std::move(name), std::move(mesh), std::move(material),
                                model_.motion.base * local, castShadow);
  model_.items[index].animated = true;
  model_.motion.members.emplace_back(index, local);
  return index;
}

void ModelBuilder::lead(const glm::dvec3& p, const glm::dvec3& q) { add(straightLead(p, q)); }

// The leg is centred between hole and centre and turned from +y toward centre; a zero length falls
// back to +y rather than divide by zero. With hole (0,0,0) and centre (0,1,0), the leg is 1 long
// at y 0.5 and the collar sits at y 0.86.
void ModelBuilder::legWithCollar(const glm::dvec3& hole, const glm::dvec3& centre,
                                 std::string_view colorHex) {
  const double length = glm::distance(hole, centre);
  const glm::dvec3 dir = length > 0 ? (centre - hole) / length : glm::dvec3(0, 1, 0);
  add("leg", CylinderMesh{0.012, 0.014, length, 8}, lit(colorHex, 0.24, 0.82),
      at((hole + centre) * 0.5) * shortestRotation({0, 1, 0}, dir));
  add("leg-collar", CylinderMesh{0.016, 0.018, 0.035, 8}, lit(colorHex, 0.25, 0.82),
      at(hole + (centre - hole) * 0.86), false);
}

FloatingLabel captionLabel(const glm::dvec3& anchor, std::string text, double distanceFactor,
                           std::string_view colorHex, int weight) {
  FloatingLabel l;
  l.anchor = anchor;
  l.distanceFactor = distanceFactor;
  l.text = std::move(text);
  l.style = LabelStyle::Caption;
  l.fontPixelSize = 10;
  l.fontWeight = weight;
  l.color = colorFromHex(colorHex);
  l.shadowOffset = 2;
  l.shadowBlur = weight >= 900 ? 6 : 5;
  return l;
}

FloatingLabel tagLabel(const glm::dvec3& anchor, std::string text, double distanceFactor) {
  FloatingLabel l;
  l.anchor = anchor;
  l.distanceFactor = distanceFactor;
  l.text = std::move(text);
  l.style = LabelStyle::Tag;
  l.fontFamily = "IBM Plex Mono";
  l.fontPixelSize = 9;
  l.fontWeight = 500;
  l.color = colorFromHex("#e2e8f0");
  l.shadowOffset = 1;
  l.shadowBlur = 4;
  l.shadowAlpha = 0.9;
  return l;
}

FloatingLabel printLabel(const glm::dvec3& anchor, std::string text, double distanceFactor,
                         int pixelSize, std::string_view colorHex, double opacity, int weight,
                         double letterSpacingEm, std::string fontFamily) {
  FloatingLabel l;
  l.anchor = anchor;
  l.distanceFactor = distanceFactor;
  l.text = std::move(text);
  l.style = LabelStyle::Print;
  l.fontFamily = std::move(fontFamily);
  l.fontPixelSize = pixelSize;
  l.fontWeight = weight;
  l.color = colorFromHex(colorHex);
  l.opacity = opacity;
  l.letterSpacingEm = letterSpacingEm;
  l.shadow = false;
  return l;
}

FloatingLabel stateLabel(const glm::dvec3& anchor, std::string_view state, double volts,
                         bool burned) {
  // Only ASCII a to z are uppercased, so other bytes pass unchanged. The voltage follows a fixed
  // separator with two decimals, so state "on" at 4.987 V reads ON, the separator, then 4.99 V.
  std::string text(state);
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  char number[48];
  std::snprintf(number, sizeof number, " \xC2\xB7 %.2f V", volts);
  FloatingLabel l;
  l.anchor = anchor;
  l.distanceFactor = 7;
  l.text = text + number;
  l.style = LabelStyle::State;
  l.fontFamily = "IBM Plex Mono";
  l.fontPixelSize = 8;
  l.fontWeight = 700;
  l.color = colorFromHex(burned ? "#fca5a5" : "#fbbf24");
  l.shadowOffset = 1;
  l.shadowBlur = 4;
  l.shadowAlpha = 0.9;
  return l;
}

namespace {

// Repeated pieces of one model (sockets, legs, pins, knurls) become one instanced item each,
// so a crowded bench costs fewer draws. Pieces of the moving group join only each other: their
// instances hold their places in the group, and the group's motion moves the whole batch.
void batchRepeatedPieces(PartModel& model) {
  PartMotion& m = model.motion;
  std::unordered_map<std::size_t, glm::mat4> localOf;
  for (const auto& [index, local] : m.members) localOf.emplace(index, local);
  // An LED model's animated pieces have their materials and transform written one by one by
  // stepPartModel, so they stay out of batches.
  const bool led = m.animation == PartAnimation::Led;

  // out is the new item list, and newIndex maps each old index to the slot in out that now draws
  // it. members is the moving group rebuilt with the new indices.
  std::vector<SceneItem> out;
  std::vector<std::size_t> newIndex(model.items.size());
  std::vector<std::pair<std::size_t, glm::mat4>> members;
  std::unordered_map<std::string, std::vector<std::size_t>> groups;  // by mesh key
  for (std::size_t i = 0; i < model.items.size(); ++i) {
    SceneItem& item = model.items[i];
    const auto local = localOf.find(i);
    const bool member = local != localOf.end();
    const bool blended = std::visit([](const auto& mat) { return mat.transparent; }, item.material);
    // A piece may join a batch only if it is not already instanced, its material is opaque, it is
    // not an animated LED piece, and it is either a moving-group member or still. An animated item
    // outside the group keeps its own item.
    const bool batchable =
        !item.instanced && !blended && !(led && item.animated) && (member || !item.animated);
    // The place an instance keeps: in the world for still pieces, in the group for moving ones.
    const glm::mat4 place = member ? local->second : item.transform;
    if (batchable) {
      bool joined = false;
      // The first earlier item with the same mesh whose state all matches takes the piece. This
      // lets one item draw every instance with one set of material, pick, shadow, visibility and
      // order.
      for (std::size_t j : groups[item.meshKey]) {
        SceneItem& batch = out[j];
        if (batch.animated == item.animated && batch.material == item.material &&
            batch.pick == item.pick && batch.castShadow == item.castShadow &&
            batch.receiveShadow == item.receiveShadow && batch.visible == item.visible &&
            batch.renderOrder == item.renderOrder) {
          // When the first piece joins, the leader becomes a batch and its own placement becomes
          // instance zero.
          if (!batch.instanced) {
            batch.instanced = true;
            if (member) {  // the group's own entry now moves the batch as a whole
              // The leader's members entry held its place in the group. That place moves into the
              // instances and the entry becomes identity, so stepPartModel writes base × motion
              // into the batch's transform.
              for (auto& entry : members)
                if (entry.first == j)
                  batch.instances = {entry.second}, entry.second = glm::mat4(1.0f);
              batch.transform = m.base;
            } else {
              // A still leader's world transform becomes its instance and the item's transform
              // becomes identity, so every instance is a world placement.
              batch.instances = {batch.transform};
              batch.transform = glm::mat4(1.0f);
            }
          }
          // The joining piece is not copied into out and, if it was a member, gets no members
          // entry; the batch carries it.
          batch.instances.push_back(place);
          newIndex[i] = j;
          joined = true;
          break;
        }
      }
      if (joined) continue;
      groups[item.meshKey].push_back(out.size());
    }
    newIndex[i] = out.size();
    if (member) members.emplace_back(out.size(), local->second);
    out.push_back(std::move(item));
  }
  // Old indices are stale from here. The moving group and the LED's lens, die and halo go through
  // newIndex, while light indexes the lights list and needs no remap.
  model.items = std::move(out);
  m.members = std::move(members);
  if (led) {
    m.lens = newIndex[m.lens];
    m.die = newIndex[m.die];
    m.halo = newIndex[m.halo];
  }
}

}  // namespace

// Transistor, thyristor and triac share the package builder. An unknown kind returns an empty
// model whose motion stays None, and batching runs only after a builder has filled the model.
PartModel buildPartModel(const PartModelInput& in) {
  using Builder = void (*)(ModelBuilder&);
  static const std::unordered_map<std::string, Builder> kBuilders = {{"resistor", buildResistor},
                                                                     {"pot", buildPotentiometer},
                                                                     {"capacitor", buildCapacitor},
                                                                     {"inductor", buildInductor},
                                                                     {"switch", buildSlideSwitch},
                                                                     {"button", buildPushButton},
                                                                     {"relay", buildRelay},
                                                                     {"motor", buildMotor},
                                                                     {"buzzer", buildBuzzer},
                                                                     {"speaker", buildSpeaker},
                                                                     {"led", buildLed},
                                                                     {"diode", buildDiode},
                                                                     {"transistor", buildPackage},
                                                                     {"thyristor", buildPackage},
                                                                     {"triac", buildPackage},
                                                                     {"diac", buildDiac},
                                                                     {"mcu", buildMicrocontroller},
                                                                     {"lcd", buildCharacterLcd},
                                                                     {"oled", buildOled},
                                                                     {"timer555", buildTimer555},
                                                                     {"opamp", buildOpAmp},
                                                                     {"rgb-led", buildRgbLed},
                                                                     {"seven-segment", buildSevenSegment},
                                                                     {"ldr", buildPhotoresistor},
                                                                     {"thermistor", buildThermistor},
                                                                     {"siggen", buildSignalGenerator},
                                                                     {"shift-register", buildShiftRegister},
                                                                     {"servo", buildServo}};
  PartModel model;
  const auto it = kBuilders.find(in.part.kind);
  if (it == kBuilders.end()) return model;
  ModelBuilder builder(model, in);
  it->second(builder);
  batchRepeatedPieces(model);
  return model;
}

// Only LED motions change here. A burned LED glows fully even when dark: a burned LED with no
// record gets target 0 and glow target 1, while an LED that is on at brightness 0.6 gets 0.6 for
// both.
void applyResultLevels(const Part& part, const SimulationResult& sim, PartMotion& motion) {
  if (motion.animation != PartAnimation::Led) return;
  const LedRecord* entry = sim.leds.find(part.id);
  const bool on = entry && entry->on;
  const bool burned = sim.burned.contains(part.id) || (entry && entry->overcurrent);
  motion.target = on ? entry->brightness : 0;
  motion.glowTarget = burned ? 1 : on ? entry->brightness : 0;
}

std::string partResultKey(const Part& part, const SimulationResult& sim) {
  std::string key;
  // Each value is followed by '|' so adjacent fields cannot run together. Strings go in as they
  // are and everything else goes through std::to_string, so bools read 0 or 1 and doubles keep six
  // decimals.
  auto add = [&key](auto value) {
    if constexpr (std::is_same_v<decltype(value), std::string>)
      key += value;
    else
      key += std::to_string(value);
    key += '|';
  };
  const std::string& id = part.id;
  const std::string& kind = part.kind;
  // Only these kinds' keys carry the burned flag. For an LED that is on, neither burned nor
  // overcurrent, the key is 0|1|0|, and a missing record adds nothing.
  if (kind == "resistor" || kind == "led" || kind == "buzzer" || kind == "mcu" || kind == "lcd")
    add(sim.burned.contains(id));
  if (kind == "led")
    if (const LedRecord* r = sim.leds.find(id)) add(r->on), add(r->overcurrent);
  if (kind == "diode")
    if (const DiodeRecord* r = sim.diodes.find(id)) add(r->on);
  if (kind == "relay")
    if (const RelayRecord* r = sim.relays.find(id)) add(r->on);
  if (kind == "motor")
    if (const MotorRecord* r = sim.motors.find(id)) add(r->on), add(r->speed), add(r->direction);
  if (kind == "buzzer")
    if (const BuzzerRecord* r = sim.buzzers.find(id))
      add(r->on), add(r->loudness), add(r->overcurrent);
  if (kind == "speaker")
    if (const SpeakerRecord* r = sim.speakers.find(id)) add(r->on), add(r->loudness);
  if (kind == "transistor")
    if (const TransistorRecord* r = sim.transistors.find(id)) add(r->conducting);
  if (kind == "thyristor")
    if (const ThyristorRecord* r = sim.thyristors.find(id)) add(r->conducting);
  if (kind == "triac")
    if (const TriacRecord* r = sim.triacs.find(id)) add(r->conducting);
  if (kind == "diac")
    if (const DiacRecord* r = sim.diacs.find(id)) add(r->conducting);
  if (kind == "mcu")
    if (const McuRecord* r = sim.mcus.find(id))
      add(r->powered), add(r->supplyVoltage), add(r->electricalState);
  if (kind == "lcd")
    if (const LcdRecord* r = sim.lcds.find(id))
      add(r->powered), add(r->text), add(r->supplyVoltage), add(r->electricalState);
  if (kind == "oled") add(sim.oledPowered), add(sim.oledText);
  if (kind == "timer555")
    if (const TimerRecord* r = sim.timers.find(id)) add(r->high);
  if (kind == "opamp")
    if (const OpAmpRecord* r = sim.opamps.find(id)) add(r->modes[0]), add(r->modes[1]);
  // Each pin of these parts has its own LED record under the id, a colon and the pin name, read in
  // pin-table order. Their brightness is part of the key, so a change in brightness rebuilds the
  // model.
  if (kind == "rgb-led" || kind == "seven-segment")
    for (const auto& [pin, hole] : part.pins.entries())
      if (const LedRecord* r = sim.leds.find(id + ":" + pin)) add(r->on), add(r->brightness);
  if (kind == "siggen") add(sim.voltages.empty());
  // The servo angle is rounded to the nearest whole number, so 89.6 and 90.4 both give 90 and do
  // not rebuild.
  if (kind == "servo")
    if (const ServoRecord* r = sim.servos.find(id)) add(std::lround(r->angle)), add(r->turning);
  if (kind == "shift-register")
    if (const ShiftRegisterRecord* r = sim.shiftRegisters.find(id)) add(r->outputs), add(r->enabled);
  return key;
}

// The membrane and cone rests match the heights buzzerMembraneTarget and speakerConeTarget give
// when silent. Kinds not listed start at zero.
PartLevels restLevels(PartAnimation animation) {
  switch (animation) {
    case PartAnimation::Cap:
      return {0.105, 0};
    case PartAnimation::Membrane:
      return {0.075, 0};
    case PartAnimation::Cone:
      return {0.04, 0};
    default:
      return {0, 0};
  }
}

bool stepPartModel(const PartMotion& m, PartLevels& levels, double t, double dt, SceneItem* items,
                   PointLight* lights) {
  constexpr double kSettled = 1e-4;
  glm::mat4 motion(1.0f);
  // Judged before the step, so the frame that arrives at the target still reports true and the
  // next one reports false.
  bool moving = std::abs(m.target - levels.value) > kSettled;
  switch (m.animation) {
    case PartAnimation::None:
      return false;
    case PartAnimation::Knob:
    case PartAnimation::Armature:
      levels.value = dampedApproach(levels.value, m.target, m.rate, dt);
      motion = rotZ(levels.value);
      break;
    case PartAnimation::Tilt:
      levels.value = dampedApproach(levels.value, m.target, m.rate, dt);
      motion = rotX(levels.value);
      break;
    case PartAnimation::Cap:
      levels.value = dampedApproach(levels.value, m.target, m.rate, dt);
      motion = at(0, levels.value, 0);
      break;
    // The rotor angle accumulates, and fmod keeps it within one turn while keeping its sign, so a
    // reversed motor winds through negative angles. It counts as moving whenever motorSpin is
    // non-zero, whatever the angle.
    case PartAnimation::Rotor:
      levels.value = std::fmod(levels.value + motorSpin(m.running, m.speed, m.direction, dt),
                               2 * std::numbers::pi);
      motion = rotX(levels.value);
      moving = motorSpin(m.running, m.speed, m.direction, 1) != 0;
      break;
    case PartAnimation::Membrane:
      // The membrane follows a vibrating target at a fixed rate rather than m.rate. It keeps
      // moving while sounding or until it is back within kSettled of its 0.075 rest.
      levels.value =
          dampedApproach(levels.value, buzzerMembraneTarget(t, m.sounding, m.loudness), 38, dt);
      motion = at(0, levels.value, 0);
      moving = m.sounding || std::abs(levels.value - 0.075) > kSettled;
      break;
    case PartAnimation::Cone:
      levels.value =
          dampedApproach(levels.value, speakerConeTarget(t, m.sounding, m.loudness), 30, dt);
      motion = at(0, levels.value, 0);
      moving = m.sounding || std::abs(levels.value - 0.04) > kSettled;
      break;
    // items and lights must point at this model's own entries. The lens and die must hold lit
    // materials and the halo an unlit one, or std::get throws.
    case PartAnimation::Led: {
      levels.value = dampedApproach(levels.value, m.target, 10, dt);
      levels.glow = dampedApproach(levels.glow, m.glowTarget, 10, dt);
      std::get<LitMaterial>(items[m.lens].material).emissiveIntensity =
          ledLensIntensity(levels.value, t);
      std::get<LitMaterial>(items[m.die].material).emissiveIntensity =
          ledDieIntensity(levels.value);
      // Halo scale, halo opacity and light intensity grow with glow strength: at p 0.94 the halo
      // scales to 1.549, its opacity is 0.1692 and the light's intensity is 7.52. Below 1e-4 the
      // halo is hidden.
      const double p = ledGlowStrength(levels.glow, t);
      SceneItem& halo = items[m.halo];
      halo.transform = m.base * scaled(0.75 + 0.85 * p);
      std::get<UnlitMaterial>(halo.material).opacity = 0.18 * p;
      halo.visible = p > 1e-4;
      lights[m.light].intensity = 8 * p;
      // A lit LED flickers; a dark one rests.
      return m.target > 0 || m.glowTarget > 0 || levels.value > kSettled || levels.glow > kSettled;
    }
  }
  // For a batch, the local is identity, so its transform becomes base × motion and its instances
  // move with it. The LED case returns before this line, so an LED's members are never moved here.
  for (const auto& [index, local] : m.members) items[index].transform = m.base * motion * local;
  return moving;
}

}  // namespace vw
