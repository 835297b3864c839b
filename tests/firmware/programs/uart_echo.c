// Says "hi\n", then answers every byte with the next letter.
#include "uart_common.h"

int main(void) {
  uartBegin();
  uartPrint("hi\n");
  for (;;) {
    while (!(UCSR0A & _BV(RXC0))) {}
    uartPut((char)(UDR0 + 1));
  }
}
