#pragma once
// One function per subcommand of voltwright-cli; each gets the arguments after its name.

#include "cli/cli_io.h"

namespace vw::cli {

int boardCommand(const Args& args);
int simulateCommand(const Args& args);
int spiceCommand(const Args& args);
int sketchCommand(const Args& args);
int actionsCommand(const Args& args);
int checkCommand(const Args& args);

}  // namespace vw::cli
