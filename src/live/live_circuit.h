// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The circuit running in time with its firmware: every powered microcontroller is an emulated
// ATmega328P running its built sketch, and chip and circuit take turns in slices that end
// where one side changes what the other sees. An output pin is a drive of its hole from the
// exact time it changes; every pin then reads its net's voltage (inputs, a0-a5). An LCD wired
// to chip pins follows their levels through the HD44780 controller model; the OLED shows the
// chip's SSD1306 when its sda/scl sit on a4/a5's nets.

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "firmware/emulated_chip.h"
#include "mcu/lcd_controller.h"
#include "sim/transient.h"
#include "model/board.h"
#include "model/circuit.h"

namespace vw::live {

// A level in a pin's trace: 1 or 0 while it drives its net, none while it is an input (or
// the chip is off).
struct PinLevel {
  double time = 0;
  std::optional<int> level;
  friend bool operator==(const PinLevel&, const PinLevel&) = default;
};

struct ProbePoint {
  double time = 0;
  double volts = 0;
};

// One microcontroller part's run.
struct ChipTrace {
  std::string id;
  // Each pin that changed, by name ("d13", "a0"), in pin order.
  std::vector<std::pair<std::string, std::vector<PinLevel>>> pins;
  std::vector<firmware::SerialByte> serial;
};

struct LiveResult {
  std::vector<ChipTrace> chips;  // microcontroller parts in record order
  std::vector<std::pair<std::string, std::vector<ProbePoint>>> probes;
  // The first LCD's two rows (empty while it is off or unpowered).
  std::array<std::string, 2> lcd;
  // The first OLED's pixels, 64 rows of 128 ' ' or '#'; empty without a lit, wired OLED.
  std::vector<std::string> oled;
  std::vector<std::string> warnings;
  std::optional<std::string> error;  // a fault that ended the run
  double simulatedSeconds = 0;
};

// What a running bench shows of one microcontroller part now.
struct ChipState {
  std::string id;
  bool powered = false;
  bool running = false;
  std::optional<std::string> fault;
  std::array<firmware::PinDrive, firmware::kArduinoPinCount> drives{};
  int baud = 0;  // the UART's rate, 0 while it is off
};

// The circuit with its chips and displays at the run's time.
struct LiveState {
  double time = 0;
  std::vector<ChipState> chips;  // microcontroller parts in record order
  // Each LCD's controller while it is powered, by part id.
  std::vector<std::pair<std::string, LcdController>> lcds;
  std::vector<std::string> oled;  // as LiveResult::oled
  TransientState circuit;
};

// Pin changes and UART bytes of one microcontroller since the last take.
struct ChipNews {
  std::string id;
  std::vector<firmware::PinChange> pins;
  std::vector<firmware::SerialByte> serial;
};

struct LiveOptions {
  // How long the run is meant to last: sets the circuit's time resolution (it may run on).
  double horizon = 1;
  std::vector<std::string> probes;  // holes whose voltage is recorded
  const std::atomic<bool>* cancel = nullptr;
  // Keeps each element's charge for TransientSession::charges (a running bench's LEDs).
  bool integrateCurrents = false;
};

// The firmware of each microcontroller part, by part id: the path of its ELF.
using FirmwareFiles = std::map<std::string, std::string>;

class LiveCircuit {
 public:
  // Powers the bench on at t = 0: the microcontrollers the supply powers start their sketch.
  LiveCircuit(const Board& board, CircuitRecord circuit, const FirmwareFiles& firmware,
              LiveOptions options = {});
  ~LiveCircuit();
  LiveCircuit(const LiveCircuit&) = delete;
  LiveCircuit& operator=(const LiveCircuit&) = delete;

  // Runs chips and circuit up to `until` (earlier when a fault ends the run).
  void advance(double until);
  double time() const;
  // Ended by a fault (or cancelled).
  bool stopped() const;

  // From now on: another circuit record keeping the parts' state (a switch flipped); chips
  // whose supply goes stop and float their pins, chips whose supply comes start afresh.
  void changeCircuit(CircuitRecord circuit);
  // Flips a switch's or button's contact now; false when no switch or button has that id.
  bool toggle(std::string_view partId);
  const CircuitRecord& circuit() const;

  // Bytes into the first running microcontroller's UART.
  void sendSerial(std::string_view bytes);

  LiveResult result() const;

  // For a run that goes on and on: the state now, and what happened since the last take.
  LiveState state() const;
  std::vector<ChipNews> takeNews();
  // The probes' trace since the last take (see TransientSession::takeHistory).
  TransientResult takeTrace();
  std::unordered_map<std::string, double> charges() const;
  // Puts another firmware into a microcontroller part: a powered chip starts it afresh now.
  // False, with `why`, when the ELF cannot be loaded; the chip then keeps its firmware.
  bool loadFirmware(std::string_view partId, const std::string& elf, std::string& why);

  // For measurements: the nets' solves and the coupling slices so far.
  std::size_t solves() const;
  std::size_t slices() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vw::live
