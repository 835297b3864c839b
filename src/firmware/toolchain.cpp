// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/toolchain.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include <unistd.h>

#include "firmware/child_process.h"

namespace vw::firmware {
namespace fs = std::filesystem;
namespace {

constexpr const char* kArduinoAvr = "/usr/share/arduino/hardware/arduino/avr";
constexpr const char* kAvrLibcVersionHeader = "/usr/lib/avr/include/avr/version.h";

// Returns the first executable regular file of that name among the PATH folders, in order. Empty
// entries are skipped, and the result is an empty path when PATH is unset or nothing matches.
fs::path onPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (dir.empty()) continue;
    fs::path candidate = fs::path(dir) / name;
    std::error_code ec;
    // The error_code overload makes an unreadable folder count as no match instead of throwing.
    if (fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// The first line holding `key`, for the version lines of platform.txt and avr/version.h.
std::string lineWith(const fs::path& file, std::string_view key) {
  // A file that cannot be opened gives "", since the first getline fails.
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (line.find(key) != std::string::npos) return line;
  return {};
}

}  // namespace

std::optional<Toolchain> findToolchain() {
  Toolchain t;
  t.gcc = onPath("avr-gcc");
  t.gxx = onPath("avr-g++");
  t.archiver = onPath("avr-gcc-ar");
  t.ctags = onPath("arduino-ctags");
  const fs::path avr = kArduinoAvr;
  t.core = avr / "cores/arduino";
  t.variant = avr / "variants/standard";
  for (const char* library : {"Wire", "SPI", "EEPROM", "SoftwareSerial"})
    t.coreLibraries.push_back(avr / "libraries" / library / "src");
  std::error_code ec;
  // Only the compiler, the archiver and the core are required. arduino-ctags may be absent, and of
  // the core libraries only Wire is checked.
  if (t.gcc.empty() || t.gxx.empty() || t.archiver.empty() ||
      !fs::is_regular_file(t.core / "Arduino.h", ec) ||
      !fs::is_regular_file(t.variant / "pins_arduino.h", ec) ||
      !fs::is_regular_file(t.coreLibraries.front() / "Wire.h", ec) ||
      !fs::is_regular_file(kAvrLibcVersionHeader, ec))
    return std::nullopt;
  // The compiler is run once with a ten-second deadline, and a failed run makes the whole
  // toolchain unavailable.
  ChildOutcome compiler = runChild({{t.gcc.string(), "-dumpversion"}, {}},
                                   {std::chrono::steady_clock::now() + std::chrono::seconds(10)});
  if (!compiler.succeeded()) return std::nullopt;
  // The key joins the compiler, C library and core version lines, so a change in any of them gives
  // a different string.
  t.version = "avr-gcc " + compiler.output + lineWith(kAvrLibcVersionHeader,
                                                      "__AVR_LIBC_VERSION_STRING__") +
              "\ncore " + lineWith(avr / "platform.txt", "version=") + "\n";
  return t;
}

std::vector<std::string> targetFlags() {
  return {"-mmcu=atmega328p", "-DF_CPU=16000000L", "-DARDUINO=10807", "-DARDUINO_AVR_UNO",
          "-DARDUINO_ARCH_AVR",
          // GCC 5's float.h hides DECIMAL_DIG from C++, and the core's WString.cpp needs it.
          "-DDECIMAL_DIG=__DECIMAL_DIG__", "-fdiagnostics-color=never"};
}

std::vector<std::string> cFlags() {
  // With -fno-fat-lto-objects the objects carry only LTO code, so they must be linked with -flto
  // and archived by the LTO-aware archiver.
  return {"-Os", "-std=gnu11", "-ffunction-sections", "-fdata-sections", "-flto",
          "-fno-fat-lto-objects"};
}

std::vector<std::string> cxxFlags() {
  return {"-Os", "-std=gnu++11", "-fpermissive", "-fno-exceptions", "-ffunction-sections",
          "-fdata-sections", "-fno-threadsafe-statics", "-Wno-error=narrowing", "-flto"};
}

std::vector<std::string> linkFlags() {
  // --gc-sections removes the unused per-function and per-data sections that -ffunction-sections
  // and -fdata-sections split out at compile time.
  return {"-Os", "-flto", "-fuse-linker-plugin", "-Wl,--gc-sections"};
}

}  // namespace vw::firmware
