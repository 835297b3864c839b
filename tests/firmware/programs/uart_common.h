// Polled USART0 at 9600 baud.
#include <avr/io.h>

static void uartBegin(void) {
  UBRR0 = 103;  // 16 MHz / 16 / 9600 - 1
  UCSR0B = _BV(TXEN0) | _BV(RXEN0);
  UCSR0C = _BV(UCSZ01) | _BV(UCSZ00);
}

static void uartPut(char c) {
  while (!(UCSR0A & _BV(UDRE0))) {}
  UDR0 = c;
}

static void uartPrint(const char* text) {
  while (*text) uartPut(*text++);
}

static void uartNumber(unsigned int value) {
  char digits[6];
  int n = 0;
  // The do-while emits at least one digit, so 0 prints "0"; digits are stored least significant
  // first and sent back in reverse, so 407 is stored as 7, 0, 4.
  do {
    digits[n++] = (char)('0' + value % 10);
    value /= 10;
  } while (value);
  while (n) uartPut(digits[--n]);
}
