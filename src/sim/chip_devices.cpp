// SPDX-License-Identifier: GPL-3.0-or-later
// The chips with a state of their own in the operating point: each holds its state from the
// previous evaluation (power-on: outputs low) and acts once on the levels of the first solve.

#include <algorithm>
#include <stdexcept>

#include "sim/evaluation.h"
#include "sim/nodal_solver.h"
#include "sim/opamp.h"
#include "sim/shift_register.h"
#include "sim/timer555.h"

namespace vw {
namespace {

// Each branch becomes an element named part.id + ":" + branch name; the later lookups by id
// (":out-high", ":q0+", ":out1") and stateBranchIds rely on this naming.
void addBranches(Evaluation& ev, const Part& part, const PinBranches& branches) {
  for (const auto& b : branches)
    ev.addElement(part, b.a, b.b, b.ohms, b.forwardVoltage, part.id + ":" + std::string(b.name));
}

// What a chip draws at its vcc pin: its elements' currents out of that net.
double supplyCurrent(Evaluation& ev, const Part& part) {
  // A chip with no vcc net on the board draws 0 A. The prefix includes the colon, so for part "u1"
  // elements of "u10" such as "u10:x" are not counted.
  auto vcc = ev.pinNet(part, "vcc");
  if (!vcc) return 0;
  double amps = 0;
  // Only elements whose first terminal `a` is the vcc net count, so a branch written gnd-to-vcc
  // would be missed.
  for (std::size_t e = 0; e < ev.elements.size(); ++e)
    if (ev.elements[e].id.starts_with(part.id + ":") && ev.elements[e].a == *vcc)
      amps += elementCurrent(ev.elements[e], e, ev.solution);
  return amps;
}

// A 555 is high only when its id is in the previous evaluation's latched set; absence means the
// power-on low state.
bool heldHigh(const Evaluation& ev, const Part& part) {
  return ev.input.prevLatched.contains(part.id);
}

// A register with no held entry starts from a default-constructed state.
ShiftRegisterState heldShiftRegister(const Evaluation& ev, const Part& part) {
  auto it = ev.shiftRegisters.find(part.id);
  return it == ev.shiftRegisters.end() ? ShiftRegisterState{} : it->second;
}

// The names of the branches that a change of state may drop: all but the supply leak.
std::vector<std::string> stateBranchIds(const Part& part, const PinBranches& branches) {
  // Only a branch running exactly from "vcc" to "gnd" is left out; one listed from gnd to vcc
  // would still be kept.
  std::vector<std::string> ids;
  for (const auto& b : branches)
    if (b.a != "vcc" || b.b != "gnd") ids.push_back(part.id + ":" + std::string(b.name));
  return ids;
}

// A current source from pin a to pin b: the terms' gains times their pins' voltages (a pin off
// the board reads 0 V) plus `amps`.
void addControlled(Evaluation& ev, const Part& part, std::string_view a, std::string_view b,
                   std::initializer_list<std::pair<std::string_view, double>> terms, double amps,
                   std::string id) {
  // With either end off the board no element is added. A term whose pin is off the board is simply
  // dropped, which is how that pin reads 0 V.
  auto na = ev.pinNet(part, a);
  auto nb = ev.pinNet(part, b);
  if (!na || !nb) return;
  NetworkElement element{*na, *nb, 0, std::nullopt, std::move(id)};
  element.controlled = true;
  element.amps = amps;
  for (const auto& [pin, gain] : terms)
    if (auto net = ev.pinNet(part, pin)) element.terms.push_back({*net, gain});
  ev.elements.push_back(std::move(element));
}

// A part with no entry yet is Linear in every unit; `unit` indexes the same array as kOpAmpUnits.
OpAmpMode opAmpMode(const Evaluation& ev, const Part& part, std::size_t unit) {
  auto it = ev.opampModes.find(part.id);
  return it == ev.opampModes.end() ? OpAmpMode::Linear : it->second[unit];
}

// One amplifier's output stage in its mode. In the operating point the linear stage drives
// toward A0·(V+ - V-); in time toward the internal voltage, which the transient injects.
void appendOpAmpOutput(Evaluation& ev, const Part& part, std::size_t unit) {
  const OpAmpPins& pins = kOpAmpUnits[unit];
  const std::string id = part.id + ":" + std::string(pins.out);
  const double g = 1 / kOpAmpOutputOhms;
  // SlewUp and SlewDown build the same stage as Linear here. Outside time the source carries
  // g·(A0·(V+ − V−) + Vgnd − Vout), which acts like the output fed through kOpAmpOutputOhms from
  // gnd + A0·(V+ − V−). In time only g·(Vgnd − Vout) is built.
  switch (opAmpMode(ev, part, unit)) {
    case OpAmpMode::Linear:
    case OpAmpMode::SlewUp:
    case OpAmpMode::SlewDown:
      if (ev.inTime)
        addControlled(ev, part, "vcc", pins.out, {{"gnd", g}, {pins.out, -g}}, 0, id);
      else
        addControlled(ev, part, "vcc", pins.out,
                      {{pins.plus, kOpAmpGain * g}, {pins.minus, -kOpAmpGain * g}, {"gnd", g},
                       {pins.out, -g}},
                      0, id);
      break;
    // A saturated-high output is a resistor from vcc with kOpAmpHeadroom as its forward drop, so
    // it stays below the supply. Low is a plain resistor to gnd. The two limit modes are fixed
    // sources of kOpAmpCurrentLimit.
    case OpAmpMode::High:
      ev.addElement(part, "vcc", pins.out, kOpAmpOutputOhms, kOpAmpHeadroom, id);
      break;
    case OpAmpMode::Low:
      ev.addElement(part, pins.out, "gnd", kOpAmpOutputOhms, std::nullopt, id);
      break;
    case OpAmpMode::SourceLimit:
      addControlled(ev, part, "vcc", pins.out, {}, kOpAmpCurrentLimit, id);
      break;
    case OpAmpMode::SinkLimit:
      addControlled(ev, part, pins.out, "gnd", {}, kOpAmpCurrentLimit, id);
      break;
  }
}

// A pin off the board reads 0 V.
double solvedVolts(Evaluation& ev, const Part& part, std::string_view pin) {
  auto net = ev.pinNet(part, pin);
  return net ? ev.solution.voltage(*net) : 0;
}

OpAmpLevels opAmpLevels(Evaluation& ev, const Part& part, std::size_t unit) {
  const OpAmpPins& pins = kOpAmpUnits[unit];
  const double gnd = solvedVolts(ev, part, "gnd");
  const double differential = solvedVolts(ev, part, pins.plus) - solvedVolts(ev, part, pins.minus);
  return {differential, kOpAmpGain * differential, solvedVolts(ev, part, pins.out) - gnd,
          solvedVolts(ev, part, "vcc") - gnd};
}

}  // namespace

// True means the kind was handled here; false leaves the part to the caller. An op-amp gets one
// supply resistor plus one output stage per unit.
bool appendChipElements(Evaluation& ev, const Part& part) {
  if (part.kind == "timer555") {
    addBranches(ev, part, timer555Branches(heldHigh(ev, part)));
    return true;
  }
  if (part.kind == "shift-register") {
    addBranches(ev, part, shiftRegisterBranches(heldShiftRegister(ev, part)));
    return true;
  }
  if (part.kind == "opamp") {
    ev.addElement(part, "vcc", "gnd", kOpAmpSupplyOhms, std::nullopt, part.id + ":supply");
    for (std::size_t unit = 0; unit < kOpAmpUnits.size(); ++unit)
      appendOpAmpOutput(ev, part, unit);
    return true;
  }
  return false;
}

void settleOpAmps(Evaluation& ev) {
  constexpr int kMaxVisits = 8;
  // Nothing is settled without both supply terminals, while the supply is shorted, or without a
  // solution.
  if (!ev.bothTerminals() || ev.shorted || ev.solution.empty()) return;
  // Each visit moves every unit one step from its mode using the current solution, rebuilds the
  // outputs of the parts that changed, and solves again. After eight visits the last solution
  // stands even if modes are still moving.
  for (int visit = 0; visit < kMaxVisits; ++visit) {
    std::vector<const Part*> changed;
    for (const auto& part : ev.circuit.parts) {
      if (part.kind != "opamp") continue;
      for (std::size_t unit = 0; unit < kOpAmpUnits.size(); ++unit) {
        OpAmpMode mode = opAmpMode(ev, part, unit);
        OpAmpMode next = opAmpNext(mode, opAmpLevels(ev, part, unit), false);
        if (next == mode) continue;
        // A new entry is filled with Linear first, so the other unit keeps the default that
        // opAmpMode already reported.
        auto [it, added] = ev.opampModes.try_emplace(part.id);
        if (added) it->second.fill(OpAmpMode::Linear);
        it->second[unit] = next;
        // Checking only the back is enough to avoid duplicates, because both units of one part are
        // visited one after the other.
        if (changed.empty() || changed.back() != &part) changed.push_back(&part);
      }
    }
    if (changed.empty()) return;
    for (const Part* part : changed) {
      // The part's old output elements are removed before the new ones are appended, so each unit
      // keeps a single output element.
      std::erase_if(ev.elements, [&](const NetworkElement& e) {
        return e.id == part->id + ":out1" || e.id == part->id + ":out2";
      });
      for (std::size_t unit = 0; unit < kOpAmpUnits.size(); ++unit)
        appendOpAmpOutput(ev, *part, unit);
    }
    // When the solve throws, the solution is emptied and settling stops; the empty solution is
    // what the guard above tests.
    try {
      ev.solution = solveNetwork({ev.nets.allNets(), ev.elements, *ev.terminals.positive,
                                  *ev.terminals.negative, ev.circuit.psuVoltage});
    } catch (const std::exception&) {
      ev.solution = {};
      return;
    }
  }
}

std::optional<ChipChange> switchChip(const Evaluation& ev, const Part& part,
                                     const std::function<double(std::string_view)>& volts) {
  // The change is computed by comparing branch-id lists. If the ids are the same, nothing is
  // reported. Otherwise every state branch of the old state is dropped and the new non-supply
  // branches are added.
  if (part.kind == "shift-register") {
    // Without time no clock edge acts: only `oe` and `mr` levels change what it drives.
    const ShiftRegisterState held = heldShiftRegister(ev, part);
    const ShiftRegisterState next = shiftRegisterNext(held, shiftRegisterLevels(volts));
    const PinBranches before = shiftRegisterBranches(held);
    const PinBranches after = shiftRegisterBranches(next);
    if (stateBranchIds(part, before) == stateBranchIds(part, after)) return std::nullopt;
    ChipChange change{stateBranchIds(part, before), {}};
    for (const auto& b : after)
      if (b.a != "vcc" || b.b != "gnd") change.added.push_back(b);
    return change;
  }
  if (part.kind != "timer555") return std::nullopt;
  bool high = heldHigh(ev, part);
  // The 555 changes only when timer555Next flips the held level. In that case the current level's
  // state branches are swapped for the opposite level's.
  if (timer555Next(high, timer555Levels(volts)) == high) return std::nullopt;
  ChipChange change;
  for (const auto& b : timer555StateBranches(high)) change.dropped.push_back(part.id + ":" + std::string(b.name));
  change.added = timer555StateBranches(!high);
  return change;
}

bool recordChipPart(Evaluation& ev, const Part& part) {
  if (part.kind == "opamp") {
    // Outputs are recorded against gnd, modes by name, and the current is drawn from the supply
    // pin. The same current also goes into the shared currents table.
    OpAmpRecord record{part.id, {}, {}, 0};
    const double gnd = ev.volts(part, "gnd");
    for (std::size_t unit = 0; unit < kOpAmpUnits.size(); ++unit) {
      record.outputs[unit] = ev.volts(part, kOpAmpUnits[unit].out) - gnd;
      record.modes[unit] = std::string(opAmpModeName(opAmpMode(ev, part, unit)));
    }
    record.current = supplyCurrent(ev, part);
    ev.result.currents.set(part.id, record.current);
    ev.result.opamps.set(part.id, std::move(record));
    return true;
  }
  if (part.kind == "shift-register") {
    const ShiftRegisterState held = heldShiftRegister(ev, part);
    const std::string q0High = part.id + ":q0+", q0Low = part.id + ":q0-";
    // The outputs count as enabled when either q0 drive element is present in this evaluation.
    const bool enabled = std::any_of(ev.elements.begin(), ev.elements.end(),
                                     [&](const NetworkElement& e) {
                                       return e.id == q0High || e.id == q0Low;
                                     });
    const double supply = supplyCurrent(ev, part);
    ev.result.shiftRegisters.set(part.id, {part.id, held.storage, held.shift, enabled, supply});
    ev.result.currents.set(part.id, supply);
    return true;
  }
  if (part.kind != "timer555") return false;
  std::string highId = part.id + ":out-high";
  // High is read from whether an out-high element exists in this evaluation, not from the latched
  // set. The record's fourth field is simply its negation.
  bool high = std::any_of(ev.elements.begin(), ev.elements.end(),
                          [&](const NetworkElement& e) { return e.id == highId; });
  double gnd = ev.volts(part, "gnd");
  double supply = supplyCurrent(ev, part);
  ev.result.timers.set(part.id, {part.id, high, ev.volts(part, "out") - gnd, !high, supply});
  ev.result.currents.set(part.id, supply);
  return true;
}

}  // namespace vw
