// d13 toggles every second, timed by a busy-wait.
#include <avr/io.h>
#include <util/delay.h>

int main(void) {
  DDRB |= _BV(PB5);
  for (;;) {
    PORTB ^= _BV(PB5);
    _delay_ms(1000);
  }
}
