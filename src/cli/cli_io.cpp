#include "cli/cli_io.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace vw::cli {

Json readJsonInput(const std::string& path) {
  std::string text;
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw CommandError{"cannot read " + path};
    std::ostringstream buffer;
    buffer << file.rdbuf();
    text = buffer.str();
  }
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded())
    throw CommandError{(path == "-" ? std::string("standard input") : path) + " is not valid JSON"};
  return json;
}

void printJson(const Json& json) {
  std::cout << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace vw::cli
