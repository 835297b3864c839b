// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of voltwright-cli, each with its help and the function that runs it. The usage
// text, "help COMMAND" and the manual page are all written from this one table: a new command
// is one more row in command_table.cpp.

#include <string_view>
#include <vector>

#include "about/program_help.h"
#include "cli/cli_io.h"

namespace vw::cli {

struct CliCommand {
  about::CommandHelp help;
  int (*run)(const Args& args);
};

const std::vector<CliCommand>& cliCommands();
const CliCommand* findCliCommand(std::string_view name);
// The whole program's help: its global options and every command of the table.
const about::ProgramHelp& cliProgramHelp();

}  // namespace vw::cli
