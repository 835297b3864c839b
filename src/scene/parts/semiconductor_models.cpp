// SPDX-License-Identifier: GPL-3.0-or-later
// LED, diode, the three-terminal packages (transistor, thyristor, triac) and the diac.

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

#include "model/catalogue.h"
#include "scene/part_pieces.h"
#include "scene/parts/part_kit.h"
#include "sim/simulation_result.h"

namespace vw {
namespace {

constexpr double kPi = std::numbers::pi;

// Transparent and not tone-mapped, with no depth writes, so overlapping halos never hide each
// other. additive selects additive blending for the LED glow.
UnlitMaterial halo(std::string_view hex, double opacity, bool additive) {
  UnlitMaterial m = unlit(hex, opacity);
  m.transparent = true;
  m.additive = additive;
  m.depthWrite = false;
  m.toneMapped = false;
  return m;
}

// A flat ring facing up, with a dark disc inside: a mounting hole seen from above.
void mountingMark(ModelBuilder& b, const glm::mat4& where, double inner, double outer, double disc,
                  std::string_view ringHex) {
  // rotX(−π/2) lays the ring mesh flat, facing up. The dark disc is lifted 0.0005 along the ring's
  // normal so the two flat meshes do not fight for depth.
  const glm::mat4 flat = where * rotX(-kPi / 2);
  b.add("mount-ring", RingMesh{inner, outer, 24}, lit(ringHex), flat, false);
  b.add("mount-hole", CircleMesh{disc, 24}, lit("#111827"), flat * at(0, 0, 0.0005), false);
}

void to92Body(ModelBuilder& b, const glm::mat4& o, const glm::dvec3& c, const std::string& title) {
  // The outline starts at the lower-left corner. The two steps flagged true carry the corner
  // points (±0.075, 0.075) and round off the upper corners. The outline is then extruded 0.075
  // deep with a small bevel and stood up by rotX(π/2).
  ExtrudeMesh body;
  body.start = {-0.075, -0.075};
  body.steps = {{{}, {0.075, -0.075}, false},
                {{}, {0.075, 0.035}, false},
                {{0.075, 0.075}, {0.035, 0.085}, true},
                {{}, {-0.035, 0.085}, false},
                {{-0.075, 0.075}, {-0.075, 0.035}, true}};
  body.depth = 0.075;
  body.curveSegments = 4;
  body.bevelThickness = body.bevelSize = 0.008;
  body.bevelSegments = 2;
  b.add("to92-body", std::move(body), litPair(b.selected(), "#111827", "#374151", 0.48, 0.02),
        o * rotX(kPi / 2));
  b.label(
      printLabel(c + glm::dvec3(0, 0.01, 0.082), title, 6, 5, "#cbd5e1", 0.82, 700, 0.02, "Arial"));
}

void to18Body(ModelBuilder& b, const glm::mat4& o, const glm::dvec3& c, const std::string& title) {
  b.add("to18-can", CylinderMesh{0.087, 0.087, 0.13, 32},
        litPair(b.selected(), "#aeb4ba", "#d6d9dc", 0.22, 0.9), o);
  b.add("to18-rim", CylinderMesh{0.073, 0.078, 0.018, 32}, lit("#c4c8cc", 0.22, 0.9),
        o * at(0, 0.068, 0), false);
  b.add("to18-flange", CylinderMesh{0.098, 0.098, 0.014, 32}, lit("#8e969e", 0.22, 0.9),
        o * at(0, -0.066, 0), false);
  b.add("to18-tab", BoxMesh{0.018, 0.065, 0.022}, lit("#858d95", 0.3, 0.8),
        o * at(0.083, -0.015, 0), false);
  FloatingLabel print = printLabel(c + glm::dvec3(0, 0.012, 0.09), title, 6, 5, "#374151", 1, 700);
  // On the metal can, the printed name is turned 90°.
  print.rotationDegrees = 90;
  b.label(std::move(print));
}

void to220Body(ModelBuilder& b, const glm::mat4& o, const glm::dvec3& c, const std::string& title) {
  const bool sel = b.selected();
  b.add("to220-body", BoxMesh{0.205, 0.205, 0.065}, litPair(sel, "#101827", "#263449", 0.42),
        o * at(0, 0.015, 0));
  b.add("to220-band", BoxMesh{0.205, 0.025, 0.067}, litPair(sel, "#101827", "#263449", 0.4),
        o * at(0, 0.105, 0), false);
  b.add("to220-tab", BoxMesh{0.202, 0.105, 0.022}, lit("#aeb5bc", 0.23, 0.92),
        o * at(0, 0.128, -0.004));
  // The mounting hole sits near the top of the metal tab, just behind its face.
  mountingMark(b, o * at(0, 0.158, -0.017), 0.025, 0.037, 0.024, "#5f6872");
  b.add("to220-face", BoxMesh{0.17, 0.15, 0.004}, lit("#182235"), o * at(0, 0.015, 0.034), false);
  b.label(
      printLabel(c + glm::dvec3(0, 0.02, 0.039), title, 6, 5, "#cbd5e1", 0.85, 700, 0, "Arial"));
}

void to3Body(ModelBuilder& b, const glm::mat4& o, const glm::dvec3& c, const std::string& title) {
  const LitMaterial can = litPair(b.selected(), "#b5bbc1", "#d9dde1", 0.2, 0.93);
  b.add("to3-can", CylinderMesh{0.158, 0.158, 0.085, 40}, can, o);
  b.add("to3-top", CylinderMesh{0.135, 0.145, 0.018, 40}, lit("#c5cacf", 0.2, 0.93),
        o * at(0, 0.052, 0), false);
  b.add("to3-flange", CylinderMesh{0.17, 0.17, 0.016, 40}, lit("#9299a1", 0.2, 0.93),
        o * at(0, -0.048, 0), false);
  // There are two ears at x = ±0.175, each with a mounting mark slightly offset toward +z.
  for (double x : {-0.175, 0.175}) {
    b.add("to3-ear", BoxMesh{0.075, 0.075, 0.105}, can, o * at(x, 0, 0));
    mountingMark(b, o * at(x > 0 ? 0.176 : -0.176, 0, 0.054), 0.019, 0.029, 0.018, "#69727b");
  }
  b.label(printLabel(c + glm::dvec3(0, 0.06, 0.01), title, 6, 5, "#374151", 0.78, 700, 0, "Arial"));
}

}  // namespace

void buildLed(ModelBuilder& b) {
  // Needs anode "a" and cathode "k". The lens centre c is 0.145 above the board, midway between
  // the two pins.
  const auto pa = b.pin("a"), pk = b.pin("k");
  if (!pa || !pk) return;
  const double h0 = b.boardHeight();
  const glm::dvec3 c((pa->x + pk->x) / 2, h0 + 0.145, (pa->z + pk->z) / 2);
  const double base = h0 + 0.045, legTop = h0 + 0.075;
  const LedRecord* entry = b.sim().leds.find(b.part().id);
  // A burned part or a simulation overcurrent gives a dark lens and an orange glow; otherwise the
  // lens and glow share the LED colour.
  const bool burned = b.burned() || (entry && entry->overcurrent);
  const std::string lens = burned ? "#1c1917" : ledColor(b.part().props.text("ledColor")).hex;
  const std::string glowHex = burned ? "#ea580c" : lens;
  const bool sel = b.selected();

  const std::pair<glm::dvec3, const char*> legs[] = {{*pa, "#b8bcc2"}, {*pk, "#aeb3b8"}};
  for (const auto& [p, hex] : legs) {
    // Each leg runs from its pin up to legTop. It is at least 0.01 long, so a pin above legTop
    // still gets a short stub.
    const double length = std::max(0.01, legTop - p.y);
    b.add("led-leg", CylinderMesh{0.009, 0.009, length, 10}, lit(hex, 0.22, 0.9),
          at(p.x, p.y + length / 2, p.z), false);
  }
  b.add("led-base", CylinderMesh{0.063, 1.05 * 0.063, 0.045, 24}, lit("#e5e7eb", 0.3, 0.2),
        at(c.x, base, c.z) * scaled(sel ? 1.1 : 1));
  b.add("led-collar", CylinderMesh{0.053, 0.058, 0.032, 24}, lit("#f1f5f9", 0.28, 0.12),
        at(c.x, base + 0.025, c.z), false);
  LitMaterial lensMaterial = emitting(lit(lens, 0.18), glowHex, 0.08);
  lensMaterial.transparent = true;
  lensMaterial.opacity = 0.78;
  PartMotion& m = b.model().motion;
  m.animation = PartAnimation::Led;
  // The index returned by add is kept in the motion, so the lens, die and halo can be changed
  // later without searching.
  m.lens = b.add("led-lens", SphereMesh{0.078, 32, 24, true}, lensMaterial,
                 at(c.x, base + 0.045 * 0.55 + 0.105 * 0.47, c.z) * scaled(sel ? 1.08 : 1));
  m.die =
      b.add("led-die", BoxMesh{0.018, 0.024, 0.018},
            emitting(lit("#fff7d6", 0.2, 0.1), glowHex, 0.15), at(c.x, base + 0.075, c.z), false);
  b.add("led-reflector", CylinderMesh{0.034, 0.023, 0.012, 16}, lit("#f8fafc", 0.18, 0.8),
        at(c.x, base + 0.058, c.z), false);
  m.base = at(c);
  // The halo starts fully transparent and hidden, and its visibility is left to the animation.
  m.halo = b.add("led-glow", SphereMesh{0.22, 18, 18}, halo(glowHex, 0, true), m.base, false);
  b.model().items[m.halo].visible = false;
  b.model().items[m.lens].animated = b.model().items[m.die].animated =
      b.model().items[m.halo].animated = true;
  // The index is read before b.light appends, so m.light names the light added next. Reversing
  // these two lines would make it point past that light.
  m.light = b.model().lights.size();
  b.light(PointLight{colorFromHex(glowHex), 0, c, 2.5, 2});
  // Called only after every index in m has been set.
  applyResultLevels(b.part(), b.sim(), m);

  b.model().smoke = SmokeSpot{c + glm::dvec3(0, 0.05, 0), burned};
  b.label(captionLabel(c + glm::dvec3(0, 0.24, 0), b.part().props.textOr("label", "LED"), 5,
                       "#f8fafc", 900));
}

void buildDiode(ModelBuilder& b) {
  const auto pa = b.pin("a"), pk = b.pin("k");
  if (!pa || !pk) return;
  const glm::dvec3 d(pk->x - pa->x, 0, pk->z - pa->z);
  const double length = glm::length(d);
  if (length < 0.001) return;
  const glm::dvec3 u = d / length;
  const double h = b.boardHeight();
  const glm::dvec3 c((pa->x + pk->x) / 2, h + 0.14, (pa->z + pk->z) / 2);
  // The body length is 0.6 times the pin distance, clamped to 0.28..0.5. Pins 0.6 apart give 0.36.
  const double l = std::min(0.5, std::max(0.28, 0.6 * length)), r = 0.075;
  const BentLeadStyle leads{24, 10, colorFromHex("#8b8f94"), 0.8, 0.22};
  b.add(bentLead(*pa, h, c.y - 0.035, c - u * (l / 2), leads));
  b.add(bentLead(*pk, h, c.y - 0.035, c + u * (l / 2), leads));

  const glm::mat4 frame = at(c) * shortestRotation({0, 1, 0}, u) * scaled(b.selected() ? 1.08 : 1);
  b.add("diode-body", CylinderMesh{r, r, l, 32},
        litPair(b.selected(), "#050505", "#242424", 0.28, 0.35), frame);
  b.add("diode-anode-cap", CylinderMesh{1.035 * r, 1.035 * r, 0.035, 32},
        emitting(lit("#bfc3c7", 0.25, 0.65), "#222222", 0.15), frame * at(0, -l / 2 + 0.035 / 2, 0),
        false);
  // The cathode band sits 0.075 short of the +y end. The frame's +y points from anode to cathode.
  const double band = l / 2 - 0.075;
  b.add("diode-band", CylinderMesh{1.1 * r, 1.1 * r, 0.065, 32},
        emitting(lit("#ffffff", 0.35), "#ffffff", 0.15), frame * at(0, band, 0), false);
  b.add("diode-band-rim", CylinderMesh{1.015 * 1.1 * r, 1.015 * 1.1 * r, 0.012, 32},
        emitting(lit("#ffffff", 0.25), "#ffffff", 0.2), frame * at(0, band + 0.065 / 2 - 0.006, 0),
        false);
  b.add("diode-cathode-cap", CylinderMesh{1.005 * r, 1.005 * r, 0.018, 32},
        lit("#020202", 0.28, 0.35), frame * at(0, l / 2 - 0.006, 0), false);
  const DiodeRecord* entry = b.sim().diodes.find(b.part().id);
  // A conducting diode adds a faint amber point light at its centre.
  if (entry && entry->on) b.light(PointLight{colorFromHex("#fbbf24"), 0.2, c, 0.6, 2});
  if (auto text = b.part().props.text("label"))
    b.label(captionLabel(c + glm::dvec3(0, 0.2, 0), *text, 5, "#ffffff", 800));
}

void buildPackage(ModelBuilder& b) {
  const std::vector<glm::dvec3> points = b.pinPoints();
  if (points.empty()) return;
  // Averages the pin points and then sets the height 0.16 above the board, the same way as
  // centroid.
  glm::dvec3 c(0);
  for (const glm::dvec3& p : points) c += p;
  c /= static_cast<double>(points.size());
  c.y = b.boardHeight() + 0.16;
  const glm::mat4 o = at(c);
  const std::string& kind = b.part().kind;
  const std::string package = packageFor(kind, b.part().props);
  const std::string title = packageTitle(kind, b.part().props);

  // Only transistors in the metal can packages get gold-coloured legs.
  const bool goldLegs = kind == "transistor" && (package == "to18" || package == "to3");
  for (const glm::dvec3& p : points) b.legWithCollar(p, c, goldLegs ? "#b8a36a" : "#b9c0c8");
  // Any package other than to92, to18 or to3 is drawn as to220.
  if (package == "to92")
    to92Body(b, o, c, title);
  else if (package == "to18")
    to18Body(b, o, c, title);
  else if (package == "to3")
    to3Body(b, o, c, title);
  else
    to220Body(b, o, c, title);

  struct Lamp {
    bool on;
    const char *color, *emissive;
    double intensity, haloOpacity;
  };
  const std::string& id = b.part().id;
  // Any kind other than transistor or thyristor reads the triac records. A missing record leaves
  // the lamp off.
  const Lamp lamp = [&]() -> Lamp {
    if (kind == "transistor") {
      const TransistorRecord* e = b.sim().transistors.find(id);
      return {e && e->conducting, "#22c55e", "#16a34a", 1.35, 0.12};
    }
    if (kind == "thyristor") {
      const ThyristorRecord* e = b.sim().thyristors.find(id);
      return {e && e->conducting, "#f59e0b", "#d97706", 1.4, 0.14};
    }
    const TriacRecord* e = b.sim().triacs.find(id);
    return {e && e->conducting, "#a78bfa", "#7c3aed", 1.4, 0.14};
  }();
  const glm::mat4 lampAt = o * at(0.09, 0.12, 0.065);
  b.add("status-lamp", SphereMesh{0.018, 12, 12},
        lamp.on ? emitting(lit(lamp.color, 0.28), lamp.emissive, lamp.intensity)
                : lit("#334155", 0.28),
        lampAt, false);
  // The halo is added only while the lamp is on, using non-additive blending.
  if (lamp.on)
    b.add("status-halo", SphereMesh{0.027, 12, 12}, halo(lamp.color, lamp.haloOpacity, false),
          lampAt, false);
  FloatingLabel tag = tagLabel(c + glm::dvec3(0, 0.2, 0), packageTag(kind, b.part().props), 6.5);
  tag.letterSpacingEm = 0.04;
  b.label(std::move(tag));
}

void buildDiac(ModelBuilder& b) {
  const auto pa = b.pin("a"), pb = b.pin("b");
  if (!pa || !pb) return;
  const glm::dvec3 c((pa->x + pb->x) / 2, b.boardHeight() + 0.12, (pa->z + pb->z) / 2);
  b.lead(*pa, c);
  b.lead(*pb, c);
  b.add("diac-body", CylinderMesh{0.05, 0.05, 0.14, 12},
        litPair(b.selected(), "#1e293b", "#334155", 0.45, 0.15), at(c));
  for (double y : {-0.035, 0.035})
    b.add("diac-band", CylinderMesh{0.052, 0.052, 0.02, 12}, lit("#f8fafc", 0.5),
          at(c) * at(0, y, 0), false);
  // A glow sphere is added only while the simulation reports the diac as conducting.
  const DiacRecord* entry = b.sim().diacs.find(b.part().id);
  if (entry && entry->conducting)
    b.add("diac-glow", SphereMesh{0.08, 16, 12}, halo("#22d3ee", 0.2, false), at(c), false);
  // The tag text is the title of the diacModel entry for the part's "diacModel" prop, followed by
  // the DIAC marker.
  b.label(tagLabel(c + glm::dvec3(0, 0.18, 0),
                   diacModel(b.part().props.text("diacModel")).title + " \xC2\xB7 DIAC", 6.5));
}

}  // namespace vw
