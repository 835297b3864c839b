// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/store_actions.h"

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace vw {
namespace {

using Args = std::vector<PropValue>;

// A table entry: the number of arguments the action needs and a call that unpacks them onto the
// matching EditorStore method.
struct DataAction {
  std::size_t arity;  // every argument is text
  std::function<void(EditorStore&, const Args&)> run;
};

// std::get throws std::bad_variant_access when the argument is not text, so the types must be
// checked first, as applyStoreAction does.
const std::string& text(const Args& args, std::size_t i) { return std::get<std::string>(args[i]); }

const std::map<std::string, DataAction, std::less<>>& dataActions() {
  using S = EditorStore;
  // std::less<> lets find look up a string_view without building a string; the table is built
  // once, on first use.
  static const std::map<std::string, DataAction, std::less<>> table = {
      {"rotatePart", {1, [](S& s, const Args& a) { s.rotatePart(text(a, 0)); }}},
      {"movePin", {3, [](S& s, const Args& a) { s.movePin(text(a, 0), text(a, 1), text(a, 2)); }}},
      {"deleteItem", {1, [](S& s, const Args& a) { s.deleteItem(text(a, 0)); }}},
      {"addWire", {3, [](S& s, const Args& a) { s.addWire(text(a, 0), text(a, 1), text(a, 2)); }}},
      {"wireDisplaySupply", {1, [](S& s, const Args& a) { s.wireDisplaySupply(text(a, 0)); }}},
  };
  return table;
}

}  // namespace

std::optional<std::size_t> dataActionArity(std::string_view name) {
  auto it = dataActions().find(name);
  if (it == dataActions().end()) return std::nullopt;
  return it->second.arity;
}

bool applyStoreAction(EditorStore& store, const StoreAction& action) {
  auto it = dataActions().find(action.action);
  // Count and types are both checked before run is called, which is what lets a rejected action
  // leave the store unchanged.
  if (it == dataActions().end() || action.args.size() != it->second.arity) return false;
  for (const PropValue& arg : action.args)
    if (!std::holds_alternative<std::string>(arg)) return false;
  it->second.run(store, action.args);
  return true;
}

bool applyStoreActions(EditorStore& store, std::span<const StoreAction> actions) {
  bool fitted = true;
  // The assignment inside the condition leaves fitted false at the first action that does not fit
  // and ends the loop there; every applied action falls inside the one asOneStep.
  store.asOneStep([&] {
    for (const StoreAction& action : actions)
      if (!(fitted = applyStoreAction(store, action))) return;
  });
  // An empty span gives true.
  return fitted;
}

}  // namespace vw
