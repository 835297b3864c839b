// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a program says about its command line: one table of options and commands that both
// its --help text and its manual page are written from.

#include <string>
#include <string_view>
#include <vector>

namespace vw::about {

struct OptionHelp {
  std::string name;   // "--route"
  std::string value;  // what follows it ("PATH"); empty for a switch
  std::string text;   // what it does, one sentence or two
  std::string alias;  // a short spelling ("-h"), or empty
};

struct CommandHelp {
  std::string name;       // "schematic"
  std::string arguments;  // "FILE|-"
  std::string text;       // what it does
  std::vector<OptionHelp> options;
};

// A titled paragraph of the manual page ("EXIT STATUS", "FILES").
struct ManSection {
  std::string title;
  std::string text;
};

struct ProgramHelp {
  std::string name;      // "voltwright-cli"
  std::string summary;   // the manual's one-line NAME description
  std::string synopsis;  // what follows the name on the usage line
  std::string description;
  std::vector<OptionHelp> options;
  std::vector<CommandHelp> commands;
  std::vector<ManSection> sections;
  std::string seeAlso;  // "voltwright(1)"

  const CommandHelp* command(std::string_view commandName) const;
};

// The option of the list spelled `word` (by its name or alias), or none.
const OptionHelp* findOption(const std::vector<OptionHelp>& options, std::string_view word);

// "usage: NAME SYNOPSIS", the description, every option and every command with its arguments.
std::string helpText(const ProgramHelp& program);
// "usage: NAME COMMAND ARGUMENTS", what the command does and each of its options.
std::string commandHelpText(const ProgramHelp& program, const CommandHelp& command);
// The manual page in roff (man macros), section 1.
std::string manPage(const ProgramHelp& program, std::string_view version, std::string_view date);

}  // namespace vw::about
