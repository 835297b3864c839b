// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simulation_json.h"

#include <cmath>

namespace vw {
namespace {

// Keys are hole names from the board's list, paired by index. Values beyond the shorter of the two
// lists are dropped, and a missing board gives an empty object.
Json holeMap(const HoleValues& values) {
  Json out = Json::object();
  if (!values.board) return out;
  const auto& names = values.board->holeList();
  for (std::size_t i = 0; i < values.values.size() && i < names.size(); ++i)
    out[names[i]] = jsonNumber(values.values[i]);
  return out;
}

// Writes one JSON entry per map entry, keyed by id, with `fields` turning each record into its
// value.
template <typename T, typename F>
Json recordMap(const OrderedMap<T>& map, F&& fields) {
  Json out = Json::object();
  for (const auto& [id, record] : map) out[id] = fields(record);
  return out;
}

// Each overload turns one record type into an object of its fields. Numbers pass through
// jsonNumber; flags and text go in unchanged.
Json record(const LedRecord& r) {
  return {{"id", r.id},
          {"on", r.on},
          {"current", jsonNumber(r.current)},
          {"brightness", jsonNumber(r.brightness)},
          {"overcurrent", r.overcurrent}};
}
Json record(const DiodeRecord& r) {
  return {{"id", r.id},
          {"on", r.on},
          {"forwardVoltage", jsonNumber(r.forwardVoltage)},
          {"current", jsonNumber(r.current)}};
}
// Contact and inductor records carry only their state, with no id field.
Json record(const ContactRecord& r) { return {{"closed", r.closed}}; }
Json record(const CapacitorRecord& r) {
  return {{"id", r.id}, {"voltage", jsonNumber(r.voltage)}, {"charge", jsonNumber(r.charge)}};
}
Json record(const InductorRecord& r) { return {{"current", jsonNumber(r.current)}}; }
Json record(const BuzzerRecord& r) {
  return {{"id", r.id},
          {"on", r.on},
          {"loudness", jsonNumber(r.loudness)},
          {"current", jsonNumber(r.current)},
          {"overcurrent", r.overcurrent}};
}
Json record(const RelayRecord& r) {
  return {{"id", r.id}, {"on", r.on}, {"coilVoltage", jsonNumber(r.coilVoltage)}};
}
Json record(const TransistorRecord& r) {
  return {{"id", r.id},
          {"conducting", r.conducting},
          {"vbe", jsonNumber(r.vbe)},
          {"ice", jsonNumber(r.ice)}};
}
Json record(const ThyristorRecord& r) {
  return {{"id", r.id},
          {"conducting", r.conducting},
          {"vak", jsonNumber(r.vak)},
          {"vgk", jsonNumber(r.vgk)},
          {"iak", jsonNumber(r.iak)},
          {"ig", jsonNumber(r.ig)},
          {"ih", jsonNumber(r.ih)},
          {"il", jsonNumber(r.il)},
          {"igt", jsonNumber(r.igt)}};
}
Json record(const TriacRecord& r) {
  return {{"id", r.id},
          {"conducting", r.conducting},
          {"vmt", jsonNumber(r.vmt)},
          {"vg", jsonNumber(r.vg)},
          {"imt", jsonNumber(r.imt)}};
}
Json record(const DiacRecord& r) {
  return {{"id", r.id},
          {"conducting", r.conducting},
          {"voltage", jsonNumber(r.voltage)},
          {"current", jsonNumber(r.current)}};
}
Json record(const MotorRecord& r) {
  return {{"id", r.id},
          {"on", r.on},
          {"voltage", jsonNumber(r.voltage)},
          {"current", jsonNumber(r.current)},
          {"stallCurrent", jsonNumber(r.stallCurrent)},
          {"backEmf", jsonNumber(r.backEmf)},
          {"inductance", jsonNumber(r.inductance)},
          {"timeConstant", jsonNumber(r.timeConstant)},
          {"speed", jsonNumber(r.speed)},
          {"direction", r.direction}};
}
Json record(const SpeakerRecord& r) {
  return {{"id", r.id},
          {"on", r.on},
          {"current", jsonNumber(r.current)},
          {"loudness", jsonNumber(r.loudness)}};
}
// Built key by key so that "error" appears only when the record has one. Digital levels become
// integers and pin modes strings.
Json record(const McuRecord& r) {
  Json out = Json::object();
  out["id"] = r.id;
  out["model"] = r.model;
  out["powered"] = r.powered;
  out["running"] = r.running;
  out["digital"] = recordMap(r.digital, [](int level) { return Json(level); });
  out["pinModes"] = recordMap(r.pinModes, [](const std::string& mode) { return Json(mode); });
  if (r.error) out["error"] = *r.error;
  out["supplyVoltage"] = jsonNumber(r.supplyVoltage);
  out["electricalState"] = r.electricalState;
  out["current"] = jsonNumber(r.current);
  return out;
}
Json record(const LcdRecord& r) {
  return {{"id", r.id},
          {"powered", r.powered},
          {"text", r.text},
          {"displayOn", r.displayOn},
          {"cursorOn", r.cursorOn},
          {"blinkOn", r.blinkOn},
          {"cursorColumn", r.cursorColumn},
          {"cursorRow", r.cursorRow},
          {"supplyVoltage", jsonNumber(r.supplyVoltage)},
          {"electricalState", r.electricalState},
          {"current", jsonNumber(r.current)}};
}

Json record(const TimerRecord& r) {
  return {{"id", r.id},
          {"high", r.high},
          {"output", jsonNumber(r.output)},
          {"discharging", r.discharging},
          {"current", jsonNumber(r.current)}};
}

// Both amplifiers of the chip appear as two-element arrays, outputs as numbers and modes as
// stored.
Json record(const OpAmpRecord& r) {
  return {{"id", r.id},
          {"outputs", Json::array({jsonNumber(r.outputs[0]), jsonNumber(r.outputs[1])})},
          {"modes", Json::array({r.modes[0], r.modes[1]})},
          {"current", jsonNumber(r.current)}};
}

Json record(const ShiftRegisterRecord& r) {
  return {{"id", r.id},
          {"outputs", r.outputs},
          {"shiftStage", r.shiftStage},
          {"enabled", r.enabled},
          {"current", jsonNumber(r.current)}};
}

Json record(const ServoRecord& r) {
  return {{"id", r.id},
          {"angle", jsonNumber(r.angle)},
          {"target", jsonNumber(r.target)},
          {"turning", r.turning},
          {"current", jsonNumber(r.current)}};
}

// Picks the record overload for T, so every record type passed here needs an overload above.
template <typename T>
Json records(const OrderedMap<T>& map) {
  return recordMap(map, [](const T& r) { return record(r); });
}

}  // namespace

// Produces the result as one JSON object: hole voltages and node currents by hole name, part
// records by id, then supply current, warnings, display states and burned parts.
Json toJson(const SimulationResult& result) {
  Json out = Json::object();
  out["voltages"] = holeMap(result.voltages);
  // Currents by element id, as plain numbers.
  out["currents"] = recordMap(result.currents, [](double i) { return jsonNumber(i); });
  out["nodeCurrents"] = holeMap(result.nodeCurrents);
  out["shortCircuit"] = result.shortCircuit;
  out["leds"] = records(result.leds);
  out["diodes"] = records(result.diodes);
  out["switches"] = records(result.switches);
  out["buttons"] = records(result.buttons);
  out["capacitors"] = records(result.capacitors);
  out["inductors"] = records(result.inductors);
  out["buzzers"] = records(result.buzzers);
  out["relays"] = records(result.relays);
  out["transistors"] = records(result.transistors);
  out["thyristors"] = records(result.thyristors);
  out["triacs"] = records(result.triacs);
  out["diacs"] = records(result.diacs);
  out["motors"] = records(result.motors);
  out["speakers"] = records(result.speakers);
  out["mcus"] = records(result.mcus);
  out["lcds"] = records(result.lcds);
  out["supplyCurrent"] = jsonNumber(result.supplyCurrent);
  out["warnings"] = result.warnings;
  out["mcuPowered"] = result.mcuPowered;
  out["lcdPowered"] = result.lcdPowered;
  out["lcdText"] = result.lcdText;
  out["oledPowered"] = result.oledPowered;
  out["oledText"] = result.oledText;
  out["oledVoltage"] = jsonNumber(result.oledVoltage);
  out["oledElectricalState"] = result.oledElectricalState;
  out["burned"] = recordMap(result.burned, [](bool b) { return Json(b); });
  // These four maps are written only when non-empty, so their keys are absent for circuits without
  // those parts.
  if (!result.timers.empty()) out["timers"] = records(result.timers);
  if (!result.shiftRegisters.empty()) out["shiftRegisters"] = records(result.shiftRegisters);
  if (!result.servos.empty()) out["servos"] = records(result.servos);
  if (!result.opamps.empty()) out["opamps"] = records(result.opamps);
  return out;
}

// Reads the circuit first and returns its error unchanged. Each optional key that is missing or
// null keeps the default input: power on and nothing carried over.
Parsed<SimulationRequest> simulationRequestFromJson(const Json& json) {
  auto read = circuitInputFromJson(json);
  if (auto* error = std::get_if<JsonError>(&read)) return *error;
  // The request starts with the parsed circuit and a default input, which the keys below may
  // change.
  SimulationRequest request{std::move(std::get<CircuitInput>(read).circuit), {}};

  if (auto it = json.find("powerOn"); it != json.end() && !it->is_null()) {
    // A powerOn value of any other type fails the whole request.
    if (!it->is_boolean()) return JsonError{"\"powerOn\" is not true or false"};
    request.input.powerOn = it->get<bool>();
  }
  if (auto it = json.find("prevLatched"); it != json.end() && !it->is_null()) {
    if (!it->is_object()) return JsonError{"\"prevLatched\" is not an object"};
    // Only true entries latch; false and non-boolean values are skipped. {"Q1": true, "Q2": false,
    // "Q3": 1} latches Q1 only.
    for (const auto& [id, latched] : it->items())
      if (latched.is_boolean() && latched.get<bool>()) request.input.prevLatched.insert(id);
  }
  if (auto it = json.find("prevMotorCurrents"); it != json.end() && !it->is_null()) {
    if (!it->is_object()) return JsonError{"\"prevMotorCurrents\" is not an object"};
    for (const auto& [id, current] : it->items()) {
      // Unlike prevLatched, one non-numeric or non-finite current rejects the whole request.
      // is_number is checked first, so get<double> only reads numbers.
      if (!current.is_number() || !std::isfinite(current.get<double>()))
        return JsonError{"motor current of " + id + " is not a number"};
      request.input.prevMotorCurrents[id] = current.get<double>();
    }
  }
  return request;
}

}  // namespace vw
