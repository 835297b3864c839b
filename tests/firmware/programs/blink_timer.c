// d13 toggles every second, timed by a 1 kHz Timer0 compare interrupt; the CPU idles asleep.
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>

static volatile unsigned int ms;

ISR(TIMER0_COMPA_vect) {
  if (++ms == 1000) {
    ms = 0;
    PORTB ^= _BV(PB5);
  }
}

int main(void) {
  DDRB |= _BV(PB5);
  PORTB |= _BV(PB5);
  TCCR0A = _BV(WGM01);               // CTC
  OCR0A = 249;                       // 16 MHz / 64 / 250 = 1 kHz
  TIMSK0 = _BV(OCIE0A);
  TCCR0B = _BV(CS01) | _BV(CS00);    // prescaler 64
  sei();
  set_sleep_mode(SLEEP_MODE_IDLE);
  for (;;) sleep_mode();
}
