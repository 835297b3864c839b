// SPDX-License-Identifier: GPL-3.0-or-later
// The starter-kit parts: RGB LED, 7-segment digit, photoresistor, NTC thermistor, micro servo
// and the signal generator.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <numbers>

#include "model/number_text.h"
#include "scene/glow_material.h"
#include "scene/parts/part_kit.h"
#include "sim/kit_devices.h"
#include "sim/number_format.h"
#include "sim/servo.h"
#include "sim/simulation_result.h"

namespace vw {
namespace {

// A missing record or a lamp that is off both count as dark (0).
double ledBrightness(const SimulationResult& sim, const std::string& id) {
  const LedRecord* r = sim.leds.find(id);
  return r && r->on ? r->brightness : 0;
}

// Straight legs from every inserted pin up to a body bottom at height y.
void standingLegs(ModelBuilder& b, double y) {
  for (const glm::dvec3& p : b.pinPoints()) {
    // At least 0.01 long, so a pin at or above y still gets a visible stub; the cylinder is
    // centred halfway up.
    const double length = std::max(0.01, y - p.y);
    b.add("kit-leg", CylinderMesh{0.011, 0.011, length, 8}, lit("#b8bcc2", 0.22, 0.9),
          at(p.x, p.y + length / 2, p.z), false);
  }
}

// Callers must pass at least one point; an empty list divides zero by zero. The result keeps the
// mean x and z but takes the given height.
glm::dvec3 centroid(const std::vector<glm::dvec3>& points, double y) {
  glm::dvec3 c(0);
  for (const auto& p : points) c += p;
  c /= static_cast<double>(points.size());
  return {c.x, y, c.z};
}

// The diffused lens of the RGB LED glows in the sum of its dies' colours, each as bright as
// its die.
void rgbLens(ModelBuilder& b, const glm::dvec3& c, const std::array<double, 3>& levels) {
  // Built once on first call and shared by every later lens.
  static const Color dieColors[3] = {colorFromHex("#ff2d2d"), colorFromHex("#22e55e"),
                                     colorFromHex("#3b82ff")};
  double r = 0, g = 0, bl = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    r += dieColors[i].r * levels[i];
    g += dieColors[i].g * levels[i];
    bl += dieColors[i].b * levels[i];
  }
  // The 1.0 floor keeps an all-dark LED (every sum 0) from dividing by zero; otherwise the mix is
  // scaled so its largest channel reaches 255, keeping the hue while emissiveIntensity carries the
  // brightness.
  const double strongest = std::max({r, g, bl, 1.0});
  const Color mix{static_cast<std::uint8_t>(255 * r / strongest),
                  static_cast<std::uint8_t>(255 * g / strongest),
                  static_cast<std::uint8_t>(255 * bl / strongest)};
  // The brightest die alone sets glow strength, halo opacity and light power.
  const double level = std::max({levels[0], levels[1], levels[2]});
  LitMaterial lens = lit("#e5e7eb", 0.3);
  lens.transparent = true;
  lens.opacity = 0.85;
  if (level > 0) {
    lens.emissive = mix;
    lens.emissiveIntensity = 0.6 + 1.6 * level;
  }
  // Selection enlarges the lens and its body by 8%; the rim below stays its normal size.
  const double sel = b.selected() ? 1.08 : 1;
  // The open dome sits on a cylinder spanning c.y - 0.09 to c.y, so the two meet at the dome's
  // rim.
  b.add("rgb-lens", SphereMesh{0.09, 32, 24, true}, lens, at(c) * scaled(sel));
  b.add("rgb-lens-body", CylinderMesh{0.09, 0.09, 0.09, 32}, lens,
        at(c - glm::dvec3(0, 0.045, 0)) * scaled(sel), false);
  b.add("rgb-rim", CylinderMesh{0.1, 0.1, 0.02, 32}, lit("#f1f5f9", 0.3, 0.1),
        at(c - glm::dvec3(0, 0.09, 0)), false);
  // The halo and point light appear only while at least one die is lit.
  if (level > 0) {
    b.add("rgb-glow", SphereMesh{0.24, 18, 18}, glowMaterial(mix, true, 0.16 * level),
          at(c), false);
    b.light(PointLight{mix, 6 * level, c, 2.5, 2});
  }
}

// A segment's place on the digit, in the digit's own plane (x right, y up, height 1).
struct SegmentShape {
  std::string_view pin;
  double x, y;
  bool upright;
};
// Segments a to g in the usual layout: verticals at x = ±0.24 and y = ±0.22, horizontals at y =
// 0.44, 0 and -0.44.
const std::array<SegmentShape, 7>& segmentShapes() {
  static const std::array<SegmentShape, 7> shapes = {{{"a", 0, 0.44, false},
                                                      {"b", 0.24, 0.22, true},
                                                      {"c", 0.24, -0.22, true},
                                                      {"d", 0, -0.44, false},
                                                      {"e", -0.24, -0.22, true},
                                                      {"f", -0.24, 0.22, true},
                                                      {"g", 0, 0, false}}};
  return shapes;
}

// Dark grey and non-emitting when off; when lit, intensity runs from 0.8 up to 2.6 at level 1.
LitMaterial segmentMaterial(double level) {
  LitMaterial m = lit(level > 0 ? "#ff3b2f" : "#3f3f46", 0.4);
  if (level > 0) {
    m.emissive = colorFromHex("#ff2a1a");
    m.emissiveIntensity = 0.8 + 1.8 * level;
  }
  return m;
}

// The waveform drawn on the generator's screen: one and a half periods, x within ±half.
std::vector<glm::dvec3> wavePoints(const SignalGeneratorSettings& s, const glm::dvec3& centre,
                                   double half, double height) {
  // Normalising offset, amplitude and frequency keeps only the waveform's shape, so t from 0 to
  // 1.5 always covers one and a half periods whatever the real settings are.
  SignalGeneratorSettings unit = s;
  unit.offset = 0;
  unit.amplitude = 1;
  unit.frequency = 1;
  std::vector<glm::dvec3> points;
  const int n = 48;
  for (int i = 0; i <= n; ++i) {
    const double f = i / double(n);
    double t = 1.5 * f;
    double v = signalVolts(unit, t);
    // For a square wave, when the value changes between two samples an extra point at the new
    // sample's x with the old value is inserted, so the drawn edge is vertical rather than slanted
    // across one sample step.
    if (s.waveform == "square" && i > 0) {
      // Vertical edges: the level before the edge at the same x.
      const double before = signalVolts(unit, 1.5 * (i - 1) / double(n));
      if (before != v) points.push_back(centre + glm::dvec3(-half + 2 * half * f, 0, -before * height));
    }
    // x runs from -half to +half; the value goes onto -z scaled by height, which the caller turns
    // into screen height.
    points.push_back(centre + glm::dvec3(-half + 2 * half * f, 0, -v * height));
  }
  return points;
}

}  // namespace

// Needs at least four inserted pins; fewer draws nothing.
void buildRgbLed(ModelBuilder& b) {
  const std::vector<glm::dvec3> points = b.pinPoints();
  // Legs end 0.09 above the board; the lens centre at 0.26 leaves room for the 0.09-tall lens body
  // below it.
  if (points.size() < 4) return;
  const double h0 = b.boardHeight();
  standingLegs(b, h0 + 0.09);
  const glm::dvec3 c = centroid(points, h0 + 0.26);
  std::array<double, 3> levels{};
  for (std::size_t i = 0; i < 3; ++i)
    levels[i] = ledBrightness(b.sim(), ledElementId(b.part().id, rgbDies()[i].pin));
  rgbLens(b, c, levels);
  b.label(captionLabel(c + glm::dvec3(0, 0.2, 0), b.part().props.textOr("label", "RGB"), 5,
                       "#f8fafc", 900));
}

void buildSevenSegment(ModelBuilder& b) {
  // All four pins are needed to set the digit's frame; if any is missing nothing is drawn.
  const auto e = b.pin("e"), dp = b.pin("dp"), a = b.pin("a"), g = b.pin("g");
  if (!e || !dp || !a || !g) return;
  const std::vector<glm::dvec3> points = b.pinPoints();
  const double h0 = b.boardHeight();
  const double bodyBottom = h0 + 0.06, bodyHeight = 0.14;
  standingLegs(b, bodyBottom);

  // The digit's frame: right from pin e to pin dp, up from that row to the other.
  glm::dvec3 right = *dp - *e;
  // Flattened to the board plane; coincident pins fall back to +x.
  right.y = 0;
  if (glm::length(right) < 1e-6) right = {1, 0, 0};
  right = glm::normalize(right);
  glm::dvec3 up = (*a + *g) / 2.0 - (*e + *dp) / 2.0;
  up.y = 0;
  // Removing the part along `right` makes `up` square to it; if nothing is left, `up` becomes
  // `right` turned a quarter about y.
  up -= glm::dot(up, right) * right;
  up = glm::length(up) < 1e-6 ? glm::dvec3(-right.z, 0, right.x) : glm::normalize(up);
  // rotY by atan2(-right.z, right.x) turns local +x onto `right`: for right = (0,0,1) the angle is
  // -π/2 and +x maps to +z.
  const double angle = std::atan2(-right.z, right.x);
  const glm::dvec3 c = centroid(points, bodyBottom + bodyHeight / 2);
  const glm::mat4 turn = rotY(angle);
  // A 0.56-inch digit: 0.5 by 0.75 inches, its face a little over its pins.
  const double width = 1.0, depth = 1.5, sel = b.selected() ? 1.04 : 1;
  b.add("digit-body", BoxMesh{width, bodyHeight, depth},
        litPair(b.selected(), "#18181b", "#27272a", 0.55), at(c) * turn * scaled(sel));
  const double top = c.y + bodyHeight / 2 + 0.004;
  b.add("digit-face", BoxMesh{width * 0.94, 0.006, depth * 0.96}, lit("#0a0a0a", 0.7),
        at(c.x, top, c.z) * turn, false);

  // Segment offsets grow with this: a horizontal bar at 0.44 sits 0.484 from the centre and each
  // bar is 0.396 long.
  const double scale = 1.1;  // digit height on the face
  double glow = 0;
  for (const SegmentShape& s : segmentShapes()) {
    const double level = ledBrightness(b.sim(), ledElementId(b.part().id, s.pin));
    // The digit's light follows its brightest segment or point.
    glow = std::max(glow, level);
    const glm::dvec3 at3 = glm::dvec3(c.x, top + 0.006, c.z) + right * (s.x * scale) +
                           up * (s.y * scale);
    const double length = 0.36 * scale, thick = 0.07;
    // Upright bars lie along the turned local z, which is square to `right`; the box is symmetric,
    // so they line up with `up` whichever way it points.
    const BoxMesh mesh = s.upright ? BoxMesh{thick, 0.008, length} : BoxMesh{length, 0.008, thick};
    b.add("digit-segment", mesh, segmentMaterial(level), at(at3) * turn, false);
  }
  const double dpLevel = ledBrightness(b.sim(), ledElementId(b.part().id, "dp"));
  glow = std::max(glow, dpLevel);
  // The decimal point sits past the lower-right corner: 0.396 along `right`, 0.506 down `up`.
  const glm::dvec3 dpAt =
      glm::dvec3(c.x, top + 0.006, c.z) + right * (0.36 * scale) + up * (-0.46 * scale);
  b.add("digit-point", CylinderMesh{0.04, 0.04, 0.008, 16}, segmentMaterial(dpLevel), at(dpAt),
        false);
  if (glow > 0) b.light(PointLight{colorFromHex("#ff2a1a"), 4 * glow, c + glm::dvec3(0, 0.3, 0), 2.5, 2});
  // The print sits 0.66 (0.44 of the depth) below the centre along `up`.
  b.label(printLabel(glm::dvec3(c.x, top, c.z) - up * (0.44 * depth),
                     b.part().props.textOr("label", "0.56\xE2\x80\xB3 digit"), 7, 9, "#a1a1aa"));
}

// Needs both pins; legs rise to 0.02 below the disc, then leads run inward.
void buildPhotoresistor(ModelBuilder& b) {
  const auto pa = b.pin("a"), pb = b.pin("b");
  if (!pa || !pb) return;
  const double h0 = b.boardHeight();
  const double discY = h0 + 0.3;
  standingLegs(b, discY - 0.02);
  const glm::dvec3 c((pa->x + pb->x) / 2, discY, (pa->z + pb->z) / 2);
  for (const glm::dvec3& p : {*pa, *pb})
    b.lead(glm::dvec3(p.x, discY - 0.02, p.z), c + glm::dvec3((p.x - c.x) * 0.3, -0.02, (p.z - c.z) * 0.3));
  const double sel = b.selected() ? 1.08 : 1;
  b.add("ldr-disc", CylinderMesh{0.19, 0.19, 0.05, 32},
        litPair(b.selected(), "#f5f5f4", "#fafaf9", 0.35), at(c) * scaled(sel));
  // The cadmium-sulphide track: a serpentine across the face, brighter in more light.
  const double lux = b.part().props.numberOr("lightLevel", kDefaultLightLevel);
  // Brightness follows the decades of lux: 10 lux gives 0.2, 100000 lux or more gives 1. The
  // kLeastLightLevel floor keeps zero or negative lux out of log10.
  const double light = std::clamp(std::log10(std::max(lux, kLeastLightLevel)) / 5, 0.0, 1.0);
  LitMaterial track = lit("#c2410c", 0.5);
  track.emissive = colorFromHex("#fb923c");
  track.emissiveIntensity = 0.05 + 0.5 * light;
  const double face = c.y + 0.028;
  // Seven strips 0.04 apart, from z - 0.12 to z + 0.12.
  for (int i = -3; i <= 3; ++i)
    b.add("ldr-track", BoxMesh{0.24, 0.006, 0.018}, track, at(c.x, face, c.z + i * 0.04), false);
  // Lux is rounded to one decimal.
  b.label(tagLabel(c + glm::dvec3(0, 0.22, 0), numberText(std::round(lux * 10) / 10) + " lux", 6));
}

void buildThermistor(ModelBuilder& b) {
  const auto pa = b.pin("a"), pb = b.pin("b");
  if (!pa || !pb) return;
  const double h0 = b.boardHeight();
  const glm::dvec3 c((pa->x + pb->x) / 2, h0 + 0.3, (pa->z + pb->z) / 2);
  for (const glm::dvec3& p : {*pa, *pb}) {
    // Each leg runs straight up to 0.12, then slants in to 15% of the way from the bead's centre
    // toward its pin, 0.04 below that centre.
    b.lead(p, glm::dvec3(p.x, h0 + 0.12, p.z));
    b.lead(glm::dvec3(p.x, h0 + 0.12, p.z), c + glm::dvec3((p.x - c.x) * 0.15, -0.04, (p.z - c.z) * 0.15));
  }
  // An epoxy bead that warms toward red above room temperature.
  const double celsius = b.part().props.numberOr("temperature", kDefaultThermistorCelsius);
  // 0 at or below 25 °C, 1 at 125 °C and above; 50 °C gives 0.25 and an emissive intensity of
  // 0.175.
  const double warm = std::clamp((celsius - 25) / 100, 0.0, 1.0);
  LitMaterial bead = litPair(b.selected(), "#1e3a5f", "#27496f", 0.35, 0.05);
  if (warm > 0) {
    bead.emissive = colorFromHex("#f97316");
    bead.emissiveIntensity = 0.7 * warm;
  }
  const double sel = b.selected() ? 1.1 : 1;
  // The bead is stretched 1.2 in height and squashed to 0.7 in depth before the selection
  // enlargement.
  b.add("ntc-bead", SphereMesh{0.085, 24, 18}, bead, at(c) * scaled(1, 1.2, 0.7) * scaled(sel));
  char text[32];
  std::snprintf(text, sizeof text, "%.0f \xC2\xB0" "C", celsius);
  b.label(tagLabel(c + glm::dvec3(0, 0.2, 0), text, 6));
}

// A blue micro servo (SG90, 23 × 12.2 × 22.7 mm) standing behind its three-pin plug, its
// brown, red and orange leads running to it, the white horn at the angle the result gives.
void buildServo(ModelBuilder& b) {
  const auto gnd = b.pin("gnd"), vcc = b.pin("vcc"), signal = b.pin("signal");
  if (!gnd || !vcc || !signal) return;
  const double h0 = b.boardHeight();
  // 0.2 units per 2.54 mm, so one 0.1-inch pitch is 0.2 units.
  constexpr double mm = 0.2 / 2.54;  // scene units per millimetre
  glm::dvec3 right = *signal - *gnd;
  right.y = 0;
  right = glm::length(right) < 1e-6 ? glm::dvec3(1, 0, 0) : glm::normalize(right);
  // `right` turned a quarter about y: for right = +x, back is -z.
  const glm::dvec3 back(right.z, 0, -right.x);
  const glm::mat4 turn = rotY(std::atan2(-right.z, right.x));
  const double sel = b.selected() ? 1.04 : 1;

  // The plug on its pins.
  const glm::dvec3 plug = (*gnd + *signal) / 2.0 + glm::dvec3(0, 0.12, 0);
  b.add("servo-plug", BoxMesh{0.6, 0.2, 0.2}, litPair(b.selected(), "#111827", "#1f2937", 0.6),
        at(plug) * turn * scaled(sel));
  for (const glm::dvec3& p : {*gnd, *vcc, *signal}) b.lead(p, p + glm::dvec3(0, 0.05, 0));

  // The body, its mounting tabs, the output shaft's boss near one end.
  const double length = 23 * mm, width = 12.2 * mm, height = 22.7 * mm;
  // The body stands 0.35 plus half its width behind the plug; the y term cancels plug.y so its
  // bottom rests on the board at h0.
  const glm::dvec3 body = plug + back * (0.35 + width / 2) +
                          glm::dvec3(0, h0 + height / 2 - plug.y, 0);
  const LitMaterial blue = litPair(b.selected(), "#1d4ed8", "#2563eb", 0.45, 0.05);
  b.add("servo-body", BoxMesh{length, height, width}, blue, at(body) * turn * scaled(sel));
  b.add("servo-tabs", BoxMesh{32.5 * mm, 2.5 * mm, width}, blue,
        at(body + glm::dvec3(0, height * 0.25, 0)) * turn, false);
  // The shaft sits 6 mm in from the body's end on the `right` side, at the top face.
  const glm::dvec3 shaft = body + right * (length / 2 - 6 * mm) + glm::dvec3(0, height / 2, 0);
  b.add("servo-boss", CylinderMesh{5.8 * mm, 5.8 * mm, 4 * mm, 24}, blue,
        at(shaft + glm::dvec3(0, 2 * mm, 0)), false);

  // The horn: a hub and an arm, pointing left at 0°, toward the plug at 90°, right at 180°.
  const ServoRecord* servo = b.sim().servos.find(b.part().id);
  // With no servo record the horn shows the rest angle.
  const double degrees = servo ? servo->angle : kServoRestAngle;
  const double theta = degrees * std::numbers::pi / 180;
  // 0° gives -right, 90° gives -back (toward the plug), 180° gives +right.
  const glm::dvec3 pointing = -std::cos(theta) * right - std::sin(theta) * back;
  const LitMaterial white = lit("#f8fafc", 0.5);
  const glm::dvec3 hub = shaft + glm::dvec3(0, 5 * mm, 0);
  b.add("servo-hub", CylinderMesh{3.5 * mm, 3.5 * mm, 3 * mm, 20}, white, at(hub), false);
  // Shifting the 16 mm arm 8 mm out puts one end on the hub; the rotation turns its length onto
  // `pointing`.
  b.add("servo-arm", BoxMesh{16 * mm, 1.6 * mm, 4 * mm}, white,
        at(hub + pointing * (8 * mm) + glm::dvec3(0, 0.5 * mm, 0)) *
            rotY(std::atan2(-pointing.z, pointing.x)),
        false);

  // The leads from the plug's back into the body's side.
  const char* colors[3] = {"#7c2d12", "#dc2626", "#f97316"};
  const glm::dvec3 pins[3] = {*gnd, *vcc, *signal};
  for (int i = 0; i < 3; ++i) {
    TubeMesh lead;
    lead.radius = 0.018;
    lead.tubularSegments = 16;
    lead.curve = CurveKind::CatmullRom;
    // The lead starts on the plug's back face (the plug is 0.2 deep), 0.05 above its centre.
    const glm::dvec3 from = glm::dvec3(pins[i].x, plug.y + 0.05, pins[i].z) + back * 0.1;
    // Entry points are 0.05 apart, centred a quarter length toward the body's left end, on the
    // face toward the plug, 0.12 above its bottom.
    const glm::dvec3 into = body - back * (width / 2) + right * ((i - 1) * 0.05 - length / 4) +
                            glm::dvec3(0, -height / 2 + 0.12, 0);
    // The middle point raised 0.12 above the midpoint makes each lead arch between plug and body.
    lead.points = {from, (from + into) / 2.0 + glm::dvec3(0, 0.12, 0), into};
    b.add("servo-lead", lead, lit(colors[i], 0.5), glm::mat4(1.0f), false);
  }
  char text[48];
  // snprintf cuts a long label to fit the 48-byte buffer.
  std::snprintf(text, sizeof text, "%s \xC2\xB7 %.0f\xC2\xB0%s",
                b.part().props.textOr("label", "SG90").c_str(), degrees,
                servo && servo->turning ? " \xE2\x86\xBB" : "");
  b.label(tagLabel(hub + glm::dvec3(0, 0.25, 0), text, 6));
}

void buildSignalGenerator(ModelBuilder& b) {
  const auto out = b.pin("out"), com = b.pin("com");
  if (!out || !com) return;
  const double h0 = b.boardHeight();
  const double bodyBottom = h0 + 0.08;
  standingLegs(b, bodyBottom);
  const double w = 0.95, h = 0.42, d = 0.36;
  // The case is centred between the two pins and rests 0.08 above the board.
  const glm::dvec3 c((out->x + com->x) / 2, bodyBottom + h / 2, (out->z + com->z) / 2);
  const double sel = b.selected() ? 1.04 : 1;
  b.add("siggen-case", BoxMesh{w, h, d}, litPair(b.selected(), "#334155", "#475569", 0.5, 0.2),
        at(c) * scaled(sel));
  // The face toward the viewer: a screen with the waveform, two terminals below it.
  const double faceZ = c.z + d / 2 + 0.004;
  const glm::dvec3 screen(c.x - 0.08, c.y + 0.05, faceZ);
  b.add("siggen-screen", BoxMesh{0.62, 0.26, 0.008}, lit("#022c22", 0.3), at(screen), false);
  const SignalGeneratorSettings s = signalGeneratorSettings(b.part());
  // Any solved voltage counts as powered and brightens the trace.
  const bool powered = !b.sim().voltages.empty();
  LitMaterial trace = lit("#34d399", 0.4);
  trace.emissive = colorFromHex("#10b981");
  trace.emissiveIntensity = powered ? 1.4 : 0.35;
  TubeMesh wave;
  wave.radius = 0.007;
  wave.tubularSegments = 96;
  wave.radialSegments = 5;
  // Drawn in the screen's plane: x across, the waveform's value up.
  for (glm::dvec3 p : wavePoints(s, glm::dvec3(0), 0.26, 0.08))
    wave.points.push_back(glm::dvec3(screen.x + p.x, screen.y - p.z, screen.z + 0.008));
  b.add("siggen-wave", wave, trace, glm::mat4(1.0f), false);
  // Any waveform other than square or triangle is labelled as a sine.
  const std::string wavename = s.waveform == "square" ? "SQR" : s.waveform == "triangle" ? "TRI" : "SINE";
  b.label(printLabel(glm::dvec3(screen.x, screen.y - 0.1, faceZ + 0.01),
                     engineeringText(s.frequency, "Hz") + " \xC2\xB7 " + wavename, 5, 10, "#6ee7b7", 1,
                     700));
  for (int i = 0; i < 2; ++i) {
    // Two jacks stacked 0.16 apart on the right: red above, black below.
    const glm::dvec3 jack(c.x + 0.33, c.y + 0.08 - i * 0.16, faceZ + 0.02);
    b.add("siggen-jack", CylinderMesh{0.035, 0.035, 0.04, 16},
          lit(i == 0 ? "#dc2626" : "#111827", 0.4, 0.2), at(jack) * alongZ(), false);
  }
  b.add("siggen-knob", CylinderMesh{0.05, 0.05, 0.04, 24}, lit("#cbd5e1", 0.3, 0.6),
        at(c.x - 0.08, c.y - 0.14, faceZ + 0.02) * alongZ(), false);
  b.label(printLabel(glm::dvec3(c.x, c.y + h / 2 + 0.02, c.z),
                     b.part().props.textOr("label", "FUNCTION GEN"), 7, 9, "#cbd5e1", 1, 700));
  // The screen casts light only while the circuit is powered.
  if (powered) b.light(PointLight{colorFromHex("#10b981"), 0.8, screen + glm::dvec3(0, 0, 0.2), 1.2, 2});
}

}  // namespace vw
