// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/ssd1306_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace vw::firmware {
namespace {

// One I2C transfer: the bytes after the address.
void transfer(Ssd1306Device& oled, std::initializer_list<uint8_t> bytes) {
  oled.beginTransfer();
  for (uint8_t byte : bytes) oled.receive(byte);
  oled.endTransfer();
}

std::vector<std::pair<int, int>> ramBits(const Ssd1306Device& oled) {
  std::vector<std::pair<int, int>> bits;
  for (int column = 0; column < Ssd1306Device::kWidth; ++column)
    for (int row = 0; row < Ssd1306Device::kHeight; ++row)
      if (oled.ramPixel(column, row)) bits.emplace_back(column, row);
  return bits;
}

TEST(Ssd1306Device, AddressingModesWrapWithinTheirRanges) {
  struct Case {
    const char* name;
    std::vector<uint8_t> commands;
    std::vector<std::pair<int, int>> bits;  // (column, row) of each data byte's bit 0
  };
  const std::vector<Case> cases = {
      // Horizontal over columns 126-127, pages 6-7: wraps to the next page, then to the start.
      {"horizontal", {0x20, 0x00, 0x21, 126, 127, 0x22, 6, 7},
       {{126, 48}, {127, 48}, {126, 56}, {127, 56}, {126, 48}}},
      // Vertical over columns 5-6, pages 0-1: down the column first.
      {"vertical", {0x20, 0x01, 0x21, 5, 6, 0x22, 0, 1},
       {{5, 0}, {5, 8}, {6, 0}, {6, 8}, {5, 0}}},
      // Page mode: page 3, column 0x7E; the column wraps, the page stays.
      {"page", {0x20, 0x02, 0xB3, 0x0E, 0x17}, {{126, 24}, {127, 24}, {0, 24}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ssd1306Device oled;
    oled.beginTransfer();
    oled.receive(0x00);
    for (uint8_t byte : c.commands) oled.receive(byte);
    oled.endTransfer();
    // Data bytes 1, 2, 4 ... mark which write landed where; a repeat visit ORs nothing away
    // but overwrites, so the last visit's bit is the one left.
    oled.beginTransfer();
    oled.receive(0x40);
    for (size_t i = 0; i < c.bits.size(); ++i) oled.receive(0x01);
    oled.endTransfer();
    auto expected = c.bits;
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(ramBits(oled), expected);
  }
}

TEST(Ssd1306Device, ControlByteCoBitTakesOneByteAtATime) {
  Ssd1306Device oled;
  // Co = 1: command 0xAF, then data 0xFF, then command 0xA7, each behind its control byte.
  transfer(oled, {0x80, 0xAF, 0xC0, 0xFF, 0x80, 0xA7});
  EXPECT_TRUE(oled.displayOn());
  EXPECT_TRUE(oled.inverted());
  EXPECT_TRUE(oled.ramPixel(0, 7));
  EXPECT_FALSE(oled.ramPixel(1, 0));
  // Co = 0 commands with arguments split across control bytes still pair up.
  transfer(oled, {0x80, 0x81, 0x80, 0x10});
  EXPECT_EQ(oled.contrast(), 0x10);
  // A STOP drops a command that still waits for its argument.
  transfer(oled, {0x00, 0x81});
  transfer(oled, {0x00, 0xAE});
  EXPECT_FALSE(oled.displayOn());
  EXPECT_EQ(oled.contrast(), 0x10);
}

TEST(Ssd1306Device, GlassShowsTheMemoryThroughTheDisplaySettings) {
  Ssd1306Device oled;
  transfer(oled, {0x00, 0x20, 0x00});  // horizontal mode
  transfer(oled, {0x40, 0x01});        // pixel (0, 0) in RAM
  EXPECT_FALSE(oled.litPixel(0, 0)) << "display still off";
  transfer(oled, {0x00, 0xAF});
  // Without segment remap and reversed COM scan, column 0 / row 0 sit at the far corner.
  EXPECT_TRUE(oled.litPixel(127, 63));
  transfer(oled, {0x00, 0xA1, 0xC8});
  EXPECT_TRUE(oled.litPixel(0, 0));
  EXPECT_FALSE(oled.litPixel(1, 0));
  transfer(oled, {0x00, 0xA7});
  EXPECT_FALSE(oled.litPixel(0, 0));
  EXPECT_TRUE(oled.litPixel(1, 0));
  transfer(oled, {0x00, 0xA6, 0xA5});
  EXPECT_TRUE(oled.litPixel(64, 32)) << "entire display on";
  // Scroll, multiplex, offset and timing commands with their arguments change no pixel.
  transfer(oled, {0x00, 0xA4, 0x26, 0, 0, 0, 7, 0, 0xFF, 0x2F, 0x2E, 0xA8, 0x3F, 0xD3, 0,
                  0xD5, 0x80, 0xD9, 0xF1, 0xDA, 0x12, 0xDB, 0x40, 0xE3});
  EXPECT_TRUE(oled.litPixel(0, 0));
  EXPECT_FALSE(oled.litPixel(64, 32));
}

}  // namespace
}  // namespace vw::firmware
