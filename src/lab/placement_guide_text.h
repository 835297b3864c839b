// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the placement guide card says for a tool and the holes clicked so far. Free of any
// toolkit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vw {

struct GuideEntry {
  std::string title;
  std::vector<std::string> steps;
  std::optional<std::string> tip;
};

// The order in which the guide asks for holes; empty for tools that place nothing.
const std::vector<std::string>& guidePinLabels(std::string_view tool);
// The steps of a tool; none for "none" and "delete".
const GuideEntry* guideEntry(std::string_view tool);

struct GuideCard {
  bool active = false;
  std::string title;
  // Exactly one body: the next pin, the guide's steps (with an optional tip), the pin order
  // or the palette hint.
  std::optional<std::string> line;
  std::vector<std::string> steps;
  std::optional<std::string> tip;
  std::optional<std::string> footer;
};

GuideCard guideCard(std::string_view tool, const std::vector<std::string>& pendingHoles);

}  // namespace vw
