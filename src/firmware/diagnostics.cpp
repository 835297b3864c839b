// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/diagnostics.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace vw::firmware {
namespace {

struct Location {
  std::string_view file;
  int line = 0;
  int column = 0;
  std::string_view rest;  // after "FILE:LINE[:COLUMN]: "
};

std::optional<int> number(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "FILE:LINE:COLUMN: rest" or "FILE:LINE: rest"; the file may itself hold colons, so the
// numbers are found from the first ":<digits>:" on.
std::optional<Location> location(std::string_view line) {
  for (std::size_t colon = line.find(':'); colon != std::string_view::npos;
       colon = line.find(':', colon + 1)) {
    std::size_t next = line.find(':', colon + 1);
    if (next == std::string_view::npos) return std::nullopt;
    auto lineNumber = number(line.substr(colon + 1, next - colon - 1));
    if (!lineNumber) continue;
    Location at{line.substr(0, colon), *lineNumber, 0, {}};
    std::size_t after = next + 1;
    std::size_t third = line.find(':', after);
    if (third != std::string_view::npos) {
      if (auto column = number(line.substr(after, third - after))) {
        at.column = *column;
        after = third + 1;
      }
    }
    at.rest = line.substr(after);
    while (!at.rest.empty() && at.rest.front() == ' ') at.rest.remove_prefix(1);
    return at;
  }
  return std::nullopt;
}

std::string_view baseName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// "severity: text" at the start of a message; fatal errors are errors.
std::pair<std::string, std::string_view> severityOf(std::string_view rest) {
  for (std::string_view kind : {"fatal error: ", "error: ", "warning: ", "note: "}) {
    if (rest.starts_with(kind)) {
      std::string severity(kind.substr(0, kind.size() - 2));
      if (severity == "fatal error") severity = "error";
      return {severity, rest.substr(kind.size())};
    }
  }
  return {"", rest};
}

}  // namespace

std::vector<BuildMessage> parseDiagnostics(std::string_view output, std::string_view sketchPath) {
  std::vector<BuildMessage> messages;
  int includedFrom = 0;  // the sketch line whose #include led to the current header
  auto add = [&](BuildMessage message) {
    if (std::find(messages.begin(), messages.end(), message) == messages.end())
      messages.push_back(std::move(message));
  };
  while (!output.empty()) {
    std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    output = end == std::string_view::npos ? std::string_view{} : output.substr(end + 1);
    if (line.empty() || line.front() == ' ') {
      // The echoed source line and its caret, or a continued "from FILE:LINE" of an include
      // chain.
      std::string_view trimmed = line;
      while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
      if (trimmed.starts_with("from ")) {
        auto at = location(trimmed.substr(5));
        if (at && at->file == sketchPath) includedFrom = at->line;
      }
      continue;
    }
    if (line.starts_with("In file included from ")) {
      auto at = location(line.substr(22));
      includedFrom = at && at->file == sketchPath ? at->line : 0;
      continue;
    }
    auto at = location(line);
    if (!at) {
      // Code the linker made itself (a function inlined into main) has no line of its own.
      std::size_t undefined = line.find(": undefined reference to ");
      if (undefined != std::string_view::npos)
        add({0, 0, "error", std::string(line.substr(undefined + 2))});
      continue;
    }
    auto [severity, text] = severityOf(at->rest);
    const bool inSketch = at->file == sketchPath;
    if (severity.empty()) {
      // The linker's "FILE:LINE: undefined reference to ..." has no severity word.
      if (!text.starts_with("undefined reference")) continue;
      severity = "error";
    }
    if (inSketch) {
      add({at->line, at->column, severity, std::string(text)});
      includedFrom = 0;
    } else if (severity != "note") {
      add({includedFrom, 0, severity,
           std::string(baseName(at->file)) + ":" + std::to_string(at->line) + ": " +
               std::string(text)});
    }
  }
  return messages;
}

}  // namespace vw::firmware
