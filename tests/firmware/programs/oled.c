// Writes to an SSD1306 at 0x3C over TWI (100 kHz): commands, then display data.
// d13 goes high when every transfer was acknowledged; otherwise d12 goes high and PORTD (d0-d7)
// shows the first NACK status (0x20 for an address nobody answers).
#include <avr/io.h>

static unsigned char nack;

static void check(void) {
  const unsigned char status = TWSR & 0xF8;
  if (!nack && (status == 0x20 || status == 0x30)) nack = status;
}

static void twiWait(void) { while (!(TWCR & _BV(TWINT))) {} }

static void twiStart(unsigned char address) {
  TWCR = _BV(TWINT) | _BV(TWSTA) | _BV(TWEN);
  twiWait();
  TWDR = (unsigned char)(address << 1);
  TWCR = _BV(TWINT) | _BV(TWEN);
  twiWait();
  check();
}

static void twiWrite(unsigned char byte) {
  TWDR = byte;
  TWCR = _BV(TWINT) | _BV(TWEN);
  twiWait();
  check();
}

static void twiStop(void) { TWCR = _BV(TWINT) | _BV(TWSTO) | _BV(TWEN); }

static void send(const unsigned char* bytes, unsigned char count) {
  twiStart(0x3C);
  for (unsigned char i = 0; i < count; ++i) twiWrite(bytes[i]);
  twiStop();
}

int main(void) {
  DDRB = _BV(PB5) | _BV(PB4);
  TWBR = 72;  // 100 kHz
  static const unsigned char setup[] = {0x00, 0xAE, 0x20, 0x00, 0x21, 0, 127, 0x22, 0, 7,
                                        0xA1, 0xC8, 0x8D, 0x14, 0x81, 0xCF, 0xAF};
  send(setup, sizeof setup);
  static const unsigned char data[] = {0x40, 0xFF, 0x01, 0x80};
  send(data, sizeof data);
  // Co = 1: one command byte, then one data byte, each behind its own control byte.
  static const unsigned char single[] = {0x80, 0xB0, 0xC0, 0x0F};
  send(single, sizeof single);
  static const unsigned char vertical[] = {0x00, 0x20, 0x01, 0x21, 10, 11, 0x22, 2, 3};
  send(vertical, sizeof vertical);
  static const unsigned char block[] = {0x40, 0x01, 0x02, 0x04, 0x08};
  send(block, sizeof block);
  PORTB = nack ? _BV(PB4) : _BV(PB5);
  DDRD = 0xFF;
  PORTD = nack;
  for (;;) {}
}
