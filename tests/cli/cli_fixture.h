// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs voltwright-cli as a user runs it, in a scratch folder per test.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vw {

namespace fs = std::filesystem;

// status holds pclose's raw wait status, or -1 when the pipe could not be opened.
struct Outcome {
  int status = 0;
  std::string out;
};

// Runs a shell command and collects its standard output.
inline Outcome run(const std::string& command) {
  Outcome result;
  // Only standard output is read; callers redirect standard error themselves.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, ""};
  std::array<char, 4096> buffer;
  std::size_t n;
  // Reads in 4096-byte pieces until end of file, so output of any length is kept.
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    result.out.append(buffer.data(), n);
  result.status = pclose(pipe);
  return result;
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run's random seed and the test's name go into the folder name, so each test in a run
    // writes to its own folder.
    dir_ =
        fs::temp_directory_path() /
        ("voltwright-cli-sim-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& text) {
    fs::path path = dir_ / name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned.
    std::ofstream(path) << text;
    return path;
  }
  // Standard error goes to a file in the scratch folder, which err() reads back after the run.
  Outcome cli(const std::string& args, const std::string& errName = "err.txt") {
    return run(std::string(VOLTWRIGHT_CLI) + " " + args + " 2>" + (dir_ / errName).string());
  }
  std::string err(const std::string& errName = "err.txt") { return readFile(dir_ / errName); }

  fs::path dir_;
};

}  // namespace vw
