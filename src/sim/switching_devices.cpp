// SPDX-License-Identifier: GPL-3.0-or-later
// Relays, thyristors, triacs and diacs: the devices that change the network with the
// operating point, and the latches they keep from one evaluation to the next.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "model/catalogue.h"
#include "sim/device_constants.h"
#include "sim/evaluation.h"
#include "sim/nodal_solver.h"
#include "sim/switching_rules.h"

namespace vw {
namespace {

// Puts thyristors, triacs, diacs, relays and switching chips into the network and solves it a
// second time. `appendSwitchingElements` enters each thyristor and triac as on or blocking from
// the previous evaluation's latches, and each diac as off. `switchAndResolve` then judges every
// device against the first solve, closes relay contacts, adds on-elements and chip changes, and
// rewires and re-solves. `recordSwitchingPart` writes each device's record from the final solution
// and recognises on-elements by their id suffix. `carryMotorCurrent` lets a running motor's
// current hold conducting devices on.
bool wasLatched(const Evaluation& ev, const Part& part) {
  return ev.input.prevLatched.contains(part.id);
}

// A linear search by element id.
bool hasElement(const Evaluation& ev, const std::string& id) {
  return std::any_of(ev.elements.begin(), ev.elements.end(),
                     [&](const NetworkElement& e) { return e.id == id; });
}

// Pin voltages as the first solve left them, whatever contacts close during the pass.
struct FirstReadings {
  // A reference to the evaluation. Its solution and nets change only after the loop, so every
  // reading during the pass is the first solve's.
  Evaluation& ev;
  std::optional<int> net(const Part& part, std::string_view pin) { return ev.pinNet(part, pin); }
  double volts(const Part& part, std::string_view pin) {
    auto n = net(part, pin);
    // An unconnected pin reads 0 V.
    return n ? ev.solution.voltage(*n) : 0;
  }
  double gateCurrent(const Part& part) {
    return gateNetCurrent(part.pins.hole("g"), ev.nets, ev.elements, ev.solution);
  }
};

// Any exception from the solver gives an empty `Solution`, which the caller treats as "keep the
// first solve".
Solution solveOrEmpty(const Network& network) {
  try {
    return solveNetwork(network);
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

// Returns false for any other kind so the caller can handle the part elsewhere. The id suffix
// records the state chosen. A latched thyristor is 0.8 ohms with 0.9 V forward voltage, and a
// blocking one is 1 Mohm. A diac always starts at 10 Mohm.
bool appendSwitchingElements(Evaluation& ev, const Part& part) {
  const std::string& id = part.id;
  if (part.kind == "thyristor") {
    if (wasLatched(ev, part))
      ev.addElement(part, "a", "k", kThyristorOnResistance, kThyristorForwardVoltage,
                    id + ":ak-on");
    else
      ev.addElement(part, "a", "k", kBlockingResistance, std::nullopt, id + ":ak-off");
  } else if (part.kind == "triac") {
    if (wasLatched(ev, part))
      ev.addElement(part, "mt1", "mt2", kTriacOnResistance, kTriacForwardVoltage, id + ":mt-on");
    else
      ev.addElement(part, "mt1", "mt2", kBlockingResistance, std::nullopt, id + ":mt-off");
  } else if (part.kind == "diac") {
    ev.addElement(part, "a", "b", kDiacOffResistance, std::nullopt, id + ":off");
  } else {
    return false;
  }
  return true;
}

void switchAndResolve(Evaluation& ev) {
  FirstReadings first{ev};
  std::vector<NetworkElement> added;
  std::vector<std::pair<std::string_view, std::string_view>> contacts;
  std::vector<std::string> dropped;
  auto add = [&](const Part& part, std::string_view a, std::string_view b, double r,
                 std::optional<double> vf, std::string id) {
    // Both pin nets are dereferenced without a check, so every caller first makes sure they exist.
    added.push_back({*first.net(part, a), *first.net(part, b), r, vf, std::move(id)});
  };

  for (const auto& part : ev.circuit.parts) {
    if (part.kind == "relay") {
      // A relay needs both coil nets. Pull-in uses the coil voltage's magnitude, so either
      // polarity works, and it needs both contact holes.
      if (!first.net(part, "coilA") || !first.net(part, "coilB")) continue;
      double coil = std::fabs(first.volts(part, "coilA") - first.volts(part, "coilB"));
      const std::string& com = part.pins.hole("com");
      const std::string& no = part.pins.hole("no");
      if (coil >= kRelayPullIn && !com.empty() && !no.empty()) contacts.emplace_back(com, no);
    } else if (part.kind == "thyristor") {
      // Latched thyristors are skipped because they already entered the network in the on state.
      if (wasLatched(ev, part) || !first.net(part, "a") || !first.net(part, "k")) continue;
      const auto& model = thyristorModel(part.props.text("thyristorModel"));
      double vak = first.volts(part, "a") - first.volts(part, "k");
      // An unconnected gate counts as 0 V. For example, with a vgt of 0.7 V and 1.17 V at the
      // gate, the gate current is at least (1.17 − 0.7) / 470 = 1 mA.
      double vgk = first.net(part, "g") ? first.volts(part, "g") - first.volts(part, "k") : 0;
      if (thyristorGate(model, vak, vgk, first.gateCurrent(part)).triggers)
        add(part, "a", "k", kThyristorOnResistance, kThyristorForwardVoltage, part.id + ":ak-on");
    } else if (part.kind == "triac") {
      if (wasLatched(ev, part) || !first.net(part, "mt1") || !first.net(part, "mt2")) continue;
      const auto& model = triacModelForSimulation(part.props.text("triacModel"));
      double vmt = first.volts(part, "mt2") - first.volts(part, "mt1");
      double vg = first.net(part, "g") ? first.volts(part, "g") - first.volts(part, "mt1") : 0;
      if (triacGate(model, vmt, vg, first.gateCurrent(part)).triggers)
        add(part, "mt1", "mt2", kTriacOnResistance, kTriacForwardVoltage, part.id + ":mt-on");
    } else if (part.kind == "diac") {
      if (!first.net(part, "a") || !first.net(part, "b")) continue;
      if (std::fabs(first.volts(part, "a") - first.volts(part, "b")) >= diacBreakover(part))
        add(part, "a", "b", kDiacOnResistance, std::nullopt, part.id + ":on");
    } else if (auto change = switchChip(ev, part, [&](std::string_view pin) {
                 return first.volts(part, pin);
               })) {
      dropped.insert(dropped.end(), change->dropped.begin(), change->dropped.end());
      // A chip element is added only when both its pins have nets.
      for (const auto& b : change->added)
        if (first.net(part, b.a) && first.net(part, b.b))
          add(part, b.a, b.b, b.ohms, b.forwardVoltage, part.id + ":" + std::string(b.name));
    }
  }

  bool changed = !contacts.empty() || !added.empty() || !dropped.empty();
  // Without a change, or without both clips, the first solve stands.
  if (!changed || !ev.bothTerminals()) return;

  // The steps run in order: drop, join contacts, append, then remap. Joining merges nets, so every
  // element end, every control term and both terminals must go through `set.find` again.
  std::erase_if(ev.elements, [&](const NetworkElement& e) {
    return std::find(dropped.begin(), dropped.end(), e.id) != dropped.end();
  });
  for (const auto& [com, no] : contacts) ev.nets.join(com, no);
  ev.elements.insert(ev.elements.end(), std::make_move_iterator(added.begin()),
                     std::make_move_iterator(added.end()));
  for (auto& element : ev.elements) {
    element.a = ev.nets.set.find(element.a);
    element.b = ev.nets.set.find(element.b);
    for (ControlTerm& term : element.terms) term.net = ev.nets.set.find(term.net);
  }
  int positive = ev.nets.set.find(*ev.terminals.positive);
  int negative = ev.nets.set.find(*ev.terminals.negative);
  ev.terminals = {positive, negative};
  // When both clips share a net, the solution is cleared.
  if (positive == negative) {
    // Closed contacts across the clips are a dead short of the bench supply.
    ev.shorted = true;
    ev.solution = {};
    return;
  }
  Solution second =
      solveOrEmpty({ev.nets.allNets(), ev.elements, positive, negative, ev.circuit.psuVoltage});
  // If the second solve fails, `ev.solution` keeps the first solve while the elements stay
  // rewired.
  if (!second.empty()) ev.solution = std::move(second);
}

bool recordSwitchingPart(Evaluation& ev, const Part& part) {
  auto gateCurrent = [&] {
    return gateNetCurrent(part.pins.hole("g"), ev.nets, ev.elements, ev.solution);
  };
  if (part.kind == "thyristor") {
    const auto& model = thyristorModel(part.props.text("thyristorModel"));
    double vak = ev.volts(part, "a") - ev.volts(part, "k");
    double vgk = ev.volts(part, "g") - ev.volts(part, "k");
    GateDrive gate = thyristorGate(model, vak, vgk, gateCurrent());
    bool latched = wasLatched(ev, part);
    bool onElement = hasElement(ev, part.id + ":ak-on");
    // A current is computed only with an on-element, a trigger or a latch. For example, vak = 1.7
    // V gives (1.7 − 0.9) / 0.8 = 1 A.
    double iak = onElement || gate.triggers || latched ? thyristorAnodeCurrent(vak) : 0;
    // A latched device holds while the current is at least ih; otherwise it needs a trigger or
    // on-element and at least il.
    bool conducting = keepsConducting(model, latched, gate.triggers || onElement, iak);
    ev.result.thyristors.set(part.id, {part.id, conducting, vak, vgk, iak, gate.current, model.ih,
                                       model.il, model.igt});
    if (conducting) ev.result.currents.set(part.id, iak);
  } else if (part.kind == "triac") {
    const auto& model = triacModelForSimulation(part.props.text("triacModel"));
    double vmt = ev.volts(part, "mt2") - ev.volts(part, "mt1");
    double vg = ev.volts(part, "g") - ev.volts(part, "mt1");
    bool triggered = triacGate(model, vmt, vg, gateCurrent()).triggers;
    bool latched = wasLatched(ev, part);
    bool onElement = hasElement(ev, part.id + ":mt-on");
    double imt = onElement || triggered || latched ? triacMainCurrent(vmt) : 0;
    bool conducting = keepsConducting(model, latched, triggered || onElement, imt);
    ev.result.triacs.set(part.id, {part.id, conducting, vmt, vg, imt});
    if (conducting) ev.result.currents.set(part.id, imt);
  } else if (part.kind == "diac") {
    double vd = ev.volts(part, "a") - ev.volts(part, "b");
    // A diac conducts with its on-element or beyond breakover in either polarity. At 2 V it
    // carries 2 / 20 = 0.1 A.
    bool conducting = hasElement(ev, part.id + ":on") || std::fabs(vd) >= diacBreakover(part);
    double current = conducting ? std::fabs(vd) / kDiacOnResistance : 0;
    ev.result.diacs.set(part.id, {part.id, conducting, vd, current});
    if (conducting) ev.result.currents.set(part.id, current);
  } else {
    return false;
  }
  return true;
}

// Takes the largest current of any running motor. Thyristors and triacs already conducting, or
// with a positive current, are raised to it and turn on once it reaches ih or 5 mA.
void carryMotorCurrent(Evaluation& ev) {
  double largest = 0;
  for (const auto& [id, motor] : ev.result.motors)
    if (motor.on) largest = std::max(largest, std::fabs(motor.current));
  // With no running motor, the records stay as they are.
  if (largest == 0) return;
  for (auto& [id, scr] : ev.result.thyristors) {
    // Devices that are off with zero current are left alone.
    if (!scr.conducting && !(scr.iak > 0)) continue;
    scr.iak = std::max(scr.iak, largest);
    if (scr.iak >= scr.ih) {
      scr.conducting = true;
      ev.result.currents.set(id, scr.iak);
    }
  }
  for (auto& [id, triac] : ev.result.triacs) {
    if (!triac.conducting && !(triac.imt > 0)) continue;
    triac.imt = std::max(triac.imt, largest);
    if (triac.imt >= kTriacCarryHolding) {
      triac.conducting = true;
      ev.result.currents.set(id, triac.imt);
    }
  }
}

}  // namespace vw
