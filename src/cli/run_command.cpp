// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <chrono>
#include <iostream>

#include "cli/commands.h"
#include "cli/sketch_firmware.h"
#include "live/live_circuit.h"
#include "mcu/sketch_text.h"
#include "model/number_text.h"

namespace vw::cli {

namespace {

// This upper bound applies both to --for and to each --toggle time.
constexpr double kLongestRun = 3600;  // seconds of emulated time
constexpr double kDefaultRun = 1;

struct Toggle {
  double at = 0;
  std::string part;
};

// Rejects values that are not finite numbers, negatives, values above 3600, and zero unless
// zeroAllowed is set. So "--for 0" is refused, while "--toggle s1@0" is accepted.
double runSeconds(const std::string& flag, const std::string& text, bool zeroAllowed) {
  auto value = parseFiniteNumber(text);
  if (!value || *value < 0 || (*value == 0 && !zeroAllowed) || *value > kLongestRun)
    throw UsageError{flag + " needs a time in seconds " + (zeroAllowed ? "from 0" : "above 0") +
                     " and at most 3600"};
  return *value;
}

// PART@SECONDS
Toggle toggleOf(const std::string& text) {
  auto at = text.rfind('@');
  if (at == std::string::npos || at == 0)
    throw UsageError{"--toggle needs PART@SECONDS, as in s1@0.5"};
  return {runSeconds("--toggle", text.substr(at + 1), true), text.substr(0, at)};
}

// The UART's bytes as text: each byte the character of the same number.
std::string serialText(const std::vector<firmware::SerialByte>& bytes) {
  std::string out;
  for (const auto& byte : bytes) sketch::appendUtf8(out, byte.value);
  return out;
}

Json levelsJson(const std::vector<live::PinLevel>& levels) {
  Json out = Json::array();
  for (const auto& point : levels)
    out.push_back(Json::array({point.time, point.level ? Json(*point.level) : Json(nullptr)}));
  return out;
}

// The build first, then what the run showed, in the order a reader follows them.
Json runJson(Json build, const live::LiveResult& result) {
  Json pins = Json::object();
  std::string serial;
  // Only the first chip's pins and serial output are reported. When there are no chips, for
  // example after a failed build, pins stays {} and serial stays "".
  if (!result.chips.empty()) {
    for (const auto& [name, levels] : result.chips.front().pins) pins[name] = levelsJson(levels);
    serial = serialText(result.chips.front().serial);
  }
  Json probes = Json::object();
  for (const auto& [hole, points] : result.probes) {
    Json trace = Json::array();
    // Each probed hole maps to a list of [time, volts] pairs.
    for (const auto& point : points) trace.push_back(Json::array({point.time, point.volts}));
    probes[hole] = std::move(trace);
  }
  Json out = Json::object();
  out["build"] = std::move(build);
  out["pins"] = std::move(pins);
  out["probes"] = std::move(probes);
  out["serial"] = serial;
  // Both LCD rows are always written, even when no run took place.
  out["lcd"] = Json::array({result.lcd[0], result.lcd[1]});
  out["oled"] = result.oled;
  out["warnings"] = result.warnings;
  out["error"] = result.error ? Json(*result.error) : Json(nullptr);
  out["simulatedSeconds"] = result.simulatedSeconds;
  return out;
}

}  // namespace

// run FILE|- [--for S] [--probe HOLE]... [--serial-in TEXT] [--toggle PART@S]...: the project
// powered on and run in time with its sketches built and running on emulated chips.
int runCommand(const Args& args) {
  // Taken before parsing and building, so wallSeconds covers the builds as well as the emulation.
  auto started = std::chrono::steady_clock::now();
  Args file;
  double duration = kDefaultRun;
  live::LiveOptions options;
  std::string serialIn;
  std::vector<Toggle> toggles;
  // Valued flags consume the next word. Every other word, flag-like or not, goes into the file
  // list, and readSimulationRequest checks that list holds exactly one entry.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    bool valued = flag == "--for" || flag == "--probe" || flag == "--serial-in" ||
                  flag == "--toggle";
    // A valued flag in last position has no value to consume.
    if (valued && i + 1 >= args.size()) throw UsageError{flag + " needs a value"};
    if (flag == "--for")
      duration = runSeconds(flag, args[++i], false);
    else if (flag == "--probe")
      options.probes.push_back(args[++i]);
    else if (flag == "--serial-in")
      serialIn += args[++i];
    else if (flag == "--toggle")
      toggles.push_back(toggleOf(args[++i]));
    else
      file.push_back(flag);
  }
  SimulationRequest request = readSimulationRequest(file);
  const CircuitRecord& circuit = request.circuit;
  const Board& board = Board::forPreset(circuit.boardId);
  // Probe holes and toggle targets are checked before any build, so bad arguments fail without
  // waiting on the compiler.
  for (const auto& hole : options.probes)
    if (!board.hasHole(hole))
      throw CommandError{"the board " + board.id() + " has no hole \"" + hole + "\""};
  for (const Toggle& toggle : toggles) {
    auto part = std::find_if(circuit.parts.begin(), circuit.parts.end(),
                             [&](const Part& p) { return p.id == toggle.part; });
    if (part == circuit.parts.end() || (part->kind != "switch" && part->kind != "button"))
      throw CommandError{"--toggle: the circuit has no switch or button \"" + toggle.part + "\""};
  }
  // The stable sort keeps toggles that share a time in command-line order. "b1@1 b1@1" therefore
  // presses and then releases the button at 1 s.
  std::stable_sort(toggles.begin(), toggles.end(),
                   [](const Toggle& a, const Toggle& b) { return a.at < b.at; });
  if (!firstMicrocontroller(circuit)) throw CommandError{"the circuit has no microcontroller"};

  // This one scope covers both the builds and the run, and its flag is passed to the builder and
  // to the bench as a cancel signal.
  StopOnSignals stop;
  firmware::SketchBuilder builder({firmware::userCacheDir(), firmware::bundledLibrariesDir()},
                                  firmware::findToolchain());
  Json build;
  live::FirmwareFiles firmware;
  int status = 0;
  // Every "mcu" part is built in circuit order, and the loop stops at the first missing toolchain
  // or failed build. Only the first build's result goes into the JSON.
  for (const Part& part : circuit.parts) {
    if (part.kind != "mcu") continue;
    firmware::SketchBuildResult built = builder.build(part.props.textOr("code", ""), stop.flag());
    if (build.is_null()) build = buildJson(built);
    if (built.toolchainMissing) {
      status = kNoToolchain;
      break;
    }
    if (!built.ok) {
      status = kSketchBuildFailed;
      break;
    }
    // Firmware is keyed by part ID, with the path to the built ELF file as the value.
    firmware[part.id] = built.elf.string();
  }

  live::LiveResult result;
  // After a failed build the result stays default-constructed, and the JSON is still printed with
  // the build's messages.
  if (status == 0) {
    options.horizon = duration;
    options.cancel = stop.flag();
    live::LiveCircuit bench(board, circuit, firmware, options);
    if (!serialIn.empty()) bench.sendSerial(serialIn);
    for (const Toggle& toggle : toggles) {
      // The bench advances to each toggle's time before flipping the part. Once it reports
      // stopped, the remaining toggles are skipped, but the final advance is still called.
      bench.advance(toggle.at);
      if (bench.stopped()) break;
      bench.toggle(toggle.part);
    }
    bench.advance(duration);
    result = bench.result();
  }
  Json out = runJson(std::move(build), result);
  out["wallSeconds"] =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  printJson(out);
  // Only a missing toolchain gets a line on standard error; a sketch that fails to build is
  // described by the messages in the JSON.
  if (status == kNoToolchain)
    std::cerr << "voltwright-cli run: " << firmware::kToolchainMissing << '\n';
  return status;
}

}  // namespace vw::cli
