// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The workbench scene: floor, grid, lights, breadboard, bench supply, markers, wires with
// their current flow, and smoke; built from a plain StageInput and animated frame by frame.

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/circuit.h"
#include "scene/animation.h"
#include "scene/parts/part_model.h"
#include "scene/scene.h"
#include "sim/simulation_result.h"

namespace vw {

class Board;

// A hole drawn in another colour (a voltage overlay, a highlighted net): the colour takes the
// place of the hole's own by `strength` (0 .. 1).
struct HoleTint {
  Color color;
  double strength = 1;
  friend bool operator==(const HoleTint&, const HoleTint&) = default;
};
// Tinted holes by name. Hashed: the voltage overlay tints every hole of the strips in use,
// laid again at each pointer move.
using HoleTints = std::unordered_map<std::string, HoleTint>;

// Everything the stage shows, as plain values taken from the editor and the last result.
struct StageInput {
  CircuitRecord circuit;
  bool powerOn = true;
  std::vector<std::string> pendingHoles;
  std::optional<std::string> probeHole;
  std::optional<std::string> hoverHole;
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
  // Tinted holes by name; changing them touches nothing but the holes' colours.
  HoleTints holeTints;
  // The part being placed, drawn translucent where it would go; and whether the hovered hole
  // is a poor target for it (its ring turns red).
  std::optional<Part> ghost;
  bool hoverPoor = false;
  // Buzzers and speakers driven at a frequency of their own (a running sketch's tone()), by
  // part id; the others sound their usual tone.
  std::map<std::string, double> toneFrequencies;
  // The first OLED's pixels from a running sketch (rows of ' ' and '#').
  std::vector<std::string> oledPixels;
};

// The supply display's picture for the current voltage and power switch.
TextPicture supplyDisplayPicture(double volts, bool powerOn);

// Where the bench supply stands: x of its housing centre, left of the board.
double supplyCentreX(const Board& board);

// The scene is kept as blocks, each built from one piece of the input: the board, the bench
// supply, each wire, each part, the hole markers. A new input rebuilds only the blocks whose
// piece changed and writes them over their old place in the scene; the lists are laid out
// again only from the first block whose size changed. Animated levels carry over.
class Stage {
 public:
  Stage();

  void setInput(StageInput input);
  const StageInput& input() const { return input_; }
  const Board& board() const;
  const Scene& scene() const { return scene_; }

  // Moves the animated values to time t; true while anything on the stage still moves.
  bool step(double t, double dt);

  // The tones the buzzer and speaker models ask for, by part id.
  const std::vector<std::pair<std::string, ToneRequest>>& tones() const { return tones_; }

  // The scene items of the circuit and the bench supply (what "fit" frames): [first, last).
  std::pair<std::size_t, std::size_t> circuitItems() const;

 private:
  struct Flow {
    std::size_t item;
    FlowParticles particles;
  };
  struct Ring {
    std::size_t item;
    glm::mat4 base;
    double phase;
  };
  struct Smoke {
    std::size_t item;
    bool active;
    SmokePuff puff;
  };
  struct Block {
    std::vector<SceneItem> items;
    std::vector<FloatingLabel> labels;
    std::vector<PointLight> lights;
    // Where the block stands in the scene's lists and how long it was there; `placed` is
    // false until it is written, `dirty` while its content differs from what the scene holds.
    bool placed = false;
    bool dirty = true;
    std::size_t firstItem = 0, firstLabel = 0, firstLight = 0;
    std::size_t placedItems = 0, placedLabels = 0, placedLights = 0;
    // Animated pieces, by place inside the block.
    std::vector<Flow> flows;
    std::vector<Ring> rings;
    std::optional<Smoke> smoke;
    std::optional<PartMotion> motion;
    std::string partId;  // whose levels drive `motion`
    std::optional<std::size_t> lamp;
    glm::mat4 lampBase{1.0f};
    std::optional<ToneRequest> tone;
  };
  // A wire or part block with the inputs it was built from.
  struct WireBlock {
    Wire wire;
    bool selected = false;
    Block block;
  };
  struct PartBlock {
    Part part;
    bool selected = false;
    bool dragging = false;
    std::string resultKey;
    Block block;
  };

  Block buildBase() const;
  Block buildSupply() const;
  Block buildWire(const Wire& wire, bool selected) const;
  Block buildPart(const Part& part, bool selected, bool dragging) const;
  Block buildMarkers() const;
  void addFlow(Block& block, const glm::dvec3& a, const glm::dvec3& b, Color color,
               PickTarget pick) const;
  void addRing(Block& block, const std::string& hole, Color color, double radius, double height,
               double phase) const;
  void tintHoles();
  // Every block in scene order.
  std::vector<Block*> blocks();
  // Writes changed blocks over their places, laying out again from the first that moved.
  void place();
  bool animate(Block& block, double t, double dt, const SupplyActivity& activity);

  StageInput input_;
  Scene scene_;
  Block base_, supply_, markers_;
  std::vector<WireBlock> wires_;
  std::vector<PartBlock> parts_;
  std::unordered_map<std::string, PartLevels> partLevels_;
  // More parts than any real board holds: they are drawn with coarser curves.
  static constexpr std::size_t kCrowdedBenchParts = 400;
  bool crowded_ = false;
  std::vector<std::pair<std::string, ToneRequest>> tones_;
  double lastT_ = 0;
};

}  // namespace vw
