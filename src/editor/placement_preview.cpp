// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/placement_preview.h"

#include <algorithm>

#include "editor/placement.h"

namespace vw {
namespace {

// Builds a part with the id "ghost" only when there is exactly one hole per template pin, mapping
// holes to pins in template order; its props come from the same placementProps call a real
// placement uses, with this placement kind and the state's defaults.
std::optional<Part> ghostOn(const PartTemplate& shape, const std::vector<std::string>& holes,
                            Placement how, const EditorState& state) {
  // For example, a three-pin part with one pending hole plus the hovered one gives two holes, so
  // it gets no ghost yet.
  if (holes.size() != shape.pins.size()) return std::nullopt;
  Part part{"ghost", shape.kind, {}, placementProps(shape.kind, how, state.placementDefaults())};
  for (std::size_t i = 0; i < holes.size(); ++i) part.pins.set(shape.pins[i], holes[i]);
  return part;
}

}  // namespace

PlacementPreview placementPreview(const Board& board, const EditorState& state,
                                  const std::optional<std::string>& dragHole) {
  PlacementPreview preview;
  const std::optional<PartTemplate> shape = partTemplate(state.tool);
  if (!shape || shape->kind == "wire") return preview;

  // A palette drag ignores pending holes and strip conflicts: the ghost is simply the drop layout,
  // or none when dropHoles rejects the hole.
  if (dragHole) {
    if (auto holes = dropHoles(board, *shape, *dragHole))
      preview.ghost = ghostOn(*shape, *holes, Placement::Drop, state);
    return preview;
  }

  const std::vector<std::string>& pending = state.pendingHoles;
  auto isPending = [&](const std::string& hole) {
    return std::find(pending.begin(), pending.end(), hole) != pending.end();
  };
  // Only pending holes the board knows contribute strips; every other hole on those strips is
  // marked poor, while the pending holes themselves are left out.
  std::vector<StripKey> taken;
  for (const std::string& hole : pending)
    if (board.hasHole(hole)) taken.push_back(board.stripKey(hole));
  if (!taken.empty())
    for (const std::string& hole : board.holeList())
      if (!isPending(hole) &&
          std::find(taken.begin(), taken.end(), board.stripKey(hole)) != taken.end())
        preview.poorHoles.push_back(hole);
  const std::optional<std::string>& hover = state.hoverHole;
  preview.hoverPoor = hover && std::find(preview.poorHoles.begin(), preview.poorHoles.end(),
                                         *hover) != preview.poorHoles.end();

  // A poor target gets no ghost: the part it would make is the fault being pointed at.
  if (!hover || isPending(*hover) || preview.hoverPoor || !board.hasHole(*hover)) return preview;
  // The hovered hole is appended after the pending ones, so it becomes the next pin in order.
  std::vector<std::string> holes = pending;
  holes.push_back(*hover);
  preview.ghost = ghostOn(*shape, holes, Placement::Click, state);
  return preview;
}

}  // namespace vw
