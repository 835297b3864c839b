// SPDX-License-Identifier: GPL-3.0-or-later
// Part models as scene data: dispatch, placement, selection looks, labels and animation.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <numbers>
#include <set>

#include "model/board.h"
#include "model/catalogue.h"
#include "scene/parts/part_model.h"
#include "scene/parts/part_pointer.h"
#include "scene/stage.h"
#include "sim/simulation_result.h"

namespace vw {
namespace {

constexpr double kPi = std::numbers::pi;

// Every build here uses the standard 830-hole board preset.
const Board& standard() { return Board::forPreset("standard-830"); }

// A part of the kind with its pins on consecutive holes of row E from the column.
Part partAt(const std::string& kind, int column, Props props = {}) {
  // The id is always the kind plus "_1", which the tests rely on, as in "rgb-led_1:r".
  Part p{kind + "_1", kind, {}, std::move(props)};
  int c = column;
  // Pins go in catalogue order on consecutive E holes. The kind must be in the catalogue, since
  // findPartKind's result is dereferenced.
  for (const std::string& pin : findPartKind(kind)->pins)
    p.pins.set(pin, "E" + std::to_string(c++));
  return p;
}

// The simulation defaults to an empty result, and the part to unselected.
PartModel build(const Part& part, const SimulationResult& sim = {}, bool selected = false) {
  return buildPartModel({part, selected, sim, standard()});
}

// Returns the first item with the name, or nullptr. Callers assert before dereferencing where the
// item might be missing.
const SceneItem* find(const std::vector<SceneItem>& items, std::string_view name) {
  for (const SceneItem& item : items)
    if (item.name == name) return &item;
  return nullptr;
}

// std::get throws std::bad_variant_access if the item's material is not lit.
const LitMaterial& litOf(const SceneItem* item) { return std::get<LitMaterial>(item->material); }
// Column 3 of the transform is the item's world position.
glm::dvec3 originOf(const SceneItem* item) { return glm::dvec3(glm::column(item->transform, 3)); }

// Lit LED elements of a multi-LED part, by element id.
SimulationResult litLeds(std::initializer_list<std::pair<std::string, double>> lit) {
  SimulationResult sim;
  // Each record is keyed by the given element id, with the brightness as its fourth field and the
  // other fields fixed.
  for (const auto& [id, brightness] : lit) sim.leds.set(id, {id, true, 0.01, brightness, false});
  return sim;
}

TEST(PartModels, RgbLensShowsTheMixOfItsDies) {
  struct Case {
    std::initializer_list<std::pair<std::string, double>> lit;
    bool red, green, blue;  // which channels of the lens's glow are strong
  };
  // The element ids are the part id followed by a channel suffix.
  const Case cases[] = {
      {{{"rgb-led_1:r", 1.0}}, true, false, false},
      {{{"rgb-led_1:r", 1.0}, {"rgb-led_1:b", 1.0}}, true, false, true},
      {{{"rgb-led_1:r", 1.0}, {"rgb-led_1:g", 1.0}, {"rgb-led_1:b", 1.0}}, true, true, true},
  };
  for (const Case& c : cases) {
    const PartModel model = build(partAt("rgb-led", 10), litLeds(c.lit));
    const LitMaterial& lens = litOf(find(model.items, "rgb-lens"));
    EXPECT_GT(lens.emissiveIntensity, 0);
    // A channel counts as strong above 150, which separates the lit dies' channels from the rest.
    EXPECT_EQ(lens.emissive.r > 150, c.red);
    EXPECT_EQ(lens.emissive.g > 150, c.green);
    EXPECT_EQ(lens.emissive.b > 150, c.blue);
    // Exactly one light is expected for the part, however many dies are lit.
    EXPECT_EQ(model.lights.size(), 1u);
  }
  const PartModel dark = build(partAt("rgb-led", 10));
  // With no records the lens has the default emissive colour, and the part adds no light.
  EXPECT_EQ(litOf(find(dark.items, "rgb-lens")).emissive, Color{});
  EXPECT_TRUE(dark.lights.empty());
}

TEST(PartModels, SevenSegmentGlowsOnItsLitSegments) {
  // An instanced item counts once per instance, since several lit segments may share one batched
  // item.
  auto litSegments = [](const PartModel& model) {
    int lit = 0;
    for (const SceneItem& item : model.items)
      if ((item.name == "digit-segment" || item.name == "digit-point") &&
          litOf(&item).emissiveIntensity > 0 && litOf(&item).emissive != Color{})
        lit += item.instanced ? static_cast<int>(item.instances.size()) : 1;
    return lit;
  };
  const Part digit = partAt("seven-segment", 10);
  EXPECT_EQ(litSegments(build(digit)), 0);
  // A "7": segments a, b and c.
  EXPECT_EQ(litSegments(build(digit, litLeds({{"seven-segment_1:a", 0.8},
                                               {"seven-segment_1:b", 0.8},
                                               {"seven-segment_1:c", 0.8}}))),
            3);
  // The decimal point alone lights exactly one piece.
  EXPECT_EQ(litSegments(build(digit, litLeds({{"seven-segment_1:dp", 1.0}}))), 1);
}

TEST(PartModels, SignalGeneratorFaceShowsItsWaveformAndFrequency) {
  auto faceText = [](const PartModel& model) {
    std::string text;
    // The labels are joined with "|" so that one find can search them all.
    for (const FloatingLabel& label : model.labels) text += label.text + "|";
    return text;
  };
  // The Drop placement defaults are expected to read 1 kHz and a sine.
  const PartModel sine = build(partAt("siggen", 10, placementProps("siggen", Placement::Drop, {})));
  EXPECT_NE(faceText(sine).find("1 kHz \xC2\xB7 SINE"), std::string::npos) << faceText(sine);
  ASSERT_NE(find(sine.items, "siggen-wave"), nullptr);
  Props squareProps = placementProps("siggen", Placement::Drop, {});
  // Overriding the waveform and frequency changes both the face text and the trace.
  squareProps.set("waveform", std::string("square"));
  squareProps.set("frequency", 50.0);
  const PartModel square = build(partAt("siggen", 10, squareProps));
  EXPECT_NE(faceText(square).find("50 Hz \xC2\xB7 SQR"), std::string::npos) << faceText(square);
  // A square's trace has vertical edges: more points than the sine's.
  EXPECT_GT(std::get<TubeMesh>(find(square.items, "siggen-wave")->mesh).points.size(),
            std::get<TubeMesh>(find(sine.items, "siggen-wave")->mesh).points.size());
}

// Every catalogue kind must produce items that pick back to its own part. Each cached meshKey must
// match a fresh key of its mesh.
TEST(PartModels, EveryKindIsDrawnAndUnknownKindsDrawNothing) {
  for (const PartKind& kind : partKinds()) {
    const PartModel model = build(partAt(kind.kind, 10));
    EXPECT_FALSE(model.items.empty()) << kind.kind;
    for (const SceneItem& item : model.items) {
      EXPECT_EQ(item.pick.kind, PickKind::Part) << kind.kind;
      EXPECT_EQ(item.pick.id, kind.kind + "_1");
      EXPECT_EQ(item.meshKey, meshKey(item.mesh));
    }
  }
  // A kind not in the catalogue yields no items, no labels and no smoke.
  const PartModel unknown = build({"x1", "flux-capacitor", {{"a", "E5"}, {"b", "E6"}}, {}});
  EXPECT_TRUE(unknown.items.empty());
  EXPECT_TRUE(unknown.labels.empty());
  EXPECT_FALSE(unknown.smoke);

  // Repeated still pieces share one instanced item: the microcontroller's sockets are one draw.
  Part mcu = partAt("mcu", 10);
  const PartModel board = build(mcu);
  const SceneItem* sockets = find(board.items, "mcu-socket");
  ASSERT_NE(sockets, nullptr);
  EXPECT_TRUE(sockets->instanced);
  // All 27 sockets are one instanced item.
  EXPECT_EQ(sockets->instances.size(), 27u);

  // On the stage an unknown part leaves the others exactly as they were.
  StageInput in;
  in.circuit.parts = {partAt("resistor", 5), partAt("led", 20)};
  Stage plain;
  plain.setInput(in);
  // The unknown part is inserted between the two known ones. Equal item counts and keys then show
  // that it adds nothing and shifts nothing.
  in.circuit.parts.insert(in.circuit.parts.begin() + 1, {"x1", "flux-capacitor", {}, {}});
  Stage mixed;
  mixed.setInput(in);
  ASSERT_EQ(plain.scene().items.size(), mixed.scene().items.size());
  for (std::size_t i = 0; i < plain.scene().items.size(); ++i)
    EXPECT_EQ(plain.scene().items[i].meshKey, mixed.scene().items[i].meshKey);
}

TEST(PartModels, PinsOnOneHole) {
  for (const char* kind : {"resistor", "capacitor", "diode"}) {
    Part p = partAt(kind, 10);
    // The entries are copied before the loop because set is called on the same pins while
    // iterating.
    const std::vector<Pins::Entry> pins = p.pins.entries();
    for (const auto& entry : pins) p.pins.set(entry.first, "E10");
    // With every pin on one hole, these two-pin parts draw nothing at all.
    EXPECT_TRUE(build(p).items.empty()) << kind;
  }
  // The slide switch is drawn unturned: its base keeps the world axes.
  Part sw = partAt("switch", 10);
  // Moving pin b to row A puts the pins along the board's z direction instead of x.
  sw.pins.set("b", "A10");
  const PartModel turned = build(sw);
  ASSERT_NE(find(turned.items, "switch-base"), nullptr);
  EXPECT_NEAR(find(turned.items, "switch-base")->transform[0][0], 0, 1e-6);  // +x onto -z
  sw.pins.set("b", "E10");
  const PartModel unturned = build(sw);
  ASSERT_NE(find(unturned.items, "switch-base"), nullptr);
  // With pin b back on E10, the base keeps its x axis, so element [0][0] is 1.
  EXPECT_NEAR(find(unturned.items, "switch-base")->transform[0][0], 1, 1e-6);
}

TEST(PartModels, ResistorSitsBetweenItsPinsWithItsBands) {
  const Part r = partAt("resistor", 10, {{"resistance", 4700.0}});
  const PartModel m = build(r);
  // E10 and E11 are where partAt puts the resistor's two pins.
  const Vec3 a = standard().holePosition("E10"), b = standard().holePosition("E11");
  const SceneItem* body = find(m.items, "resistor-body");
  ASSERT_NE(body, nullptr);
  const glm::dvec3 c = originOf(body);
  EXPECT_NEAR(c.x, (a.x + b.x) / 2, 1e-6);
  // The body's centre is expected 0.16 above height 0.34.
  EXPECT_NEAR(c.y, 0.34 + 0.16, 1e-6);
  // Body along x: its own +y turned onto +x; length at least 0.18.
  EXPECT_NEAR(body->transform[1][0], 1, 1e-6);
  EXPECT_DOUBLE_EQ(std::get<CapsuleMesh>(body->mesh).length, 0.18);
  std::vector<Color> bands;
  // The bands are collected in item order.
  for (const SceneItem& item : m.items)
    if (item.name == "resistor-band") bands.push_back(litOf(&item).color);
  ASSERT_EQ(bands.size(), 4u);
  // 4700 reads as digits 4 and 7 with a multiplier of 100 in the standard colour code. The first
  // and third bands check the first digit and the multiplier.
  EXPECT_EQ(bands[0], colorFromHex("#eab308"));  // nearest pin a
  EXPECT_EQ(bands[2], colorFromHex("#b91c1c"));
  EXPECT_EQ(litOf(body).color, colorFromHex("#d6b47c"));
  // Selecting the part swaps the body colour instead of adding anything.
  const PartModel chosen = build(r, {}, true);
  EXPECT_EQ(litOf(find(chosen.items, "resistor-body")).color, colorFromHex("#f4d58d"));
  // A smoke record exists even when idle, and it becomes active only once the part is marked
  // burned.
  ASSERT_TRUE(m.smoke);
  EXPECT_FALSE(m.smoke->active);
  SimulationResult burned;
  burned.burned.set(r.id, true);
  EXPECT_TRUE(build(r, burned).smoke->active);
}

TEST(PartModels, SelectionLooksNeverOutline) {
  // Capacitor: white body, group scaled 1.08.
  const Part c = partAt("capacitor", 10, {{"capacitance", 10e-6}});
  const PartModel plain = build(c);
  const SceneItem* normal = find(plain.items, "capacitor-body");
  const PartModel chosen = build(c, {}, true);
  const SceneItem* picked = find(chosen.items, "capacitor-body");
  EXPECT_EQ(litOf(normal).color, colorFromHex("#111827"));
  EXPECT_EQ(litOf(picked).color, colorFromHex("#f8fafc"));
  // The length of the first matrix column is the x scale, so selection scales the group by 1.08.
  EXPECT_NEAR(glm::length(glm::dvec3(picked->transform[0])), 1.08, 1e-6);
  // LED: base scaled 1.1 and lens 1.08.
  const PartModel led = build(partAt("led", 10), {}, true);
  EXPECT_NEAR(glm::length(glm::dvec3(find(led.items, "led-base")->transform[0])), 1.1, 1e-6);
  EXPECT_NEAR(glm::length(glm::dvec3(find(led.items, "led-lens")->transform[0])), 1.08, 1e-6);
  // No model adds an outline item when selected.
  for (const PartKind& kind : partKinds())
    for (const SceneItem& item : build(partAt(kind.kind, 10), {}, true).items)
      EXPECT_EQ(item.name.find("outline"), std::string::npos);
}

TEST(PartModels, PackagesAndTags) {
  // The 2n3055 model chooses the TO-3 can, its own leg colour and a Tag label naming the model and
  // type.
  const PartModel to3 =
      build(partAt("transistor", 10, {{"transistorModel", std::string("2n3055")}}));
  EXPECT_NE(find(to3.items, "to3-can"), nullptr);
  EXPECT_EQ(litOf(find(to3.items, "leg")).color, colorFromHex("#b8a36a"));
  ASSERT_FALSE(to3.labels.empty());
  EXPECT_EQ(to3.labels.back().text, "2N3055 \xC2\xB7 NPN");
  EXPECT_EQ(to3.labels.back().style, LabelStyle::Tag);
  const PartModel unknown =
      build(partAt("transistor", 10, {{"transistorModel", std::string("q")}}));
  EXPECT_NE(find(unknown.items, "to92-body"), nullptr);
  EXPECT_EQ(litOf(find(unknown.items, "leg")).color, colorFromHex("#b9c0c8"));
  EXPECT_NE(find(build(partAt("thyristor", 10, {{"thyristorModel", std::string("bt151")}})).items,
                 "to220-body"),
            nullptr);
  EXPECT_NE(
      find(build(partAt("triac", 10, {{"triacModel", std::string("mac97a")}})).items, "to92-body"),
      nullptr);
  // The status lamp lights while the device conducts.
  const Part scr = partAt("thyristor", 10);
  SimulationResult sim;
  // A thyristor record for the part's id with its second field set lights the lamp and adds a
  // halo.
  sim.thyristors.set(scr.id, {scr.id, true});
  const PartModel lit = build(scr, sim);
  EXPECT_EQ(litOf(find(lit.items, "status-lamp")).color, colorFromHex("#f59e0b"));
  EXPECT_NE(find(lit.items, "status-halo"), nullptr);
  // Without a record there is no halo item at all.
  EXPECT_EQ(find(build(scr).items, "status-halo"), nullptr);
}

TEST(PartModels, ModuleLabels) {
  struct Case {
    Part part;
    const char* caption;
  };
  // The default captions are checked for each kind, and a label prop replaces the LCD's caption.
  const Case cases[] = {{partAt("lcd", 10), "LCD 16x2"},
                        {partAt("lcd", 10, {{"label", std::string("Status")}}), "Status"},
                        {partAt("oled", 10),
                         "OLED 128\xC3\x97"
                         "64"}};
  for (const Case& c : cases) {
    bool found = false;
    // The caption may appear on any label, so each one is tested.
    for (const FloatingLabel& l : build(c.part).labels) found |= l.text == c.caption;
    EXPECT_TRUE(found) << c.caption;
  }
  // The LCD shows its text only while powered; a supply that is not normal is labelled.
  const Part lcd = partAt("lcd", 10);
  SimulationResult sim;
  LcdRecord entry;
  entry.id = lcd.id;
  entry.text = "Hello, world!";
  // An "off" state with no power hides the text and shows the state tag instead.
  entry.electricalState = "off";
  sim.lcds.set(lcd.id, entry);
  auto texts = [&](const SimulationResult& s) {
    std::vector<std::string> out;
    for (const FloatingLabel& l : build(lcd, s).labels) out.push_back(l.text);
    return out;
  };
  std::vector<std::string> unpowered = texts(sim);
  // The text is padded to two lines of 16: the 13 characters of "Hello, world!" plus 3 spaces, a
  // newline, then 16 spaces.
  EXPECT_EQ(std::count(unpowered.begin(), unpowered.end(), "Hello, world!   \n                "),
            0);
  EXPECT_EQ(std::count(unpowered.begin(), unpowered.end(), "OFF \xC2\xB7 0.00 V"), 1);
  // find returns a pointer to the stored record, so it can be changed in place.
  sim.lcds.find(lcd.id)->powered = true;
  sim.lcds.find(lcd.id)->electricalState = "normal";
  std::vector<std::string> powered = texts(sim);
  EXPECT_EQ(std::count(powered.begin(), powered.end(), "Hello, world!   \n                "), 1);
  EXPECT_EQ(std::count(powered.begin(), powered.end(), "OFF \xC2\xB7 0.00 V"), 0);
}

TEST(PartModels, MicrocontrollerJumpersOnlyForWiredPins) {
  Part mcu{"mcu_1", "mcu", {}, {}};
  // Every pin starts unplaced, as an empty hole, before two are placed.
  for (const std::string& pin : findPartKind("mcu")->pins) mcu.pins.set(pin, "");
  mcu.pins.set("d13", "E10");
  mcu.pins.set("gnd", "E12");
  const PartModel m = build(mcu);
  EXPECT_EQ(std::count_if(m.items.begin(), m.items.end(),
                          [](const SceneItem& i) { return i.name == "mcu-jumper"; }),
            1);
  const glm::dvec3 board = originOf(find(m.items, "mcu-board"));
  // The board's position is expected at fixed values, independent of which pins are placed.
  EXPECT_NEAR(board.z, -3.55, 1e-6);
  EXPECT_NEAR(board.y, 0.34 + 0.035 + 0.0375, 1e-6);
}

TEST(PartModels, AnimatedLevelsApproachTheirTargetsAndCarryOver) {
  StageInput in;
  in.circuit.parts = {partAt("pot", 10, {{"resistance", 10000.0}}), partAt("button", 20),
                      partAt("led", 30), partAt("motor", 40)};
  // The button is closed, so its cap is expected to be pressed.
  in.circuit.parts[1].props.set("closed", true);
  const std::string ledId = in.circuit.parts[2].id, motorId = in.circuit.parts[3].id;
  // The LED's brightness, the fourth field, is 0.5.
  in.sim.leds.set(ledId, {ledId, true, 0.01, 0.5, false});
  MotorRecord motor;
  motor.id = motorId;
  motor.on = true;
  // The motor's speed of 0.05 lies below the minimum rate that the rotor check expects.
  motor.speed = 0.05;
  motor.direction = 1;
  in.sim.motors.set(motorId, motor);

  Stage stage;
  stage.setInput(in);
  double t = 0;
  const double dt = 1 / 60.0;
  // 120 frames of 1/60 s run the animation for two seconds, so t is 2.
  for (int i = 0; i < 120; ++i) stage.step(t += dt, dt);

  // The knob sits at -135 degrees.
  auto firstOf = [&](std::string_view name) {
    for (std::size_t i = 0; i < stage.scene().items.size(); ++i)
      if (stage.scene().items[i].name == name) return i;
    // size_t(-1) marks a name that is not found.
    return std::size_t(-1);
  };
  // Where the k-th piece of an item stands, batched or not.
  auto placed = [&](std::string_view name, std::size_t k = 0) {
    const SceneItem& item = stage.scene().items[firstOf(name)];
    // An instanced item's k-th piece sits at the item's transform times its instance matrix.
    return item.instanced ? item.transform * item.instances.at(k) : item.transform;
  };
  // The shaft lies along z; turning about z keeps its axis, so read a knurl ridge instead.
  const glm::dvec3 offset = glm::dvec3(glm::column(placed("pot-knurl"), 3)) -
                            glm::dvec3(glm::column(placed("pot-shaft"), 3));
  // -135° plus the ridge's own 90° offset gives -45°, or -π/4.
  EXPECT_NEAR(std::atan2(offset.y, offset.x), -0.75 * kPi + kPi / 2, 1e-3);

  // The pressed cap is down at 0.055 above the button's origin.
  const SceneItem& cap = stage.scene().items[firstOf("button-cap")];
  const SceneItem& base = stage.scene().items[firstOf("button-base")];
  // The cap's rest height is read as the difference of the two translations' y components.
  EXPECT_NEAR(cap.transform[3][1] - base.transform[3][1], 0.055, 1e-4);

  // The LED's light settled at brightness 0.5.
  const SceneItem& lens = stage.scene().items[firstOf("led-lens")];
  // At t = 2, sin(12) ≈ -0.537, so the emission is about 0.08 + 1.9 × 0.954 ≈ 1.89.
  EXPECT_NEAR(std::get<LitMaterial>(lens.material).emissiveIntensity,
              0.08 + 1.9 * (0.97 + 0.03 * std::sin(6 * t)), 1e-3);
  ASSERT_FALSE(stage.scene().pointLights.empty());
  // At t = 2, sin(12.8) ≈ 0.232, so the intensity is about 4 × 0.954 ≈ 3.82.
  EXPECT_NEAR(stage.scene().pointLights[0].intensity, 4 * (0.94 + 0.06 * std::sin(6.4 * t)), 1e-2);

  // The rotor turned at the minimum rate: 0.15 x 28 rad/s for two seconds.
  const glm::dvec3 bladeUp = glm::dvec3(glm::column(placed("motor-blade"), 1));
  // 0.15 × 28 × 2 = 8.4 rad, which fmod turns into about 2.117. remainder then keeps it in (-π, π]
  // to match atan2.
  const double expected = std::fmod(0.15 * 28 * 2.0, 2 * kPi);
  // Column 1 is the blade's local up axis, and its angle in the y-z plane is the turn about x.
  EXPECT_NEAR(std::atan2(bladeUp.z, bladeUp.y), std::remainder(expected, 2 * kPi), 1e-3);

  // A rebuild (new selection) keeps the LED's light where it was.
  in.selectedId = ledId;
  // Selecting the LED rebuilds its model.
  stage.setInput(in);
  stage.step(t += dt, dt);
  // One frame after the rebuild the emission is still above 1.5, so the level carried over and did
  // not restart from zero.
  EXPECT_GT(
      std::get<LitMaterial>(stage.scene().items[firstOf("led-lens")].material).emissiveIntensity,
      1.5);
}

TEST(PartModels, OverloadedLedAndSoundingParts) {
  const Part led = partAt("led", 10, {{"ledColor", std::string("blue")}});
  SimulationResult sim;
  // Blue gets its own lens colour, and an unlisted name such as pink falls back to a fixed one.
  EXPECT_EQ(litOf(find(build(led).items, "led-lens")).color, colorFromHex("#38bdf8"));
  EXPECT_EQ(
      litOf(find(build(partAt("led", 10, {{"ledColor", std::string("pink")}})).items, "led-lens"))
          .color,
      colorFromHex("#ef4444"));
  // With its last field set, the record gives a dark lens with an emissive glow, a glow target of
  // 1 and active smoke.
  sim.leds.set(led.id, {led.id, true, 0.05, 1, true});
  const PartModel hot = build(led, sim);
  EXPECT_EQ(litOf(find(hot.items, "led-lens")).color, colorFromHex("#1c1917"));
  EXPECT_EQ(litOf(find(hot.items, "led-lens")).emissive, colorFromHex("#ea580c"));
  EXPECT_DOUBLE_EQ(hot.motion.glowTarget, 1);
  EXPECT_TRUE(hot.smoke->active);

  StageInput in;
  in.circuit.parts = {partAt("buzzer", 10), partAt("speaker", 20), partAt("resistor", 30)};
  BuzzerRecord buzzer;
  buzzer.id = in.circuit.parts[0].id;
  buzzer.on = true;
  buzzer.loudness = 1;
  in.sim.buzzers.set(buzzer.id, buzzer);
  Stage stage;
  stage.setInput(in);
  // Tones list the buzzer and the speaker in part order, but not the resistor. The speaker has no
  // record, so it stays silent, and the buzzer at loudness 1 gets a gain of 0.12.
  ASSERT_EQ(stage.tones().size(), 2u);
  EXPECT_EQ(stage.tones()[0].first, buzzer.id);
  EXPECT_TRUE(stage.tones()[0].second.sounding);
  EXPECT_DOUBLE_EQ(stage.tones()[0].second.gain, 0.12);
  EXPECT_FALSE(stage.tones()[1].second.sounding);
}

TEST(PartModels, PointerControls) {
  auto controls = [](const PartModel& m) {
    std::set<std::string> out;
    for (const SceneItem& item : m.items) out.insert(item.pick.control);
    return out;
  };
  // The pot's pieces other than the knob carry an empty control.
  EXPECT_EQ(controls(build(partAt("pot", 10))), (std::set<std::string>{"", "knob"}));
  EXPECT_EQ(controls(build(partAt("switch", 10))), (std::set<std::string>{"switch"}));
  EXPECT_EQ(controls(build(partAt("button", 10))), (std::set<std::string>{"button"}));
  EXPECT_EQ(controls(build(partAt("motor", 10))), (std::set<std::string>{"motor"}));
  EXPECT_EQ(controls(build(partAt("resistor", 10))), (std::set<std::string>{""}));
}

TEST(PartModels, ResultKeyFollowsOnlyWhatTheModelShows) {
  const Part led = partAt("led", 10), resistor = partAt("resistor", 20);
  SimulationResult sim;
  // A dark LED and a plain resistor give the baseline keys.
  const std::string dark = partResultKey(led, sim), plain = partResultKey(resistor, sim);
  sim.leds.set(led.id, {led.id, true, 0.012, 0.6, false});
  const std::string lit = partResultKey(led, sim);
  EXPECT_NE(lit, dark);
  // The current is not drawn, so changing it leaves the key unchanged.
  sim.leds.find(led.id)->current = 0.013;  // not shown
  EXPECT_EQ(partResultKey(led, sim), lit);
  // A brighter LED is the same model heading for another level.
  sim.leds.find(led.id)->brightness = 0.9;
  // A brightness change keeps the key, so the model is reused and only applyResultLevels moves its
  // targets to 0.9.
  EXPECT_EQ(partResultKey(led, sim), lit);
  PartMotion motion;
  motion.animation = PartAnimation::Led;
  applyResultLevels(led, sim, motion);
  EXPECT_EQ(motion.target, 0.9);
  EXPECT_EQ(motion.glowTarget, 0.9);
  EXPECT_EQ(partResultKey(resistor, sim), plain);
  sim.burned.set(resistor.id, true);
  // Burning changes what the resistor shows, so its key changes too.
  EXPECT_NE(partResultKey(resistor, sim), plain);
  sim.oledText = "hi";
  // OLED text is part of an OLED's key.
  EXPECT_NE(partResultKey(partAt("oled", 30), sim), partResultKey(partAt("oled", 30), {}));
}

TEST(PartModels, SwitchAndButtonPointerRules) {
  using A = PartAction;
  const std::string id = "switch_1";
  // The three cases are no selection, the switch itself selected, and another part selected.
  const std::optional<std::string> none, self = id, other = std::string("r1");
  struct Case {
    const char* tool;
    std::optional<std::string> selected;
    std::vector<PartAction> actions;
  };
  // With the select tool, a switch toggles only when it is already selected. The wire tool toggles
  // it even with nothing selected. The delete tool selects it first, then deletes.
  const Case clicks[] = {
      {"select", none, {{A::Select, id}}},
      {"select", other, {{A::Select, id}}},
      {"select", self, {{A::ToggleSwitch, id}, {A::Select, id}}},
      {"delete", self, {{A::Select, id}, {A::DeleteSelected, id}}},
      {"wire", none, {{A::ToggleSwitch, id}, {A::Select, id}}},
  };
  for (const Case& c : clicks) EXPECT_EQ(switchClickActions(c.tool, c.selected, id), c.actions);

  // A press holds only with the select tool on an already selected button, or with the probe tool.
  // Other tools select, or select and delete.
  const ButtonPress selectOnly = buttonPressActions("select", other, id);
  EXPECT_FALSE(selectOnly.holds);
  EXPECT_EQ(selectOnly.actions, (std::vector<PartAction>{{A::Select, id}}));
  const ButtonPress held = buttonPressActions("select", self, id);
  EXPECT_TRUE(held.holds);
  EXPECT_EQ(held.actions, (std::vector<PartAction>{{A::SetButtonPressed, id, true}}));
  EXPECT_TRUE(buttonPressActions("probe", none, id).holds);
  const ButtonPress removed = buttonPressActions("delete", none, id);
  EXPECT_FALSE(removed.holds);
  EXPECT_EQ(removed.actions, (std::vector<PartAction>{{A::Select, id}, {A::DeleteSelected, id}}));
}

}  // namespace
}  // namespace vw
