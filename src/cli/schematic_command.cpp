// SPDX-License-Identifier: GPL-3.0-or-later
#include <fstream>

#include "cli/commands.h"
#include "schematic/svg_writer.h"
#include "schematic/topology_schematic.h"
#include "sim/simulate.h"

namespace vw::cli {

namespace {

// A point is written as a two-element array [x, y].
Json pointJson(Point p) { return Json::array({jsonNumber(p.x), jsonNumber(p.y)}); }

// An absent net, such as an unset supply rail, is written as null.
Json netJson(const std::optional<NetKey>& net) {
  return net ? Json(stripKeyText(*net)) : Json(nullptr);
}

// Indices in the main path and the placed symbols are resolved to part IDs through graph.edges and
// graph.components. The graph and the layout must therefore come from the same update call.
Json layoutJson(const SchematicGraph& graph, const TopologyLayout& topology) {
  const SchematicLayout& layout = topology.layout;
  Json json = Json::object();
  json["positiveNet"] = netJson(topology.supply.positive);
  json["negativeNet"] = netJson(topology.supply.negative);

  Json nets = Json::array();
  // There is one entry per schematic node, listing each pin's part, pin name and hole.
  for (const auto& node : graph.nodes) {
    Json pins = Json::array();
    for (const auto& pin : node.pins)
      pins.push_back({{"partId", pin.partId}, {"pin", pin.pin}, {"hole", pin.hole}});
    nets.push_back({{"key", stripKeyText(node.id)}, {"pins", std::move(pins)}});
  }
  json["nets"] = std::move(nets);

  Json path = Json::array();
  for (const auto& step : layout.mainPath)
    path.push_back({{"partId", graph.edges[step.edge].partId},
                    {"entryNet", stripKeyText(step.entryNet)},
                    {"exitNet", stripKeyText(step.exitNet)}});
  json["mainPath"] = std::move(path);

  Json anchors = Json::object();
  for (const auto& [net, point] : layout.nodeAnchors.entries())
    anchors[stripKeyText(net)] = pointJson(point);
  json["anchors"] = std::move(anchors);

  Json placed = Json::array();
  for (const auto& symbol : layout.placed) {
    Json pins = Json::object();
    for (const auto& [pin, point] : symbol.pins) pins[pin] = pointJson(point);
    // pinOrder is written as its two entries when set, otherwise null.
    Json order = symbol.pinOrder ? Json::array({(*symbol.pinOrder)[0], (*symbol.pinOrder)[1]})
                                 : Json(nullptr);
    placed.push_back({{"partId", graph.components[symbol.part].id},
                      {"ref", symbol.ref},
                      {"role", std::string(roleName(symbol.role))},
                      {"x", jsonNumber(symbol.centre.x)},
                      {"y", jsonNumber(symbol.centre.y)},
                      {"pinOrder", std::move(order)},
                      {"pins", std::move(pins)}});
  }
  json["placed"] = std::move(placed);

  Json wires = Json::array();
  for (const auto& wire : topology.wires) {
    Json points = Json::array();
    for (const auto& p : wire.points) points.push_back(pointJson(p));
    wires.push_back(
        {{"net", stripKeyText(wire.net)}, {"index", wire.index}, {"points", std::move(points)}});
  }
  json["wires"] = std::move(wires);

  Json junctions = Json::array();
  for (const auto& junction : topology.junctions)
    junctions.push_back(
        {{"net", stripKeyText(junction.net)}, {"point", pointJson(junction.point)}});
  json["junctions"] = std::move(junctions);

  const SchematicExtent& e = topology.extent;
  json["extent"] = {{"left", jsonNumber(e.left)},
                    {"width", jsonNumber(e.width)},
                    {"height", jsonNumber(e.height)},
                    {"groundY", jsonNumber(e.groundY)}};
  return json;
}

}  // namespace

// schematic FILE|- [--svg OUT]: the topology layout as JSON, and optionally its drawing.
int schematicCommand(const Args& args) {
  Args input;
  std::optional<std::string> svgPath;
  // --svg may appear once and needs a path; a second --svg or a missing path is a usage error. All
  // other words go to readSimulationRequest, which expects exactly one.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--svg") {
      if (i + 1 >= args.size() || svgPath) throw UsageError{};
      svgPath = args[++i];
    } else {
      input.push_back(args[i]);
    }
  }
  SimulationRequest request = readSimulationRequest(input);
  const CircuitRecord& circuit = request.circuit;
  const Board& board = Board::forPreset(circuit.boardId);

  TopologySchematic schematic;
  // update must run before graph, topology or draw is read, since all three read what it computed.
  schematic.update(board, circuit.parts, circuit.wires, circuit.psuPositive, circuit.psuNegative);

  // The simulation runs only for the drawing, and with power forced on, so the SVG shows a powered
  // circuit even when the input says "powerOn": false. The JSON layout does not depend on it.
  if (svgPath) {
    SimulationInput powered = request.input;
    powered.powerOn = true;
    const SimulationResult result = simulateCircuit(board, circuit, powered);
    std::ofstream out(*svgPath, std::ios::binary);
    out << toSvg(schematic.draw({&result, std::nullopt, circuit.psuVoltage, {}}));
    // The stream is checked only after writing, so an unopenable path and a failed write both end
    // in the same CommandError.
    if (!out) throw CommandError{"cannot write " + *svgPath};
  }
  // The layout is printed only after any SVG has been written, so a failed write leaves standard
  // output empty.
  printJson(layoutJson(schematic.graph(), schematic.topology()));
  return 0;
}

}  // namespace vw::cli
