// SPDX-License-Identifier: GPL-3.0-or-later
// Resistor, potentiometer, capacitor, inductor, slide switch, push-button, relay, DC motor,
// buzzer and speaker.

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

#include "scene/part_pieces.h"
#include "scene/parts/part_kit.h"
#include "sim/simulation_result.h"

namespace vw {
namespace {

constexpr double kPi = std::numbers::pi;

// Only x and z are averaged; the height comes from the caller, so the body's height does not
// depend on the pins' own heights.
glm::dvec3 midpoint(const glm::dvec3& a, const glm::dvec3& b, double y) {
  return {(a.x + b.x) / 2, y, (a.z + b.z) / 2};
}

// Horizontal direction from a to b and the horizontal distance.
std::pair<glm::dvec3, double> horizontal(const glm::dvec3& a, const glm::dvec3& b) {
  // The vertical difference is dropped, so both the direction and the distance lie in the board
  // plane.
  const glm::dvec3 d(b.x - a.x, 0, b.z - a.z);
  const double length = glm::length(d);
  // Coinciding pins give length 0. The direction then falls back to +x instead of dividing by
  // zero, and callers still test the returned length themselves.
  return {length > 0 ? d / length : glm::dvec3(1, 0, 0), length};
}

// Averages x and z over all points and replaces the height with y. buildRelay, its only caller
// here, checks that the list is not empty first.
glm::dvec3 centroid(const std::vector<glm::dvec3>& points, double y) {
  glm::dvec3 sum(0);
  for (const glm::dvec3& p : points) sum += p;
  sum /= static_cast<double>(points.size());
  return {sum.x, y, sum.z};
}

// The point goes through single-precision vec4 and vec3, so the result carries float precision. A
// w of 1 makes the frame's translation apply.
glm::dvec3 toWorld(const glm::mat4& frame, const glm::dvec3& local) {
  return glm::dvec3(frame * glm::vec4(glm::vec3(local), 1));
}

}  // namespace

// Draws nothing unless both pins "a" and "b" exist and lie at least 0.001 apart in the board
// plane. The body is centred between them at 0.16 above the board, and the leads are bent to meet
// its two ends.
void buildResistor(ModelBuilder& b) {
  const auto pa = b.pin("a"), pb = b.pin("b");
  if (!pa || !pb) return;
  const auto [u, length] = horizontal(*pa, *pb);
  if (length < 0.001) return;
  const double h = b.boardHeight();
  const glm::dvec3 c = midpoint(*pa, *pb, h + 0.16);
  // The body length is 0.52 times the pin distance, clamped to 0.18..0.34. Pins 0.5 apart give
  // 0.26; pins 1.0 apart give 0.52, which is clamped to 0.34.
  const double g = std::min(0.34, std::max(0.18, 0.52 * length));
  const BentLeadStyle leads{16, 8, colorFromHex("#666666"), 0.85, 0.25};
  // Each lead rises from board height h to body height and ends at one body end, c ∓ u·g/2, so the
  // leads always touch the capsule whatever its clamped length.
  b.add(bentLead(*pa, h, c.y, c - u * (g / 2), leads));
  b.add(bentLead(*pb, h, c.y, c + u * (g / 2), leads));

  // Turns the mesh's y axis onto the pin direction u. The capsule and its end caps at y = ±g/2
  // therefore run along the line from a to b.
  const glm::mat4 frame = at(c) * shortestRotation({0, 1, 0}, u);
  const LitMaterial body = litPair(b.selected(), "#d6b47c", "#f4d58d", 0.48);
  b.add("resistor-body", CapsuleMesh{0.052, g, 8, 16}, body, frame);
  for (double end : {-g / 2, g / 2})
    b.add("resistor-cap", SphereMesh{0.052 * 0.96, 16, 12}, body, frame * at(0, end, 0));
  // The props lookup may find nothing; resistorColorBands then applies its own fallback.
  const std::array<Color, 4> bands = resistorColorBands(b.part().props.find("resistance"));
  // Band spacing s is min(0.055, 0.18·g), and the bands sit at (i − 1.5)·s, that is ±0.5s and
  // ±1.5s. For g = 0.26, s = 0.0468, so the outer bands sit 0.070 from the centre, inside the
  // half-length of 0.13.
  const double s = std::min(0.055, 0.18 * g);
  for (int i = 0; i < 4; ++i) {
    LitMaterial band;
    band.color = bands[i];
    band.roughness = 0.35;
    b.add("resistor-band", CylinderMesh{0.055, 0.055, 0.019, 16}, band,
          frame * at(0, (i - 1.5) * s, 0), false);
  }
  // The smoke spot sits just above the body and is active only when the part is burned.
  b.model().smoke = SmokeSpot{{c.x, h + 0.2, c.z}, b.burned()};
}

// The wiper pin "w" is optional. Without it only two terminals are drawn, and the body is always
// centred between "a" and "b".
void buildPotentiometer(ModelBuilder& b) {
  const auto pa = b.pin("a"), pw = b.pin("w"), pb = b.pin("b");
  if (!pa || !pb) return;
  const double h = b.boardHeight();
  const glm::dvec3 c = midpoint(*pa, *pb, h + 0.11);
  const glm::mat4 o = at(c);
  const bool sel = b.selected();

  std::vector<glm::dvec3> terminals{*pa};
  if (pw) terminals.push_back(*pw);
  terminals.push_back(*pb);
  for (const glm::dvec3& p : terminals) {
    // Each terminal's lead runs to a point 0.13 below the body centre and 0.11 towards +z, under
    // the brown plate that sits at z = 0.105.
    b.lead(p, {p.x, c.y - 0.13, c.z + 0.11});
    b.add("pot-terminal", BoxMesh{0.018, 0.075, 0.018}, lit("#8c9296", 0.3, 0.9),
          at(p.x, c.y - 0.16, p.z), false);
    b.add("pot-terminal-disc", CylinderMesh{0.025, 0.025, 0.018, 16}, lit("#b6bcc0", 0.25, 0.92),
          at(p.x, c.y - 0.16 - 0.045, p.z), false);
  }

  const LitMaterial plate = lit("#a45a32", 0.68, 0.18);
  b.add("pot-plate", BoxMesh{0.31, 0.25, 0.035}, plate, o * at(0, -0.06, 0.105));
  b.add("pot-boss", CylinderMesh{0.12, 0.12, 0.045, 32}, plate, o * at(0, -0.005, 0.08) * alongZ());
  b.add("pot-foot", BoxMesh{0.16, 0.085, 0.045}, lit("#914b29", 0.72, 0.15),
        o * at(0, -0.22, 0.105));
  b.add("pot-rivet", CylinderMesh{0.025, 0.025, 0.012, 16}, lit("#34383b", 0.5, 0.7),
        o * at(0, -0.225, 0.08) * alongZ(), false);
  b.add("pot-housing", CylinderMesh{0.125, 0.125, 0.105, 40},
        litPair(sel, "#252b30", "#35465a", 0.48, 0.38), o * at(0, 0, 0.045) * alongZ());
  b.add("pot-ring", CylinderMesh{0.115, 0.115, 0.022, 40}, lit("#454b50", 0.32, 0.75),
        o * at(0, 0, -0.015) * alongZ());
  b.add("pot-bushing-base", CylinderMesh{0.078, 0.078, 0.045, 32}, lit("#b8bec3", 0.25, 0.9),
        o * at(0, 0, -0.055) * alongZ());
  const glm::mat4 bushing = o * at(0, 0, -0.095);
  b.add("pot-bushing", CylinderMesh{0.062, 0.062, 0.12, 32}, lit("#b9bec2", 0.24, 0.94),
        bushing * alongZ());
  for (int i = 0; i < 7; ++i)
    b.add("pot-thread", TorusMesh{0.063, 0.0065, 6, 32}, lit("#969da2", 0.22, 0.95),
          bushing * at(0, 0, -0.052 + 0.017 * i), false);
  b.add("pot-nut", CylinderMesh{0.083, 0.083, 0.025, 6}, lit("#c5cacf", 0.2, 0.95),
        bushing * at(0, 0, -0.068) * alongZ());

  // The knob turns; a drag on it sets the resistance.
  const double r = b.part().props.numberOr("resistance", 1000);
  // The knob's target angle comes from the resistance, which is 1000 when the prop is absent. The
  // moving pieces below are placed relative to m.base, a pivot 0.205 in front of the body centre
  // along −z.
  PartMotion& m = b.model().motion;
  m.animation = PartAnimation::Knob;
  m.target = potKnobAngle(r);
  m.rate = 12;
  m.base = o * at(0, 0, -0.205);
  // Only the shaft, knurls, slot and disc are added between setControl("knob") and setControl({}),
  // so the selection ring and card are added with no control set.
  b.setControl("knob");
  b.addMoving("pot-shaft", CylinderMesh{0.035, 0.035, 0.3, 24}, lit("#aeb5ba", 0.23, 0.96),
              alongZ());
  for (int i = 0; i < 16; ++i)
    b.addMoving("pot-knurl", BoxMesh{0.006, 0.009, 0.27}, lit("#858c91", 0.24, 0.95),
                rotZ(2 * kPi * i / 16) * at(0, 0.037, 0), false);
  b.addMoving("pot-slot", BoxMesh{0.047, 0.012, 0.12}, lit("#777e83", 0.24, 0.92), at(0, 0, -0.155),
              false);
  b.addMoving("pot-disc", CylinderMesh{0.036, 0.036, 0.018, 24}, lit("#c0c5c9", 0.2, 0.96),
              at(0, 0, -0.155) * alongZ(), false);
  b.setControl({});

  if (sel) {
    // While the knob is being dragged, the ring's emission doubles from 0.45 to 0.9.
    LitMaterial ring = emitting(lit("#ffd166"), "#ffd166", b.input().knobDragging ? 0.9 : 0.45);
    b.add("pot-selection-ring", TorusMesh{0.132, 0.009, 8, 48}, ring, o * at(0, 0, -0.045), false);
    b.add("pot-selection-card", PlaneMesh{0.18, 0.055}, unlit("#ffffff", 0.88),
          o * at(0, 0.17, -0.03), false);
  }
}

// Needs both pins at least 0.001 apart. The body type comes from capacitorBodyType and picks both
// the size and colour table and the drawing branch below.
void buildCapacitor(ModelBuilder& b) {
  const auto pa = b.pin("a"), pb = b.pin("b");
  if (!pa || !pb) return;
  const auto [u, length] = horizontal(*pa, *pb);
  if (length < 0.001) return;
  const double h = b.boardHeight();
  const glm::dvec3 c = midpoint(*pa, *pb, h + 0.15);
  const std::string type = capacitorBodyType(b.part().props);
  struct Shape {
    double r, w;
    const char* color;
  };
  // Any name other than film, electrolytic or tantalum gets the ceramic size and colour. The
  // drawing chain below instead ends in the tantalum sphere, so the two agree only for the four
  // names capacitorBodyType returns.
  const Shape shape = type == "film"           ? Shape{0.085, 0.22, "#16803c"}
                      : type == "electrolytic" ? Shape{0.085, 0.27, "#111827"}
                      : type == "tantalum"     ? Shape{0.08, 0.18, "#d97745"}
                                               : Shape{0.065, 0.115, "#d9a441"};
  const double r = shape.r, w = shape.w;
  const BentLeadStyle leads{20, 10, colorFromHex("#8b9096"), 0.9, 0.2};
  // The leads stop 0.035 below the body's centre height, at the body ends c ∓ u·w/2.
  b.add(bentLead(*pa, h, c.y - 0.035, c - u * (w / 2), leads));
  b.add(bentLead(*pb, h, c.y - 0.035, c + u * (w / 2), leads));

  const bool sel = b.selected();
  // When the part is selected, the body turns near-white and the whole frame, leads excluded, is
  // scaled by 1.08.
  const std::string_view k = sel ? "#f8fafc" : shape.color;
  const glm::mat4 frame = at(c) * shortestRotation({0, 1, 0}, u) * scaled(sel ? 1.08 : 1);
  if (type == "ceramic") {
    b.add("capacitor-body", CylinderMesh{r, r, w, 24}, lit(k, 0.34, 0.05), frame);
    b.add("capacitor-disc", CylinderMesh{0.88 * r, 0.88 * r, 0.012, 24}, lit("#f4c76a"),
          frame * at(0, w / 2 + 0.006, 0), false);
  } else if (type == "film") {
    b.add("capacitor-body", BoxMesh{1.9 * r, w, 1.5 * r}, lit(k, 0.3, 0.05), frame);
    b.add("capacitor-strip", BoxMesh{1.55 * r, 0.01, 1.2 * r}, lit("#4ade80"),
          frame * at(0, w / 2 + 0.005, 0), false);
  } else if (type == "electrolytic") {
    b.add("capacitor-body", CylinderMesh{r, r, w, 32}, lit(k, 0.28, 0.12), frame);
    b.add("capacitor-top", CylinderMesh{0.94 * r, 0.94 * r, 0.018, 32}, lit("#cbd5e1", 1, 0.85),
          frame * at(0, w / 2 + 0.009, 0), false);
    // The light stripe and top mark sit 0.73·r off the axis on the +x side of the body.
    b.add("capacitor-stripe", BoxMesh{0.018, 0.72 * w, 0.1 * r}, lit("#f8fafc"),
          frame * at(0.73 * r, 0, 0), false);
    b.add("capacitor-mark", BoxMesh{0.028, 0.008, 0.045}, lit("#111827"),
          frame * at(0.73 * r, w / 2 + 0.019, 0), false);
  } else {
    // The tantalum body is a sphere flattened to 0.85 in local z, with its mark at 0.78·r up the
    // pin axis.
    b.add("capacitor-body", SphereMesh{r, 24, 16}, lit(k, 0.3, 0.05), frame * scaled(1, 1, 0.85));
    b.add("capacitor-mark", BoxMesh{0.035, 0.008, 0.035}, lit("#f8fafc"),
          frame * at(0, 0.78 * r, 0), false);
  }
  // A caption is added only when a "label" text prop exists.
  if (auto text = b.part().props.text("label"))
    b.label(captionLabel(c + glm::dvec3(0, 0.34, 0), *text, 5, "#f8fafc", 900));
}

void buildInductor(ModelBuilder& b) {
  const auto pa = b.pin("a"), pb = b.pin("b");
  if (!pa || !pb) return;
  const double h = b.boardHeight();
  const glm::dvec3 c = midpoint(*pa, *pb, h + 0.2);
  double dx = pb->x - pa->x, dz = pb->z - pa->z;
  // Pins closer than 0.001 (squared distance 1e-6) give no usable angle, so the frame falls back
  // to the +x direction.
  if (dx * dx + dz * dz < 1e-6) dx = 1, dz = 0;
  // The frame is turned about the vertical axis by atan2(dz, dx). The legs at local x = ±0.07
  // therefore follow the pin line.
  const glm::mat4 frame = at(c) * rotY(std::atan2(dz, dx));

  b.add("inductor-core", TorusMesh{0.155, 0.062, 32, 72},
        litPair(b.selected(), "#a99b7c", "#7a7f84", 0.62, 0.08), frame);
  // 18 turns of wire around the core tube, once round the ring.
  TubeMesh winding;
  winding.radius = 0.011;
  winding.radialSegments = 12;
  winding.tubularSegments = 576;
  // The wire centre sits rho = 0.079 from the core tube's axis: the tube radius 0.062, plus the
  // wire radius 0.011, plus a 0.006 gap, so the winding clears the core surface.
  const double rho = 0.062 + 0.011 + 0.006;
  // i runs to 576 inclusive, so the 577 points close the loop. Over one revolution of psi, phi
  // makes 18 turns, giving 576 / 18 = 32 samples per turn.
  for (int i = 0; i <= 576; ++i) {
    const double s = i / 576.0, phi = 18 * 2 * kPi * s, psi = 2 * kPi * s;
    const double ring = 0.155 + rho * std::cos(phi);
    // Each point lies on a circle of radius rho around the ring of radius 0.155. The ring is in
    // the local xy plane, and rho·sin(phi) is the offset out of that plane.
    winding.points.emplace_back(ring * std::cos(psi), ring * std::sin(psi), rho * std::sin(phi));
  }
  const LitMaterial copper = lit("#a85f45", 0.2, 0.88);
  b.add("inductor-winding", std::move(winding), copper, frame);
  for (double x : {-0.07, 0.07}) {
    // Each leg is centred 0.09 below its bead at y = −0.1891 and is 0.18 long, so it ends at
    // −0.1891 − 0.18. That is the point the leads are drawn to below.
    b.add("inductor-leg", CylinderMesh{0.011, 0.011, 0.18, 8}, copper,
          frame * at(x, -0.1891 - 0.09, 0), false);
    b.add("inductor-collar", CylinderMesh{1.45 * 0.011, 1.45 * 0.011, 0.035, 12},
          lit("#b66a4e", 0.22, 0.82), frame * at(x, -0.1891 - 0.18 + 0.025, 0), false);
    b.add("inductor-bead", SphereMesh{1.18 * 0.011, 8, 6}, copper, frame * at(x, -0.1891, 0),
          false);
  }
  // The leg bottoms are given in the frame's coordinates and converted to world, so the leads
  // follow the frame's rotation.
  b.lead(*pa, toWorld(frame, {-0.07, -0.1891 - 0.18, 0}));
  b.lead(*pb, toWorld(frame, {0.07, -0.1891 - 0.18, 0}));
}

void buildSlideSwitch(ModelBuilder& b) {
  const auto pa = b.pin("a"), pb = b.pin("b");
  if (!pa || !pb) return;
  const double h = b.boardHeight();
  const glm::dvec3 c = midpoint(*pa, *pb, h + 0.1);
  const double dx = pb->x - pa->x, dz = pb->z - pa->z;
  // Pins closer than 0.01 (squared distance 1e-4) keep the frame unrotated; otherwise local x is
  // turned onto the pin direction.
  const glm::mat4 turn = dx * dx + dz * dz < 1e-4
                             ? glm::mat4(1.0f)
                             : shortestRotation({1, 0, 0}, horizontal(*pa, *pb).first);
  const glm::mat4 frame = at(c) * turn;
  const bool sel = b.selected(), closed = b.part().props.flagOr("closed", false);

  b.setControl("switch");
  for (double x : {-0.105, 0.0, 0.105})
    for (double z : {-0.075, 0.075})
      b.add("switch-pin", CylinderMesh{0.012, 0.012, 0.14, 8}, lit("#8b9299", 0.2, 0.9),
            frame * at(x, -0.12, z), false);
  b.add("switch-base", BoxMesh{0.34, 0.13, 0.24}, litPair(sel, "#111111", "#374151", 0.32, 0.08),
        frame);
  b.add("switch-cover", BoxMesh{0.36, 0.075, 0.26}, litPair(sel, "#e5e7eb", "#ffffff", 0.38),
        frame * at(0, 0.085, 0));
  b.add("switch-plate", BoxMesh{0.31, 0.035, 0.21}, lit("#f8fafc", 0.3), frame * at(0, 0.135, 0));
  PartMotion& m = b.model().motion;
  m.animation = PartAnimation::Tilt;
  // A closed switch tilts the actuator to −0.08 and an open one to 0.1. The moving pieces are
  // placed relative to the switch frame.
  m.target = closed ? -0.08 : 0.1;
  m.rate = 14;
  m.base = frame;
  b.addMoving("switch-actuator", BoxMesh{0.115, 0.075, 0.12},
              litPair(sel, "#2563eb", "#60a5fa", 0.25, 0.02), at(0, 0.19, 0));
  b.addMoving("switch-grip", BoxMesh{0.075, 0.085, 0.075},
              lit(closed ? "#2563eb" : "#1d4ed8", 0.22, 0.02), at(0, 0.255, 0));
  b.addMoving("switch-tip", BoxMesh{0.06, 0.025, 0.06}, lit("#3b82f6", 0.2), at(0, 0.302, 0),
              false);
  // The leads end at the outer pin columns, x = ±0.105, at the frame's centre height.
  b.lead(*pa, toWorld(frame, {-0.105, 0, 0}));
  b.lead(*pb, toWorld(frame, {0.105, 0, 0}));
  if (auto text = b.part().props.text("label"))
    b.label(captionLabel(c + glm::dvec3(0, 0.36, 0), *text, 5, "#ffffff", 800));
}

void buildPushButton(ModelBuilder& b) {
  const auto pa = b.pin("a"), pb = b.pin("b");
  if (!pa || !pb) return;
  const glm::dvec3 c = midpoint(*pa, *pb, b.boardHeight() + 0.11);
  const bool pressed = b.part().props.flagOr("closed", false);
  b.setControl("button");
  // Both leads go to the body centre.
  b.lead(*pa, c);
  b.lead(*pb, c);
  b.add("button-base", BoxMesh{0.24, 0.1, 0.24}, litPair(b.selected(), "#202938", "#475569", 0.36),
        at(c));
  PartMotion& m = b.model().motion;
  m.animation = PartAnimation::Cap;
  // The cap heads to 0.055 when pressed and 0.11 when released, moving faster when pressed (rate
  // 28) than on release (18). The cap's own transform is the identity, so its placement comes from
  // the motion base and target.
  m.target = pressed ? 0.055 : 0.11;
  m.rate = pressed ? 28 : 18;
  m.base = at(c);
  b.addMoving("button-cap", CylinderMesh{0.068, 0.075, 0.06, 16},
              pressed ? emitting(lit("#ef4444", 0.24), "#7f1d1d", 0.5) : lit("#cbd5e1", 0.24),
              glm::mat4(1.0f));
}

// Uses every pin point rather than named pins and draws nothing when there are none. The body is
// centred on their average, 0.26 above the board.
void buildRelay(ModelBuilder& b) {
  const std::vector<glm::dvec3> points = b.pinPoints();
  if (points.empty()) return;
  const glm::dvec3 c = centroid(points, b.boardHeight() + 0.26);
  const glm::mat4 o = at(c);
  const bool sel = b.selected();
  // A missing simulation record counts as off, and so does a record whose flag is off.
  const RelayRecord* entry = b.sim().relays.find(b.part().id);
  const bool on = entry && entry->on;

  for (const glm::dvec3& p : points) {
    // Each pin gets a vertical lead ending 0.2 below the body centre, with a gold pin box just
    // under it.
    b.lead(p, {p.x, c.y - 0.2, p.z});
    b.add("relay-pin", BoxMesh{0.035, 0.13, 0.035}, lit("#d4a84f", 0.22, 0.92),
          at(p.x, c.y - 0.225, p.z), false);
  }
  b.add("relay-base", BoxMesh{0.68, 0.08, 0.52}, lit("#080c12", 0.34, 0.18), o * at(0, -0.19, 0));
  b.add("relay-flange", BoxMesh{0.72, 0.055, 0.55}, lit("#0b1118", 0.38, 0.12),
        o * at(0, -0.135, 0));
  LitMaterial housing = litPair(sel, "#111827", "#26384d", 0.27);
  // Opacity 0.94 lets the coil and armature inside show faintly through the housing.
  housing.transparent = true;
  housing.opacity = 0.94;
  b.add("relay-housing", BoxMesh{0.64, 0.37, 0.5}, housing, o * at(0, 0.035, 0));
  b.add("relay-lid", BoxMesh{0.6, 0.075, 0.47}, litPair(sel, "#151c25", "#334155", 0.3, 0.1),
        o * at(0, 0.245, 0));
  b.add("relay-lid-plate", BoxMesh{0.46, 0.012, 0.31}, lit("#0b1017", 0.42, 0.08),
        o * at(0, 0.286, 0), false);
  b.add("relay-coil", CylinderMesh{0.075, 0.075, 0.025, 24},
        on ? emitting(lit("#d97706", 1, 0.65), "#92400e", 0.8) : lit("#3f2a12", 1, 0.65),
        o * at(-0.13, 0.075, 0.18), false);
  LitMaterial core = lit("#b45309", 1, 0.75);
  if (on) core = emitting(core, "#f59e0b", 0.7);
  b.add("relay-core", CylinderMesh{0.052, 0.052, 0.035, 24}, core, o * at(-0.13, 0.105, 0.18),
        false);
  PartMotion& m = b.model().motion;
  m.animation = PartAnimation::Armature;
  // The armature's target is 0 when energised and 0.46 when off. Its base is scaled by 0.9 and
  // pivots at (−0.16, 0.19, 0.02), so the blade, centred 0.16 along, swings from one end.
  m.target = on ? 0 : 0.46;
  m.rate = 16;
  m.base = o * scaled(0.9) * at(-0.16, 0.19, 0.02);
  b.addMoving("relay-blade", BoxMesh{0.34, 0.028, 0.045}, lit("#cbd5e1", 0.18, 0.9), at(0.16, 0, 0),
              false);
  b.addMoving("relay-contact", SphereMesh{0.035, 12, 8}, lit("#f1f5f9", 0.12, 0.95),
              at(0.31, -0.015, 0), false);
  b.add("relay-fixed-contact", SphereMesh{0.032, 12, 8}, lit("#d1d5db", 0.12, 0.95),
        o * at(0.18, 0.19, 0.02), false);
  b.add("relay-indicator", CylinderMesh{0.025, 0.025, 0.018, 16},
        on ? emitting(lit("#4ade80"), "#22c55e", 2.2) : lit("#1f2937"), o * at(0.235, 0.285, 0.19),
        false);
  b.add("relay-marking", BoxMesh{0.3, 0.008, 0.055}, lit("#cbd5e1", 0.6), o * at(0, 0.294, -0.015),
        false);
  b.add("relay-marking", BoxMesh{0.22, 0.008, 0.035}, lit("#94a3b8", 0.6), o * at(0, 0.294, 0.075),
        false);
}

void buildMotor(ModelBuilder& b) {
  const auto pa = b.pin("a"), pb = b.pin("b");
  if (!pa || !pb) return;
  const glm::dvec3 c = midpoint(*pa, *pb, b.boardHeight() + 0.18);
  const glm::mat4 o = at(c);
  // With no motor record the motor counts as stopped, with speed 0 and direction 0 passed to the
  // motion.
  const MotorRecord* entry = b.sim().motors.find(b.part().id);
  const bool running = entry && entry->on;

  b.setControl("motor");
  b.lead(*pa, c);
  b.lead(*pb, c);
  b.add("motor-can", CylinderMesh{0.09, 0.09, 0.22, 20},
        litPair(b.selected(), "#334155", "#475569", 0.35, 0.55), o * alongX());
  for (double x : {-0.11, 0.11})
    b.add("motor-end", CylinderMesh{0.092, 0.092, 0.02, 20}, lit("#1e293b", 0.45, 0.4),
          o * at(x, 0, 0) * alongX());
  PartMotion& m = b.model().motion;
  m.animation = PartAnimation::Rotor;
  m.running = running;
  m.speed = entry ? entry->speed : 0;
  m.direction = entry ? entry->direction : 0;
  // The rotor's pivot is 0.2 along +x from the can centre, and the shaft, hub and blades turn
  // about local x.
  m.base = o * at(0.2, 0, 0);
  b.addMoving("motor-shaft", CylinderMesh{0.014, 0.014, 0.16, 12}, lit("#cbd5e1", 0.2, 0.8),
              alongX(), false);
  b.addMoving(
      "motor-hub", CylinderMesh{0.045, 0.045, 0.04, 20},
      running ? emitting(lit("#fbbf24", 0.35, 0.5), "#d97706", 0.45) : lit("#475569", 0.35, 0.5),
      at(0.06, 0, 0) * alongX());
  const LitMaterial blade =
      running ? emitting(lit("#f59e0b", 0.45, 0.25), "#b45309", 0.35) : lit("#64748b", 0.45, 0.25);
  for (int i = 0; i < 4; ++i)
    b.addMoving("motor-blade", BoxMesh{0.03, 0.28, 0.08}, blade,
                at(0.06, 0, 0) * rotX(i * kPi / 2) * at(0, 0.16, 0));
  if (running) {
    UnlitMaterial glow = unlit("#f59e0b", 0.07);
    // The glow sphere does not write depth, so this large translucent shell does not hide parts
    // drawn after it.
    glow.depthWrite = false;
    b.add("motor-glow", SphereMesh{0.28, 24, 16}, glow, o * at(0.2, 0, 0), false);
  }
  b.label(tagLabel(c + glm::dvec3(0, 0.36, 0), "Motor", 6.5));
}

void buildBuzzer(ModelBuilder& b) {
  const auto pa = b.pin("a"), pb = b.pin("b");
  if (!pa || !pb) return;
  const glm::dvec3 c = midpoint(*pa, *pb, b.boardHeight() + 0.14);
  const BuzzerRecord* entry = b.sim().buzzers.find(b.part().id);
  const bool sounding = entry && entry->on;
  // Loudness is empty when there is no buzzer record, which keeps "no data" apart from a loudness
  // of zero.
  const std::optional<double> loudness =
      entry ? std::optional<double>(entry->loudness) : std::nullopt;

  b.lead(*pa, c);
  b.lead(*pb, c);
  b.add("buzzer-body", CylinderMesh{0.12, 0.1, 0.12, 22},
        litPair(b.selected(), "#151b25", "#475569", 0.34), at(c));
  PartMotion& m = b.model().motion;
  m.animation = PartAnimation::Membrane;
  m.sounding = sounding;
  m.loudness = loudness;
  m.base = at(c);
  b.addMoving("buzzer-membrane", CylinderMesh{0.086, 0.086, 0.012, 22},
              sounding ? emitting(lit("#38bdf8"), "#075985", 0.8) : lit("#334155"), glm::mat4(1.0f),
              false);
  b.add("buzzer-hole", CylinderMesh{0.026, 0.026, 0.016, 12}, lit("#020617"),
        at(c) * at(0, 0.085, 0), false);
  // Smoke shows for a burned part or when the simulation reports overcurrent.
  b.model().smoke = SmokeSpot{c, b.burned() || (entry && entry->overcurrent)};
  // The tone is built from the same sounding and loudness values as the membrane motion, so sound
  // and animation agree.
  b.model().tone = buzzerTone(sounding, loudness);
}

void buildSpeaker(ModelBuilder& b) {
  const auto pa = b.pin("a"), pb = b.pin("b");
  if (!pa || !pb) return;
  const glm::dvec3 c = midpoint(*pa, *pb, b.boardHeight() + 0.14);
  const SpeakerRecord* entry = b.sim().speakers.find(b.part().id);
  const bool sounding = entry && entry->on;
  // As with the buzzer, no record gives an empty loudness rather than zero.
  const std::optional<double> loudness =
      entry ? std::optional<double>(entry->loudness) : std::nullopt;

  b.lead(*pa, c);
  b.lead(*pb, c);
  b.add("speaker-frame", CylinderMesh{0.16, 0.17, 0.08, 24},
        litPair(b.selected(), "#1e293b", "#475569", 0.4), at(c));
  b.add("speaker-magnet", CylinderMesh{0.09, 0.1, 0.08, 24}, lit("#0f172a", 0.35, 0.5),
        at(c) * at(0, -0.06, 0));
  PartMotion& m = b.model().motion;
  m.animation = PartAnimation::Cone;
  m.sounding = sounding;
  m.loudness = loudness;
  m.base = at(c);
  b.addMoving("speaker-cone", CylinderMesh{0.04, 0.14, 0.06, 24},
              lit(sounding ? "#e2e8f0" : "#94a3b8", 0.55), glm::mat4(1.0f), false);
  b.add("speaker-cap", SphereMesh{0.035, 12, 8}, lit("#cbd5e1", 0.45), at(c) * at(0, 0.07, 0),
        false);
  // The speaker's tag uses a normal font weight and no shadow, unlike the default tag.
  FloatingLabel tag = tagLabel(c + glm::dvec3(0, 0.18, 0), "SPEAKER", 6.5);
  tag.fontWeight = 400;
  tag.shadow = false;
  b.label(std::move(tag));
  b.model().tone = speakerTone(sounding, loudness);
}

}  // namespace vw
