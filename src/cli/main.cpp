// SPDX-License-Identifier: GPL-3.0-or-later
// voltwright-cli: the engine without the window, for batch checks, grading and tests.

#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "cli/commands.h"
#include "model/clock.h"

namespace {

using Command = std::function<int(const vw::cli::Args&)>;

const std::map<std::string, Command>& commands() {
  static const std::map<std::string, Command> table = {
      {"actions", vw::cli::actionsCommand},
      {"board", vw::cli::boardCommand},
      {"check", vw::cli::checkCommand},
      {"schematic", vw::cli::schematicCommand},
      {"simulate", vw::cli::simulateCommand},
      {"sketch", vw::cli::sketchCommand},
      {"spice", vw::cli::spiceCommand},
  };
  return table;
}

void printUsage(std::ostream& out) {
  out << "usage: voltwright-cli [--now MS] COMMAND ARGS...\ncommands:";
  for (const auto& [name, command] : commands()) out << ' ' << name;
  out << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  // --now MS may stand anywhere; everything else goes to the command in order.
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if (word == "--now") {
      auto ms = i + 1 < argc ? vw::parseClockValue(argv[i + 1]) : std::nullopt;
      if (!ms) {
        std::cerr << "voltwright-cli: --now needs a time in milliseconds\n";
        return 2;
      }
      vw::fixClock(*ms);
      ++i;
      continue;
    }
    words.push_back(std::move(word));
  }
  if (words.empty() || words[0] == "--help" || words[0] == "-h") {
    printUsage(words.empty() ? std::cerr : std::cout);
    return words.empty() ? 2 : 0;
  }
  if (words[0] == "--version") {
    std::cout << "voltwright-cli 1.0.0\n";
    return 0;
  }
  auto it = commands().find(words[0]);
  if (it == commands().end()) {
    std::cerr << "voltwright-cli: unknown command \"" << words[0] << "\"\n";
    printUsage(std::cerr);
    return 2;
  }
  try {
    return it->second(vw::cli::Args(words.begin() + 1, words.end()));
  } catch (const vw::cli::CommandError& error) {
    std::cerr << "voltwright-cli " << words[0] << ": " << error.message << '\n';
  } catch (const std::exception& error) {
    std::cerr << "voltwright-cli " << words[0] << ": " << error.what() << '\n';
  }
  return 1;
}
