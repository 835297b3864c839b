// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/parts/part_pointer.h"

namespace vw {

// The delete tool selects the part and then deletes it. With the select tool, a part not yet
// selected (or no selection at all) is only selected. Any other case toggles the switch and
// selects it.
std::vector<PartAction> switchClickActions(const std::string& tool,
                                           const std::optional<std::string>& selectedId,
                                           const std::string& partId) {
  if (tool == "delete")
    return {{PartAction::Select, partId, false}, {PartAction::DeleteSelected, partId, false}};
  if (tool == "select" && selectedId != partId) return {{PartAction::Select, partId, false}};
  return {{PartAction::ToggleSwitch, partId, false}, {PartAction::Select, partId, false}};
}

// Follows the same choice as a switch click, but the last case presses the button, and it is the
// only case that holds the pointer.
ButtonPress buttonPressActions(const std::string& tool,
                               const std::optional<std::string>& selectedId,
                               const std::string& partId) {
  if (tool == "delete")
    return {{{PartAction::Select, partId, false}, {PartAction::DeleteSelected, partId, false}},
            false};
  if (tool == "select" && selectedId != partId)
    return {{{PartAction::Select, partId, false}}, false};
  return {{{PartAction::SetButtonPressed, partId, true}}, true};
}

}  // namespace vw
