// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One part's 3D model as scene data: its items, labels and lights, where its smoke rises,
// the piece that moves and the levels that drive it, and the tone it asks for. Built when the
// part, its selected flag or the simulation result changes; stepped every frame.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/circuit.h"
#include "scene/parts/part_values.h"
#include "scene/scene.h"

namespace vw {

class Board;
struct SimulationResult;

// The inputs of every model.
struct PartModelInput {
  const Part& part;
  bool selected = false;
  const SimulationResult& sim;
  const Board& board;
  bool knobDragging = false;  // this part's knob is being dragged
  // An OLED's pixels from a running sketch (rows of ' ' and '#'); none shows the result's text.
  const std::vector<std::string>* oledPixels = nullptr;
};

// What moves on a model each frame.
enum class PartAnimation {
  None,
  Knob,      // potentiometer knob: angle about z
  Tilt,      // slide switch actuator: angle about x
  Cap,       // push-button cap: height
  Armature,  // relay armature: angle about z
  Rotor,     // motor rotor: angle about x, grows while running
  Membrane,  // buzzer membrane: height, vibrating
  Cone,      // speaker cone: height, vibrating
  Led,       // LED light and glow levels
};

// Levels that live with the part between rebuilds.
struct PartLevels {
  double value = 0;  // angle or height of the moving piece; the LED's light level
  double glow = 0;   // the LED's glow level
};
PartLevels restLevels(PartAnimation animation);

struct PartMotion {
  PartAnimation animation = PartAnimation::None;
  double target = 0;  // Knob, Tilt, Cap, Armature: where the level heads
  double rate = 0;
  // Rotor.
  bool running = false;
  double speed = 0;
  int direction = 0;
  // Membrane and Cone.
  bool sounding = false;
  std::optional<double> loudness;
  // Led: light and glow targets, and the pieces they light.
  double glowTarget = 0;
  std::size_t lens = 0, die = 0, halo = 0, light = 0;
  // The moving group: its frame, and each member item with its place inside the group.
  glm::mat4 base{1.0f};
  std::vector<std::pair<std::size_t, glm::mat4>> members;
};

struct SmokeSpot {
  glm::dvec3 position{0};
  bool active = false;
};

struct PartModel {
  std::vector<SceneItem> items;
  std::vector<FloatingLabel> labels;
  std::vector<PointLight> lights;
  std::optional<SmokeSpot> smoke;
  PartMotion motion;
  std::optional<ToneRequest> tone;
};

// The model of the part's kind; an unknown kind gives an empty model.
PartModel buildPartModel(const PartModelInput& in);

// The values of the result that the part's model shows, as a text: two results with the same
// text give the same model, up to the levels applyResultLevels sets.
std::string partResultKey(const Part& part, const SimulationResult& sim);
// The levels of the result a model moves toward without being built again: an LED's
// brightness (a running bench changes it at every frame).
void applyResultLevels(const Part& part, const SimulationResult& sim, PartMotion& motion);

// Moves the model's animated levels one frame on and writes them into its items and lights
// (the model's own, at the given offsets of the scene's lists). True while anything moves.
bool stepPartModel(const PartMotion& motion, PartLevels& levels, double t, double dt,
                   SceneItem* items, PointLight* lights);

}  // namespace vw
