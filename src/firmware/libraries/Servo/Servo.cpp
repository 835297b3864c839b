// SPDX-License-Identifier: GPL-3.0-or-later
#include "Servo.h"

#include <avr/interrupt.h>

namespace {

// Timer1 counts at 16 MHz / 8: two ticks a microsecond.
constexpr uint16_t ticksOf(unsigned us) { return us * (F_CPU / 1000000L) / 8; }
constexpr unsigned microsecondsOf(uint16_t ticks) { return 8UL * ticks / (F_CPU / 1000000L); }

struct Channel {
  volatile uint8_t* port = nullptr;  // the pin's PORT register
  uint8_t mask = 0;
  volatile bool active = false;
  volatile uint16_t ticks = ticksOf(DEFAULT_PULSE_WIDTH);
};

Channel channels[MAX_SERVOS];
uint8_t channelCount = 0;
// The channel whose pulse is being sent; -1 between frames.
volatile int8_t current = -1;

void startTimer() {
  TCCR1A = 0;             // normal mode: the pins 9 and 10 are not driven by the timer
  TCCR1B = _BV(CS11);     // clock / 8
  TCNT1 = 0;
  TIFR1 = _BV(OCF1A);     // no stale compare match
  OCR1A = ticksOf(100);
  TIMSK1 |= _BV(OCIE1A);
}

bool anyActive() {
  for (uint8_t i = 0; i < channelCount; ++i)
    if (channels[i].active) return true;
  return false;
}

}  // namespace

// Each compare match ends the current pulse and starts the next; after the last one the timer
// runs on to the end of the 20 ms frame and starts again from 0.
ISR(TIMER1_COMPA_vect) {
  if (current < 0) {
    TCNT1 = 0;
  } else if (channels[current].active) {
    *channels[current].port &= ~channels[current].mask;
  }
  ++current;
  if (current < static_cast<int8_t>(channelCount)) {
    Channel& c = channels[current];
    OCR1A = TCNT1 + c.ticks;
    if (c.active) *c.port |= c.mask;
    return;
  }
  const uint16_t frame = ticksOf(REFRESH_INTERVAL);
  const uint16_t soon = TCNT1 + 8;
  OCR1A = soon < frame ? frame : soon;
  current = -1;
}

Servo::Servo() {
  channel = channelCount < MAX_SERVOS ? channelCount++ : INVALID_SERVO;
}

uint8_t Servo::attach(int pin) { return attach(pin, MIN_PULSE_WIDTH, MAX_PULSE_WIDTH); }

uint8_t Servo::attach(int pin, int min, int max) {
  if (channel == INVALID_SERVO) return INVALID_SERVO;
  pinMode(pin, OUTPUT);
  digitalWrite(pin, LOW);
  minUs = min;
  maxUs = max;
  const bool timerRunning = anyActive();
  uint8_t oldSREG = SREG;
  cli();
  channels[channel].port = portOutputRegister(digitalPinToPort(pin));
  channels[channel].mask = digitalPinToBitMask(pin);
  channels[channel].active = true;
  SREG = oldSREG;
  if (!timerRunning) startTimer();
  return channel;
}

void Servo::detach() {
  if (channel == INVALID_SERVO) return;
  channels[channel].active = false;
  if (!anyActive()) TIMSK1 &= ~_BV(OCIE1A);
}

void Servo::write(int value) {
  // Below the shortest pulse the value is an angle.
  if (value < MIN_PULSE_WIDTH) value = map(constrain(value, 0, 180), 0, 180, minUs, maxUs);
  writeMicroseconds(value);
}

void Servo::writeMicroseconds(int value) {
  if (channel == INVALID_SERVO) return;
  value = constrain(value, minUs, maxUs);
  const uint16_t ticks = ticksOf(value);
  uint8_t oldSREG = SREG;
  cli();
  channels[channel].ticks = ticks;
  SREG = oldSREG;
}

int Servo::readMicroseconds() {
  if (channel == INVALID_SERVO) return 0;
  uint8_t oldSREG = SREG;
  cli();
  uint16_t ticks = channels[channel].ticks;
  SREG = oldSREG;
  return microsecondsOf(ticks);
}

int Servo::read() { return map(readMicroseconds() + 1, minUs, maxUs, 0, 180); }

bool Servo::attached() { return channel != INVALID_SERVO && channels[channel].active; }
