// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/sketch_build.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "firmware/child_process.h"
#include "firmware/content_hash.h"
#include "firmware/firmware_size.h"
#include "firmware/sketch_wrapper.h"
#include "model/number_text.h"

namespace vw::firmware {
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Sketch builds kept in the cache; the oldest go first.
constexpr std::size_t kCachedSketches = 200;
// Each kept build's result. Its write time orders pruning and is refreshed on every cache hit.
constexpr const char* kResultFile = "result.json";
// Raised when what is kept for a build changes meaning (its messages, its files).
constexpr const char* kCacheFormat = "cache 1 ";

// A missing or unreadable file gives an empty string, which cachedResult treats as no entry.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Returns false when the file cannot be opened or fully written.
bool writeFile(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

// A fresh folder for one build's files, beside where its result will be kept.
fs::path scratchFolder(const fs::path& parent) {
  // The process id plus a counter shared by all threads keeps names apart. The loop skips a name
  // whose folder already exists, since create_directory then returns false.
  static std::atomic<unsigned> counter{0};
  fs::create_directories(parent);
  for (;;) {
    fs::path dir = parent / ("tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    if (fs::create_directory(dir)) return dir;
  }
}

// Only looks directly in `dir`; a missing folder yields none, through `ec`. Sorting keeps the
// compile and archive order stable.
std::vector<fs::path> sourcesIn(const fs::path& dir) {
  std::vector<fs::path> sources;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".c" || ext == ".cpp" || ext == ".S"))
      sources.push_back(entry.path());
  }
  std::sort(sources.begin(), sources.end());
  return sources;
}

// Every library folder: those shipped beside the core, then ours in name order.
std::vector<fs::path> libraryFolders(const Toolchain& toolchain, const fs::path& librariesDir) {
  // A missing libraries folder adds none of ours.
  std::vector<fs::path> ours;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(librariesDir, ec))
    if (entry.is_directory()) ours.push_back(entry.path());
  std::sort(ours.begin(), ours.end());
  std::vector<fs::path> folders = toolchain.coreLibraries;
  folders.insert(folders.end(), ours.begin(), ours.end());
  return folders;
}

// Each folder plus its "utility" subfolder, one level deep, in folder order.
std::vector<fs::path> librarySources(const std::vector<fs::path>& folders) {
  std::vector<fs::path> sources;
  for (const auto& folder : folders)
    for (const auto& dir : {folder, folder / "utility"})
      for (const auto& s : sourcesIn(dir)) sources.push_back(s);
  return sources;
}

// Every word is followed by a space, the last one too. These strings go into the cache key.
std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += w + ' ';
  return out;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& words) {
  to.insert(to.end(), words.begin(), words.end());
}

// This is the shape cachedResult reads back. The firmware path is not stored; it is rebuilt from
// the folder.
nlohmann::json resultJson(const SketchBuildResult& r) {
  nlohmann::json messages = nlohmann::json::array();
  for (const auto& m : r.messages)
    messages.push_back({{"line", m.line}, {"column", m.column}, {"severity", m.severity},
                        {"message", m.message}});
  return {{"ok", r.ok}, {"bytes", r.bytes}, {"ramBytes", r.ramBytes}, {"messages", messages}};
}

std::optional<SketchBuildResult> cachedResult(const fs::path& dir) {
  std::string text = readFile(dir / kResultFile);
  if (text.empty()) return std::nullopt;
  // With exceptions off, bad JSON comes back as a discarded value instead of throwing.
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  try {
    SketchBuildResult r;
    r.ok = json.at("ok").get<bool>();
    r.bytes = json.at("bytes").get<std::size_t>();
    r.ramBytes = json.at("ramBytes").get<std::size_t>();
    for (const auto& m : json.at("messages"))
      r.messages.push_back({m.at("line").get<int>(), m.at("column").get<int>(),
                            m.at("severity").get<std::string>(), m.at("message").get<std::string>()});
    // A successful result is usable only while its sketch.elf is still there; otherwise the entry
    // counts as missing and the sketch is rebuilt.
    if (r.ok) {
      r.elf = dir / "sketch.elf";
      if (!fs::is_regular_file(r.elf)) return std::nullopt;
    }
    return r;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

void pruneSketches(const fs::path& sketches) {
  std::vector<std::pair<fs::file_time_type, fs::path>> kept;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(sketches, ec)) {
    // Scratch folders of builds still in progress are never pruned.
    if (entry.path().filename().string().starts_with("tmp-")) continue;
    // An entry without a result file gets file_time_type::min() through `ec`, so it sorts first
    // and goes first.
    kept.emplace_back(fs::last_write_time(entry.path() / kResultFile, ec), entry.path());
  }
  if (kept.size() <= kCachedSketches) return;
  std::sort(kept.begin(), kept.end());
  // Removes the oldest until 200 remain; with 203 entries, indexes 0 to 2 go.
  for (std::size_t i = 0; i + kCachedSketches < kept.size(); ++i) fs::remove_all(kept[i].second, ec);
}

// How far the linker's image reached when it did not fit the chip's memory `region` ("text"
// for flash, "data" for RAM): "region `text' overflowed by N bytes", or for RAM "address 0x800d70
// of ... section `.bss' is not within region `data'" (RAM starts at 0x800100).
std::optional<std::size_t> regionOverflow(std::string_view output, std::string_view region) {
  const std::string overflowed = "region `" + std::string(region) + "' overflowed by ";
  if (std::size_t at = output.find(overflowed); at != std::string_view::npos) {
    // The image size is the region size plus the overflow: "overflowed by 1200 bytes" in text
    // gives 32768+1200, which is 33968.
    std::size_t size = region == "text" ? 32768 : kRamBytes;
    return size + std::strtoull(std::string(output.substr(at + overflowed.size(), 20)).c_str(),
                                nullptr, 10);
  }
  const std::string outside = "is not within region `" + std::string(region) + "'";
  std::size_t at = output.find(outside);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t lineStart = output.rfind('\n', at);
  // The address is looked for only on the same line, from its start up to the region message.
  std::size_t address = output.find("address 0x", lineStart == std::string_view::npos ? 0 : lineStart);
  if (address == std::string_view::npos || address > at) return std::nullopt;
  // Skipping "address " leaves "0x..." for base-16 parsing. For example, 0x800d70 minus RAM's
  // start 0x800100 gives 3184 bytes.
  std::size_t end = std::strtoull(std::string(output.substr(address + 8, 20)).c_str(), nullptr, 16);
  return region == "data" ? end - std::min<std::size_t>(end, 0x800100) : end;
}

BuildMessage tooBig(std::size_t bytes) {
  return {0, 0, "error",
          "sketch too big: " + groupedWholeNumber(static_cast<long long>(bytes)) + " bytes of " +
              groupedWholeNumber(kFlashBytes)};
}

BuildMessage notEnoughRam(std::size_t bytes) {
  return {0, 0, "error",
          "not enough RAM: " + groupedWholeNumber(static_cast<long long>(bytes)) + " bytes of " +
              groupedWholeNumber(kRamBytes)};
}

// Skips leading newlines and spaces. A first line longer than 300 characters, or text with no
// newline, is cut to 300.
std::string firstLine(std::string_view text) {
  while (!text.empty() && (text.front() == '\n' || text.front() == ' ')) text.remove_prefix(1);
  return std::string(text.substr(0, std::min<std::size_t>(text.find('\n'), 300)));
}

// The compiler's messages on the sketch, and the firmware's size against the chip's memories.
void judgeFirmware(SketchBuildResult& result, const ChildOutcome& compiled, const fs::path& ino,
                   const fs::path& elf) {
  const std::string& output = compiled.output;
  // Only diagnostics that point at the sketch's .ino path become line messages.
  result.messages = parseDiagnostics(output, ino.string());
  if (compiled.succeeded()) {
    auto size = firmwareSize(elf);
    // The compiler can exit successfully and still leave no readable image; that counts as a
    // failed build.
    if (!size) {
      result.messages.push_back({0, 0, "error", "the linker wrote no firmware"});
      return;
    }
    result.bytes = size->flash;
    result.ramBytes = size->ram;
    if (size->flash > kFlashBytes) result.messages.push_back(tooBig(size->flash));
    if (size->ram > kRamBytes) result.messages.push_back(notEnoughRam(size->ram));
    // Succeeds only when both memories fit; each overflow has already added its own message.
    result.ok = size->flash <= kFlashBytes && size->ram <= kRamBytes;
    return;
  }
  // On a failed link, the overflow found in the linker's text becomes the same size messages a
  // successful build gives.
  if (auto bytes = regionOverflow(output, "text")) result.messages.push_back(tooBig(*bytes));
  if (auto bytes = regionOverflow(output, "data")) result.messages.push_back(notEnoughRam(*bytes));
  // Makes sure every failed build carries an error, falling back to the output's first line.
  if (std::none_of(result.messages.begin(), result.messages.end(),
                   [](auto& m) { return m.severity == "error"; }))
    result.messages.push_back({0, 0, "error", "the build failed: " + firstLine(output)});
}

}  // namespace

// What one build shares between its steps: the deadline, the cancel flag and what happened.
struct SketchBuilder::Stage {
  // The deadline and the cancel flag, shared by every command of the build.
  ChildLimits limits;
  SketchBuildResult& result;
  std::chrono::milliseconds timeLimit;
  bool stopped = false;  // cancelled or past the time limit: the build ends at once

  // Runs the commands and answers whether all succeeded. A stop becomes the build's message;
  // so does a failure when `failure` names what failed.
  std::vector<ChildOutcome> run(const std::vector<ChildCommand>& commands,
                                std::string_view failure = {}) {
    // hardware_concurrency can return 0, so at least one job runs.
    const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    auto done = runChildren(commands, jobs, limits);
    for (const auto& o : done) {
      // Counts only the tools actually started.
      if (o.end != ChildEnd::NotStarted) ++result.toolRuns;
      // Only the first cancel or timeout in the stage adds a message; later runs add none.
      if (stopped || (o.end != ChildEnd::Cancelled && o.end != ChildEnd::TimedOut)) continue;
      stopped = true;
      result.cancelled = o.end == ChildEnd::Cancelled;
      result.messages.push_back(
          {0, 0, "error",
           result.cancelled ? std::string("the build was cancelled")
                            : "the build took longer than " +
                                  std::to_string(timeLimit.count() / 1000) + " s and was stopped"});
    }
    auto failed = std::find_if(done.begin(), done.end(), [](auto& o) { return !o.succeeded(); });
    // Names only the first failed command, and only when not stopped and the caller named the
    // step.
    if (!stopped && failed != done.end() && !failure.empty())
      result.messages.push_back({0, 0, "error", std::string(failure) + ": " + firstLine(failed->output)});
    return done;
  }
  static bool succeeded(const std::vector<ChildOutcome>& done) {
    return std::all_of(done.begin(), done.end(), [](auto& o) { return o.succeeded(); });
  }
};

SketchBuilder::SketchBuilder(SketchBuildOptions options, std::optional<Toolchain> toolchain)
    : options_(std::move(options)), toolchain_(std::move(toolchain)) {}

std::vector<std::string> SketchBuilder::includeFlags() const {
  // The core and the variant come first, then the library folders in libraryFolders' order.
  std::vector<std::string> flags = {"-I" + toolchain_->core.string(),
                                    "-I" + toolchain_->variant.string()};
  for (const auto& f : libraryFolders(*toolchain_, options_.librariesDir))
    flags.push_back("-I" + f.string());
  return flags;
}

const std::string& SketchBuilder::librariesKey() {
  // Worked out once per builder from every file's relative path and contents, so an edit, rename
  // or new file gives a new key. Changes made after the first call are not seen.
  if (librariesKey_.empty()) {
    ContentHash hash;
    for (const fs::path& dir : libraryFolders(*toolchain_, options_.librariesDir)) {
      std::vector<fs::path> files;
      std::error_code ec;
      for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& f : files) hash.add(f.lexically_relative(dir).string()).add(readFile(f));
    }
    librariesKey_ = hash.hex();
  }
  return librariesKey_;
}

bool SketchBuilder::ensureArchive(Stage& stage, const fs::path& archive,
                                  const std::vector<fs::path>& sources) {
  // An existing archive is reused as it is; its path carries the keys that decide its contents.
  if (fs::is_regular_file(archive)) return true;
  const fs::path scratch = scratchFolder(archive.parent_path());
  std::vector<ChildCommand> compiles;
  std::vector<std::string> archiveCommand = {toolchain_->archiver.string(), "rcs",
                                             (scratch / "archive.a").string()};
  for (const fs::path& source : sources) {
    // The parent folder's name is prefixed so that two libraries with the same file name do not
    // write the same object file.
    const fs::path object =
        scratch / (source.parent_path().filename().string() + "_" + source.filename().string() + ".o");
    const auto ext = source.extension();
    std::vector<std::string> argv = {(ext == ".cpp" ? toolchain_->gxx : toolchain_->gcc).string(),
                                     "-c", "-w"};
    append(argv, targetFlags());
    // Assembly sources still pass through the C preprocessor.
    if (ext == ".S") append(argv, {"-x", "assembler-with-cpp", "-flto"});
    append(argv, ext == ".cpp" ? cxxFlags() : cFlags());
    append(argv, includeFlags());
    append(argv, {source.string(), "-o", object.string()});
    compiles.push_back({std::move(argv), scratch});
    archiveCommand.push_back(object.string());
  }
  // The archive step runs only when every compile succeeded.
  bool ok = Stage::succeeded(stage.run(compiles, "the Arduino core and libraries did not build")) &&
            Stage::succeeded(stage.run({{archiveCommand, scratch}},
                                       "the Arduino core could not be archived"));
  std::error_code ec;
  // Linked in, never renamed over one another build put there meanwhile: a link in progress
  // reads that one's members again by their offsets (the LTO plugin), and another build's
  // archive has other bytes there.
  if (ok) fs::create_hard_link(scratch / "archive.a", archive, ec);
  fs::remove_all(scratch, ec);
  // True whenever an archive is in place, even one put there by another build.
  return ok && fs::is_regular_file(archive);
}

std::optional<std::vector<Prototype>> SketchBuilder::prototypesOf(Stage& stage, const fs::path& ino) {
  // Without ctags, the sketch is wrapped with no generated prototypes.
  if (toolchain_->ctags.empty()) return std::vector<Prototype>{};
  auto tags = stage.run({{{toolchain_->ctags.string(), "-u", "--language-force=c++", "-f", "-",
                           "--c++-kinds=svpf", "--fields=KSTtzns", "--line-directives",
                           ino.string()},
                          ino.parent_path()}});
  // Returns empty only when the build was stopped; a ctags failure just means no prototypes.
  if (stage.stopped) return std::nullopt;
  if (!Stage::succeeded(tags)) return std::vector<Prototype>{};
  return prototypesFromTags(tags.front().output);
}

SketchBuildResult SketchBuilder::build(std::string_view sketch, const std::atomic<bool>* cancel) {
  const auto started = Clock::now();
  SketchBuildResult result;
  // Every return stamps the elapsed time.
  auto finish = [&]() -> SketchBuildResult {
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return result;
  };
  if (!toolchain_) {
    result.toolchainMissing = true;
    result.messages.push_back({0, 0, "error", kToolchainMissing});
    return finish();
  }
  // Refused includes end the build before any cache lookup or tool run.
  result.messages = refusedIncludes(sketch);
  if (!result.messages.empty()) return finish();

  // The key covers the cache format and every flag, so changing either starts a separate cache
  // root.
  const std::string flagsKey = std::string(kCacheFormat) + joined(targetFlags()) +
                               joined(cFlags()) + joined(cxxFlags()) + joined(linkFlags());
  const std::string toolchainKey =
      ContentHash().add(toolchain_->version).add(flagsKey).hex().substr(0, 16);
  const fs::path root = options_.cacheDir / "firmware" / toolchainKey;
  const fs::path sketches = root / "sketches";
  // The same sketch text with the same toolchain, flags and libraries always maps to the same
  // folder.
  const fs::path kept =
      sketches / ContentHash().add(toolchainKey).add(librariesKey()).add(sketch).hex();
  if (auto cached = cachedResult(kept)) {
    std::error_code ec;
    // Touching the result file marks the entry as recently used, so pruning keeps it.
    fs::last_write_time(kept / kResultFile, fs::file_time_type::clock::now(), ec);
    result = *cached;
    return finish();
  }

  // The deadline counts from the build's start, so hashing and cache lookup use up part of the
  // time limit.
  Stage stage{{started + options_.timeLimit, cancel}, result, options_.timeLimit};
  const fs::path core = root / "core.a";
  // The libraries archive name carries the libraries key, so edited libraries get a new archive.
  // core.a needs no key because the core belongs to the toolchain, which is already in `root`.
  const fs::path libraries = root / ("libraries-" + librariesKey().substr(0, 16) + ".a");
  try {
    // A failed archive has already had its message added by Stage::run.
    if (!ensureArchive(stage, core, sourcesIn(toolchain_->core)) ||
        !ensureArchive(stage, libraries,
                       librarySources(libraryFolders(*toolchain_, options_.librariesDir))))
      return finish();

    const fs::path scratch = scratchFolder(sketches);
    const fs::path ino = scratch / "sketch.ino";
    const fs::path cpp = scratch / "sketch.ino.cpp";
    const fs::path elf = scratch / "sketch.elf";
    writeFile(ino, sketch);
    // Prototypes are empty only when the build was stopped; `compiled` then stays empty.
    auto prototypes = prototypesOf(stage, ino);
    std::vector<ChildOutcome> compiled;
    if (prototypes) {
      writeFile(cpp, wrapSketch(sketch, *prototypes, ino.string()));
      std::vector<std::string> argv = {toolchain_->gxx.string()};
      append(argv, targetFlags());
      append(argv, cxxFlags());
      append(argv, includeFlags());
      append(argv, linkFlags());
      // The sketch comes before the libraries and the core, so the linker pulls from each archive
      // what the files before it still need. The libraries come before the core, and -lm comes
      // last.
      append(argv, {cpp.string(), libraries.string(), core.string(), "-lm", "-o", elf.string()});
      compiled = stage.run({{argv, scratch}});
    }
    // A stopped build keeps nothing.
    if (stage.stopped || compiled.empty()) {
      fs::remove_all(scratch);
      return finish();
    }
    judgeFirmware(result, compiled.front(), ino, elf);
    // Keep what the compiler said, whether it built or not; the next build of this text is free.
    writeFile(scratch / kResultFile, resultJson(result).dump());
    std::error_code ec;
    // An entry that cannot be read back is removed so the rename below can take its place.
    if (!cachedResult(kept)) fs::remove_all(kept, ec);  // a broken entry of an earlier run
    // If the rename fails, the scratch folder is not kept.
    fs::rename(scratch, kept, ec);
    if (ec) fs::remove_all(scratch, ec);  // another build of the same text was kept first
    // Points into the kept folder, because the scratch folder no longer exists after the rename.
    if (result.ok) result.elf = kept / "sketch.elf";
    pruneSketches(sketches);
  } catch (const fs::filesystem_error& error) {
    // Filesystem errors anywhere above, such as a full disk, turn into a failed result.
    result.ok = false;
    result.messages.push_back({0, 0, "error", std::string("the build folder: ") + error.what()});
  }
  return finish();
}

fs::path userCacheDir() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // XDG_CACHE_HOME is used only when it is absolute; otherwise HOME/.cache is used, or /tmp/.cache
  // when HOME is unset or empty.
  if (xdg && *xdg == '/') return fs::path(xdg) / "voltwright";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/tmp") / ".cache" / "voltwright";
}

fs::path bundledLibrariesDir() {
  std::error_code ec;
  // The installed layout places the libraries at ../share/voltwright/libraries from the
  // executable's folder.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path installed = exe.parent_path().parent_path() / "share/voltwright/libraries";
    if (fs::is_directory(installed, ec)) return installed;
  }
  // Falls back to the source tree's libraries folder, whose path is fixed when this file is
  // compiled.
  return VOLTWRIGHT_SOURCE_LIBRARIES;
}

}  // namespace vw::firmware
