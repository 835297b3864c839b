// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every subcommand shares: reading its input and writing JSON or an error line.

#include <string>
#include <vector>

#include "model/circuit_json.h"

namespace vw::cli {

using Args = std::vector<std::string>;

// Thrown by a command to end with one line on standard error and a non-zero exit.
struct CommandError {
  std::string message;
};

// Thrown by a command whose arguments do not fit its usage: the message (if any) and the
// command's usage go to standard error, and the exit status is 2.
struct UsageError {
  std::string message;
};

// The whole text of a file, or of standard input when the path is "-".
std::string readTextInput(const std::string& path);
// The JSON text of a file, or of standard input when the path is "-".
Json readJsonInput(const std::string& path);
// Two-space indented JSON and a final line break on standard output.
void printJson(const Json& json);

}  // namespace vw::cli
