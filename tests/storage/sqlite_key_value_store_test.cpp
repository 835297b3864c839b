// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/sqlite_key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "model/workspace_store.h"

namespace vw {
namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "voltwright-kv-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SqliteKeyValueStoreTest, ValuesSurviveReopening) {
  TempFolder folder;
  const fs::path data = folder.path() / "nested" / "data";
  const std::pair<std::string, std::string> values[] = {
      {"voltwright-prefs", R"({"showGrid":false})"},
      {"it's; DROP TABLE kv; --", "quote ' and \"double\""},
      {"unicode", "10kΩ + 100µF"},
      {"empty", ""},
  };
  {
    SqliteKeyValueStore store(data);
    ASSERT_TRUE(store.isOpen());
    EXPECT_EQ(store.filePath(), data / "voltwright.sqlite3");
    for (const auto& [key, value] : values) ASSERT_TRUE(store.set(key, "first " + value));
    for (const auto& [key, value] : values) ASSERT_TRUE(store.set(key, value));
    EXPECT_EQ(store.get("missing"), std::nullopt);
  }
  SqliteKeyValueStore reopened(data);
  for (const auto& [key, value] : values) EXPECT_EQ(reopened.get(key), value) << key;

  // Another reader sees a write-ahead-logged database with the one table.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data / "voltwright.sqlite3").c_str(), &db), SQLITE_OK);
  std::string answers;
  auto collect = [](void* out, int, char** row, char**) {
    *static_cast<std::string*>(out) += std::string(row[0]) + ";";
    return 0;
  };
  sqlite3_exec(db, "PRAGMA journal_mode; SELECT sql FROM sqlite_master WHERE type = 'table'",
               collect, &answers, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(answers, "wal;CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT);");
}

TEST(SqliteKeyValueStoreTest, WorkspaceRoundTrip) {
  TempFolder folder;
  WorkspaceState written;
  {
    SqliteKeyValueStore storage(folder.path());
    WorkspaceStore store(&storage);
    store.createProject("Through SQLite");
    store.recordSimRun({"rc-lpf", "RC Low Pass Filter", "Failed", "Short", std::nullopt});
    store.setDarkMode(false);
    written = *store.state();
    written.activeProjectId.reset();  // not persisted
  }
  SqliteKeyValueStore storage(folder.path());
  WorkspaceStore reopened(&storage);
  EXPECT_EQ(*reopened.state(), written);
}

// The database lives in a folder that cannot hold it, is locked by another program, or is not a
// database at all: the workspace keeps working in memory, says so once and leaves the file be.
TEST(SqliteKeyValueStoreTest, UnusableStorageLeavesTheWorkspaceInMemory) {
  TempFolder folder;
  std::ofstream(folder.path() / "plain-file") << "x";
  const fs::path corrupt = folder.path() / "corrupt";
  fs::create_directories(corrupt);
  const std::string garbage = "This is not an SQLite file. " + std::string(4000, '\x7f');
  std::ofstream(corrupt / SqliteKeyValueStore::kFileName, std::ios::binary) << garbage;

  const fs::path locked = folder.path() / "locked";
  sqlite3* holder = nullptr;
  {
    SqliteKeyValueStore create(locked);
    ASSERT_TRUE(create.set("k", "v"));
  }
  ASSERT_EQ(sqlite3_open((locked / SqliteKeyValueStore::kFileName).c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                         "INSERT OR REPLACE INTO kv VALUES('k','held');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);

  for (const fs::path& data : {folder.path() / "plain-file" / "data", corrupt, locked}) {
    SCOPED_TRACE(data);
    ::testing::internal::CaptureStderr();
    {
      SqliteKeyValueStore storage(data);
      EXPECT_FALSE(storage.isOpen());
      EXPECT_EQ(storage.get("k"), std::nullopt);
      EXPECT_FALSE(storage.set("k", "v"));
      WorkspaceStore store(&storage);
      EXPECT_EQ(store.projects().size(), 4u);
      store.createProject("In memory");
      EXPECT_EQ(store.projects()[0].name, "In memory");
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("kept in memory"), std::string::npos) << said;
    EXPECT_EQ(said.find("kept in memory"), said.rfind("kept in memory"));  // once
  }
  EXPECT_EQ(fileBytes(corrupt / SqliteKeyValueStore::kFileName), garbage);
  EXPECT_EQ(std::distance(fs::directory_iterator(corrupt), fs::directory_iterator()), 1);

  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  SqliteKeyValueStore released(locked);
  EXPECT_EQ(released.get("k"), "held");
}

// A writer killed in the middle of a burst of saves leaves the last committed workspace.
TEST(SqliteKeyValueStoreTest, KilledWriterLeavesTheLastCommit) {
  TempFolder folder;
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    SqliteKeyValueStore storage(folder.path());
    if (!storage.isOpen()) _exit(1);
    WorkspaceStore store(&storage);
    for (int i = 1;; ++i) {
      store.renameProject("dc-motor", std::to_string(i));
      if (write(pipeEnds[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  close(pipeEnds[1]);
  int acknowledged = 0;
  int n = 0;
  while (acknowledged < 150 && read(pipeEnds[0], &n, sizeof n) == sizeof n) acknowledged = n;
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  while (read(pipeEnds[0], &n, sizeof n) == sizeof n) acknowledged = n;
  close(pipeEnds[0]);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(acknowledged, 150);

  SqliteKeyValueStore storage(folder.path());
  ASSERT_TRUE(storage.isOpen());
  WorkspaceStore store(&storage);
  ASSERT_EQ(store.projects().size(), 4u);
  const int stored = std::stoi(store.getProject("dc-motor")->name);
  EXPECT_GE(stored, acknowledged);
  EXPECT_LE(stored, acknowledged + 1);  // a commit may land just before the kill
}

}  // namespace
}  // namespace vw
