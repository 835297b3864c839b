// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The results page's "Breadboard checks": every finding of the checks on the shown circuit.

#include "editor/editor_state.h"

class QWidget;

namespace vw::app {

class Card;

// A card headed "Breadboard checks" listing the findings, errors first.
Card* breadboardChecksCard(const EditorState& state, QWidget* parent);

}  // namespace vw::app
