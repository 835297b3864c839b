// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/net_highlight.h"

#include <algorithm>

#include "model/catalogue.h"
#include "sim/net_view.h"

namespace vw {

std::vector<std::string> highlightedNetHoles(const Board& board, const EditorState& state) {
  // While a part's pins are being clicked, a lit strip would read as "click here"; the
  // placement preview marks the strips its pins already take instead.
  const std::optional<PartTemplate> shape = partTemplate(state.tool);
  if (shape && shape->kind != "wire" && !state.pendingHoles.empty()) return {};
  std::vector<std::string> picked;
  if (state.hoverHole) {
    picked = {*state.hoverHole};
  } else if (!state.pendingHoles.empty()) {
    picked = state.pendingHoles;
  } else if (const Wire* wire = state.selectedId ? state.wires.find(*state.selectedId) : nullptr) {
    picked = {wire->a, wire->b};
  } else if (state.probeHole) {
    picked = {*state.probeHole};
  }
  if (picked.empty()) return {};
  const CircuitRecord circuit = state.circuit();
  std::vector<std::string> holes;
  for (const std::string& hole : picked)
    for (std::string& joined : netHoles(board, circuit, hole))
      if (std::find(holes.begin(), holes.end(), joined) == holes.end())
        holes.push_back(std::move(joined));
  return holes;
}

}  // namespace vw
