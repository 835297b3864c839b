// Prints "a0 a1 a2 a3 a4 a5" readings (10 bits against AVcc) once, then idles.
#include "uart_common.h"

static unsigned int readAdc(unsigned char channel) {
  ADMUX = _BV(REFS0) | channel;
  ADCSRA |= _BV(ADSC);
  while (ADCSRA & _BV(ADSC)) {}
  return ADC;
}

int main(void) {
  uartBegin();
  ADCSRA = _BV(ADEN) | _BV(ADPS2) | _BV(ADPS1) | _BV(ADPS0);
  for (unsigned char channel = 0; channel < 6; ++channel) {
    uartNumber(readAdc(channel));
    uartPut(channel == 5 ? '\n' : ' ');
  }
  for (;;) {}
}
