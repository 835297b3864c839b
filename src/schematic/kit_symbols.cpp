// SPDX-License-Identifier: GPL-3.0-or-later
#include "schematic/kit_symbols.h"

#include <array>
#include <cstdio>
#include <string>

#include "sim/kit_devices.h"

namespace vw {
namespace {

// A die counts as lit only when a result is given and it holds an LED record, under the element id
// built from the part id and this pin, that says on; with no result every die and segment is drawn
// dark.
bool ledLit(const SimulationResult* sim, const Part& part, std::string_view pin) {
  if (!sim) return false;
  const LedRecord* r = sim->leds.find(ledElementId(part.id, pin));
  return r && r->on;
}

// Turns a drawing made upright into its lying form: the upper pin goes left.
std::vector<Primitive> lying(std::vector<Primitive> upright) {
  // The shapes move untouched into a single group, so the caller gets one primitive back; the 270
  // in that group is what turns the upright drawing into its lying form.
  return {Primitive{Group{{}, 270, 1, {}, std::move(upright)}}};
}

// The dies stand at x = -24, 0 and 24 for i = 0, 1, 2, each fed from y = -32, which are the r, g
// and b offsets that kitPinOffset gives. Their other ends meet a bar at y = 16 that leads to (0,
// 32), the common pin. kitSymbol never turns this drawing.
std::vector<Primitive> rgbLed(const Part& part, const SimulationResult* sim, const Stroke& ink) {
  // The flag defaults to a common cathode; when set, each triangle points up and its bar moves to
  // the top.
  const bool anode = part.props.flagOr("commonAnode", false);
  const char* fills[3] = {"rgba(239,68,68,0.45)", "rgba(34,197,94,0.45)", "rgba(59,130,246,0.45)"};
  const char* letters[3] = {"R", "G", "B"};
  std::vector<Primitive> out;
  for (int i = 0; i < 3; ++i) {
    const double x = -24 + 24 * i;
    // The pin used for the lit lookup comes from rgbDies() at the same index i that picks the
    // letter and the fill.
    const bool lit = ledLit(sim, part, rgbDies()[static_cast<std::size_t>(i)].pin);
    // Cathodes toward the common pin below, or anodes for a common anode.
    const std::string triangle =
        anode ? "M" + std::to_string(x - 7) + " 6 L" + std::to_string(x + 7) + " 6 L" +
                    std::to_string(x) + " -8 Z"
              : "M" + std::to_string(x - 7) + " -8 L" + std::to_string(x + 7) + " -8 L" +
                    std::to_string(x) + " 6 Z";
    out.push_back(lineShape({x, -32}, {x, -8}, ink));
    // An empty fill leaves a dark die hollow.
    out.push_back(pathShape(triangle, ink, lit ? fills[i] : ""));
    // The bar lies across the triangle's point: y = 6 when the triangle points down (common
    // cathode), y = -8 when it points up.
    out.push_back(lineShape({x - 8, anode ? -8.0 : 6.0}, {x + 8, anode ? -8.0 : 6.0}, ink));
    out.push_back(lineShape({x, 6}, {x, 16}, ink));
    out.push_back(textShape({x + 10, -16}, letters[i], ink.color, 8, 600));
  }
  out.push_back(lineShape({-24, 16}, {24, 16}, ink));
  out.push_back(lineShape({0, 16}, {0, 32}, ink));
  return out;
}

// The body is an 88 by 56 rectangle centred on the origin, so its edges are at y = -28 and y = 28.
// Segment pins come down from y = -40 to the top edge, and the two commons go up from y = 40 to
// the bottom edge.
std::vector<Primitive> sevenSegment(const Part& part, const SimulationResult* sim,
                                    const Stroke& ink) {
  std::vector<Primitive> out;
  out.push_back(Primitive{RectShape{-44, -28, 88, 56, 3, ink, {}, {}}});
  // The digit, each segment lit as the result says.
  struct Bar {
    std::string_view pin;
    Point from, to;
  };
  const std::array<Bar, 7> bars = {{{"a", {-8, -16}, {8, -16}},
                                    {"b", {10, -14}, {10, -2}},
                                    {"c", {10, 2}, {10, 14}},
                                    {"d", {-8, 16}, {8, 16}},
                                    {"e", {-10, 2}, {-10, 14}},
                                    {"f", {-10, -14}, {-10, -2}},
                                    {"g", {-8, 0}, {8, 0}}}};
  for (const Bar& bar : bars)
    out.push_back(lineShape(bar.from, bar.to,
                            {ledLit(sim, part, bar.pin) ? "#dc2626" : ink.color, 3, {}}));
  out.push_back(circleShape({16, 16}, 1.8, {}, ledLit(sim, part, "dp") ? "#dc2626" : ink.color));
  for (const auto& pin : segmentPins()) {
    // kitPinOffset searches the same segmentPins() list, so this lookup always finds an offset.
    // Pin i sits at x = -35 + 10i, y = -40; for example, i = 2 gives x = -15.
    const Point at = *kitPinOffset("seven-segment", pin);
    out.push_back(lineShape(at, {at.x, -28}, ink));
  }
  for (const char* pin : {"com1", "com2"}) {
    const Point at = *kitPinOffset("seven-segment", pin);
    out.push_back(lineShape(at, {at.x, 28}, ink));
  }
  return out;
}

std::vector<Primitive> photoresistor(const Stroke& ink) {
  return {pathShape("M0 -32 V-18 l-8 4 16 8 -16 8 16 8 -16 8 8 4 V32", ink),
          pathShape("M-26 -20 l12 8 M-26 -6 l12 8", ink),
          pathShape("M-14 -12 l-5 0 M-14 -12 l-2 -4 M-14 2 l-5 0 M-14 2 l-2 -4", ink)};
}

std::vector<Primitive> thermistor(const Stroke& ink) {
  return {lineShape({0, -32}, {0, -16}, ink),
          Primitive{RectShape{-7, -16, 14, 32, 1, ink, {}, {}}},
          lineShape({0, 16}, {0, 32}, ink),
          pathShape("M-16 18 H-12 L14 -16", ink),
          textShape({18, 20}, "−t°", ink.color, 9, 600)};
}

// A motor's circle with an "M" and a pulse beside its signal input; supply above, ground below.
std::vector<Primitive> servo(const Part& part, const SimulationResult* sim, const Stroke& ink) {
  // The record is looked up by the part id alone. Without a result there is no record, so the
  // circle has no fill and no angle is shown.
  const ServoRecord* record = sim ? sim->servos.find(part.id) : nullptr;
  std::vector<Primitive> out = {
      lineShape({0, -32}, {0, -16}, ink),
      circleShape({0, 0}, 16, ink, record && record->turning ? "rgba(217,119,6,0.15)" : ""),
      textShape({0, 5}, "M", ink.color, 13, 700, TextAnchor::Middle),
      lineShape({0, 16}, {0, 32}, ink),
      lineShape({-32, 0}, {-16, 0}, ink),
      pathShape("M-30 -5 H-27 V-11 H-22 V-5 H-19", ink)};
  if (record) {
    char text[16];
    // The angle is printed with no decimals, followed by the suffix bytes, into a 16-byte buffer;
    // for example, 90.4 prints as 90 plus that suffix.
    std::snprintf(text, sizeof text, "%.0f\xC2\xB0", record->angle);
    out.push_back(textShape({20, -12}, text, ink.color, 8, 600));
  }
  return out;
}

std::vector<Primitive> signalGenerator(const Stroke& ink) {
  return {lineShape({0, -32}, {0, -16}, ink), circleShape({0, 0}, 16, ink),
          pathShape("M-10 0 C-6 -10 -2 -10 0 0 C2 10 6 10 10 0", ink),
          lineShape({0, 16}, {0, 32}, ink), textShape({6, -20}, "+", ink.color, 9, 700)};
}

}  // namespace

std::optional<std::string> kitDesignatorPrefix(std::string_view kind) {
  if (kind == "rgb-led") return "LED";
  if (kind == "seven-segment") return "DS";
  if (kind == "ldr") return "LDR";
  if (kind == "thermistor") return "RT";
  if (kind == "siggen") return "G";
  if (kind == "servo") return "M";
  return std::nullopt;
}

// Each offset matches where a lead ends in the matching symbol. For example, a servo's signal pin
// lies at (-32, 0), where its left-hand input line starts.
std::optional<Point> kitPinOffset(std::string_view kind, std::string_view pin) {
  if (kind == "rgb-led") {
    if (pin == "r") return Point{-24, -32};
    if (pin == "g") return Point{0, -32};
    if (pin == "b") return Point{24, -32};
    if (pin == "common") return Point{0, 32};
  }
  if (kind == "servo") {
    if (pin == "vcc") return Point{0, -32};
    if (pin == "gnd") return Point{0, 32};
    if (pin == "signal") return Point{-32, 0};
  }
  if (kind == "seven-segment") {
    const auto& pins = segmentPins();
    for (std::size_t i = 0; i < pins.size(); ++i)
      if (pins[i] == pin) return Point{-35 + 10.0 * static_cast<double>(i), -40};
    if (pin == "com1") return Point{-12, 40};
    if (pin == "com2") return Point{12, 40};
  }
  return std::nullopt;
}

// Only ldr, thermistor and siggen are turned when upright is false. rgb-led, seven-segment and
// servo come back as drawn whatever upright says. Any other kind yields none.
std::optional<std::vector<Primitive>> kitSymbol(const Part& part, bool upright,
                                                const SimulationResult* sim, const Stroke& ink) {
  const std::string& kind = part.kind;
  if (kind == "rgb-led") return rgbLed(part, sim, ink);
  if (kind == "seven-segment") return sevenSegment(part, sim, ink);
  if (kind == "servo") return servo(part, sim, ink);
  std::vector<Primitive> shapes;
  if (kind == "ldr")
    shapes = photoresistor(ink);
  else if (kind == "thermistor")
    shapes = thermistor(ink);
  else if (kind == "siggen")
    shapes = signalGenerator(ink);
  else
    return std::nullopt;
  return upright ? shapes : lying(std::move(shapes));
}

}  // namespace vw
