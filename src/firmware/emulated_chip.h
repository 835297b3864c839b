// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One ATmega328P at 16 MHz running a sketch's ELF on simavr, seen from the circuit as events
// in emulated time: the drive of each Arduino pin with the exact time of every change, the
// bytes the UART sends, an SSD1306 on the I2C bus; and the other way, net voltages raised
// into the pins at given times. A coupling loop alternates it with the circuit in slices.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "firmware/ssd1306_device.h"

namespace vw::firmware {

// d0-d13 then a0-a5, as pin indices 0-19.
inline constexpr int kArduinoPinCount = 20;
std::string_view arduinoPinName(int pin);
std::optional<int> arduinoPinIndex(std::string_view name);

// What a pin puts on its net.
enum class PinDrive : uint8_t {
  Floating,  // input, high impedance
  PullUp,    // input with the internal pull-up to vcc
  Low,       // output at 0 V
  High,      // output at vcc
};
inline constexpr double kPinOutputOhms = 25.0;     // an output's source resistance
inline constexpr double kPinPullUpOhms = 35000.0;  // the internal pull-up
inline constexpr double kPinCurrentLimitAmps = 0.040;

struct PinChange {
  double time = 0.0;  // seconds
  int pin = 0;
  PinDrive drive = PinDrive::Floating;
  friend bool operator==(const PinChange&, const PinChange&) = default;
};

struct SerialByte {
  double time = 0.0;  // when the sketch wrote it to the UART
  uint8_t value = 0;
};

// The standard rate a UART divisor was set for (within 2.5 %), else the rate rounded.
int nominalBaud(double bitsPerSecond);

class EmulatedChip {
 public:
  static constexpr uint32_t kClockHz = 16'000'000;

  // Reads an ELF for the ATmega328P; empty with `error` set when it cannot be read.
  static std::unique_ptr<EmulatedChip> fromElf(const std::string& path, std::string& error);
  ~EmulatedChip();
  EmulatedChip(const EmulatedChip&) = delete;
  EmulatedChip& operator=(const EmulatedChip&) = delete;

  // Power-on reset at `time` with the vcc pin at `vcc` volts; the sketch starts from the top.
  void powerOn(double time, double vcc);
  // The chip stops and every pin floats from `time` on.
  void powerOff(double time);
  bool powered() const;
  // Powered and not stopped by a fault.
  bool running() const;
  // The emulated time the chip has reached (seconds).
  double now() const;

  // Runs cycle-exactly to `until` (seconds). With `stopAtPinChange` it returns right after the
  // instruction or timer event that changes a pin's drive, so the circuit can answer at that
  // time. Returns the time reached: `until` once the chip is there (the cycle nearest to it,
  // or one instruction past), earlier when it stopped at a pin change or a fault.
  double runUntil(double until, bool stopAtPinChange = true);
  // The time of the next pin change already known (PWM edges worked out from the timer
  // registers); empty when none is scheduled.
  std::optional<double> nextKnownPinChange() const;

  // The vcc pin's voltage: the ADC's reference and the input thresholds follow it.
  void setVcc(double volts);
  // The voltage of the pin's net from `time` on (applied at once when `time` is not ahead of
  // the chip). Digital inputs read low below 0.3 vcc, high above 0.6 vcc and keep their level
  // in between; a0-a5 also feed the ADC.
  void setNetVoltage(int pin, double volts, double time);
  // Bytes into the UART's receiver, delivered at the baud rate the sketch set.
  void sendSerial(std::string_view bytes);
  // Whether the OLED's sda/scl are wired to a4/a5: only then does it answer on the bus.
  void setOledConnected(bool connected);
  const Ssd1306Device& oled() const;

  PinDrive pinDrive(int pin) const;
  // Pin changes and UART bytes since the last take, in time order.
  std::vector<PinChange> takePinChanges();
  std::vector<SerialByte> takeSerial();
  // The UART's rate as the sketch set it (Serial.begin), 0 while the UART is off.
  int baud() const;
  // Why the chip stopped ("the sketch stopped the chip", a crash), or empty.
  const std::optional<std::string>& fault() const;

  // Emulated cycles since power-on, for measurements.
  uint64_t cycles() const;

 private:
  struct Impl;
  explicit EmulatedChip(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vw::firmware
