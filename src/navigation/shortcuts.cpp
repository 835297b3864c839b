// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/shortcuts.h"

namespace vw::app {

// The table is built once, on the first call. A key pair that has two combinations, such as Redo,
// gets one row for each.
const std::vector<Shortcut>& shortcutTable() {
  static const std::vector<Shortcut> table = {
      {"Undo", "Ctrl + Z", "Circuit Lab"},
      {"Redo", "Ctrl + Y", "Circuit Lab"},
      {"Redo", "Ctrl + Shift + Z", "Circuit Lab"},
      {"Delete selected", "Delete", "Circuit Lab"},
      {"Cancel current action", "Esc", "Circuit Lab"},
      {"Show or hide hole voltages", "V", "Circuit Lab"},
      {"Open or close the scope", "S", "Circuit Lab"},
      {"Frame the whole circuit", "F", "Circuit Lab"},
      {"Close PDF reader / modal", "Esc", "Workspace pages"},
      {"Open current PDF in Drive (reader)", "O", "Workspace pages"},
      {"Focus search (where available)", "/", "Workspace pages"},
  };
  return table;
}

}  // namespace vw::app
