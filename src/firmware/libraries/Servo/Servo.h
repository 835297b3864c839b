// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Voltwright's driver for hobby servos, written for Voltwright with the class, method and
// constant names of the library Arduino tutorials use, so their sketches compile unchanged.
// Up to 12 servos on any pins share Timer1: each 20 ms frame (50 Hz) sends their pulses one
// after another, 544 us for 0 degrees to 2,400 us for 180 degrees by default. Timer1 is then
// the servos' own, so analogWrite on pins 9 and 10 no longer works (as on the board).
//
// Offers: attach(pin), attach(pin, min, max), detach, write (an angle 0..180, or a pulse in
// microseconds when 544 or more), writeMicroseconds, read, readMicroseconds, attached.

#include <Arduino.h>
#include <inttypes.h>

#define MIN_PULSE_WIDTH 544
#define MAX_PULSE_WIDTH 2400
#define DEFAULT_PULSE_WIDTH 1500
#define REFRESH_INTERVAL 20000
#define MAX_SERVOS 12
#define INVALID_SERVO 255

class Servo {
 public:
  Servo();
  // The servo's channel, or INVALID_SERVO when all 12 are taken.
  uint8_t attach(int pin);
  uint8_t attach(int pin, int min, int max);
  void detach();
  void write(int value);
  void writeMicroseconds(int value);
  int read();
  int readMicroseconds();
  bool attached();

 private:
  uint8_t channel;
  int minUs = MIN_PULSE_WIDTH;
  int maxUs = MAX_PULSE_WIDTH;
};
