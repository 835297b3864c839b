// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The component palette: its sections and items, and the search over their labels. Free of
// any toolkit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vw {

struct PaletteItem {
  std::string id;
  std::string label;
  std::optional<std::string> tool;  // none for an item that is not available yet
};

struct PaletteSection {
  std::string title;
  std::vector<PaletteItem> items;
};

const std::vector<PaletteSection>& paletteSections();

// Sections keeping the items whose lower-cased label holds the trimmed, lower-cased search;
// sections left empty are dropped. An empty search keeps everything.
std::vector<PaletteSection> filterPalette(std::string_view search);

// The drag payload type of a palette item.
inline constexpr const char* kToolMimeType = "application/x-ece-tool";

}  // namespace vw
