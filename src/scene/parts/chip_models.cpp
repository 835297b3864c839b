// SPDX-License-Identifier: GPL-3.0-or-later
// Chips in a dual in-line package across the centre channel: an epoxy body with its pin-1
// notch and marking, legs bent down into the holes, and each chip's live look.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene/color.h"
#include "scene/glow_material.h"
#include "scene/parts/part_kit.h"
#include "sim/simulation_result.h"

namespace vw {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBodyHeight = 0.07;
constexpr double kBodyLift = 0.085;  // underside above the board
constexpr double kBodyWidth = 0.56;

struct DualInline {
  glm::dvec3 centre;  // top of the body
  double length = 0;  // along the rows
  double width = 0;   // across the channel
  glm::dvec3 pinOneEnd;  // the end with the notch, on the top face
};

// The body over the pins, the legs, the notch and the marking; none when a pin is off the board.
std::optional<DualInline> dualInlineBody(ModelBuilder& b, const std::string& marking) {
  const std::vector<glm::dvec3> points = b.pinPoints();
  if (points.size() != b.part().pins.size() || points.size() < 4) return std::nullopt;
  const std::size_t half = points.size() / 2;
  glm::dvec3 c(0);
  for (const glm::dvec3& p : points) c += p;
  c /= static_cast<double>(points.size());
  const double h = b.boardHeight();
  const double rowsApart = std::fabs(points.front().z - points.back().z);
  DualInline d;
  d.length = glm::distance(points.front(), points[half - 1]) + 0.17;
  // A DIP's proportions whatever the channel's width; the legs reach out to the rows.
  d.width = std::clamp(rowsApart - 0.16, 0.2, kBodyWidth);
  d.centre = {c.x, h + kBodyLift + kBodyHeight, c.z};
  const double along = points[half - 1].x >= points.front().x ? 1 : -1;
  d.pinOneEnd = {c.x - along * (d.length / 2), d.centre.y, c.z};

  const glm::mat4 body = at(c.x, h + kBodyLift + kBodyHeight / 2, c.z);
  b.add("dip-body", BoxMesh{d.length, kBodyHeight, d.width},
        litPair(b.selected(), "#16181c", "#2b3440", 0.55, 0.05), body);
  // Legs: out of the body's side, then down into the hole.
  const LitMaterial tin = lit("#c3c9cf", 0.28, 0.85);
  // Every leg has the same shape (one mesh for all chips on the bench): its top reaches from
  // the body's side to its row, mirrored for the row across.
  const double reach = std::max(0.0, rowsApart - d.width) / 2;
  const glm::dvec3 down(0, kBodyLift + 0.02, 0);
  for (const glm::dvec3& p : points) {
    const double side = p.z > c.z ? -1 : 1;  // toward the body
    b.add("dip-leg-top", BoxMesh{0.035, 0.012, reach + 0.012}, tin,
          at(p + down + glm::dvec3(0, 0, side * reach / 2)), false);
    b.add("dip-leg", BoxMesh{0.03, kBodyLift + 0.02, 0.012}, tin, at(p + down * 0.5), false);
  }
  // The notch at pin 1's end and the dot beside pin 1.
  b.add("dip-notch", CircleMesh{0.032, 16}, lit("#0b0c0e", 0.7),
        at(d.pinOneEnd + glm::dvec3(along * 0.036, 0.001, 0)) * rotX(-kPi / 2), false);
  b.add("dip-dot", CylinderMesh{0.016, 0.016, 0.004, 12}, lit("#2a2d33", 0.6),
        at(points.front().x, d.centre.y + 0.001, c.z + (points.front().z > c.z ? 1 : -1) * (d.width / 2 - 0.05)),
        false);
  b.label(printLabel(d.centre + glm::dvec3(0, 0.004, 0), marking, 6, 6, "#d1d5db", 0.85, 700, 0.04,
                     "Arial"));
  return d;
}

// A small lamp printed on the body that glows while `on` (the state the chip shows).
void statusLamp(ModelBuilder& b, const glm::dvec3& where, bool on, std::string_view hex) {
  b.add("chip-lamp", SphereMesh{0.02, 12, 8},
        on ? emitting(lit(hex, 0.3), hex, 1.4) : lit("#3b4048", 0.4), at(where), false);
  if (on) b.add("chip-lamp-halo", SphereMesh{0.05, 12, 8}, glowMaterial(colorFromHex(hex), true, 0.35), at(where), false);
}

// A lamp on the body beside a pin, on the side of its row.
glm::dvec3 lampBeside(ModelBuilder& b, const DualInline& d, std::string_view pin) {
  const auto hole = b.pin(pin);
  return {hole ? hole->x : d.centre.x, d.centre.y + 0.02,
          d.centre.z + (hole && hole->z > d.centre.z ? 1 : -1) * (d.width / 2 - 0.05)};
}

}  // namespace

void buildShiftRegister(ModelBuilder& b) {
  auto d = dualInlineBody(b, b.part().props.textOr("label", "74HC595"));
  if (!d) return;
  // A lamp by each parallel output, lit while it drives high.
  const ShiftRegisterRecord* reg = b.sim().shiftRegisters.find(b.part().id);
  for (std::size_t q = 0; q < 8; ++q) {
    const std::string pin = "q" + std::to_string(q);
    statusLamp(b, lampBeside(b, *d, pin), reg && reg->enabled && ((reg->outputs >> q) & 1),
               "#22c55e");
  }
  // The tag reads the outputs q7 … q0, as the inspector does.
  std::string tag = "74HC595";
  if (reg && !reg->enabled) tag += " · OUTPUTS OFF";
  if (reg && reg->enabled) {
    tag += " · ";
    for (int q = 7; q >= 0; --q) tag += (reg->outputs >> q) & 1 ? '1' : '0';
  }
  b.label(tagLabel(d->centre + glm::dvec3(0, 0.2, 0), tag, 6.5));
}

void buildTimer555(ModelBuilder& b) {
  const std::string marking = b.part().props.textOr("label", "NE555");
  auto d = dualInlineBody(b, marking);
  if (!d) return;
  // The output lamp sits by pin 3 (out).
  const TimerRecord* timer = b.sim().timers.find(b.part().id);
  statusLamp(b, lampBeside(b, *d, "out"), timer && timer->high, "#f97316");
  b.label(tagLabel(d->centre + glm::dvec3(0, 0.2, 0),
                   timer ? (timer->high ? "555 · OUT HIGH" : "555 · OUT LOW") : "555 timer", 6.5));
}

void buildOpAmp(ModelBuilder& b) {
  auto d = dualInlineBody(b, b.part().props.textOr("label", "LM358"));
  if (!d) return;
  // A lamp by each output: green while it follows its inputs, red while it sits at a rail or
  // in its current limit.
  const OpAmpRecord* amp = b.sim().opamps.find(b.part().id);
  std::string tag = "LM358";
  for (std::size_t unit = 0; unit < 2; ++unit) {
    const char* out = unit == 0 ? "out1" : "out2";
    const bool linear = amp && (amp->modes[unit] == "linear" || amp->modes[unit] == "slewing");
    const bool railed = amp && !linear;
    statusLamp(b, lampBeside(b, *d, out), amp != nullptr, railed ? "#ef4444" : "#22c55e");
    if (railed) tag += std::string(" · ") + (unit == 0 ? "A " : "B ") + amp->modes[unit];
  }
  b.label(tagLabel(d->centre + glm::dvec3(0, 0.2, 0), tag, 6.5));
}

}  // namespace vw
