// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SHA-256 of texts and files, as lower-case hex: the keys of the build cache.

#include <cstdint>
#include <string>
#include <string_view>

namespace vw::firmware {

class ContentHash {
 public:
  ContentHash();
  // Adds the text and its length, so ("ab", "c") and ("a", "bc") differ.
  ContentHash& add(std::string_view text);
  std::string hex();  // finishes the hash; call once

 private:
  void block(const unsigned char* data);
  void bytes(const void* data, std::size_t size);
  std::uint32_t state_[8];
  unsigned char pending_[64];
  std::size_t pendingSize_ = 0;
  std::uint64_t totalBytes_ = 0;
};

}  // namespace vw::firmware
