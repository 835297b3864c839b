// SPDX-License-Identifier: GPL-3.0-or-later
#include "Adafruit_GFX.h"

#include "glyphs5x7.h"

namespace {

void swapValues(int16_t& a, int16_t& b) {
  int16_t t = a;
  a = b;
  b = t;
}

}  // namespace

// WIDTH and HEIGHT keep the panel's unrotated size; _width and _height start equal to them and
// follow the rotation.
Adafruit_GFX::Adafruit_GFX(int16_t w, int16_t h) : WIDTH(w), HEIGHT(h), _width(w), _height(h) {}

void Adafruit_GFX::setRotation(uint8_t r) {
  // Only the low two bits count, so 5 acts as 1; odd rotations swap the axes, making a 128x64
  // panel report 64 wide and 128 tall.
  rotation = r & 3;
  _width = (rotation & 1) ? HEIGHT : WIDTH;
  _height = (rotation & 1) ? WIDTH : HEIGHT;
}

// Bresenham's line: one pixel per step along the longer axis.
void Adafruit_GFX::drawLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint16_t color) {
  // Vertical and horizontal lines go to the span routines after their ends are ordered, so the
  // length is positive and covers both endpoints.
  if (x0 == x1) {
    if (y0 > y1) swapValues(y0, y1);
    drawFastVLine(x0, y0, y1 - y0 + 1, color);
    return;
  }
  if (y0 == y1) {
    if (x0 > x1) swapValues(x0, x1);
    drawFastHLine(x0, y0, x1 - x0 + 1, color);
    return;
  }
  // A steep line is transposed so x is the major axis, then its ends are ordered left to right;
  // the plotting step swaps back.
  const bool steep = abs(y1 - y0) > abs(x1 - x0);
  if (steep) {
    swapValues(x0, y0);
    swapValues(x1, y1);
  }
  if (x0 > x1) {
    swapValues(x0, x1);
    swapValues(y0, y1);
  }
  const int16_t dx = x1 - x0, dy = abs(y1 - y0);
  const int16_t ystep = y0 < y1 ? 1 : -1;
  // The error starts at half the run, loses dy per step and, when negative, moves one row and
  // regains dx; from (0,0) to (4,2) it plots (0,0), (1,0), (2,1), (3,1), (4,2).
  int16_t err = dx / 2;
  for (; x0 <= x1; ++x0) {
    if (steep) drawPixel(y0, x0, color);
    else drawPixel(x0, y0, color);
    err -= dy;
    if (err < 0) {
      y0 += ystep;
      err += dx;
    }
  }
}

void Adafruit_GFX::drawFastVLine(int16_t x, int16_t y, int16_t h, uint16_t color) {
  // A zero or negative height draws nothing; every pixel goes through drawPixel.
  for (int16_t i = 0; i < h; ++i) drawPixel(x, y + i, color);
}

void Adafruit_GFX::drawFastHLine(int16_t x, int16_t y, int16_t w, uint16_t color) {
  for (int16_t i = 0; i < w; ++i) drawPixel(x + i, y, color);
}

void Adafruit_GFX::fillRect(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t color) {
  for (int16_t i = 0; i < w; ++i) drawFastVLine(x + i, y, h, color);
}

void Adafruit_GFX::fillScreen(uint16_t color) { fillRect(0, 0, _width, _height, color); }

void Adafruit_GFX::drawRect(int16_t x, int16_t y, int16_t w, int16_t h, uint16_t color) {
  // The sides start one row below the top and are two rows shorter, so no corner pixel is drawn
  // twice; a height of 1 or 2 leaves sides of no length.
  if (w <= 0 || h <= 0) return;
  drawFastHLine(x, y, w, color);
  drawFastHLine(x, y + h - 1, w, color);
  drawFastVLine(x, y + 1, h - 2, color);
  drawFastVLine(x + w - 1, y + 1, h - 2, color);
}

// The midpoint circle, by quarters (bit 0 top right, 1 bottom right, 2 bottom left, 3 top left).
// Outlines plot the arc; filled quarters draw vertical spans, `stretch` pixels taller, which a
// rounded rectangle uses to join its corners.
void Adafruit_GFX::circleQuarters(int16_t x0, int16_t y0, int16_t r, uint8_t quarters,
                                  int16_t stretch, uint16_t color, bool filled) {
  // The midpoint test: f decides when y steps inward, ddx and ddy are its running increments; each
  // point is also mirrored across the diagonal, and the loop stops at the 45-degree point; points
  // with x of 0 are never plotted here.
  int16_t f = 1 - r, ddx = 1, ddy = -2 * r, x = 0, y = r;
  while (x < y) {
    if (f >= 0) {
      --y;
      ddy += 2;
      f += ddy;
    }
    ++x;
    ddx += 2;
    f += ddx;
    // Filled mode reads bit 0 as the whole right half and bit 1 as the whole left half, unlike the
    // four outline bits.
    if (filled) {
      if (quarters & 1) {
        drawFastVLine(x0 + x, y0 - y, 2 * y + 1 + stretch, color);
        drawFastVLine(x0 + y, y0 - x, 2 * x + 1 + stretch, color);
      }
      if (quarters & 2) {
        drawFastVLine(x0 - x, y0 - y, 2 * y + 1 + stretch, color);
        drawFastVLine(x0 - y, y0 - x, 2 * x + 1 + stretch, color);
      }
      continue;
    }
    if (quarters & 1) {
      drawPixel(x0 + x, y0 - y, color);
      drawPixel(x0 + y, y0 - x, color);
    }
    if (quarters & 2) {
      drawPixel(x0 + x, y0 + y, color);
      drawPixel(x0 + y, y0 + x, color);
    }
    if (quarters & 4) {
      drawPixel(x0 - x, y0 + y, color);
      drawPixel(x0 - y, y0 + x, color);
    }
    if (quarters & 8) {
      drawPixel(x0 - x, y0 - y, color);
      drawPixel(x0 - y, y0 - x, color);
    }
  }
}

void Adafruit_GFX::drawCircle(int16_t x0, int16_t y0, int16_t r, uint16_t color) {
  // The four axis points, which circleQuarters never plots.
  drawPixel(x0, y0 + r, color);
  drawPixel(x0, y0 - r, color);
  drawPixel(x0 + r, y0, color);
  drawPixel(x0 - r, y0, color);
  circleQuarters(x0, y0, r, 15, 0, color, false);
}

// Filled: the middle column, then the right (1) and left (2) halves in vertical spans.
void Adafruit_GFX::fillCircle(int16_t x0, int16_t y0, int16_t r, uint16_t color) {
  // The centre column is drawn here because the filled spans start one column out.
  drawFastVLine(x0, y0 - r, 2 * r + 1, color);
  circleQuarters(x0, y0, r, 3, 0, color, true);
}

void Adafruit_GFX::drawRoundRect(int16_t x, int16_t y, int16_t w, int16_t h, int16_t r,
                                 uint16_t color) {
  // The radius is capped at half the shorter side so the straight edges keep a non-negative
  // length; w 10, h 6, r 5 gives r 3.
  int16_t most = (w < h ? w : h) / 2;
  if (r > most) r = most;
  drawFastHLine(x + r, y, w - 2 * r, color);
  drawFastHLine(x + r, y + h - 1, w - 2 * r, color);
  drawFastVLine(x, y + r, h - 2 * r, color);
  drawFastVLine(x + w - 1, y + r, h - 2 * r, color);
  circleQuarters(x + w - r - 1, y + r, r, 1, 0, color, false);
  circleQuarters(x + w - r - 1, y + h - r - 1, r, 2, 0, color, false);
  circleQuarters(x + r, y + h - r - 1, r, 4, 0, color, false);
  circleQuarters(x + r, y + r, r, 8, 0, color, false);
}

void Adafruit_GFX::fillRoundRect(int16_t x, int16_t y, int16_t w, int16_t h, int16_t r,
                                 uint16_t color) {
  int16_t most = (w < h ? w : h) / 2;
  if (r > most) r = most;
  // Each corner span is stretched by h - 2r - 1 so it runs from the upper corner centre down to
  // the lower one, joining the rounded top and bottom.
  fillRect(x + r, y, w - 2 * r, h, color);
  circleQuarters(x + w - r - 1, y + r, r, 1, h - 2 * r - 1, color, true);
  circleQuarters(x + r, y + r, r, 2, h - 2 * r - 1, color, true);
}

void Adafruit_GFX::drawTriangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2,
                                int16_t y2, uint16_t color) {
  drawLine(x0, y0, x1, y1, color);
  drawLine(x1, y1, x2, y2, color);
  drawLine(x2, y2, x0, y0, color);
}

// Scan lines from top to bottom, each between the long edge (0 to 2) and one of the short ones.
void Adafruit_GFX::fillTriangle(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t x2,
                                int16_t y2, uint16_t color) {
  // Three compare-and-swap steps sort the vertices so y0 <= y1 <= y2.
  if (y0 > y1) {
    swapValues(y0, y1);
    swapValues(x0, x1);
  }
  if (y1 > y2) {
    swapValues(y2, y1);
    swapValues(x2, x1);
  }
  if (y0 > y1) {
    swapValues(y0, y1);
    swapValues(x0, x1);
  }
  if (y0 == y2) {
    int16_t a = min(x0, min(x1, x2)), b = max(x0, max(x1, x2));
    drawFastHLine(a, y0, b - a + 1, color);
    return;
  }
  for (int16_t y = y0; y <= y2; ++y) {
    // `a` follows the long edge 0 to 2 and `b` the edge 0 to 1 above y1, then 1 to 2; when y1
    // equals y2 the edge 0 to 1 serves every row, so y2 - y1 never divides. For (0,0), (4,2),
    // (0,4) row 2 spans x 0 to 4.
    int16_t a = x0 + static_cast<int32_t>(x2 - x0) * (y - y0) / (y2 - y0);
    int16_t b = y < y1 || y1 == y2
                    ? (y1 == y0 ? x1 : x0 + static_cast<int32_t>(x1 - x0) * (y - y0) / (y1 - y0))
                    : x1 + static_cast<int32_t>(x2 - x1) * (y - y1) / (y2 - y1);
    if (a > b) swapValues(a, b);
    drawFastHLine(a, y, b - a + 1, color);
  }
}

void Adafruit_GFX::drawBitmap(int16_t x, int16_t y, const uint8_t bitmap[], int16_t w, int16_t h,
                              uint16_t color) {
  // Rows are padded to whole bytes with the most significant bit leftmost: w 10 takes 2 bytes a
  // row and pixel 9 is bit 0x40 of the second.
  const int16_t rowBytes = (w + 7) / 8;
  for (int16_t j = 0; j < h; ++j)
    for (int16_t i = 0; i < w; ++i)
      if (pgm_read_byte(&bitmap[j * rowBytes + i / 8]) & (0x80 >> (i & 7))) drawPixel(x + i, y + j, color);
}

void Adafruit_GFX::drawBitmap(int16_t x, int16_t y, const uint8_t bitmap[], int16_t w, int16_t h,
                              uint16_t color, uint16_t bg) {
  // Same layout, but every pixel is written, clear bits in `bg`.
  const int16_t rowBytes = (w + 7) / 8;
  for (int16_t j = 0; j < h; ++j)
    for (int16_t i = 0; i < w; ++i)
      drawPixel(x + i, y + j,
                (pgm_read_byte(&bitmap[j * rowBytes + i / 8]) & (0x80 >> (i & 7))) ? color : bg);
}

void Adafruit_GFX::drawChar(int16_t x, int16_t y, unsigned char c, uint16_t color, uint16_t bg,
                            uint8_t size) {
  // A character cell is 6 by 8 units of `size`: 5 glyph columns plus a gap and 7 rows plus a blank
  // row; a cell wholly off screen is skipped.
  if (x >= _width || y >= _height || x + 6 * size <= 0 || y + 8 * size <= 0) return;
  // A background equal to the ink makes the text transparent: unlit pixels are left untouched.
  const bool opaque = bg != color;
  for (int8_t row = 0; row < 8; ++row) {
    // Characters outside printable ASCII show as a hollow box.
    uint8_t bits = row == 7 ? 0
                   : (c >= ' ' && c <= '~') ? pgm_read_byte(&kGlyphs5x7[c - ' '][row])
                   : (row == 0 || row == 6) ? 0b11111
                                            : 0b10001;
    for (int8_t col = 0; col < 6; ++col) {
      // Bit 0x10 is the leftmost glyph column; column 5 is always the gap.
      const bool lit = col < 5 && (bits & (0x10 >> col));
      if (!lit && !opaque) continue;
      const uint16_t ink = lit ? color : bg;
      if (size == 1) drawPixel(x + col, y + row, ink);
      else fillRect(x + col * size, y + row * size, size, size, ink);
    }
  }
}

size_t Adafruit_GFX::write(uint8_t c) {
  // A newline returns to column 0 and moves down one text line of 8 * textsize; a carriage return
  // is dropped; both report one byte written.
  if (c == '\n') {
    cursor_x = 0;
    cursor_y += textsize * 8;
    return 1;
  }
  if (c == '\r') return 1;
  // Wrapping happens before drawing, when the next 6 * textsize cell would pass the right edge.
  if (wrap && cursor_x + textsize * 6 > _width) {
    cursor_x = 0;
    cursor_y += textsize * 8;
  }
  drawChar(cursor_x, cursor_y, c, textcolor, textbgcolor, textsize);
  cursor_x += textsize * 6;
  return 1;
}
