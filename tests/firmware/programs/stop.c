// Interrupts off, then sleep: nothing can wake the chip.
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>

int main(void) {
  DDRB |= _BV(PB5);
  PORTB |= _BV(PB5);
  cli();
  set_sleep_mode(SLEEP_MODE_PWR_DOWN);
  sleep_enable();
  sleep_cpu();
  for (;;) {}
}
