// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/spice_netlist.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "model/catalogue.h"
#include "model/inductance.h"
#include "sim/device_constants.h"
#include "sim/opamp.h"
#include "sim/shift_register.h"
#include "sim/timer555.h"
#include "sim/transient.h"

namespace vw {
namespace {

std::string number(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// The product switches the supply on within this fraction of the run (sim/transient.cpp).
constexpr double kPowerOnRamp = 1e-9;
// SPICE's trapezoidal rule loses phase as (ωh)²/12 a radian; its longest step keeps what a
// ring's phase error can add up to, while the ring lasts, within this share of its amplitude.
constexpr double kSpicePhaseTolerance = 5e-4;
constexpr double kChipEdgeResolution = 1e-4;
// A signal generator's waveform is followed at this many points a period at least.
constexpr double kSpiceStepsPerPeriod = 500;

// The longest step that keeps every ring of the circuit in phase over the run.
double ringStep(const Board& board, const CircuitRecord& circuit, double stop) {
  double longest = std::numeric_limits<double>::infinity();
  for (const auto& ring : powerOnRings(board, circuit)) {
    // An error grows with the cycles while the ring's envelope shrinks: their product peaks
    // at 1/e of the envelope, one decay time in, unless the run ends first.
    bool decays = ring.decay > 0 && 1 / ring.decay < stop;
    double horizon = decays ? 1 / ring.decay : stop;
    double omegaH = std::sqrt(12 * (decays ? M_E : 1) * kSpicePhaseTolerance / (ring.omega * horizon));
    longest = std::min(longest, omegaH / ring.omega);
  }
  return longest;
}

// A forward-voltage element in time: a switch with the element's hysteresis (on at Vf, off
// 50 mV below it), the forward voltage and the resistance, under the given name.
std::string forwardSwitch(const std::string& name, const std::string& a, const std::string& b,
                          double vf, double ohms) {
  std::string model = "sw" + name;
  return "s" + name + " " + a + " n_sw" + name + " " + a + " " + b + " " + model + "\n" +
         "v" + name + " n_sw" + name + " n_fv" + name + " dc " + number(vf) + "\n" + "r" + name +
         " n_fv" + name + " " + b + " " + number(ohms) + "\n" + ".model " + model +
         " sw vt=" + number(vf - kForwardHoldMargin / 2) + " vh=" + number(kForwardHoldMargin / 2) +
         " ron=1e-06 roff=" + number(kOffStateResistance) + "\n";
}

// A smooth step from 0 to 1 V as `difference` crosses 0 (1 mV wide), so that SPICE's Newton
// steps stay continuous.
std::string above(const std::string& difference) {
  return "(0.5 + 0.5 * tanh((" + difference + ") / 1e-3))";
}

// A latch on a 0 … 1 V node that holds by reading itself a nanosecond late (so it
// regenerates instead of fading): `name` = `next`, which reads its own level as v(name,gnd).
std::string heldNode(const std::string& name, const std::string& next) {
  return "b" + name + " n" + name + " gnd v = " + next + "\nr" + name + " n" + name + " " + name +
         " 1\nc" + name + " " + name + " gnd 1e-09\n";
}

// The 555 in time: the divider and supply current as resistors, the latch as a behavioural
// source (0 to 1 V) whose hold reads its own output a nanosecond late, and the output stages
// and the discharge transistor switched by it, with the operating point's figures.
std::string timer555Subcircuit() {
  std::string out = ".subckt vw555 gnd trig out reset ctrl thr dis vcc\n";
  int index = 0;
  for (const auto& b : timer555Branches(false))
    if (!b.forwardVoltage && b.name != "dis")
      out += "r" + std::to_string(++index) + " " + std::string(b.a) + " " + std::string(b.b) +
             " " + number(b.ohms) + "\n";
  // Comparators as smooth steps; the hold reads its own output through a step too:
  // q = reset · (set + (1 - set) · (1 - clear) · (q > 0.5)).
  out += heldNode("q", above("v(reset,gnd) - " + number(kTimer555ResetVolts)) + " * (" +
                          above("v(ctrl,gnd) / 2 - v(trig,gnd)") + " + (1 - " +
                          above("v(ctrl,gnd) / 2 - v(trig,gnd)") + ") * (1 - " +
                          above("v(thr,gnd) - v(ctrl,gnd)") + ") * " +
                          above("v(q,gnd) - 0.5") + ")");
  out += "shigh vcc nhigh q gnd high\n" +
         forwardSwitch("h", "nhigh", "out", kTimer555HighDrop, kTimer555HighOhms);
  out += "slow out nlow gnd q low\n" +
         forwardSwitch("l", "nlow", "gnd", kTimer555LowDrop, kTimer555LowOhms);
  out += "sdis dis ndis gnd q low\nrdis ndis gnd " + number(kTimer555DischargeOhms) + "\n";
  out += ".model high sw vt=0.5 vh=0 ron=1e-06 roff=" + number(kOffStateResistance) + "\n";
  out += ".model low sw vt=-0.5 vh=0 ron=1e-06 roff=" + number(kOffStateResistance) + "\n";
  return out + ".ends vw555\n";
}

// The dual op-amp: per amplifier the internal voltage x on a capacitor charged at
// C·min(max(ωp·(A0·(V+ - V-) - x), -slew), slew), the output stage a current from vcc of
// (x held between the rails - V(out)) / Ro within the current limit, and the supply current.
std::string opAmpSubcircuit() {
  std::string out = ".subckt vwopamp out1 in1m in1p gnd in2p in2m out2 vcc\n";
  out += "rsupply vcc gnd " + number(kOpAmpSupplyOhms) + "\n";
  // Unpowered, the output has no headroom at all (not a negative one).
  const std::string high = "max(v(vcc,gnd) - " + number(kOpAmpHeadroom) + ", 0)";
  for (int unit = 1; unit <= 2; ++unit) {
    const std::string u = std::to_string(unit);
    const std::string x = "x" + u;
    out += "c" + x + " " + x + " gnd 1\n";
    out += "b" + x + " gnd " + x + " i = min(max(" + number(kOpAmpPole) + " * (" +
           number(kOpAmpGain) + " * v(in" + u + "p,in" + u + "m) - v(" + x + ",gnd)), -" +
           number(kOpAmpSlewRate) + "), " + number(kOpAmpSlewRate) + ")\n";
    out += "bout" + u + " vcc out" + u + " i = min(max((min(max(v(" + x + ",gnd), 0), " + high +
           ") - v(out" + u + ",gnd)) / " + number(kOpAmpOutputOhms) + ", -" +
           number(kOpAmpCurrentLimit) + "), " + number(kOpAmpCurrentLimit) + ")\n";
  }
  return out + ".ends vwopamp\n";
}

// A stored bit on a 1 nF node (0 … 1 V) that a current of `amps` (with v(name,gnd) for its
// own level) charges: without current it keeps its charge, so it holds without feedback and
// SPICE's Newton steps have one answer whatever the step.
std::string storedBit(const std::string& name, const std::string& amps) {
  return "b" + name + " gnd " + name + " i = " + amps + "\nc" + name + " " + name +
         " gnd 1e-09\n";
}

// The 74HC595 in time. Each input's level is a stored bit set above 0.7 of vcc and cleared
// below 0.3; each bit of the shift stage and of the storage register is a master-slave pair
// (the master follows while its clock is low, the slave takes it while the clock is high),
// so a stage takes what its input held before the edge; `mr` low clears the shift stage.
// Each output is two currents through 50 Ω, from vcc while its bit is high and into gnd
// while it is low, both off while `oe` is high; q7s always drives.
std::string shiftRegisterSubcircuit() {
  std::string out = ".subckt vw595 q1 q2 q3 q4 q5 q6 q7 gnd q7s mr shcp stcp oe ds q0 vcc\n";
  out += "rsupply vcc gnd " + number(kShiftRegisterSupplyOhms) + "\n";
  auto v = [](const std::string& node) { return "v(" + node + ",gnd)"; };
  auto level = [&](const std::string& node) { return above(v(node) + " - 0.5"); };
  // Below its least supply the chip forgets: every bit is driven to 0.
  const std::string powered = above(v("vcc") + " - " + number(kShiftRegisterLeastSupply));
  for (std::string_view pin : kShiftRegisterInputs) {
    const std::string in(pin), bit = "l" + in;
    const std::string set =
        above(v(in) + " - " + number(kShiftRegisterHighFraction) + " * " + v("vcc"));
    const std::string clear =
        above(number(kShiftRegisterLowFraction) + " * " + v("vcc") + " - " + v(in));
    out += storedBit(bit, powered + " * (" + set + " * (1 - " + v(bit) + ") - " + clear + " * " +
                              v(bit) + ") - (1 - " + powered + ") * " + v(bit));
  }
  // Follows `d` while `enable`; `keep` (0 … 1) low drives it to 0.
  auto latch = [&](const std::string& name, const std::string& enable, const std::string& d,
                   const std::string& keep) {
    return storedBit(name, keep + " * " + enable + " * (" + d + " - " + v(name) + ") - (1 - " +
                               keep + ") * " + v(name));
  };
  // The master closes before the slave opens and the other way round (the clock's own bit
  // passes 0.3 and 0.7 apart in time), so no bit runs through both on one edge.
  auto low = [&](const std::string& clock) { return above("0.3 - " + v(clock)); };
  auto high = [&](const std::string& clock) { return above(v(clock) + " - 0.7"); };
  const std::string kept = "(" + powered + " * " + level("lmr") + ")";
  for (int bit = 0; bit < 8; ++bit) {
    const std::string b = std::to_string(bit);
    const std::string in = bit == 0 ? level("lds") : level("s" + std::to_string(bit - 1));
    out += latch("m" + b, low("lshcp"), in, kept) +
           latch("s" + b, high("lshcp"), level("m" + b), kept);
    out += latch("tm" + b, low("lstcp"), level("s" + b), powered) +
           latch("ts" + b, high("lstcp"), level("tm" + b), powered);
  }
  auto drive = [&](const std::string& pin, const std::string& bit, const std::string& enable) {
    const std::string ohms = number(kShiftRegisterOutputOhms);
    return "bh" + pin + " vcc " + pin + " i = " + enable + bit + " * max(v(vcc," + pin +
           "), 0) / " + ohms + "\nbl" + pin + " " + pin + " gnd i = " + enable + "(1 - " + bit +
           ") * max(" + v(pin) + ", 0) / " + ohms + "\n";
  };
  const std::string enabled = "(1 - " + level("loe") + ") * ";
  for (int bit = 0; bit < 8; ++bit)
    out += drive("q" + std::to_string(bit), level("ts" + std::to_string(bit)), enabled);
  out += drive("q7s", level("s7"), "");
  return out + ".ends vw595\n";
}

// The behavioural subcircuit of a chip kind, and its name.
struct ChipModel {
  std::string_view name;
  std::string (*text)();
};
std::optional<ChipModel> chipModel(std::string_view kind) {
  if (kind == "timer555") return ChipModel{"vw555", timer555Subcircuit};
  if (kind == "opamp") return ChipModel{"vwopamp", opAmpSubcircuit};
  if (kind == "shift-register") return ChipModel{"vw595", shiftRegisterSubcircuit};
  return std::nullopt;
}

// A fixed source's value: a signal generator's waveform in time, else its voltage.
std::string timedSourceText(const CircuitRecord& circuit, const NetworkElement& element,
                            bool inTime) {
  const std::string dc = "dc " + number(*element.forwardVoltage);
  if (!inTime) return dc;
  for (const auto& part : circuit.parts) {
    if (part.id != element.id || part.kind != "siggen") continue;
    const SignalGeneratorSettings s = signalGeneratorSettings(part);
    const double period = 1 / s.frequency;
    const std::string high = number(s.offset + s.amplitude), low = number(s.offset - s.amplitude);
    if (s.waveform == "square") {
      // High for the first half period, the edges an instant long.
      const double edge = period * kPowerOnRamp;
      return dc + " pulse(" + high + " " + low + " " + number(period / 2) + " " + number(edge) +
             " " + number(edge) + " " + number(period / 2 - edge) + " " + number(period) + ")";
    }
    if (s.waveform == "triangle")
      return dc + " pwl(0 " + number(s.offset) + " " + number(period / 4) + " " + high + " " +
             number(3 * period / 4) + " " + low + " " + number(period) + " " +
             number(s.offset) + ") r=0";
    return dc + " sin(" + number(s.offset) + " " + number(s.amplitude) + " " +
           number(s.frequency) + ")";
  }
  return dc;
}

}  // namespace

std::string spiceNodeName(const Board& board, int net) {
  std::string name = "n_" + board.holeList()[static_cast<std::size_t>(net)];
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::optional<std::string> spiceNetlist(const Board& board, const CircuitRecord& circuit,
                                        const SimulationInput& input,
                                        std::optional<SpiceTransient> transient) {
  auto solved = firstSolve(board, circuit, input);
  if (!solved) return std::nullopt;
  const Network& network = solved->network;
  Nets& nets = solved->nets;

  // In time, capacitors join the network and windings gain their inductance.
  struct Capacitor {
    int a, b;
    double farads;
    std::string id;
  };
  std::vector<Capacitor> capacitors;
  std::map<std::string, double> inductances;  // by element id
  // Chips are their behavioural subcircuits instead of their present state's elements: the
  // op-amps always, the 555s and shift registers in time (the operating point keeps the
  // state they hold).
  std::vector<const Part*> chips;
  for (const auto& part : circuit.parts)
    if (part.kind == "opamp" ||
        (transient && (part.kind == "timer555" || part.kind == "shift-register")))
      chips.push_back(&part);
  auto ofChip = [&](const NetworkElement& element) {
    return std::any_of(chips.begin(), chips.end(),
                       [&](const Part* chip) { return element.id.starts_with(chip->id + ":"); });
  };
  if (transient) {
    for (const auto& part : circuit.parts) {
      if (part.kind == "capacitor") {
        auto a = nets.netOf(part.pins.hole("a"));
        auto b = nets.netOf(part.pins.hole("b"));
        double farads = part.props.numberOr("capacitance", PlacementDefaults{}.capacitorValue);
        if (a && b && farads > 0 && std::isfinite(farads))
          capacitors.push_back({*a, *b, farads, part.id});
      }
      double henries = part.props.numberOr("inductance", kDefaultInductance);
      if (part.kind == "inductor" && henries > 0 && std::isfinite(henries))
        inductances[part.id] = henries;
    }
  }

  // Nets that carry something, each with its holes, named after the first of them.
  std::set<int> used{network.positiveNode};
  for (const auto& e : network.elements) {
    used.insert(e.a);
    used.insert(e.b);
  }
  for (const auto& c : capacitors) {
    used.insert(c.a);
    used.insert(c.b);
  }
  for (const Part* chip : chips)
    for (const auto& [pin, hole] : chip->pins.entries())
      if (auto net = nets.netOf(hole)) used.insert(*net);
  std::map<int, std::vector<std::string>> holes;
  for (int i = 0; i < static_cast<int>(board.holeCount()); ++i) {
    int net = nets.set.find(i);
    if (used.contains(net)) holes[net].push_back(board.holeList()[static_cast<std::size_t>(i)]);
  }
  auto node = [&](int net) {
    return net == network.negativeNode ? std::string("0") : spiceNodeName(board, net);
  };

  std::string out = "* Voltwright network, board " + board.id() + "\n";
  out += "* Nets that carry no element read 0 V and are left out.\n";
  for (int net : used) {
    out += "* " + node(net) + ":";
    for (const auto& hole : holes[net]) out += " " + hole;
    out += "\n";
  }
  if (transient)
    out += ".options reltol=1e-6 abstol=1e-12 vntol=1e-9 nopage\n";
  // The supply's 1 nOhm source resistance shifts the positive net by nanovolts; written out,
  // it would cost SPICE's elimination far more precision than that, so the source is ideal.
  out += "* bench supply\n";
  if (transient)
    // Switched on as the product does it: from 0 V with every capacitor discharged and every
    // winding without current (SPICE's operating point at 0 V), within an instant.
    out += "vsupply " + node(network.positiveNode) + " 0 pwl(0 0 " +
           number(transient->stop * kPowerOnRamp) + " " + number(network.voltage) + ")\n";
  else
    out += "vsupply " + node(network.positiveNode) + " 0 dc " + number(network.voltage) + "\n";

  for (std::size_t e = 0; e < network.elements.size(); ++e) {
    const auto& element = network.elements[e];
    if (ofChip(element)) continue;
    std::string index = std::to_string(e + 1);
    out += "* " + element.id + "\n";
    double r = std::max(element.resistance, kMinResistance);
    if (auto l = inductances.find(element.id); l != inductances.end()) {
      std::string inner = "n_l" + index;
      out += "l" + index + " " + node(element.a) + " " + inner + " " + number(l->second) + "\n";
      out += "r" + index + " " + inner + " " + node(element.b) + " " + number(r) + "\n";
    } else if (element.fixedSource) {
      std::string inner = "n_src" + index;
      out += "v" + index + " " + node(element.a) + " " + inner + " " +
             timedSourceText(circuit, element, transient.has_value()) + "\n";
      out += "r" + index + " " + inner + " " + node(element.b) + " " + number(r) + "\n";
    } else if (!element.forwardVoltage) {
      out += "r" + index + " " + node(element.a) + " " + node(element.b) + " " + number(r) + "\n";
    } else if (transient) {
      out += forwardSwitch(index, node(element.a), node(element.b), *element.forwardVoltage, r);
    } else if (e < solved->solution.conducting.size() && solved->solution.conducting[e]) {
      std::string inner = "n_fv" + index;
      out += "v" + index + " " + node(element.a) + " " + inner + " dc " +
             number(*element.forwardVoltage) + "\n";
      out += "r" + index + " " + inner + " " + node(element.b) + " " + number(r) + "\n";
    } else {
      out += "r" + index + " " + node(element.a) + " " + node(element.b) + " " +
             number(kOffStateResistance) + " ; not conducting\n";
    }
  }
  out += "* leak of every net to the reference\n";
  for (int net : used)
    if (net != network.negativeNode) out += "rleak_" + node(net) + " " + node(net) + " 0 1e9\n";
  std::set<std::string_view> written;
  for (const Part* chip : chips)
    if (auto model = chipModel(chip->kind); written.insert(model->name).second) out += model->text();
  for (const Part* chip : chips) {
    // A pin off the board is a node of its own that only its leak reaches.
    std::string pins, open;
    for (const auto& pin : findPartKind(chip->kind)->pins) {
      auto net = nets.netOf(chip->pins.hole(pin));
      std::string name = net ? node(*net) : "n_open_" + chip->id + "_" + pin;
      if (!net) open += "rleak_" + name + " " + name + " 0 1e9\n";
      pins += " " + name;
    }
    out += "* " + chip->id + "\n" + open + "x" + chip->id + pins + " " +
           std::string(chipModel(chip->kind)->name) + "\n";
  }
  for (std::size_t c = 0; c < capacitors.size(); ++c) {
    out += "* " + capacitors[c].id + "\n";
    out += "c" + std::to_string(c + 1) + " " + node(capacitors[c].a) + " " +
           node(capacitors[c].b) + " " + number(capacitors[c].farads) + "\n";
  }
  if (!transient) return out + ".op\n.end\n";
  double longest = std::min(transient->step, ringStep(board, circuit, transient->stop));
  // SPICE sees a chip's threshold only at its time points: short steps keep its edges within
  // a ten-thousandth of the run of where they fall.
  if (!chips.empty()) longest = std::min(longest, transient->stop * kChipEdgeResolution);
  for (const auto& part : circuit.parts)
    if (part.kind == "siggen")
      longest = std::min(longest, 1 / (signalGeneratorSettings(part).frequency * kSpiceStepsPerPeriod));
  out += ".tran " + number(transient->step) + " " + number(transient->stop) + " 0 " +
         number(longest) + "\n";
  // The probes' nets, each once; a hole off the network reads 0 V and is not printed.
  std::string vectors;
  std::set<int> printed;
  for (const auto& hole : transient->probes) {
    auto net = nets.netOf(hole);
    if (!net || *net == network.negativeNode || !used.contains(*net) || !printed.insert(*net).second)
      continue;
    vectors += " v(" + node(*net) + ")";
  }
  if (!vectors.empty()) out += ".save" + vectors + "\n.print tran" + vectors + "\n";
  // Enough digits that the times of a thousand cycles stay in phase.
  out += ".control\nset numdgt=12\n.endc\n.end\n";
  return out;
}

}  // namespace vw
