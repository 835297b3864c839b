// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the manual page of voltwright or voltwright-cli from the program's own usage table,
// so the page and --help never disagree.

#include <fstream>
#include <iostream>
#include <string_view>

#include "about/build_info.h"
#include "cli/command_table.h"
#include "shell/shell_help.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: write_man_page voltwright|voltwright-cli OUT\n";
    return 2;
  }
  const std::string_view program = argv[1];
  const vw::about::ProgramHelp* help = program == "voltwright" ? &vw::shell::shellProgramHelp()
                                       : program == "voltwright-cli" ? &vw::cli::cliProgramHelp()
                                                                     : nullptr;
  if (!help) {
    std::cerr << "write_man_page: no usage table for " << program << '\n';
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << vw::about::manPage(*help, vw::about::productVersion(), vw::about::buildDate());
  if (!out.flush()) {
    std::cerr << "write_man_page: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
