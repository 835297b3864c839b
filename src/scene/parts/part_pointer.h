// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the operable part models answer the pointer: the editor actions a click on a slide
// switch or a press on a push-button asks for, by tool and selection.

#include <optional>
#include <string>
#include <vector>

namespace vw {

struct PartAction {
  enum Kind { Select, DeleteSelected, ToggleSwitch, SetButtonPressed };
  Kind kind = Select;
  std::string id;
  bool pressed = false;  // SetButtonPressed only
  friend bool operator==(const PartAction&, const PartAction&) = default;
};

// A click on a slide switch; `selectedId` is the selection when the click began.
std::vector<PartAction> switchClickActions(const std::string& tool,
                                           const std::optional<std::string>& selectedId,
                                           const std::string& partId);

// A press on a push-button; `holds` tells whether the button now closes and holds the pointer.
struct ButtonPress {
  std::vector<PartAction> actions;
  bool holds = false;
};
ButtonPress buttonPressActions(const std::string& tool,
                               const std::optional<std::string>& selectedId,
                               const std::string& partId);

}  // namespace vw
