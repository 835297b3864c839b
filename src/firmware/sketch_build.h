// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sketch built into an ELF for the ATmega328P of an Arduino Uno at 16 MHz, with the field's
// own tools run as child processes. The Arduino core and our libraries are built once per
// toolchain (and library sources) into a cache folder; a sketch's build is kept there under the
// hash of its text, the libraries and the toolchain, so building the same text again runs no
// compiler.
//
// build() is synchronous and takes from a fraction of a second (an edited sketch) to several
// seconds (the first build on a machine): call it on a worker thread, never on an interface
// thread, and stop it from any thread through the cancel flag. One builder serves one thread at
// a time; several builders, in one process or several, may share a cache folder.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "firmware/diagnostics.h"
#include "firmware/sketch_wrapper.h"
#include "firmware/toolchain.h"

namespace vw::firmware {

struct SketchBuildResult {
  bool ok = false;
  bool toolchainMissing = false;
  bool cancelled = false;
  double seconds = 0;          // wall time of this build
  std::size_t bytes = 0;       // flash taken (program and initial data)
  std::size_t ramBytes = 0;    // RAM taken before the stack
  std::vector<BuildMessage> messages;
  // When ok: the firmware in the cache folder. The cache keeps the 200 latest builds, so load
  // it soon after the build rather than keep the path.
  std::filesystem::path elf;
  int toolRuns = 0;            // compiler, archiver and ctags runs (0 for a cached build)
};

struct SketchBuildOptions {
  std::filesystem::path cacheDir;
  std::filesystem::path librariesDir;  // our Arduino libraries, one folder each
  std::chrono::milliseconds timeLimit = std::chrono::seconds(60);
};

class SketchBuilder {
 public:
  SketchBuilder(SketchBuildOptions options, std::optional<Toolchain> toolchain);

  bool hasToolchain() const { return toolchain_.has_value(); }
  SketchBuildResult build(std::string_view sketch, const std::atomic<bool>* cancel = nullptr);

 private:
  struct Stage;
  bool ensureArchive(Stage& stage, const std::filesystem::path& archive,
                     const std::vector<std::filesystem::path>& sources);
  // None when the build was stopped; empty without arduino-ctags (functions must then stand
  // above their first use).
  std::optional<std::vector<Prototype>> prototypesOf(Stage& stage, const std::filesystem::path& ino);
  std::vector<std::string> includeFlags() const;
  const std::string& librariesKey();

  SketchBuildOptions options_;
  std::optional<Toolchain> toolchain_;
  std::string librariesKey_;
};

// The cache folder of the command-line tool: $XDG_CACHE_HOME/voltwright, else
// ~/.cache/voltwright.
std::filesystem::path userCacheDir();

// Our libraries' sources as installed beside the program (../share/voltwright/libraries from
// the executable), else in the source tree the program was built from.
std::filesystem::path bundledLibrariesDir();

}  // namespace vw::firmware
