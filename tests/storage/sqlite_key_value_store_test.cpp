// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/sqlite_key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "model/workspace_store.h"
#include "storage/unreadable_copy.h"

namespace vw {
namespace {

namespace fs = std::filesystem;

// Makes a fresh directory under the system temp folder, with mkdtemp choosing a unique name. The
// directory and everything in it are removed when the object goes out of scope.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "voltwright-kv-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so it needs the writable buffer from pattern.data().
    path_ = mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps remove_all from throwing inside a destructor.
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Reads the whole file as raw bytes, so each test can compare stored contents exactly.
std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The keys and values cover JSON, SQL-like text with quotes, multibyte UTF-8 and an empty string.
// Every key is written twice, so the second set must replace the first rather than add a row.
TEST(SqliteKeyValueStoreTest, ValuesSurviveReopening) {
  TempFolder folder;
  // Neither "nested" nor "data" exists yet, so the store must create the intermediate folders.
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
    // An absent key reads as nullopt, unlike the stored empty string above.
    EXPECT_EQ(store.get("missing"), std::nullopt);
  }
  // The first store was destroyed at the closing brace, so this handle reads only what was
  // committed to the file.
  SqliteKeyValueStore reopened(data);
  for (const auto& [key, value] : values) EXPECT_EQ(reopened.get(key), value) << key;

  // Another reader sees a write-ahead-logged database with the one table.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data / "voltwright.sqlite3").c_str(), &db), SQLITE_OK);
  std::string answers;
  // A capture-less lambda converts to the C callback sqlite3_exec wants. It appends each row's
  // first column followed by ';', and returning 0 lets execution continue.
  auto collect = [](void* out, int, char** row, char**) {
    *static_cast<std::string*>(out) += std::string(row[0]) + ";";
    return 0;
  };
  sqlite3_exec(db, "PRAGMA journal_mode; SELECT sql FROM sqlite_master WHERE type = 'table'",
               collect, &answers, nullptr);
  sqlite3_close(db);
  // "wal" is the journal mode. The single CREATE TABLE shows the database holds exactly the one kv
  // table.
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
    // The active project is cleared because it is not stored, so only persisted state is compared
    // after reopening.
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
  // The file starts with text that is not SQLite's header, followed by filler, so opening it must
  // fail as "not a database".
  const std::string garbage = "This is not an SQLite file. " + std::string(4000, '\x7f');
  std::ofstream(corrupt / SqliteKeyValueStore::kFileName, std::ios::binary) << garbage;

  const fs::path locked = folder.path() / "locked";
  sqlite3* holder = nullptr;
  {
    // Creates the database and its kv table first, so the holder below has a row to write.
    SqliteKeyValueStore create(locked);
    ASSERT_TRUE(create.set("k", "v"));
  }
  ASSERT_EQ(sqlite3_open((locked / SqliteKeyValueStore::kFileName).c_str(), &holder), SQLITE_OK);
  // Exclusive locking mode plus an open write transaction keeps the file locked against every
  // other connection until the COMMIT further down.
  ASSERT_EQ(sqlite3_exec(holder,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                         "INSERT OR REPLACE INTO kv VALUES('k','held');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);

  // The three targets are a path under a regular file, the corrupt database and the locked
  // database.
  for (const fs::path& data : {folder.path() / "plain-file" / "data", corrupt, locked}) {
    SCOPED_TRACE(data);
    ::testing::internal::CaptureStderr();
    {
      SqliteKeyValueStore storage(data);
      EXPECT_FALSE(storage.isOpen());
      EXPECT_EQ(storage.get("k"), std::nullopt);
      EXPECT_FALSE(storage.set("k", "v"));
      WorkspaceStore store(&storage);
      // With nothing readable, the workspace starts from its four initial projects and still
      // accepts changes in memory.
      EXPECT_EQ(store.projects().size(), 4u);
      store.createProject("In memory");
      EXPECT_EQ(store.projects()[0].name, "In memory");
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("kept in memory"), std::string::npos) << said;
    // The first and last occurrence of the message are at the same position, so it was printed
    // exactly once per store.
    EXPECT_EQ(said.find("kept in memory"), said.rfind("kept in memory"));  // once
  }
  EXPECT_EQ(fileBytes(corrupt / SqliteKeyValueStore::kFileName), garbage);
  // The corrupt file is left byte for byte unchanged, and no journal or other side file was
  // created next to it.
  EXPECT_EQ(std::distance(fs::directory_iterator(corrupt), fs::directory_iterator()), 1);

  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  // Once the holder commits and closes, a new store opens normally and sees the holder's value.
  SqliteKeyValueStore released(locked);
  EXPECT_EQ(released.get("k"), "held");
}

// Lists the kept copies in sorted order. Files with other names in the folder are ignored.
std::vector<fs::path> unreadableCopies(const fs::path& folder) {
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("workspace-unreadable-"))
      copies.push_back(entry.path());
  std::sort(copies.begin(), copies.end());
  return copies;
}

// The copy is whole or absent, never replaces another file, and is not made twice.
TEST(UnreadableCopyTest, KeepsEachTextOnceUnderAFreeName) {
  TempFolder folder;
  // A file already holds the name the first call asks for, so the next free number (101) must be
  // used instead of overwriting it.
  std::ofstream(folder.path() / "workspace-unreadable-100.json") << "someone else's";
  auto first = keepUnreadableWorkspace(folder.path(), "{broken", 100);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->filename(), "workspace-unreadable-101.json");
  EXPECT_EQ(fileBytes(*first), "{broken");
  EXPECT_EQ(fileBytes(folder.path() / "workspace-unreadable-100.json"), "someone else's");
  // The same text is recognised as already kept, so the earlier path comes back and no new file is
  // written.
  EXPECT_EQ(keepUnreadableWorkspace(folder.path(), "{broken", 500), first);  // already kept
  auto second = keepUnreadableWorkspace(folder.path(), "{other", 500);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->filename(), "workspace-unreadable-500.json");
  EXPECT_EQ(unreadableCopies(folder.path()).size(), 3u);
  // The folder holds only the three copies, so no temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 3);

  // A folder that does not exist gives nullopt and creates nothing.
  EXPECT_EQ(keepUnreadableWorkspace(folder.path() / "missing", "{x", 1), std::nullopt);
}

// A stored workspace with one malformed entry: the rest opens, the stored text is kept next to
// the database before the first change replaces it.
TEST(UnreadableCopyTest, TheStoredTextIsKeptNextToTheDatabase) {
  TempFolder folder;
  // The activity entry has only an id, which makes it the malformed entry. The project is complete
  // and must still load.
  const std::string stored =
      R"({"state":{"projects":[{"id":"p","name":"Mine","status":"Draft","updatedAt":1,)"
      R"("createdAt":1,"circuit":{"parts":[],"wires":[]}}],"activity":[{"id":"a"}]},"version":4})";
  {
    SqliteKeyValueStore storage(folder.path());
    ASSERT_TRUE(storage.set(std::string(kWorkspaceKey), stored));
  }
  SqliteKeyValueStore storage(folder.path());
  // The callback keeps the unreadable text in the test folder under suggested number 42. It
  // returns the path as a string, or nullopt when nothing was kept.
  WorkspaceStore store(&storage, [&](std::string_view text) -> std::optional<std::string> {
    auto kept = keepUnreadableWorkspace(folder.path(), text, 42);
    if (!kept) return std::nullopt;
    return kept->string();
  });
  ASSERT_EQ(store.projects().size(), 1u);
  EXPECT_EQ(store.projects()[0].name, "Mine");
  EXPECT_TRUE(store.activity().empty());
  ASSERT_TRUE(store.load().keptAt);
  EXPECT_EQ(fs::path(*store.load().keptAt), folder.path() / "workspace-unreadable-42.json");
  EXPECT_EQ(fileBytes(*store.load().keptAt), stored);
  // This first change overwrites the stored text, and the kept copy must stay unchanged
  // afterwards.
  store.renameProject("p", "Still mine");
  EXPECT_NE(storage.get(std::string(kWorkspaceKey)), stored);
  EXPECT_EQ(fileBytes(*store.load().keptAt), stored);
}

// A writer killed in the middle of a burst of saves leaves the last or the one before the last
// committed workspace, whole: the next start reads every record of it.
TEST(SqliteKeyValueStoreTest, KilledWriterLeavesTheLastCommit) {
  // A forked child saves in an endless loop and reports each finished round number through a pipe.
  // The parent kills it with SIGKILL once round 150 is reported.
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
    // Saves of changing sizes, as a lab session makes them: the circuit grows and shrinks.
    CircuitRecord circuit;
    for (int i = 1;; ++i) {
      // The wire count cycles from 0 to 399, so the saved value keeps changing size.
      circuit.wires.assign(std::size_t(i % 400), Wire{"w", "A1", "A2", "red"});
      store.saveCircuit("dc-motor", circuit);
      store.renameProject("dc-motor", std::to_string(i));
      // Round i is reported only after both its saveCircuit and its rename have returned.
      if (write(pipeEnds[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  // Closing the parent's own write end lets the later read loop reach end of file once the child
  // is dead, instead of blocking.
  close(pipeEnds[1]);
  int acknowledged = 0;
  int n = 0;
  while (acknowledged < 150 && read(pipeEnds[0], &n, sizeof n) == sizeof n) acknowledged = n;
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  while (read(pipeEnds[0], &n, sizeof n) == sizeof n) acknowledged = n;
  close(pipeEnds[0]);
  // A death by signal rules out the child's own _exit(1) on failure.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(acknowledged, 150);

  SqliteKeyValueStore storage(folder.path());
  ASSERT_TRUE(storage.isOpen());
  WorkspaceStore store(&storage);
  EXPECT_EQ(store.load().outcome, WorkspaceReading::Outcome::Complete);
  ASSERT_EQ(store.projects().size(), 4u);
  const Project motor = *store.getProject("dc-motor");
  const int stored = std::stoi(motor.name);
  EXPECT_GE(stored, acknowledged);
  // The child can commit the next round's rename before it manages to report it.
  EXPECT_LE(stored, acknowledged + 1);  // a commit may land just before the kill
  // The circuit saved with that name, or the one saved just after it.
  const std::size_t wires = motor.circuit.wires.size();
  // Each circuit is saved before its rename, so a name of n pairs with n%400 wires. Wires of
  // (n+1)%400 mean the next round's circuit committed but its rename did not. For example, name
  // 151 allows 151 or 152 wires.
  EXPECT_TRUE(wires == std::size_t(stored % 400) || wires == std::size_t((stored + 1) % 400))
      << wires << " wires with name " << stored;
}

}  // namespace
}  // namespace vw
