// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An SSD1306 128x64 OLED controller as an I2C slave sees its bytes: after the address, a
// control byte (Co, D/C#) says whether commands or display data follow. Display data goes
// into the 1 KB display RAM (8 pages of 128 columns, one byte per 8 vertical pixels, LSB at
// the top) under the horizontal, vertical or page addressing mode.

#include <array>
#include <cstdint>

namespace vw::firmware {

class Ssd1306Device {
 public:
  static constexpr int kWidth = 128;
  static constexpr int kHeight = 64;
  static constexpr int kPages = kHeight / 8;

  // A transfer addressed to the controller starts: the next byte is a control byte.
  void beginTransfer();
  void receive(uint8_t byte);
  // A STOP: a command still waiting for its arguments is dropped.
  void endTransfer();

  // The display RAM's bit for a column and row.
  bool ramPixel(int column, int row) const;
  // What the glass shows at (x, y), y downwards: display on/off, entire display on, inverse,
  // segment remap, COM scan direction and display start line applied.
  bool litPixel(int x, int y) const;

  bool displayOn() const { return displayOn_; }
  bool inverted() const { return inverted_; }
  uint8_t contrast() const { return contrast_; }
  bool chargePumpOn() const { return chargePump_; }

 private:
  enum class AddressingMode : uint8_t { Horizontal = 0, Vertical = 1, Page = 2 };
  void command(uint8_t byte);
  void runCommand();
  void writeData(uint8_t byte);

  std::array<uint8_t, kWidth * kPages> ram_{};
  bool expectControl_ = true;
  bool singleByte_ = false;  // Co = 1: one byte, then another control byte
  bool dataBytes_ = false;   // D/C# = 1
  std::array<uint8_t, 7> pending_{};  // a command and its arguments so far
  int pendingCount_ = 0;
  int pendingNeeded_ = 0;

  AddressingMode mode_ = AddressingMode::Page;  // the controller's reset state
  int column_ = 0, page_ = 0;
  int columnStart_ = 0, columnEnd_ = kWidth - 1;
  int pageStart_ = 0, pageEnd_ = kPages - 1;
  bool displayOn_ = false;
  bool entireOn_ = false;
  bool inverted_ = false;
  bool segmentRemap_ = false;
  bool comScanReversed_ = false;
  int startLine_ = 0;
  uint8_t contrast_ = 0x7F;
  bool chargePump_ = false;
};

}  // namespace vw::firmware
