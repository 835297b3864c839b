// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/samples.h"

#include "model/ids.h"

namespace vw {
namespace {

// A sample wire without its id; sampleCircuit adds one when it builds the Wire.
struct SampleWire {
  const char* a;
  const char* b;
  const char* color;
};

// The id comes from makeId with the given prefix; kind, pins and props are moved into the part as
// given.
Part samplePart(const char* prefix, const char* kind, Pins pins, Props props) {
  return Part{makeId(prefix), kind, std::move(pins), std::move(props)};
}

// The supply's two terminals are named by the same points the wires use as ends, e.g. "tp10" and
// "tn25" in the motor sample.
CircuitRecord sampleCircuit(double volts, const char* positive, const char* negative,
                            std::vector<Part> parts, std::vector<SampleWire> wires) {
  CircuitRecord circuit;
  circuit.psuVoltage = volts;
  circuit.psuPositive = positive;
  circuit.psuNegative = negative;
  circuit.parts = std::move(parts);
  // Each wire gets an id from makeId with the prefix "w", in list order.
  for (const auto& w : wires) circuit.wires.push_back(Wire{makeId("w"), w.a, w.b, w.color});
  return circuit;
}

}  // namespace

// The fifth member of each entry is hoursAgo, rising from 2 to 72 in push order, so the list runs
// newest first.
std::vector<SampleProject> makeSampleProjects() {
  std::vector<SampleProject> samples;

  // The motor runs from F10 to F18, where the SCR's anode also sits, and the cathode at F28
  // returns to tn25; the gate at F22 is fed from tp10 through the 1000 Ω resistor (C10 to C16) and
  // the open button (C16 to C22).
  samples.push_back(
      {"dc-motor", "DC Motor Speed Control", "Pass",
       "SCR gate-triggered motor control — unique parts and wiring.", 2,
       sampleCircuit(
           5, "tp10", "tn25",
           {samplePart("motor", "motor", {{"a", "F10"}, {"b", "F18"}}, {{"label", "Motor"}}),
            samplePart("scr", "thyristor", {{"k", "F28"}, {"a", "F18"}, {"g", "F22"}},
                       {{"thyristorModel", "2n5060"}, {"label", "2N5060 SCR"}}),
            samplePart("r", "resistor", {{"a", "C10"}, {"b", "C16"}},
                       {{"resistance", 1000.0}, {"label", "1k gate"}}),
            samplePart("btn", "button", {{"a", "C16"}, {"b", "C22"}},
                       {{"closed", false}, {"label", "GATE"}})},
           {{"tp10", "J10", "red"},
            {"J10", "F10", "red"},
            {"F28", "J28", "black"},
            {"J28", "tn25", "black"},
            {"tp10", "A10", "red"},
            {"A10", "C10", "red"},
            {"C22", "E22", "yellow"},
            {"E22", "F22", "yellow"}})});

  // From tp10 through the resistor (E10 to E15) and the capacitor (E15 to E20) back to tn10;
  // values are plain SI numbers, 10000 Ω and 0.0001 F.
  samples.push_back(
      {"rc-lpf", "RC Low Pass Filter", "Pass",
       "10kΩ + 100µF passive filter on its own board layout.", 24,
       sampleCircuit(5, "tp10", "tn10",
                     {samplePart("r", "resistor", {{"a", "E10"}, {"b", "E15"}},
                                 {{"resistance", 10000.0}, {"label", "10k"}}),
                      samplePart("c", "capacitor", {{"a", "E15"}, {"b", "E20"}},
                                 {{"capacitance", 0.0001}, {"label", "100µF"}})},
                     {{"tp10", "A10", "red"},
                      {"A10", "E10", "red"},
                      {"E20", "A20", "black"},
                      {"A20", "tn10", "black"}})});

  // A 9 V supply; resistor, diode and LED in series from E5 to E16, the diode's anode at the
  // resistor and the LED's cathode wired back to tn3.
  samples.push_back(
      {"battery", "Battery Charger Circuit", "Warning",
       "9 V charge path with series diode and indicator LED.", 48,
       sampleCircuit(9, "tp3", "tn3",
                     {samplePart("r", "resistor", {{"a", "E5"}, {"b", "E9"}},
                                 {{"resistance", 470.0}, {"label", "470Ω"}}),
                      samplePart("d", "diode", {{"a", "E9"}, {"k", "E13"}}, {{"label", "1N4007"}}),
                      samplePart("led", "led", {{"a", "E13"}, {"k", "E16"}},
                                 {{"ledColor", "green"}, {"label", "CHG"}})},
                     {{"tp3", "A5", "red"},
                      {"A5", "E5", "red"},
                      {"E16", "A16", "black"},
                      {"A16", "tn3", "black"}})});

  // LED, 220 Ω resistor and button in series from E5 to E15, with the button's "closed" prop
  // false.
  samples.push_back(
      {"led-blink", "LED Blink Circuit", "Pass",
       "LED + 220Ω + push button — separate from the motor project.", 72,
       sampleCircuit(5, "tp5", "tn5",
                     {samplePart("led", "led", {{"a", "E5"}, {"k", "E8"}},
                                 {{"ledColor", "red"}, {"label", "LED"}}),
                      samplePart("r", "resistor", {{"a", "E8"}, {"b", "E12"}},
                                 {{"resistance", 220.0}, {"label", "220Ω"}}),
                      samplePart("btn", "button", {{"a", "E12"}, {"b", "E15"}},
                                 {{"closed", false}, {"label", "BTN"}})},
                     {{"tp5", "A5", "red"},
                      {"A5", "E5", "red"},
                      {"E15", "A15", "black"},
                      {"A15", "tn5", "black"}})});
  return samples;
}

}  // namespace vw
