// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/ssd1306_device.h"

#include <cstddef>

namespace vw::firmware {

namespace {

// Argument bytes that follow each multi-byte command (the datasheet's command table).
int argumentCount(uint8_t command) {
  switch (command) {
    case 0x20:  // memory addressing mode
    case 0x81:  // contrast
    case 0x8D:  // charge pump
    case 0xA8:  // multiplex ratio
    case 0xD3:  // display offset
    case 0xD5:  // clock divide ratio / oscillator frequency
    case 0xD9:  // pre-charge period
    case 0xDA:  // COM pins configuration
    case 0xDB:  // VCOMH deselect level
      return 1;
    case 0x21:  // column address range
    case 0x22:  // page address range
    case 0xA3:  // vertical scroll area
      return 2;
    case 0x29:  // continuous vertical and horizontal scroll setup
    case 0x2A:
      return 5;
    case 0x26:  // continuous horizontal scroll setup
    case 0x27:
      return 6;
    default:
      return 0;
  }
}

}  // namespace

void Ssd1306Device::beginTransfer() {
  expectControl_ = true;
  pendingCount_ = 0;
}

void Ssd1306Device::endTransfer() {
  expectControl_ = true;
  pendingCount_ = 0;
}

void Ssd1306Device::receive(uint8_t byte) {
  if (expectControl_) {
    singleByte_ = (byte & 0x80) != 0;
    dataBytes_ = (byte & 0x40) != 0;
    expectControl_ = false;
    return;
  }
  if (dataBytes_)
    writeData(byte);
  else
    command(byte);
  if (singleByte_) expectControl_ = true;
}

void Ssd1306Device::command(uint8_t byte) {
  if (pendingCount_ == 0) pendingNeeded_ = argumentCount(byte);
  pending_[static_cast<std::size_t>(pendingCount_++)] = byte;
  if (pendingCount_ > pendingNeeded_) {
    runCommand();
    pendingCount_ = 0;
  }
}

void Ssd1306Device::runCommand() {
  const uint8_t c = pending_[0];
  const uint8_t a = pending_[1];
  const uint8_t b = pending_[2];
  if (c <= 0x0F) {
    column_ = (column_ & 0xF0) | c;  // lower nibble of the page-mode column
  } else if (c <= 0x1F) {
    column_ = ((c & 0x07) << 4) | (column_ & 0x0F);
  } else if (c == 0x20) {
    if ((a & 3) != 3) mode_ = static_cast<AddressingMode>(a & 3);
  } else if (c == 0x21) {
    columnStart_ = a & 0x7F;
    columnEnd_ = b & 0x7F;
    column_ = columnStart_;
  } else if (c == 0x22) {
    pageStart_ = a & 0x07;
    pageEnd_ = b & 0x07;
    page_ = pageStart_;
  } else if (c >= 0x40 && c <= 0x7F) {
    startLine_ = c & 0x3F;
  } else if (c == 0x81) {
    contrast_ = a;
  } else if (c == 0x8D) {
    chargePump_ = (a & 0x04) != 0;
  } else if (c == 0xA0 || c == 0xA1) {
    segmentRemap_ = c == 0xA1;
  } else if (c == 0xA4 || c == 0xA5) {
    entireOn_ = c == 0xA5;
  } else if (c == 0xA6 || c == 0xA7) {
    inverted_ = c == 0xA7;
  } else if (c == 0xAE || c == 0xAF) {
    displayOn_ = c == 0xAF;
  } else if (c >= 0xB0 && c <= 0xB7) {
    page_ = c & 0x07;
  } else if (c == 0xC0 || c == 0xC8) {
    comScanReversed_ = c == 0xC8;
  }
  // Scrolling, multiplex, offset, timing and NOP commands are accepted and change nothing
  // that the pixel memory shows.
}

void Ssd1306Device::writeData(uint8_t byte) {
  ram_[static_cast<std::size_t>(page_ * kWidth + column_)] = byte;
  switch (mode_) {
    case AddressingMode::Horizontal:
      if (column_ >= columnEnd_) {
        column_ = columnStart_;
        page_ = page_ >= pageEnd_ ? pageStart_ : page_ + 1;
      } else {
        ++column_;
      }
      break;
    case AddressingMode::Vertical:
      if (page_ >= pageEnd_) {
        page_ = pageStart_;
        column_ = column_ >= columnEnd_ ? columnStart_ : column_ + 1;
      } else {
        ++page_;
      }
      break;
    case AddressingMode::Page:
      // The column pointer wraps within the page; the page never changes by itself.
      column_ = column_ >= kWidth - 1 ? columnStart_ : column_ + 1;
      break;
  }
}

bool Ssd1306Device::ramPixel(int column, int row) const {
  if (column < 0 || column >= kWidth || row < 0 || row >= kHeight) return false;
  return (ram_[static_cast<std::size_t>((row / 8) * kWidth + column)] >> (row % 8)) & 1;
}

bool Ssd1306Device::litPixel(int x, int y) const {
  if (!displayOn_ || x < 0 || x >= kWidth || y < 0 || y >= kHeight) return false;
  if (entireOn_) return true;
  // Modules are mounted so that remapped segments and a reversed COM scan show column 0 and
  // row 0 at the top left, which is how every library initialises them.
  const int column = segmentRemap_ ? x : kWidth - 1 - x;
  const int row = ((comScanReversed_ ? y : kHeight - 1 - y) + startLine_) % kHeight;
  return ramPixel(column, row) != inverted_;
}

}  // namespace vw::firmware
