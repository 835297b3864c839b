// Unbounded recursion: the stack grows down through RAM into the registers.
#include <avr/io.h>

static volatile unsigned char sink;

static unsigned char dive(unsigned char depth) {
  volatile unsigned char frame[8];
  frame[0] = depth;
  return (unsigned char)(dive((unsigned char)(depth + 1)) + frame[0]);
}

int main(void) {
  DDRB |= _BV(PB5);
  sink = dive(0);
  for (;;) {}
}
