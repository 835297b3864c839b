// SPDX-License-Identifier: GPL-3.0-or-later
// voltwright-cli: the engine without the window, for batch checks, grading and tests.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "about/build_info.h"
#include "cli/command_table.h"
#include "model/clock.h"

namespace {

using vw::about::commandHelpText;
using vw::about::helpText;
using vw::cli::cliProgramHelp;

// Used both for errors found before a command runs and for a UsageError thrown by a command.
constexpr int kUsageStatus = 2;

// A lone "-" is not an option word, so it passes through as the standard-input path. Note that
// "-1" does count as an option word.
bool isOptionWord(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

// Prints the message line and then the usage, and returns the status so callers can write "return
// usageError(...)".
int usageError(const std::string& message, const std::string& usage) {
  std::cerr << "voltwright-cli: " << message << '\n' << usage;
  return kUsageStatus;
}

// Options of the command line after the command's name: its own options (with their values)
// pass, --help prints its usage; anything else that looks like an option is refused.
std::optional<int> checkCommandOptions(const vw::cli::CliCommand& command,
                                       const vw::cli::Args& args) {
  const std::string usage = commandHelpText(cliProgramHelp(), command.help);
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!isOptionWord(args[i])) continue;
    // --help or -h anywhere after the command name prints that command's usage and exits 0 without
    // running the command.
    if (args[i] == "--help" || args[i] == "-h") {
      std::cout << usage;
      return 0;
    }
    const auto* option = vw::about::findOption(command.help.options, args[i]);
    if (!option) return usageError("unknown option " + args[i], usage);
    // A valued option's next word is skipped unchecked. In "--stop -1", for example, "-1" is taken
    // as the value and is not refused here.
    if (!option->value.empty()) ++i;
  }
  // nullopt means the command should run; a value is the exit status to return at once.
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  // --now MS may stand anywhere; everything else goes to the command in order.
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--now") {
      // A missing value after --now, or one that does not parse, is a usage error.
      auto ms = i + 1 < argc ? vw::parseClockValue(argv[i + 1]) : std::nullopt;
      if (!ms) return usageError("--now needs a time in milliseconds", helpText(cliProgramHelp()));
      vw::fixClock(*ms);
      ++i;
      continue;
    }
    words.push_back(std::move(word));
  }
  if (words.empty()) return usageError("no command given", helpText(cliProgramHelp()));
  // --help and --version are recognised only as the first remaining word, once every --now pair
  // has been removed.
  if (words[0] == "--help" || words[0] == "-h") {
    std::cout << helpText(cliProgramHelp());
    return 0;
  }
  if (words[0] == "--version") {
    std::cout << "voltwright-cli " << vw::about::productVersion() << '\n';
    return 0;
  }
  if (isOptionWord(words[0]))
    return usageError("unknown option " + words[0], helpText(cliProgramHelp()));
  const vw::cli::CliCommand* command = vw::cli::findCliCommand(words[0]);
  if (!command)
    return usageError("unknown command \"" + words[0] + "\"", helpText(cliProgramHelp()));

  const vw::cli::Args args(words.begin() + 1, words.end());
  // This catches unknown options before the command runs, so a command never sees a foreign flag
  // word.
  if (auto status = checkCommandOptions(*command, args)) return *status;
  try {
    return command->run(args);
  } catch (const vw::cli::UsageError& error) {
    std::cerr << "voltwright-cli " << words[0] << ": "
              << (error.message.empty() ? "wrong arguments" : error.message) << '\n'
              << commandHelpText(cliProgramHelp(), command->help);
    return kUsageStatus;
  } catch (const vw::cli::CommandError& error) {
    std::cerr << "voltwright-cli " << words[0] << ": " << error.message << '\n';
  } catch (const std::exception& error) {
    std::cerr << "voltwright-cli " << words[0] << ": " << error.what() << '\n';
  }
  return 1;
}
