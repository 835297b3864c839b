// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_io.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace vw::cli {

std::string readTextInput(const std::string& path) {
  if (path == "-")
    return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CommandError{"cannot read " + path};
  std::ostringstream buffer;
  buffer << file.rdbuf();
  return buffer.str();
}

Json readJsonInput(const std::string& path) {
  const std::string text = readTextInput(path);
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded())
    throw CommandError{(path == "-" ? std::string("standard input") : path) + " is not valid JSON"};
  return json;
}

void printJson(const Json& json) {
  std::cout << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace vw::cli
