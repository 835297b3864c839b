// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The persistent key-value store of text values that keeps the workspace, the profile and the
// preferences between runs. The in-memory form serves tests and a workspace without storage.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vw {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // The value under the key; nothing when absent or when the store cannot be read.
  virtual std::optional<std::string> get(std::string_view key) = 0;
  // Replaces the value under the key; false when it could not be kept.
  virtual bool set(std::string_view key, std::string_view value) = 0;
};

class MemoryKeyValueStore final : public KeyValueStore {
 public:
  std::optional<std::string> get(std::string_view key) override;
  bool set(std::string_view key, std::string_view value) override;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace vw
