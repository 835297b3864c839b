// Timer1 in 8-bit phase-correct mode (prescaler 64) with its interrupts enabled after the
// timer is set up: the overflow (at BOTTOM) toggles d13, both compare matches of OCR1A = 100
// toggle d12.
#include <avr/interrupt.h>
#include <avr/io.h>

ISR(TIMER1_OVF_vect) { PORTB ^= _BV(PB5); }
ISR(TIMER1_COMPA_vect) { PORTB ^= _BV(PB4); }

int main(void) {
  DDRB = _BV(PB5) | _BV(PB4);
  TCCR1A = _BV(WGM10);
  TCCR1B = _BV(CS11) | _BV(CS10);
  OCR1A = 100;
  TIMSK1 = _BV(TOIE1) | _BV(OCIE1A);
  sei();
  for (;;) {}
}
