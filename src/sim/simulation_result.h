// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record one evaluation returns; every view reads its measurements from it.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sim/netlist.h"

namespace vw {

// A map that keeps its keys in first-insertion order (the order results are written in).
template <typename T>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, T>;

  // Replaces the value of a present key in place, or appends the key.
  T& set(std::string_view key, T value) {
    auto it = index_.find(std::string(key));
    if (it != index_.end()) return entries_[it->second].second = std::move(value);
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), std::move(value));
    return entries_.back().second;
  }
  const T* find(std::string_view key) const {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  T* find(std::string_view key) {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

struct LedRecord {
  std::string id;
  bool on = false;
  double current = 0;
  double brightness = 0;
  bool overcurrent = false;
};

struct DiodeRecord {
  std::string id;
  bool on = false;
  double forwardVoltage = 0;
  double current = 0;
};

struct ContactRecord {
  bool closed = false;
};

struct CapacitorRecord {
  std::string id;
  double voltage = 0;
  double charge = 0;
};

struct InductorRecord {
  double current = 0;
};

struct BuzzerRecord {
  std::string id;
  bool on = false;
  double loudness = 0;
  double current = 0;
  bool overcurrent = false;
};

struct RelayRecord {
  std::string id;
  bool on = false;
  double coilVoltage = 0;
};

struct TransistorRecord {
  std::string id;
  bool conducting = false;
  double vbe = 0;
  double ice = 0;
};

struct ThyristorRecord {
  std::string id;
  bool conducting = false;
  double vak = 0;
  double vgk = 0;
  double iak = 0;
  double ig = 0;
  double ih = 0;
  double il = 0;
  double igt = 0;
};

struct TriacRecord {
  std::string id;
  bool conducting = false;
  double vmt = 0;
  double vg = 0;
  double imt = 0;
};

struct DiacRecord {
  std::string id;
  bool conducting = false;
  double voltage = 0;
  double current = 0;
};

struct MotorRecord {
  std::string id;
  bool on = false;
  double voltage = 0;
  double current = 0;
  double stallCurrent = 0;
  double backEmf = 0;
  double inductance = 0;
  double timeConstant = 0;
  double speed = 0;
  int direction = 0;
};

struct SpeakerRecord {
  std::string id;
  bool on = false;
  double current = 0;
  double loudness = 0;
};

struct McuRecord {
  std::string id;
  std::string model;
  bool powered = false;
  bool running = false;
  OrderedMap<int> digital;
  OrderedMap<std::string> pinModes;
  std::optional<std::string> error;
  double supplyVoltage = 0;
  std::string electricalState;
  double current = 0;
};

struct LcdRecord {
  std::string id;
  bool powered = false;
  std::string text;
  bool displayOn = false;
  bool cursorOn = false;
  bool blinkOn = false;
  int cursorColumn = 0;
  int cursorRow = 0;
  double supplyVoltage = 0;
  std::string electricalState;
  double current = 0;
};

struct TimerRecord {
  std::string id;
  bool high = false;      // the latch and the output
  double output = 0;      // V(out) - V(gnd)
  bool discharging = false;
  double current = 0;     // drawn at vcc
};

struct OpAmpRecord {
  std::string id;
  std::array<double, 2> outputs{};  // V(out1), V(out2) against V(gnd)
  std::array<std::string, 2> modes;  // "linear", "slewing", "high", "low", "limit"
  double current = 0;                // drawn at vcc
};

struct ShiftRegisterRecord {
  std::string id;
  int outputs = 0;     // the storage register, bit n is qn
  int shiftStage = 0;  // bit 7 is q7s
  bool enabled = true;  // false while `oe` floats q0 … q7
  double current = 0;   // drawn at vcc
};

struct ServoRecord {
  std::string id;
  double angle = 0;   // degrees, 0 … 180
  double target = 0;  // the angle the last pulse asked for
  bool turning = false;
  double current = 0;  // drawn at vcc
};

// Default-constructed, this is the empty result that a powered-off bench gives.
struct SimulationResult {
  HoleValues voltages;
  OrderedMap<double> currents;
  HoleValues nodeCurrents;
  bool shortCircuit = false;
  OrderedMap<LedRecord> leds;
  OrderedMap<DiodeRecord> diodes;
  OrderedMap<ContactRecord> switches;
  OrderedMap<ContactRecord> buttons;
  OrderedMap<CapacitorRecord> capacitors;
  OrderedMap<InductorRecord> inductors;
  OrderedMap<BuzzerRecord> buzzers;
  OrderedMap<RelayRecord> relays;
  OrderedMap<TransistorRecord> transistors;
  OrderedMap<ThyristorRecord> thyristors;
  OrderedMap<TriacRecord> triacs;
  OrderedMap<DiacRecord> diacs;
  OrderedMap<MotorRecord> motors;
  OrderedMap<SpeakerRecord> speakers;
  OrderedMap<McuRecord> mcus;
  OrderedMap<LcdRecord> lcds;
  double supplyCurrent = 0;
  std::vector<std::string> warnings;
  bool mcuPowered = false;
  bool lcdPowered = false;
  std::string lcdText;
  bool oledPowered = false;
  std::string oledText;
  double oledVoltage = 0;
  std::string oledElectricalState = "off";
  OrderedMap<bool> burned;
  // The chips with a state of their own; written only when the circuit has them.
  OrderedMap<TimerRecord> timers;
  OrderedMap<ShiftRegisterRecord> shiftRegisters;
  OrderedMap<ServoRecord> servos;
  OrderedMap<OpAmpRecord> opamps;
};

}  // namespace vw
