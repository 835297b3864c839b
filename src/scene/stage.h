// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The workbench scene: floor, grid, lights, breadboard, bench supply, markers, wires with
// their current flow, and smoke; built from a plain StageInput and animated frame by frame.

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/circuit.h"
#include "scene/animation.h"
#include "scene/board_overlay.h"
#include "scene/parts/part_model.h"
#include "scene/scene.h"
#include "sim/simulation_result.h"

namespace vw {

class Board;

// Everything the stage shows, as plain values taken from the editor and the last result.
struct StageInput {
  CircuitRecord circuit;
  bool powerOn = true;
  std::vector<std::string> pendingHoles;
  std::optional<std::string> probeHole;
  std::optional<std::string> hoverHole;
  // Holes a breadboard check points at.
  std::vector<std::string> markedHoles;
  // Strip voltages and the highlighted net laid over the board.
  BoardOverlay overlay;
  std::optional<std::string> selectedId;
  // The wire colour while the wire tool is active; shows the preview to the hover hole.
  std::optional<std::string> wireToolColor;
  double supplyCurrent = 0;
  // The last simulation result: the part models show their state from it.
  SimulationResult sim;
  // The editor's tool: operable parts answer the pointer by it.
  std::string tool = "select";
  // The potentiometer whose knob is being dragged.
  std::optional<std::string> knobDragPart;
};

// The supply display's picture for the current voltage and power switch.
TextPicture supplyDisplayPicture(double volts, bool powerOn);

// Where the bench supply stands: x of its housing centre, left of the board.
double supplyCentreX(const Board& board);

class Stage {
 public:
  Stage();

  // Rebuilds the scene; animated levels of wires, leads and smoke that stay carry over.
  void setInput(StageInput input);
  const StageInput& input() const { return input_; }
  const Board& board() const;
  const Scene& scene() const { return scene_; }

  // Moves the animated values to time t; true while anything on the stage still moves.
  bool step(double t, double dt);

  // The tones the buzzer and speaker models ask for, by part id.
  const std::vector<std::pair<std::string, ToneRequest>>& tones() const { return tones_; }

 private:
  struct Flow {
    std::string key;
    std::size_t item;
    FlowParticles particles;
  };
  struct Smoke {
    std::string partId;
    std::size_t item;
    bool active;
    SmokePuff puff;
  };
  struct PartSlot {
    std::string partId;
    std::size_t firstItem;
    std::size_t firstLight;
    PartMotion motion;
  };
  struct Ring {
    std::size_t item;
    glm::mat4 base;
    double phase;
  };

  void build();
  void addBoard();
  void addSupply();
  void addOverlay();
  void addMarkers();
  void addWires();
  void addParts();
  void addFlow(std::string key, const glm::dvec3& a, const glm::dvec3& b, Color color,
               PickTarget pick);
  void addRing(const std::string& hole, Color color, double radius, double height, double phase);

  StageInput input_;
  Scene scene_;
  std::vector<Flow> flows_;
  std::vector<Smoke> smokes_;
  std::vector<Ring> rings_;
  std::vector<PartSlot> parts_;
  std::unordered_map<std::string, PartLevels> partLevels_;
  // Each part's last model with the inputs it was built from: unchanged parts are not rebuilt.
  struct BuiltModel {
    Part part;
    bool selected = false;
    bool dragging = false;
    std::string boardId;
    std::string resultKey;
    PartModel model;
  };
  std::unordered_map<std::string, BuiltModel> models_;
  std::vector<std::pair<std::string, ToneRequest>> tones_;
  std::uint64_t revision_ = 0;
  std::size_t lampItem_ = 0;
  glm::mat4 lampBase_{1.0f};
};

}  // namespace vw
