// d13 follows d2 (polled); d12 toggles on each pin-change interrupt of d2; d11 toggles on each
// falling edge of d2 (INT0). d4 has the pull-up on and d7 follows it.
#include <avr/interrupt.h>
#include <avr/io.h>

ISR(PCINT2_vect) { PORTB ^= _BV(PB4); }
ISR(INT0_vect) { PORTB ^= _BV(PB3); }

int main(void) {
  DDRB = _BV(PB5) | _BV(PB4) | _BV(PB3);
  DDRD = _BV(PD7);
  PORTD = _BV(PD4);
  PCMSK2 = _BV(PCINT18);
  PCICR = _BV(PCIE2);
  EICRA = _BV(ISC01);  // INT0 on the falling edge
  EIMSK = _BV(INT0);
  sei();
  for (;;) {
    if (PIND & _BV(PD2)) PORTB |= _BV(PB5); else PORTB &= ~_BV(PB5);
    if (PIND & _BV(PD4)) PORTD |= _BV(PD7); else PORTD &= ~_BV(PD7);
  }
}
