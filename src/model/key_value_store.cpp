// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/key_value_store.h"

namespace vw {

// The std::less<> comparator lets find take the string_view without building a std::string.
std::optional<std::string> MemoryKeyValueStore::get(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// Keeping a value in memory cannot fail, so this always reports success and replaces any earlier
// value.
bool MemoryKeyValueStore::set(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
  return true;
}

}  // namespace vw
