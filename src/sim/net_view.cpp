// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/net_view.h"

#include <algorithm>

#include "sim/netlist.h"

namespace vw {
namespace {

// The pins between which a part of this kind conducts at DC, as pairs.
std::vector<std::pair<const char*, const char*>> conductingPairs(const Part& part,
                                                                 const SimulationResult& result) {
  const std::string& kind = part.kind;
  if (kind == "capacitor" || kind == "lcd" || kind == "oled" || kind == "switch" ||
      kind == "button")
    return {};  // open at DC, fed by the model, or joined already when closed
  if (kind == "led" || kind == "diode") return {{"a", "k"}};
  if (kind == "pot") return {{"a", "w"}, {"w", "b"}};
  if (kind == "transistor") return {{"e", "c"}};
  if (kind == "thyristor") return {{"a", "k"}, {"g", "k"}};
  if (kind == "triac") return {{"mt1", "mt2"}, {"g", "mt1"}};
  if (kind == "mcu") return {{"vcc", "gnd"}};
  if (kind == "rgb-led") return {{"r", "common"}, {"g", "common"}, {"b", "common"}};
  if (kind == "seven-segment")
    return {{"a", "com1"}, {"b", "com1"}, {"c", "com1"}, {"d", "com1"},  {"e", "com1"},
            {"f", "com1"}, {"g", "com1"}, {"dp", "com1"}, {"com1", "com2"}};
  if (kind == "siggen") return {{"out", "com"}};
  // The coil always conducts. The com–no contact conducts only when the result holds a record for
  // this relay and it is on.
  if (kind == "relay") {
    const RelayRecord* relay = result.relays.find(part.id);
    if (relay && relay->on) return {{"coilA", "coilB"}, {"com", "no"}};
    return {{"coilA", "coilB"}};
  }
  // Any kind not listed above is treated as conducting between its "a" and "b" pins.
  return {{"a", "b"}};  // the two-lead kinds
}

}  // namespace

// "top + rail", "inner bottom − rail".
std::string railName(std::string_view prefix) {
  std::string name;
  // Only a three-character prefix gets the outer/inner word, chosen by its first letter. The side
  // is read from the second-to-last character for either length.
  if (prefix.size() == 3) name += prefix[0] == 'o' ? "outer " : "inner ";
  const char side = prefix[prefix.size() - 2];
  name += side == 't' ? "top " : "bottom ";
  name += isPositiveRail(prefix) ? "+" : "−";
  return name + " rail";
}

std::string stripText(const Board& board, std::string_view hole) {
  if (auto main = parseMainHole(hole)) {
    // This rounds the row down to its block of five. Row 'G' gives (6 / 5) * 5 = 5, so 'F', and
    // the text reads "rows F–J".
    const char first = static_cast<char>('A' + (main->row - 'A') / 5 * 5);
    return "column " + std::to_string(main->column) + ", rows " + std::string(1, first) + "–" +
           std::string(1, static_cast<char>(first + 4));
  }
  if (auto rail = parseRailHole(hole)) {
    const auto& g = board.geometry();
    std::string text = "the " + railName(rail->prefix);
    // A hole range is added only on a split rail. With 25-hole segments, hole 30 gives (29 / 25) *
    // 25 + 1 = 26, so "holes 26–50", capped at the rail's last hole.
    if (g.railSegment > 0 && g.railSegment < g.railHoles) {
      const int first = (rail->index - 1) / g.railSegment * g.railSegment + 1;
      text += ", holes " + std::to_string(first) + "–" +
              std::to_string(std::min(g.railHoles, first + g.railSegment - 1));
    }
    return text;
  }
  return std::string(hole);
}

std::string netText(const Board& board, const CircuitRecord& circuit, std::string_view hole) {
  std::vector<int> strips;
  const auto& leaders = board.stripLeaders();
  for (const std::string& joined : netHoles(board, circuit, hole)) {
    // Every hole from netHoles comes from the board's own hole list, so the index lookup finds it.
    // Holes of one strip share a leader, so `strips` ends up holding one entry per distinct strip
    // in the net.
    const int leader = leaders[static_cast<std::size_t>(*board.holeIndex(joined))];
    if (std::find(strips.begin(), strips.end(), leader) == strips.end()) strips.push_back(leader);
  }
  std::string text = stripText(board, hole);
  // The hole's own strip is one of those counted, so only the others are reported as "more".
  if (strips.size() > 1)
    text += " and " + std::to_string(strips.size() - 1) +
            (strips.size() == 2 ? " more strip" : " more strips");
  return text;
}

std::vector<std::string> netHoles(const Board& board, const CircuitRecord& circuit,
                                  std::string_view hole) {
  // The nets are rebuilt from the circuit on every call. An empty hole or one the board lacks
  // gives an empty list.
  Nets nets = buildNets(board, circuit);
  const auto net = nets.netOf(hole);
  std::vector<std::string> holes;
  if (!net) return holes;
  const auto& names = board.holeList();
  // A hole belongs to the net when its root matches the queried hole's root, so the list comes out
  // in the board's hole order.
  for (int i = 0; i < static_cast<int>(names.size()); ++i)
    if (nets.set.find(i) == *net) holes.push_back(names[static_cast<std::size_t>(i)]);
  return holes;
}

std::vector<StripVoltage> stripVoltages(const Board& board, const CircuitRecord& circuit,
                                        const SimulationResult& result) {
  Nets nets = buildNets(board, circuit);
  const std::size_t count = board.holeCount();
  const auto& leaders = board.stripLeaders();
  std::vector<char> used(count, 0);  // by strip leader
  auto use = [&](std::string_view hole) {
    // Pins left unset give an empty hole, which marks nothing. A hole is recorded under its strip
    // leader, so any used hole marks its whole strip.
    if (auto i = board.holeIndex(hole); i && !hole.empty())
      used[static_cast<std::size_t>(leaders[static_cast<std::size_t>(*i)])] = 1;
  };
  forEachUsedHole(circuit, use);

  // Reach: nets joined through the parts' conducting paths, from the clips.
  DisjointSet reach(count);
  // `reach` is a second union-find over net roots. It joins two nets whenever a part conducts
  // between them at DC, so current could flow from a clip to that net. Pins that are unset or off
  // the board add nothing.
  for (const Part& part : circuit.parts)
    for (const auto& [a, b] : conductingPairs(part, result)) {
      const auto na = nets.netOf(part.pins.hole(a));
      const auto nb = nets.netOf(part.pins.hole(b));
      if (na && nb) reach.unite(*na, *nb);
    }
  std::vector<int> supplied;
  // Each clip that sits on the board contributes the reach group of its net. An unplaced clip
  // contributes nothing.
  for (const auto& clip : {circuit.psuPositive, circuit.psuNegative})
    if (clip)
      if (auto net = nets.netOf(*clip)) supplied.push_back(reach.find(*net));
  // A result with no voltages means no solve ran, so every strip reads none.
  const bool powered = !result.voltages.empty();

  std::vector<StripVoltage> out;
  const auto& names = board.holeList();
  for (std::size_t i = 0; i < count; ++i) {
    // Exactly one entry is made per used strip, at the strip's leader, which is the hole whose
    // leader is itself.
    if (!used[i] || leaders[i] != static_cast<int>(i)) continue;
    const int group = reach.find(nets.set.find(static_cast<int>(i)));
    const bool reached =
        powered && std::find(supplied.begin(), supplied.end(), group) != supplied.end();
    // The voltage is read at the leader's own hole index in the result's per-hole values.
    out.push_back({names[i], reached ? std::optional<double>(result.voltages.values[i])
                                     : std::nullopt});
  }
  return out;
}

std::optional<double> holeReading(const Board& board, const std::vector<StripVoltage>& strips,
                                  const SimulationResult& result, std::string_view hole) {
  if (result.voltages.empty()) return std::nullopt;
  const auto index = board.holeIndex(hole);
  if (!index) return std::nullopt;
  // Strips in use are keyed by their leader's name, so the hole's leader name finds its strip's
  // entry. That entry wins even when it is none, so an unreached strip reads none although the
  // result holds a voltage there.
  const std::string& leader = board.holeList()[static_cast<std::size_t>(
      board.stripLeaders()[static_cast<std::size_t>(*index)])];
  for (const StripVoltage& strip : strips)
    if (strip.hole == leader) return strip.volts;
  // Only a strip with nothing in it falls back to the result's voltage at the hole itself.
  return result.voltages.find(hole);
}

}  // namespace vw
