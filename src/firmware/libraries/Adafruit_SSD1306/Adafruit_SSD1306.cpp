// SPDX-License-Identifier: GPL-3.0-or-later
#include "Adafruit_SSD1306.h"

#include <stdlib.h>
#include <string.h>

namespace {

// The control byte before an I2C transfer's bytes: all commands (Co 0, D/C 0) or all display
// data (Co 0, D/C 1).
constexpr uint8_t kCommandStream = 0x00;
constexpr uint8_t kDataStream = 0x40;
// Wire's buffer holds 32 bytes: the control byte and 31 more.
constexpr uint8_t kBytesPerTransfer = 31;

}  // namespace

// A null `twi` falls back to Wire. Every transfer runs the bus at `clkDuring` and then sets it to
// `clkAfter`, so other devices on the same bus see `clkAfter` between display calls.
Adafruit_SSD1306::Adafruit_SSD1306(uint8_t w, uint8_t h, TwoWire* twi, int8_t rst_pin,
                                   uint32_t clkDuring, uint32_t clkAfter)
    : Adafruit_GFX(w, h), wire(twi ? twi : &Wire), rstPin(rst_pin), wireClk(clkDuring),
      restoreClk(clkAfter) {}

// Delegates to the 128x64 form on Wire, with the default clocks of 400 kHz during transfers and
// 100 kHz after.
Adafruit_SSD1306::Adafruit_SSD1306(int8_t rst_pin)
    : Adafruit_SSD1306(128, 64, &Wire, rst_pin) {}

// `buffer` stays null until begin succeeds, and freeing null does nothing.
Adafruit_SSD1306::~Adafruit_SSD1306() { free(buffer); }

// Splits the list into transfers of at most 31 command bytes, each led by the command control
// byte. For example, begin's 26-byte init list goes in one transfer, and a 40-byte list would go
// as 31 plus 9.
void Adafruit_SSD1306::commands(const uint8_t* list, uint8_t n) {
  wire->setClock(wireClk);
  while (n > 0) {
    wire->beginTransmission(i2caddr);
    wire->write(kCommandStream);
    uint8_t chunk = n < kBytesPerTransfer ? n : kBytesPerTransfer;
    wire->write(list, chunk);
    wire->endTransmission();
    list += chunk;
    n -= chunk;
  }
  wire->setClock(restoreClk);
}

void Adafruit_SSD1306::ssd1306_command(uint8_t c) { commands(&c, 1); }

// The buffer is taken once and reused by later begin calls: WIDTH * pages bytes, so 128 * 8 = 1024
// for 128x64 and 128 * 4 = 512 for 128x32.
bool Adafruit_SSD1306::begin(uint8_t switchvcc, uint8_t addr, bool reset, bool periphBegin) {
  if (!buffer) {
    buffer = static_cast<uint8_t*>(malloc(WIDTH * ((HEIGHT + 7) / 8)));
    if (!buffer) return false;
  }
  // Only the RAM copy is cleared here; the module shows it after the next display().
  clearDisplay();
  vccstate = switchvcc;
  i2caddr = addr ? addr : 0x3C;
  if (periphBegin) wire->begin();
  // Without a reset pin, or with `reset` false, the module keeps its previous state and relies on
  // the init list alone.
  if (reset && rstPin >= 0) {
    // The datasheet's reset: RES# low for at least 3 us, after VDD is stable.
    pinMode(rstPin, OUTPUT);
    digitalWrite(rstPin, HIGH);
    delay(1);
    digitalWrite(rstPin, LOW);
    delay(10);
    digitalWrite(rstPin, HIGH);
  }
  // The supply type picks the charge-pump argument and the contrast and precharge values below;
  // dim() reuses the same contrast choice.
  const bool internalPump = vccstate == SSD1306_SWITCHCAPVCC;
  // The datasheet's initialisation flow: display off, timing and geometry, the charge pump,
  // horizontal addressing, the panel's mirroring, contrast and voltages, then on.
  const uint8_t init[] = {
      SSD1306_DISPLAYOFF,
      SSD1306_SETDISPLAYCLOCKDIV, 0x80,
      SSD1306_SETMULTIPLEX, static_cast<uint8_t>(HEIGHT - 1),
      SSD1306_SETDISPLAYOFFSET, 0x00,
      SSD1306_SETSTARTLINE | 0x00,
      SSD1306_CHARGEPUMP, static_cast<uint8_t>(internalPump ? 0x14 : 0x10),
      SSD1306_MEMORYMODE, 0x00,
      SSD1306_SEGREMAP | 0x01,
      SSD1306_COMSCANDEC,
      SSD1306_SETCOMPINS, static_cast<uint8_t>(HEIGHT == 64 ? 0x12 : 0x02),
      SSD1306_SETCONTRAST, static_cast<uint8_t>(internalPump ? 0xCF : 0x9F),
      SSD1306_SETPRECHARGE, static_cast<uint8_t>(internalPump ? 0xF1 : 0x22),
      SSD1306_SETVCOMDETECT, 0x40,
      SSD1306_DISPLAYALLON_RESUME,
      SSD1306_NORMALDISPLAY,
      SSD1306_DEACTIVATE_SCROLL,
      SSD1306_DISPLAYON,
  };
  commands(init, sizeof init);
  return true;
}

void Adafruit_SSD1306::clearDisplay() {
  if (buffer) memset(buffer, 0, WIDTH * ((HEIGHT + 7) / 8));
}

// Sets the address window to all pages and columns, then streams the whole buffer as data. For
// 128x64 that is 1024 bytes: 33 transfers of 31 and one of 1.
void Adafruit_SSD1306::display() {
  if (!buffer) return;
  const uint8_t window[] = {SSD1306_PAGEADDR, 0, static_cast<uint8_t>((HEIGHT + 7) / 8 - 1),
                            SSD1306_COLUMNADDR, 0, static_cast<uint8_t>(WIDTH - 1)};
  commands(window, sizeof window);
  // commands() left the bus at `restoreClk`, so the fast clock is set again for the data.
  wire->setClock(wireClk);
  const uint16_t total = WIDTH * ((HEIGHT + 7) / 8);
  for (uint16_t sent = 0; sent < total;) {
    wire->beginTransmission(i2caddr);
    wire->write(kDataStream);
    uint16_t chunk = total - sent < kBytesPerTransfer ? total - sent : kBytesPerTransfer;
    wire->write(buffer + sent, chunk);
    wire->endTransmission();
    sent += chunk;
  }
  wire->setClock(restoreClk);
}

void Adafruit_SSD1306::invertDisplay(bool i) {
  ssd1306_command(i ? SSD1306_INVERTDISPLAY : SSD1306_NORMALDISPLAY);
}

// Contrast 0 when dimmed, otherwise the value begin chose for the same supply type.
void Adafruit_SSD1306::dim(bool dim) {
  const uint8_t contrast[] = {
      SSD1306_SETCONTRAST,
      static_cast<uint8_t>(dim ? 0 : vccstate == SSD1306_SWITCHCAPVCC ? 0xCF : 0x9F)};
  commands(contrast, sizeof contrast);
}

// Continuous horizontal scroll of pages start..stop, one column every 5 frames.
void Adafruit_SSD1306::scroll(uint8_t direction, uint8_t start, uint8_t stop) {
  const uint8_t list[] = {direction, 0x00, start, 0x00, stop, 0x00, 0xFF, SSD1306_ACTIVATE_SCROLL};
  commands(list, sizeof list);
}

void Adafruit_SSD1306::startscrollright(uint8_t start, uint8_t stop) {
  scroll(SSD1306_RIGHT_HORIZONTAL_SCROLL, start, stop);
}

void Adafruit_SSD1306::startscrollleft(uint8_t start, uint8_t stop) {
  scroll(SSD1306_LEFT_HORIZONTAL_SCROLL, start, stop);
}

void Adafruit_SSD1306::stopscroll() { ssd1306_command(SSD1306_DEACTIVATE_SCROLL); }

// The buffer is the module's memory: byte x + page * WIDTH holds column x of rows
// page * 8 .. page * 8 + 7, the top row in bit 0.
void Adafruit_SSD1306::drawPixel(int16_t x, int16_t y, uint16_t color) {
  // Bounds are checked against the rotated width() and height() before the coordinates are mapped
  // back to the module's own WIDTH x HEIGHT grid.
  if (!buffer || x < 0 || y < 0 || x >= width() || y >= height()) return;
  switch (rotation) {
    // Rotation 1 on 128x64: (0, 0) maps to (127, 0), and (5, 10) to (117, 5).
    case 1: {
      int16_t t = x;
      x = WIDTH - 1 - y;
      y = t;
      break;
    }
    case 2:
      x = WIDTH - 1 - x;
      y = HEIGHT - 1 - y;
      break;
    case 3: {
      int16_t t = x;
      x = y;
      y = HEIGHT - 1 - t;
      break;
    }
  }
  // Example: y = 13 is page 1, bit 5, so pixel (4, 13) is bit 5 of buffer[4 + 128].
  uint8_t& cell = buffer[x + (y / 8) * WIDTH];
  const uint8_t bit = 1 << (y & 7);
  // Any other colour value leaves the pixel unchanged.
  switch (color) {
    case SSD1306_WHITE: cell |= bit; break;
    case SSD1306_BLACK: cell &= ~bit; break;
    case SSD1306_INVERSE: cell ^= bit; break;
  }
}

// Unlike drawPixel, no rotation is applied: x and y are in the module's own orientation.
bool Adafruit_SSD1306::getPixel(int16_t x, int16_t y) {
  if (!buffer || x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) return false;
  return buffer[x + (y / 8) * WIDTH] & (1 << (y & 7));
}
