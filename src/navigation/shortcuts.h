// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every key the program answers, in one table: the lab's help and the settings page both show
// it, so neither can list a key the other leaves out.

#include <QString>
#include <vector>

namespace vw::app {

struct Shortcut {
  QString action;
  QString keys;
  QString where;  // "Circuit Lab" or "Workspace pages"
};

const std::vector<Shortcut>& shortcutTable();

}  // namespace vw::app
