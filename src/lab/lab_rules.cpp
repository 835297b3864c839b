// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/lab_rules.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vw {

// Builds the title in one pass: each hyphen becomes a blank, and the first character at the start
// or after any blank is upper-cased while every other character keeps its case, so "my-LED" gives
// "My LED".
std::string titleFromId(std::string_view id) {
  std::string out(id);
  bool wordStart = true;
  for (char& c : out) {
    if (c == '-') c = ' ';
    if (c == ' ') {
      wordStart = true;
      continue;
    }
    if (wordStart) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    wordStart = false;
  }
  return out;
}

std::string labTitle(std::string_view routeId, const std::optional<std::string>& projectName) {
  // An empty id or "new" wins even when a project name is given.
  if (routeId.empty() || routeId == "new") return "Untitled Project";
  if (projectName && !projectName->empty()) return *projectName;
  return titleFromId(routeId);
}

bool isMobileDevice(std::string_view platformIdentification, bool coarsePointer, int windowWidth) {
  std::string lower(platformIdentification);
  // Lower-casing first makes the word search below ignore case.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::array<std::string_view, 9> kMobileWords = {
      "android",    "webos",    "iphone",     "ipad",  "ipod",
      "blackberry", "iemobile", "opera mini", "mobile"};
  for (std::string_view word : kMobileWords)
    if (lower.find(word) != std::string::npos) return true;
  // The pointer test applies only when no word matched: a coarse pointer with width 800 counts as
  // mobile, but 900 does not, and a fine pointer never counts at any width.
  return coarsePointer && windowWidth < 900;
}

}  // namespace vw
