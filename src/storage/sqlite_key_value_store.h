// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key-value store in one SQLite file: table kv(key TEXT PRIMARY KEY, value TEXT), WAL
// journal, every write its own transaction. When the file cannot be used (folder not
// writable, file locked, not a database or damaged) the store says so once on standard error
// and answers every get with nothing and every set with false; it never touches such a file.

#include <filesystem>
#include <memory>
#include <string>

#include "model/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vw {

class SqliteKeyValueStore final : public KeyValueStore {
 public:
  static constexpr const char* kFileName = "voltwright.sqlite3";

  // Opens (or creates) kFileName in the folder, creating the folder when needed.
  explicit SqliteKeyValueStore(const std::filesystem::path& dataFolder);
  ~SqliteKeyValueStore() override;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  bool isOpen() const { return db_ != nullptr; }
  const std::filesystem::path& filePath() const { return path_; }

  std::optional<std::string> get(std::string_view key) override;
  bool set(std::string_view key, std::string_view value) override;

 private:
  struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

  bool open();
  void close();
  void reportProblem(const std::string& what);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  Statement select_;
  Statement upsert_;
  bool reported_ = false;
};

}  // namespace vw
