// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The AVR toolchain and the Arduino core as installed by Debian's gcc-avr, avr-libc,
// arduino-core-avr and arduino-ctags: where their programs and sources are, and a version key
// that names everything built with them.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vw::firmware {

inline constexpr const char* kToolchainMissing =
    "Sketches need the AVR toolchain: install gcc-avr, avr-libc and arduino-core-avr";

struct Toolchain {
  std::filesystem::path gcc;      // avr-gcc
  std::filesystem::path gxx;      // avr-g++
  std::filesystem::path archiver; // avr-gcc-ar (plain avr-ar cannot index LTO objects)
  std::filesystem::path ctags;    // arduino-ctags; empty: sketches get no prototypes
  std::filesystem::path core;     // .../cores/arduino
  std::filesystem::path variant;  // .../variants/standard
  // The sources of the libraries shipped beside the core that sketches may use (Wire, SPI,
  // EEPROM, SoftwareSerial), each a folder of sources with an optional utility/ folder.
  std::vector<std::filesystem::path> coreLibraries;
  std::string version;            // compiler, C library and core versions, one line each
};

// The installed toolchain, looked up on PATH and in the Arduino core's Debian folder; none
// when the compiler, the C library or the core is missing.
std::optional<Toolchain> findToolchain();

// The flags every compilation of the chip's code shares: the ATmega328P of an Arduino Uno at
// 16 MHz.
std::vector<std::string> targetFlags();
std::vector<std::string> cFlags();
std::vector<std::string> cxxFlags();
std::vector<std::string> linkFlags();

}  // namespace vw::firmware
