// Runs into a word that is no AVR instruction.
#include <avr/io.h>

int main(void) {
  DDRB |= _BV(PB5);
  PORTB |= _BV(PB5);
  __asm__ volatile(".word 0x0001");
  for (;;) {}
}
