// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Editor store actions named as data (a breadboard check's mend), applied to a store.

#include <optional>
#include <span>
#include <string_view>

#include "editor/editor_store.h"
#include "model/store_action.h"

namespace vw {

// The number of text arguments the action takes; none for a name this table does not know.
std::optional<std::size_t> dataActionArity(std::string_view name);

// Applies one action; false, changing nothing, when the name is unknown or the arguments do not
// fit (count or type).
bool applyStoreAction(EditorStore& store, const StoreAction& action);

// Applies the actions in order as one undo step; false when one of them does not fit (the
// actions before it stay applied).
bool applyStoreActions(EditorStore& store, std::span<const StoreAction> actions);

}  // namespace vw
