// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/fuzz_entries.h"

namespace vw {
namespace {

namespace fs = std::filesystem;

// Every saved fuzzer input, replayed through the fuzzers' own entry points.
void replay(const char* corpus, std::optional<std::string> (*entry)(std::string_view)) {
  // The corpus root comes from a build-time macro, with one subfolder per fuzzer.
  const fs::path folder = fs::path(VOLTWRIGHT_FUZZ_CORPUS) / corpus;
  int inputs = 0;
  for (const auto& file : fs::directory_iterator(folder)) {
    std::ifstream in(file.path(), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Any value returned by the entry point fails the test and is printed next to the file path.
    EXPECT_EQ(entry(text), std::nullopt) << file.path();
    ++inputs;
  }
  // An empty folder would let the test pass without replaying anything, so at least one input is
  // required.
  EXPECT_GT(inputs, 0) << folder;
}

// Each test binds a corpus folder to the fuzzer entry point that reads it.
TEST(FuzzCorpusTest, ImportInputs) { replay("import", fuzz::importProjectFile); }
TEST(FuzzCorpusTest, StoredWorkspaceInputs) { replay("workspace", fuzz::loadStoredWorkspace); }

}  // namespace
}  // namespace vw
