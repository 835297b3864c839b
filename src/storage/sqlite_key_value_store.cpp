// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/sqlite_key_value_store.h"

#include <sqlite3.h>

#include <iostream>
#include <system_error>

namespace vw {
namespace {

// Writes happen on the interface thread; wait briefly for another writer, never for long.
constexpr int kBusyTimeoutMs = 250;

bool run(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The single text answer of a pragma, or empty when it failed.
std::string pragmaText(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return {};
  std::string answer;
  if (sqlite3_step(raw) == SQLITE_ROW) {
    if (auto text = sqlite3_column_text(raw, 0))
      answer.assign(reinterpret_cast<const char*>(text),
                    static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
  }
  sqlite3_finalize(raw);
  return answer;
}

}  // namespace

void SqliteKeyValueStore::StatementDeleter::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

SqliteKeyValueStore::SqliteKeyValueStore(const std::filesystem::path& dataFolder)
    : path_(dataFolder / kFileName) {
  if (!open()) close();
}

SqliteKeyValueStore::~SqliteKeyValueStore() { close(); }

bool SqliteKeyValueStore::open() {
  std::error_code error;
  std::filesystem::create_directories(path_.parent_path(), error);
  if (error) {
    reportProblem("cannot create " + path_.parent_path().string() + ": " + error.message());
    return false;
  }
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    reportProblem(db_ ? sqlite3_errmsg(db_) : "cannot open the file");
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db_, 1);
  // Reading the schema is the first access to the file: a file that is not a database, or
  // that another program holds locked, fails here before anything could be written to it.
  if (pragmaText(db_, "PRAGMA quick_check") != "ok") {
    reportProblem(path_.string() + " is not a usable database (" + sqlite3_errmsg(db_) + ")");
    return false;
  }
  if (pragmaText(db_, "PRAGMA journal_mode=WAL").empty() || !run(db_, "PRAGMA synchronous=FULL") ||
      !run(db_, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT)")) {
    reportProblem(sqlite3_errmsg(db_));
    return false;
  }
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;
  const bool prepared =
      sqlite3_prepare_v3(db_, "SELECT value FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                         &select, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1,
                         SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) == SQLITE_OK;
  select_.reset(select);
  upsert_.reset(upsert);
  if (!prepared) {
    reportProblem(sqlite3_errmsg(db_));
    return false;
  }
  return true;
}

void SqliteKeyValueStore::close() {
  select_.reset();
  upsert_.reset();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

void SqliteKeyValueStore::reportProblem(const std::string& what) {
  if (reported_) return;
  reported_ = true;
  std::cerr << "voltwright: settings storage unavailable, changes are kept in memory only: " << what
            << '\n';
}

std::optional<std::string> SqliteKeyValueStore::get(std::string_view key) {
  if (!db_) return std::nullopt;
  sqlite3_stmt* statement = select_.get();
  sqlite3_reset(statement);
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  std::optional<std::string> value;
  const int step = sqlite3_step(statement);
  if (step == SQLITE_ROW) {
    if (auto text = sqlite3_column_text(statement, 0))
      value.emplace(reinterpret_cast<const char*>(text),
                    static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
  } else if (step != SQLITE_DONE) {
    reportProblem(sqlite3_errmsg(db_));
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return value;
}

bool SqliteKeyValueStore::set(std::string_view key, std::string_view value) {
  if (!db_) return false;
  sqlite3_stmt* statement = upsert_.get();
  sqlite3_reset(statement);
  // One statement in autocommit mode: the write is one transaction.
  sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text64(statement, 2, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  if (!done) reportProblem(sqlite3_errmsg(db_));
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return done;
}

}  // namespace vw
