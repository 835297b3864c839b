// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/commands.h"
#include "model/board.h"

namespace vw::cli {

// board ID: the preset, its geometry and every hole in canonical order.
int boardCommand(const Args& args) {
  // Exactly one argument, the preset ID; none or two or more throw UsageError, which main turns
  // into the command's usage and exit status 2.
  if (args.size() != 1) throw UsageError{};
  const Board& board = Board::forPreset(args[0]);
  const BoardPreset& p = board.preset();
  const BoardGeometry& g = board.geometry();

  Json preset = Json::object();
  preset["id"] = p.id;
  preset["label"] = p.label;
  preset["description"] = p.description;
  preset["cols"] = p.cols;
  preset["railHoles"] = p.railHoles;
  preset["hasRails"] = p.hasRails;
  preset["railSegment"] = p.railSegment;

  Json geometry = Json::object();
  geometry["width"] = jsonNumber(g.width);
  geometry["depth"] = jsonNumber(g.depth);
  geometry["height"] = jsonNumber(g.height);
  geometry["y"] = jsonNumber(g.y);
  geometry["cols"] = g.cols;
  geometry["railHoles"] = g.railHoles;
  geometry["hasRails"] = g.hasRails;
  geometry["railSegment"] = g.railSegment;
  geometry["presetId"] = g.presetId;

  Json holes = Json::array();
  // Holes come out in holeList's order, and each one's position and strip are looked up again by
  // its name.
  for (const auto& name : board.holeList()) {
    Vec3 pos = board.holePosition(name);
    StripKey strip = board.stripKey(name);
    Json hole = Json::object();
    hole["name"] = name;
    hole["x"] = jsonNumber(pos.x);
    hole["y"] = jsonNumber(pos.y);
    hole["z"] = jsonNumber(pos.z);
    // The strip is written as a two-element array [tag, number] rather than as an object.
    hole["strip"] = Json::array({strip.tag, strip.number});
    holes.push_back(std::move(hole));
  }

  // The three parts are moved in, so the objects built above are not copied into the output.
  Json out = Json::object();
  out["preset"] = std::move(preset);
  out["geometry"] = std::move(geometry);
  out["holes"] = std::move(holes);
  printJson(out);
  return 0;
}

}  // namespace vw::cli
