// The timers set up as the Arduino core's init() does, then analogWrite's register writes:
// d9 = 128 and d10 = 64 (Timer1), d3 = 200 and d11 = 32 (Timer2), d6 = 128 (Timer0 fast PWM).
#include <avr/io.h>

int main(void) {
  TCCR0A = _BV(WGM01) | _BV(WGM00);
  TCCR0B = _BV(CS01) | _BV(CS00);
  TCCR1B = _BV(CS11) | _BV(CS10);
  TCCR1A = _BV(WGM10);
  TCCR2B = _BV(CS22);
  TCCR2A = _BV(WGM20);
  DDRB = _BV(PB1) | _BV(PB2) | _BV(PB3);
  DDRD = _BV(PD3) | _BV(PD6);
  TCCR1A |= _BV(COM1A1);
  OCR1A = 128;
  TCCR1A |= _BV(COM1B1);
  OCR1B = 64;
  TCCR2A |= _BV(COM2B1);
  OCR2B = 200;
  TCCR2A |= _BV(COM2A1);
  OCR2A = 32;
  TCCR0A |= _BV(COM0A1);
  OCR0A = 128;
  for (;;) {}
}
