// SPDX-License-Identifier: GPL-3.0-or-later
#include <iostream>

#include "cli/commands.h"
#include "model/number_text.h"
#include "sim/transient.h"
#include "sim/transient_json.h"

namespace vw::cli {

namespace {

// Upper bound for both --stop and --max-step; it must match the 3600 in the usage message.
constexpr double kLongestRun = 3600;  // seconds
constexpr int kTruncatedStatus = 4;    // the run ended before its stop time

// Reads the value after the flag at args[i] and advances i past it, so the caller's loop skips
// that value. A missing value, one parseFiniteNumber rejects, zero, a negative or anything above
// kLongestRun is a usage error naming the flag. Examples are "--stop 0", "--stop 4000" and a
// trailing "--stop".
double seconds(const Args& args, std::size_t& i) {
  const std::string& flag = args[i];
  auto value = i + 1 < args.size() ? parseFiniteNumber(args[i + 1]) : std::nullopt;
  if (!value || *value <= 0 || *value > kLongestRun)
    throw UsageError{flag + " needs a time in seconds above 0 and at most 3600"};
  ++i;
  return *value;
}

}  // namespace

// transient FILE|- [--stop S] [--max-step S] [--probe HOLE]...: the power-on transient.
int transientCommand(const Args& args) {
  Args file;
  TransientOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--stop") {
      options.stop = seconds(args, i);
    } else if (args[i] == "--max-step") {
      options.maxStep = seconds(args, i);
    } else if (args[i] == "--probe") {
      if (i + 1 >= args.size()) throw UsageError{"--probe needs a hole name"};
      // The probe list stays unset until the first --probe. Without any --probe, the options
      // therefore carry no list at all, which is distinct from an empty list.
      if (!options.probes) options.probes.emplace();
      options.probes->push_back(args[++i]);
    } else {
      // Every non-flag argument is collected here; readSimulationRequest then rejects anything but
      // exactly one.
      file.push_back(args[i]);
    }
  }
  SimulationRequest request = readSimulationRequest(file);
  const Board& board = Board::forPreset(request.circuit.boardId);
  // Probed holes are checked against the board before the run, so a bad name fails with the
  // board's id and no simulation happens.
  for (const auto& hole : options.probes.value_or(std::vector<std::string>{}))
    if (!board.hasHole(hole))
      throw CommandError{"the board " + board.id() + " has no hole \"" + hole + "\""};
  // Of the request's input, only its powerOn flag reaches the transient run.
  TransientResult result = simulateTransient(board, request.circuit, request.input.powerOn, options);
  printJson(toJson(result));
  if (!result.truncated) return 0;
  // The step count printed is one less than the number of time samples; for example, 5001 samples
  // print 5000 steps. The distinct status lets scripts tell a truncated run from success and from
  // usage errors.
  std::cerr << "voltwright-cli transient: stopped after " << result.time.size() - 1
            << " steps at t = " << numberText(result.stoppedAt()) << " s: step budget\n";
  return kTruncatedStatus;
}

}  // namespace vw::cli
