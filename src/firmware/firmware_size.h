// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much of the chip's memories a built sketch takes, read from the ELF's section headers.

#include <cstddef>
#include <filesystem>
#include <optional>

namespace vw::firmware {

// An Arduino Uno's ATmega328P: 32 KB of flash less the 512-byte bootloader, 2 KB of RAM.
inline constexpr std::size_t kFlashBytes = 32256;
inline constexpr std::size_t kRamBytes = 2048;

struct FirmwareSize {
  std::size_t flash = 0;  // .text + .data (the initial values are stored in flash)
  std::size_t ram = 0;    // .data + .bss + .noinit, before the stack
};

// None when the file is not a 32-bit little-endian ELF.
std::optional<FirmwareSize> firmwareSize(const std::filesystem::path& elf);

}  // namespace vw::firmware
