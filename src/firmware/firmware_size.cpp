// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/firmware_size.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vw::firmware {
namespace {

// Builds a little-endian 32-bit value by shifting in the four bytes from the highest address down,
// so bytes 0x34 0x12 0x00 0x00 give 0x1234; the caller keeps `at + 3` inside `bytes`.
std::uint32_t read32(const std::vector<char>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// Little-endian 16-bit value, low byte first.
std::uint16_t read16(const std::vector<char>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

}  // namespace

std::optional<FirmwareSize> firmwareSize(const std::filesystem::path& elf) {
  std::ifstream in(elf, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 52 bytes is the size of a 32-bit ELF header; byte 4 equal to 1 selects the 32-bit class and
  // byte 5 equal to 1 little-endian data.
  if (bytes.size() < 52 || std::memcmp(bytes.data(), "\x7f" "ELF", 4) != 0 || bytes[4] != 1 ||
      bytes[5] != 1)
    return std::nullopt;
  // Header offsets 32, 46, 48 and 50 hold the section table's file offset, entry size, entry count
  // and the index of the section-name string table.
  const std::size_t sections = read32(bytes, 32);
  const std::size_t entrySize = read16(bytes, 46);
  const std::size_t count = read16(bytes, 48);
  const std::size_t namesIndex = read16(bytes, 50);
  // Entries must be at least the 40-byte 32-bit layout and the whole table must lie inside the
  // file, so the per-entry reads below stay in bounds.
  if (entrySize < 40 || namesIndex >= count || sections + count * entrySize > bytes.size())
    return std::nullopt;
  auto header = [&](std::size_t i) { return sections + i * entrySize; };
  // Offset 16 of a section header is its file offset; here, where the name strings start.
  const std::size_t names = read32(bytes, header(namesIndex) + 16);
  FirmwareSize size;
  for (std::size_t i = 0; i < count; ++i) {
    // Offset 0 of each entry is its name's offset within the string table; the name runs to its
    // NUL or to the end of the file.
    std::size_t nameAt = names + read32(bytes, header(i));
    if (nameAt >= bytes.size()) return std::nullopt;
    std::string name(bytes.data() + nameAt, strnlen(bytes.data() + nameAt, bytes.size() - nameAt));
    // Offset 20 is the section's size in bytes.
    std::size_t bytesOf = read32(bytes, header(i) + 20);
    if (name == ".text" || name == ".data") size.flash += bytesOf;
    if (name == ".data" || name == ".bss" || name == ".noinit") size.ram += bytesOf;
  }
  return size;
}

}  // namespace vw::firmware
