// SPDX-License-Identifier: GPL-3.0-or-later
// The chips with a state of their own in the operating point: each holds its state from the
// previous evaluation (power-on: outputs low) and acts once on the levels of the first solve.

#include <algorithm>

#include "sim/evaluation.h"
#include "sim/timer555.h"

namespace vw {
namespace {

void addBranches(Evaluation& ev, const Part& part, const PinBranches& branches) {
  for (const auto& b : branches)
    ev.addElement(part, b.a, b.b, b.ohms, b.forwardVoltage, part.id + ":" + std::string(b.name));
}

bool heldHigh(const Evaluation& ev, const Part& part) {
  return ev.input.prevLatched.contains(part.id);
}

}  // namespace

bool appendChipElements(Evaluation& ev, const Part& part) {
  if (part.kind != "timer555") return false;
  addBranches(ev, part, timer555Branches(heldHigh(ev, part)));
  return true;
}

std::optional<ChipChange> switchChip(const Evaluation& ev, const Part& part,
                                     const std::function<double(std::string_view)>& volts) {
  if (part.kind != "timer555") return std::nullopt;
  bool high = heldHigh(ev, part);
  if (timer555Next(high, timer555Levels(volts)) == high) return std::nullopt;
  ChipChange change;
  for (const auto& b : timer555StateBranches(high)) change.dropped.push_back(part.id + ":" + std::string(b.name));
  change.added = timer555StateBranches(!high);
  return change;
}

bool recordChipPart(Evaluation& ev, const Part& part) {
  if (part.kind != "timer555") return false;
  std::string highId = part.id + ":out-high";
  bool high = std::any_of(ev.elements.begin(), ev.elements.end(),
                          [&](const NetworkElement& e) { return e.id == highId; });
  double gnd = ev.volts(part, "gnd");
  double supply = 0;
  for (std::size_t e = 0; e < ev.elements.size(); ++e)
    if (ev.elements[e].id.starts_with(part.id + ":") && ev.pinNet(part, "vcc") &&
        ev.elements[e].a == *ev.pinNet(part, "vcc"))
      supply += elementCurrent(ev.elements[e], e, ev.solution);
  ev.result.timers.set(part.id, {part.id, high, ev.volts(part, "out") - gnd, !high, supply});
  ev.result.currents.set(part.id, supply);
  return true;
}

}  // namespace vw
