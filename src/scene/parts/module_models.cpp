// SPDX-License-Identifier: GPL-3.0-or-later
// The microcontroller board, the 16 x 2 character LCD and the OLED.

#include <numbers>

#include "scene/parts/part_kit.h"
#include "scene/wire_route.h"
#include "sim/simulation_result.h"

namespace vw {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBoardWidth = 2.72, kBoardDepth = 2.12;
// Half of the 0.075 board thickness given to the "mcu-board" box in buildMicrocontroller, so the
// two values must change together; pieces placed at kTop plus a small offset then sit just on or
// above the top face.
constexpr double kTop = 0.075 / 2;  // the board's top face above its centre plane

// Averages x and z over all points and replaces y with the given height, e.g. points (0, 0, 0) and
// (2, 0, 4) with y = 1.5 give (1, 1.5, 2); an empty vector would divide by zero, which is why both
// callers return early on no pins.
glm::dvec3 centroidAt(const std::vector<glm::dvec3>& points, double y) {
  glm::dvec3 sum(0);
  for (const glm::dvec3& p : points) sum += p;
  sum /= static_cast<double>(points.size());
  return {sum.x, y, sum.z};
}

// Legs of a module: a lead down from the module and a gold pin above each hole.
void moduleLegs(ModelBuilder& b, const std::vector<glm::dvec3>& points, double top, double pinY,
                double pinHeight) {
  // For each hole a lead runs straight up to height top, and a gold pin box is centred at pinY;
  // with the LCD's values (pinY = c.y - 0.14, height 0.1) the pin spans c.y - 0.19 to c.y - 0.09.
  for (const glm::dvec3& p : points) {
    b.lead(p, {p.x, top, p.z});
    b.add("module-pin", BoxMesh{0.03, pinHeight, 0.03}, lit("#c9a227", 0.25, 0.9),
          at(p.x, pinY, p.z), false);
  }
}

// Same as printLabel at full opacity and weight 600, but multiline is switched on so the '\n'
// between joined rows starts a new line, and a coloured glow is added.
FloatingLabel screenText(const glm::dvec3& anchor, std::string text, double distanceFactor,
                         int pixelSize, double letterSpacingEm, double lineHeight,
                         std::string_view colorHex, std::string_view glowHex, double glowAlpha) {
  FloatingLabel l = printLabel(anchor, std::move(text), distanceFactor, pixelSize, colorHex, 1, 600,
                               letterSpacingEm);
  l.multiline = true;
  l.lineHeight = lineHeight;
  l.glowColor = colorFromHex(glowHex);
  l.glowAlpha = glowAlpha;
  return l;
}

// Every piece is placed through o, the board's origin matrix, so the decorations follow the board;
// all but the USB shell, jack barrel, chip and serial chip are added with castShadow false.
void microcontrollerDecorations(ModelBuilder& b, const glm::mat4& o) {
  // Right-multiplied last in each transform, so the rotation is applied in the disc's own frame
  // before it is moved into place.
  const glm::mat4 flat = rotX(-kPi / 2);
  // Mounting holes as fractions of the board size, e.g. -0.425 * 2.72 = -1.156 in x and -0.405 *
  // 2.12 = -0.8586 in z.
  const double holes[4][2] = {{-0.425 * kBoardWidth, -0.405 * kBoardDepth},
                              {0.425 * kBoardWidth, -0.405 * kBoardDepth},
                              {-0.425 * kBoardWidth, 0.385 * kBoardDepth},
                              {0.385 * kBoardWidth, 0.385 * kBoardDepth}};
  // The dark hole disc sits 0.001 above the larger light ring so the two are not coplanar.
  for (const auto& h : holes) {
    b.add("mcu-mount", CircleMesh{0.067, 24}, lit("#d6d3c8", 0.5, 0.3),
          o * at(h[0], kTop + 0.005, h[1]) * flat, false);
    b.add("mcu-mount-hole", CircleMesh{0.037, 24}, lit("#101820"),
          o * at(h[0], kTop + 0.006, h[1]) * flat, false);
  }
  // A flat copper strip; turned rotates it 90 degrees about y so its length runs along z instead
  // of x.
  struct Trace {
    double length, x, z, width;
    bool turned;
  };
  const Trace traces[] = {{0.55, -0.88, -0.24, 0.018, false},
                          {0.4, -0.65, -0.04, 0.018, true},
                          {0.7, 0.43, 0.38, 0.014, false},
                          {0.36, 0.78, 0.17, 0.014, true},
                          {0.5, -0.15, 0.68, 0.012, false}};
  // Centred at kTop + 0.002 with thickness 0.004, so each strip spans exactly kTop to kTop + 0.004
  // on the top face.
  for (const Trace& t : traces)
    b.add("mcu-trace", BoxMesh{t.length, 0.004, t.width}, lit("#b68a36", 0.4, 0.65),
          o * at(t.x, kTop + 0.002, t.z) * rotY(t.turned ? kPi / 2 : 0), false);

  // USB connector: a metal shell with a dark opening and four contacts on its outer face.
  const glm::mat4 usb = o * at(-1.39, 0.04, -0.37);
  b.add("mcu-usb", BoxMesh{0.37, 0.235, 0.54}, lit("#aeb3b8", 0.3, 0.82), usb);
  // At x = -0.186, just past the shell's half width of 0.185, so the opening shows on the shell's
  // -x face; the contacts at -0.19 sit slightly further out.
  b.add("mcu-usb-opening", BoxMesh{0.01, 0.15, 0.42}, lit("#0b0d10"), usb * at(-0.186, 0, 0),
        false);
  // Contacts at z = -0.105, -0.035, 0.035 and 0.105, centred on the shell.
  for (int i = 0; i < 4; ++i)
    b.add("mcu-usb-contact", BoxMesh{0.012, 0.03, 0.05}, lit("#c79a43", 0.18, 0.9),
          usb * at(-0.19, 0, -0.105 + 0.07 * i), false);
  // Power jack: a black barrel lying along x, its metal sleeve and centre pin toward -x.
  const glm::mat4 jack = o * at(-1.07, 0.07, 0.68);
  // The barrel is 0.34 long, so its end is at x = -0.17; the sleeve at -0.171 and pin at -0.18
  // stick out of that end.
  b.add("mcu-jack", CylinderMesh{0.135, 0.135, 0.34, 24}, lit("#17191b", 0.5), jack * alongX());
  b.add("mcu-jack-sleeve", CylinderMesh{0.085, 0.085, 0.02, 24}, lit("#9ca3af", 0.3, 0.8),
        jack * at(-0.171, 0, 0) * alongX(), false);
  b.add("mcu-jack-pin", CylinderMesh{0.025, 0.025, 0.03, 12}, lit("#d1d5db", 0.2, 0.9),
        jack * at(-0.18, 0, 0) * alongX(), false);
  // Reset button.
  b.add("mcu-reset", BoxMesh{0.19, 0.055, 0.19}, lit("#25282b", 0.5),
        o * at(-0.46, kTop + 0.035, -0.61), false);
  b.add("mcu-reset-cap", CylinderMesh{0.054, 0.054, 0.03, 16}, lit("#d1d5db", 0.4),
        o * at(-0.46, kTop + 0.07, -0.61), false);
  // Microcontroller chip with fourteen legs on each long side.
  const glm::mat4 chip = o * at(0.03, kTop + 0.045, 0.03);
  b.add("mcu-chip", BoxMesh{0.73, 0.075, 0.43}, lit("#14171a", 0.45), chip);
  // Legs run from x = -0.27 to -0.27 + 13 * 0.041 = 0.263, and z = ±0.24 puts them just outside
  // the chip's half depth of 0.215.
  for (double side : {-1.0, 1.0})
    for (int i = 0; i < 14; ++i)
      b.add("mcu-chip-leg", BoxMesh{0.022, 0.02, 0.05}, lit("#aeb5bb", 0.3, 0.8),
            chip * at(-0.27 + 0.041 * i, -0.02, side * 0.24), false);
  // y = 0.039 is just above the chip's top face at 0.0375.
  b.add("mcu-chip-dot", CylinderMesh{0.018, 0.018, 0.004, 12}, lit("#3a3f45"),
        chip * at(-0.31, 0.039, -0.15), false);
  // The anchor is the local point (0, 0.045, 0) carried through the chip matrix; w = 1 makes the
  // translation apply, giving the world point above the chip's centre.
  b.label(printLabel(glm::dvec3(chip * glm::vec4(0, 0.045, 0, 1)), "ATMEGA328P", 6, 5, "#9ca3af", 1,
                     400, 0.03));
  // USB-serial chip, eight legs on each side.
  const glm::mat4 serial = o * at(-0.77, kTop + 0.035, -0.35);
  b.add("mcu-serial", BoxMesh{0.35, 0.055, 0.28}, lit("#121619", 0.45), serial);
  // Legs span x = -0.14 to 0.14, and z = ±0.155 is just outside the chip's half depth of 0.14.
  for (double side : {-1.0, 1.0})
    for (int i = 0; i < 8; ++i)
      b.add("mcu-serial-leg", BoxMesh{0.018, 0.016, 0.04}, lit("#aeb5bb", 0.3, 0.8),
            serial * at(-0.14 + 0.04 * i, -0.018, side * 0.155), false);
  b.label(printLabel(glm::dvec3(serial * glm::vec4(0, 0.035, 0, 1)), "CH340", 6, 5, "#737b83"));
  // Crystal.
  const glm::mat4 crystal = o * at(-0.18, kTop + 0.04, -0.15);
  b.add("mcu-crystal", BoxMesh{0.23, 0.065, 0.12}, lit("#d7d9da", 0.3, 0.72), crystal, false);
  b.label(printLabel(glm::dvec3(crystal * glm::vec4(0, 0.04, 0, 1)), "16MHz", 6, 4, "#7c858d"));
  // Regulator with its metal top.
  const glm::mat4 regulator = o * at(-0.52, kTop + 0.045, 0.52);
  b.add("mcu-regulator", BoxMesh{0.23, 0.09, 0.3}, lit("#252a2f", 0.45), regulator, false);
  b.add("mcu-regulator-top", BoxMesh{0.2, 0.01, 0.12}, lit("#aeb5bc", 0.25, 0.85),
        regulator * at(0, 0.05, -0.08), false);
  // Two capacitors with light tops.
  for (const auto& [x, z] : {std::pair{-0.25, 0.47}, std::pair{-0.04, 0.49}}) {
    // The body's centre at kTop + 0.075 and height 0.13 put its top at kTop + 0.14; the cap at
    // kTop + 0.143 rests just above.
    b.add("mcu-capacitor", CylinderMesh{0.06, 0.06, 0.13, 16}, lit("#18385b", 0.35),
          o * at(x, kTop + 0.075, z), false);
    b.add("mcu-capacitor-top", CylinderMesh{0.055, 0.055, 0.006, 16}, lit("#cbd5e1", 0.3, 0.8),
          o * at(x, kTop + 0.143, z), false);
  }
  // Each row is {x, z, width, depth} of one small box.
  const double smallParts[8][4] = {{-0.88, 0.12, 0.15, 0.05},  {-0.61, 0.18, 0.15, 0.05},
                                   {-0.35, 0.27, 0.13, 0.045}, {0.48, -0.44, 0.14, 0.045},
                                   {0.65, -0.44, 0.12, 0.045}, {0.8, -0.3, 0.13, 0.045},
                                   {0.81, 0.16, 0.12, 0.045},  {-0.73, 0.72, 0.12, 0.045}};
  for (int i = 0; i < 8; ++i) {
    const auto& s = smallParts[i];
    // Rows 0, 3 and 6 get the lighter colour, the rest the darker one.
    b.add("mcu-small-part", BoxMesh{s[2], 0.028, s[3]},
          lit(i == 0 || i == 3 || i == 6 ? "#d4d4d8" : "#b8bcc1", 0.35, 0.65),
          o * at(s[0], kTop + 0.035, s[1]), false);
  }
  const glm::mat4 icsp = o * at(0.9, kTop + 0.04, 0.42);
  b.add("mcu-icsp", BoxMesh{0.32, 0.105, 0.25}, lit("#111418", 0.36), icsp, false);
  // A 2 x 3 grid of pins on top of the block.
  for (double x : {-0.09, 0.09})
    for (double z : {-0.07, 0.0, 0.07})
      b.add("mcu-icsp-pin", CylinderMesh{0.014, 0.014, 0.08, 8}, lit("#c79a43", 0.18, 0.9),
            icsp * at(x, 0.07, z), false);
}

}  // namespace

void buildMicrocontroller(ModelBuilder& b) {
  const double h = b.boardHeight();
  // Every board piece and label below is positioned relative to this origin, derived from the
  // inserted pins and the board height.
  const glm::dvec3 origin = mcuBoardOrigin(b.pinPoints(), h);
  const glm::mat4 o = at(origin);
  // The record is missing when the simulation has none for this part; powered is then false, lamps
  // stay unlit and no state label is shown.
  const McuRecord* entry = b.sim().mcus.find(b.part().id);
  const bool powered = entry && entry->powered;
  const bool sel = b.selected();

  // Each listed pin that sits in a hole gets a flat wire from its module socket down to that hole,
  // in the listed colour.
  static const std::pair<const char*, const char*> kJumpers[] = {
      {"vcc", "#dc2626"}, {"gnd", "#111827"}, {"d2", "#16a34a"},  {"d3", "#16a34a"},
      {"d4", "#16a34a"},  {"d5", "#16a34a"},  {"d11", "#2563eb"}, {"d12", "#2563eb"}};
  for (const auto& [pin, hex] : kJumpers) {
    const auto hole = b.pin(pin);
    // Pins not inserted in a hole get no jumper.
    if (!hole) continue;
    const glm::dvec3 socket = origin + mcuSocketPoint(pin) + glm::dvec3(0, 0.025, 0);
    // The tube is built from world points, so it is added with the identity transform rather than
    // through o.
    b.add("mcu-jumper",
          wireTube({socket, {hole->x, h + 0.09, hole->z}, 0.9, 0.016, WireStyle::Flat}, h),
          lit(hex, 0.42, 0.08), glm::mat4(1.0f));
  }

  // The body colour flips to the selection colour when the part is selected; it is the only board
  // piece that also receives shadows.
  SceneItem board = makeItem("mcu-board", BoxMesh{kBoardWidth, 0.075, kBoardDepth},
                             litPair(sel, "#087f49", "#1167a5", 0.42, 0.04), o);
  board.castShadow = board.receiveShadow = true;
  b.add(std::move(board));
  // Slightly larger than the board (2.74 x 2.14 against 2.72 x 2.12) and just below its bottom
  // face, so it shows as a rim.
  b.add("mcu-underside", BoxMesh{2.74, 0.012, 2.14}, litPair(sel, "#056338", "#0d527f", 0.48),
        o * at(0, -kTop - 0.005, 0), false);

  // Headers: a black block each, and a socket with its gold pin and ring per pin.
  struct Header {
    // first and last name the end sockets whose x positions set the block's length.
    const char* first;
    const char* last;
    double blockZ;
    std::vector<std::string> pins;
  };
  std::vector<Header> headers = {
      {"d0", "d13", -0.95, {}}, {"ioref", "vin", 0.95, {}}, {"a0", "a5", 0.775, {}}};
  // Fills d0 to d13, fourteen sockets.
  for (int i = 0; i <= 13; ++i) headers[0].pins.push_back("d" + std::to_string(i));
  headers[1].pins = {"ioref", "reset", "3v3", "vcc", "gnd", "gnd2", "vin"};
  for (int i = 0; i <= 5; ++i) headers[2].pins.push_back("a" + std::to_string(i));
  const LitMaterial gold = lit("#c79a43", 0.18, 0.9);
  const glm::mat4 flat = rotX(-kPi / 2);
  for (const Header& header : headers) {
    // The block is centred between the end sockets and is 0.14 longer than the distance between
    // them.
    const double x0 = mcuSocketPoint(header.first).x, x1 = mcuSocketPoint(header.last).x;
    b.add("mcu-header", BoxMesh{x1 - x0 + 0.14, 0.105, 0.135}, lit("#111418", 0.36),
          o * at((x0 + x1) / 2, kTop + 0.035, header.blockZ));
    for (const std::string& pin : header.pins) {
      // mcuSocketPoint gives the socket in board-local coordinates, so it is moved through o like
      // the other pieces.
      const glm::mat4 socket = o * at(mcuSocketPoint(pin));
      b.add("mcu-socket", BoxMesh{0.082, 0.12, 0.082}, lit("#ffffff", 0.3), socket, false);
      b.add("mcu-socket-pin", CylinderMesh{0.022, 0.022, 0.055, 8}, gold, socket * at(0, 0.065, 0),
            false);
      b.add("mcu-socket-ring", RingMesh{0.018, 0.03, 16}, gold, socket * at(0, 0.125, 0) * flat,
            false);
    }
  }

  struct Lamp {
    const char* name;
    double z;
    const char *onHex, *offHex;
    bool glows;
  };
  const Lamp lamps[] = {{"ON", -0.61, "#22c55e", "#14532d", true},
                        {"L", -0.41, "#facc15", "#713f12", true},
                        {"TX", -0.21, "#dc2626", "#dc2626", false},
                        {"RX", -0.01, "#dc2626", "#dc2626", false}};
  for (const Lamp& lamp : lamps) {
    // TX and RX use the same colour on and off and never glow; only ON and L change colour and
    // emit when powered.
    LitMaterial m = lit(powered ? lamp.onHex : lamp.offHex, 0.4);
    if (powered && lamp.glows) m = emitting(m, lamp.onHex, 1.5);
    b.add("mcu-lamp", BoxMesh{0.075, 0.045, 0.06}, m, o * at(0.98, kTop + 0.04, lamp.z), false);
    // The lamp's name is printed 0.065 further along x, beside its lamp.
    b.label(printLabel(origin + glm::dvec3(0.98 + 0.065, kTop + 0.04, lamp.z), lamp.name, 6, 5,
                       "#e2e8f0", 0.65));
  }
  const double py = kTop + 0.018;
  b.label(printLabel(origin + glm::dvec3(0.18, py, 0.73), "ARDUINO UNO", 6, 10, "#ebfaf0", 0.94,
                     800, 0.08));
  // "\xC2\xB7" is the UTF-8 encoding of a middle dot.
  b.label(printLabel(origin + glm::dvec3(0.18, py, 0.62), "R3 \xC2\xB7 SMD", 6, 5, "#dcfce7", 0.58,
                     400, 0.05));
  b.label(printLabel(origin + glm::dvec3(-0.07, py, -0.83), "DIGITAL PWM", 7, 6, "#dcfce7", 0.58,
                     400, 0.04));
  b.label(printLabel(origin + glm::dvec3(0.12, py, 0.67), "POWER \xC2\xB7 ANALOG IN", 7, 6,
                     "#dcfce7", 0.58, 400, 0.04));
  b.label(
      printLabel(origin + glm::dvec3(-0.94, py, 0.16), "CH340 USB SERIAL", 7, 4, "#dcfce7", 0.46));
  microcontrollerDecorations(b, o);

  // The smoke spot carries the burned flag.
  b.model().smoke = SmokeSpot{origin + glm::dvec3(0, 0.18, 0), b.burned()};
  // The state label appears only for a record whose state is neither empty nor "normal".
  if (entry && !entry->electricalState.empty() && entry->electricalState != "normal")
    b.label(stateLabel(origin + glm::dvec3(0, 0.28, -1.06), entry->electricalState,
                       entry->supplyVoltage, b.burned()));
}

void buildCharacterLcd(ModelBuilder& b) {
  const std::vector<glm::dvec3> points = b.pinPoints();
  // No inserted pins means no model at all; this also keeps centroidAt from dividing by zero.
  if (points.empty()) return;
  // The module floats 0.22 above the board, centred over its pins.
  const glm::dvec3 c = centroidAt(points, b.boardHeight() + 0.22);
  const ModuleSize size = lcdModuleSize(points);
  const LcdRecord* entry = b.sim().lcds.find(b.part().id);
  const bool powered = entry && entry->powered;
  const double t = size.width, p = size.depth;

  moduleLegs(b, points, c.y - 0.12, c.y - 0.14, 0.1);
  SceneItem board = makeItem("lcd-board", BoxMesh{t, 0.12, p},
                             litPair(b.selected(), "#0f172a", "#1e293b", 0.45), at(c));
  board.castShadow = board.receiveShadow = true;
  b.add(std::move(board));
  // Bezel and screen are successively smaller fractions of the module (92% x 72%, then 84% x 58%),
  // stacked at 0.065 and 0.078 above its centre.
  b.add("lcd-bezel", BoxMesh{0.92 * t, 0.02, 0.72 * p}, lit("#020617", 0.55),
        at(c) * at(0, 0.065, 0), false);
  b.add("lcd-screen", BoxMesh{0.84 * t, 0.015, 0.58 * p},
        powered ? emitting(lit("#0b3d2e", 0.2, 0.05), "#064e3b", 0.55) : lit("#020617", 0.2, 0.05),
        at(c) * at(0, 0.078, 0), false);
  if (powered) {
    // The two display rows are joined with a newline and shown as one multiline glowing label.
    const std::array<std::string, 2> rows = lcdRows(entry->text);
    b.label(screenText(c + glm::dvec3(0, 0.1, 0), rows[0] + "\n" + rows[1], 5.5, 13, 0.12, 1.35,
                       "#a7f3d0", "#34d399", 0.45));
  }
  // The "label" property overrides the default name; the text sits toward the module's +z edge at
  // 0.42 of its depth.
  b.label(printLabel(c + glm::dvec3(0, 0.02, 0.42 * p), b.part().props.textOr("label", "LCD 16x2"),
                     7, 9, "#94a3b8", 1, 400, 0.06));
  b.model().smoke = SmokeSpot{c + glm::dvec3(0, 0.18, 0), b.burned()};
  if (entry && !entry->electricalState.empty() && entry->electricalState != "normal")
    b.label(stateLabel(c + glm::dvec3(0, 0.38, 0), entry->electricalState, entry->supplyVoltage,
                       b.burned()));
}

void buildOled(ModelBuilder& b) {
  const std::vector<glm::dvec3> points = b.pinPoints();
  if (points.empty()) return;
  const glm::dvec3 c = centroidAt(points, b.boardHeight() + 0.2);
  const ModuleSize size = oledModuleSize(points);
  // Power comes from a single simulation flag, not a per-part record, so every OLED model reads
  // the same value.
  const bool powered = b.sim().oledPowered;
  const double w = size.width, d = size.depth;

  moduleLegs(b, points, c.y - 0.1, c.y - 0.12, 0.09);
  SceneItem board = makeItem("oled-board", BoxMesh{w, 0.06, d},
                             litPair(b.selected(), "#0f172a", "#1e293b", 0.45), at(c));
  board.castShadow = board.receiveShadow = true;
  b.add(std::move(board));
  // Bezel, screen and pixel plane share the -0.02 z offset.
  b.add("oled-bezel", BoxMesh{0.88 * w, 0.03, 0.7 * d}, lit("#020617", 0.5),
        at(c) * at(0, 0.04, -0.02), false);
  b.add("oled-screen", BoxMesh{0.78 * w, 0.012, 0.55 * d},
        powered ? emitting(lit("#020617", 0.15, 0.2), "#0ea5e9", 0.15) : lit("#010409", 0.15, 0.2),
        at(c) * at(0, 0.055, -0.02), false);
  // When no pixel rows are supplied, a powered display falls back to the text label below.
  const std::vector<std::string>* pixels = b.input().oledPixels;
  if (powered && pixels) {
    // The running sketch's 128 x 64 pixels on the glass.
    LitMaterial glass = lit("#ffffff", 0.15, 0.2);
    TextPicture picture;
    // The picture is 256 x 128, twice the 128 x 64 pixel grid in each direction.
    picture.width = 256;
    picture.height = 128;
    picture.background = colorFromHex("#020617");
    picture.textColor = colorFromHex("#7dd3fc");
    picture.pixels = *pixels;
    glass.picture = std::move(picture);
    glass.emissive = colorFromHex("#0ea5e9");
    glass.emissiveIntensity = 0.12;
    // The plane is rotated -90 degrees about x and lifted to 0.063, just above the screen's top at
    // 0.061; at 74% x 50% it fits within the 78% x 55% screen.
    b.add("oled-pixels", PlaneMesh{0.74 * w, 0.5 * d}, glass,
          at(c) * at(0, 0.063, -0.02) * glm::rotate(glm::mat4(1.0f), float(-kPi / 2), {1, 0, 0}), false);
  } else if (powered) {
    std::string text;
    // Lines are joined by '\n' with no trailing newline.
    for (const std::string& line : oledLines(b.sim().oledText)) {
      if (!text.empty()) text += '\n';
      text += line;
    }
    b.label(screenText(c + glm::dvec3(0, 0.08, -0.02), std::move(text), 5.2, 10, 0.04, 1.25,
                       "#7dd3fc", "#0ea5e9", 0.55));
  }
  // "\xC3\x97" is the UTF-8 multiplication sign; the literal is split because a \x escape keeps
  // reading hex digits, and "64" would otherwise be swallowed into it.
  b.label(printLabel(c + glm::dvec3(0, 0.01, 0.4 * d),
                     b.part().props.textOr("label",
                                           "OLED 128\xC3\x97"
                                           "64"),
                     7, 9, "#94a3b8", 1, 400, 0.05));
}

}  // namespace vw
