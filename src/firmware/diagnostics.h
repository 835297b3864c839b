// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The compiler's and linker's messages as the sketch's own: each on a line and column of the
// sketch text (both from 1; 0 when a message concerns the whole sketch).

#include <string>
#include <string_view>
#include <vector>

namespace vw::firmware {

struct BuildMessage {
  int line = 0;
  int column = 0;
  std::string severity;  // "error", "warning" or "note"
  std::string message;

  bool operator==(const BuildMessage&) const = default;
};

// The messages of a compiler or linker run (LC_ALL=C, no colours) on the sketch compiled from
// `sketchPath`. A message in another file (a header of the core or a library) lands on the
// sketch line that included it, or on line 0, and names its file; notes outside the sketch are
// left out. Repeats (the linker's second pass) are dropped.
std::vector<BuildMessage> parseDiagnostics(std::string_view output, std::string_view sketchPath);

}  // namespace vw::firmware
