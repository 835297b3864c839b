// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_io.h"

#include "model/project_file.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace vw::cli {

std::string readTextInput(const std::string& path) {
  // "-" reads standard input to its end. Any other path is opened in binary mode, so line endings
  // reach the parser unchanged.
  if (path == "-")
    return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  std::ifstream file(path, std::ios::binary);
  // An unreadable or missing file becomes a CommandError, which main prints as one line before
  // exiting with 1.
  if (!file) throw CommandError{"cannot read " + path};
  std::ostringstream buffer;
  buffer << file.rdbuf();
  return buffer.str();
}

Json readJsonInput(const std::string& path) {
  // Read as the app reads an imported file: the same limits, the same messages.
  auto json = untrustedJson(readTextInput(path), kMaxProjectFileBytes);
  // The parser's message is prefixed with its source: "standard input" for "-", otherwise the path
  // as given.
  if (auto* error = std::get_if<JsonError>(&json))
    throw CommandError{(path == "-" ? std::string("standard input") : path) + ": " +
                       error->message};
  return std::move(std::get<Json>(json));
}

void printJson(const Json& json) {
  // With the replace handler, invalid UTF-8 inside a string is replaced during dump instead of
  // throwing.
  std::cout << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace vw::cli
