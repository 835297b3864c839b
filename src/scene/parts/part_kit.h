// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every part model is built with: materials, placement matrices, the builder that
// collects pieces, legs with collars and the four floating-label styles.

#include <glm/gtc/matrix_transform.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/parts/part_model.h"

namespace vw {

LitMaterial lit(std::string_view hex, double roughness = 1, double metalness = 0);
// The colour pair of a selectable body: normal, or the selected colour.
LitMaterial litPair(bool selected, std::string_view normal, std::string_view chosen,
                    double roughness = 1, double metalness = 0);
LitMaterial emitting(LitMaterial m, std::string_view emissiveHex, double intensity);
UnlitMaterial unlit(std::string_view hex, double opacity = 1);

glm::mat4 at(const glm::dvec3& p);
glm::mat4 at(double x, double y, double z);
glm::mat4 rotX(double radians);
glm::mat4 rotY(double radians);
glm::mat4 rotZ(double radians);
glm::mat4 scaled(double s);
glm::mat4 scaled(double x, double y, double z);
// Cylinders lying along x or z instead of standing along y.
glm::mat4 alongX();
glm::mat4 alongZ();

// Collects one model's pieces; every item picks as the part.
class ModelBuilder {
 public:
  ModelBuilder(PartModel& model, const PartModelInput& in);

  const Part& part() const { return in_.part; }
  bool selected() const { return in_.selected; }
  const SimulationResult& sim() const { return in_.sim; }
  const PartModelInput& input() const { return in_; }
  double boardHeight() const { return h_; }
  // The hole point of a pin, when the pin sits in a hole of the board.
  std::optional<glm::dvec3> pin(std::string_view name) const;
  // The hole points of every inserted pin, in pin order.
  std::vector<glm::dvec3> pinPoints() const;
  bool burned() const;

  // Pieces added from here on carry this pointer control.
  void setControl(std::string control) { control_ = std::move(control); }
  std::size_t add(std::string name, MeshDesc mesh, Material material, const glm::mat4& transform,
                  bool castShadow = true);
  void add(SceneItem item);
  // A piece of the moving group: placed at motion.base * (motion) * local each frame.
  std::size_t addMoving(std::string name, MeshDesc mesh, Material material, const glm::mat4& local,
                        bool castShadow = true);
  void label(FloatingLabel label) { model_.labels.push_back(std::move(label)); }
  void light(PointLight light) { model_.lights.push_back(light); }
  PartModel& model() { return model_; }

  // A straight lead from p to q.
  void lead(const glm::dvec3& p, const glm::dvec3& q);
  // A tapered leg from a hole to a package centre with its collar.
  void legWithCollar(const glm::dvec3& hole, const glm::dvec3& centre, std::string_view colorHex);

 private:
  PartModel& model_;
  const PartModelInput& in_;
  double h_;
  std::string control_;
};

FloatingLabel captionLabel(const glm::dvec3& anchor, std::string text, double distanceFactor,
                           std::string_view colorHex, int weight);
FloatingLabel tagLabel(const glm::dvec3& anchor, std::string text, double distanceFactor);
FloatingLabel printLabel(const glm::dvec3& anchor, std::string text, double distanceFactor,
                         int pixelSize, std::string_view colorHex, double opacity = 1,
                         int weight = 400, double letterSpacingEm = 0,
                         std::string fontFamily = "IBM Plex Mono");
// "SHORTED · 0.00 V": the supply's state while it is not normal.
FloatingLabel stateLabel(const glm::dvec3& anchor, std::string_view state, double volts,
                         bool burned);

// Model builders by kind.
void buildResistor(ModelBuilder& b);
void buildPotentiometer(ModelBuilder& b);
void buildCapacitor(ModelBuilder& b);
void buildInductor(ModelBuilder& b);
void buildSlideSwitch(ModelBuilder& b);
void buildPushButton(ModelBuilder& b);
void buildRelay(ModelBuilder& b);
void buildMotor(ModelBuilder& b);
void buildBuzzer(ModelBuilder& b);
void buildSpeaker(ModelBuilder& b);
void buildLed(ModelBuilder& b);
void buildDiode(ModelBuilder& b);
void buildPackage(ModelBuilder& b);
void buildDiac(ModelBuilder& b);
void buildMicrocontroller(ModelBuilder& b);
void buildCharacterLcd(ModelBuilder& b);
void buildOled(ModelBuilder& b);
void buildTimer555(ModelBuilder& b);
void buildOpAmp(ModelBuilder& b);
void buildShiftRegister(ModelBuilder& b);
void buildRgbLed(ModelBuilder& b);
void buildSevenSegment(ModelBuilder& b);
void buildPhotoresistor(ModelBuilder& b);
void buildThermistor(ModelBuilder& b);
void buildSignalGenerator(ModelBuilder& b);
void buildServo(ModelBuilder& b);

}  // namespace vw
