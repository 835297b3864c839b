// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/breadboard_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <unordered_set>

#include "model/catalogue.h"
#include "model/display_links.h"
#include "model/number_text.h"
#include "sim/device_constants.h"
#include "sim/kit_devices.h"
#include "sim/net_view.h"
#include "sim/netlist.h"
#include "sim/number_format.h"
#include "sim/resistor_stress.h"
#include "sim/shift_register.h"
#include "sim/timer555.h"

namespace vw {
namespace {

// Worked example from noLimit: a 5 V supply and an LED modelled at 2 V give (5 − 2) / 0.015 = 200
// Ω, which e12AtLeast rounds up to 220 Ω.
constexpr double kSafeLedCurrent = 0.015;      // what the suggested series resistor aims at
// reversed uses this as the threshold for plain diodes: a cathode at least 0.55 V above the anode
// counts as blocking. LEDs use their colour's model forward voltage instead.
constexpr double kDiodeConductionVolts = 0.55;  // a diode's forward bias that counts as "on"

std::string partName(const Part& part) {
  // A non-empty label wins, then the kind's palette label. An unknown kind falls back to its raw
  // kind string.
  if (auto label = part.props.text("label"); label && !label->empty()) return *label;
  const PartKind* kind = findPartKind(part.kind);
  return kind ? kind->paletteLabel : part.kind;
}

// Where several parts may share a name ("Resistor"), the id tells them apart.
std::string namedWithId(const Part& part) { return partName(part) + " (" + part.id + ")"; }

// Joins with commas and a final "and": {"a", "b", "c"} gives "a, b and c". One item gives that
// item alone, and an empty list gives an empty string.
std::string joinedWithAnd(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// The smallest E12 value of at least that many ohms; none past 10 MΩ or for no resistance.
std::optional<double> e12AtLeast(double ohms) {
  // Values start at 1.0 Ω (decade -1, 10 / 10) and rise, trying each decade's twelve steps in
  // order. For 200 Ω, 180 is too small, so 220 is returned.
  static constexpr std::array<int, 12> kSeries = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};
  // Written as !(ohms > 0) so that NaN, zero and negative inputs all give none.
  if (!(ohms > 0)) return std::nullopt;
  for (int decade = -1; decade <= 6; ++decade)
    for (int base : kSeries) {
      const double value = decade < 0 ? base / 10.0 : base * std::pow(10.0, decade);
      // The small tolerance lets an input that rounding put just above a series value, such as
      // 220.0000000001, still take 220 rather than 270.
      if (value >= ohms * (1 - 1e-9)) return value;
    }
  return std::nullopt;
}

// The first choice that covers the value; none when none does.
std::optional<double> firstAtLeast(const std::vector<double>& choices, double value) {
  // Choices are tried in list order, so the result is the first one that covers the value, not the
  // closest.
  for (double choice : choices)
    if (choice >= value) return choice;
  return std::nullopt;
}

StoreAction action(std::string name, std::vector<PropValue> args) {
  return StoreAction{std::move(name), std::move(args)};
}

// Pins of one part that must sit in different strips; the board would short them otherwise.
std::vector<std::vector<std::string>> distinctPinGroups(const Part& part) {
  // A relay keeps its coil ends apart and its common apart from its normally open contact. MCU,
  // LCD and OLED list only supply pins, so their other pins may share strips.
  if (part.kind == "relay") return {{"coilA", "coilB"}, {"com", "no"}};
  if (part.kind == "mcu") return {{"vcc", "gnd", "3v3"}};
  if (part.kind == "lcd") return {{"vdd", "vss"}, {"a", "k"}};
  if (part.kind == "oled") return {{"vcc", "gnd"}};
  const PartKind* kind = findPartKind(part.kind);
  if (!kind) return {};
  // For other known kinds every pin is in one group, so any two of them in one strip are reported.
  // An unknown kind gives no groups.
  return {kind->pins};  // two-lead parts, potentiometers and the three-lead semiconductors
}

// Pins that do nothing unless something else touches their strip.
std::vector<std::string> pinsThatMustConnect(const Part& part) {
  if (part.kind == "mcu") return {"vcc", "gnd"};  // its I/O pins may stay free
  if (part.kind == "opamp") return {"vcc", "gnd"};  // an amplifier may stay unused
  if (part.kind == "timer555")  // the control voltage may stay open
    return {"gnd", "trig", "out", "reset", "thr", "dis", "vcc"};
  if (part.kind == "shift-register")  // outputs may stay unused
    return {"vcc", "gnd", "ds", "shcp", "stcp", "mr", "oe"};
  // Dies and segments may stay dark; the digit's two common pins are one inside.
  if (part.kind == "rgb-led") return {"common"};
  // A digit has no pin that must connect, so floating never reports one.
  if (part.kind == "seven-segment") return {};
  if (part.kind == "lcd" || part.kind == "oled") {
    std::vector<std::string> pins;
    // For displays, only the pins named by the display links must connect; all other pins may stay
    // free.
    for (const DisplayLink& link : displayLinks(part.kind)) pins.emplace_back(link.displayPin);
    return pins;
  }
  const PartKind* kind = findPartKind(part.kind);
  // Every pin of any other known kind must connect; an unknown kind has none that must.
  return kind ? kind->pins : std::vector<std::string>{};
}

class Checker {
 public:
  // perStrip_ and perHole_ are indexed by hole index. Strip counts sit at each strip's leader
  // index, so every hole of a strip reads the same count through leader().
  Checker(const Board& board, const CircuitRecord& circuit, const SimulationResult& result)
      : board_(board),
        circuit_(circuit),
        result_(result),
        nets_(buildNets(board, circuit)),
        perStrip_(board.holeCount(), 0),
        perHole_(board.holeCount(), 0) {
    // Every used hole is counted before any check runs, because floating, alone and the free-hole
    // searches read these counts.
    forEachUsedHole(circuit, [this](std::string_view hole) { occupy(hole); });
    terminals_ = terminalNets(nets_, circuit);
  }

  // The checks run in this order, and sorted keeps that order within one severity, so findings of
  // equal severity stay grouped by check.
  std::vector<Finding> run() {
    supplyClips();
    fileChecks();
    shortCircuit();
    sameStrip();
    reversed();
    noLimit();
    dieWithoutLimit();
    overRating();
    railSplit();
    floating();
    timerReset();
    shiftRegisterControls();
    displaySupply();
    idleWires();
    powerOff();
    return sorted();
  }

  // What a file holds that the bench leaves out or shows as one: unknown kinds, holes the
  // board lacks, stacked parts.
  std::vector<Finding> runFileChecks() {
    // Runs only the file checks, which read no simulation result; importNotice calls this with an
    // empty result.
    fileChecks();
    return sorted();
  }

 private:
  void fileChecks() {
    unknownParts();
    holesOffTheBoard();
    sharedHoles();
  }
  std::vector<Finding> sorted() {
    // Orders findings by the numeric value of Severity. The stable sort keeps check order among
    // findings of equal severity.
    std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& x, const Finding& y) {
      return static_cast<int>(x.severity) < static_cast<int>(y.severity);
    });
    // findings_ is moved out, so each Checker yields its findings from a single call.
    return std::move(findings_);
  }

  std::optional<int> index(std::string_view hole) const {
    // An empty hole string means an unplaced pin or wire end. It counts as off the board without
    // asking the board.
    return hole.empty() ? std::nullopt : board_.holeIndex(hole);
  }
  int leader(int holeIndex) const {
    // Maps a hole index to the index of its strip's first hole, which is the key perStrip_ counts
    // under.
    return board_.stripLeaders()[static_cast<std::size_t>(holeIndex)];
  }
  // The strip of a hole on the board, by its first hole; none off the board.
  std::optional<int> strip(std::string_view hole) const {
    auto i = index(hole);
    return i ? std::optional<int>(leader(*i)) : std::nullopt;
  }
  void occupy(std::string_view hole) {
    // Holes off the board are not counted. A strip's count grows with every lead, wire end or clip
    // in it, while a hole's flag only marks it as taken.
    if (auto i = index(hole)) {
      ++perStrip_[static_cast<std::size_t>(leader(*i))];
      perHole_[static_cast<std::size_t>(*i)] = 1;
    }
  }
  // An empty voltage table means no simulation ran, as with the default result importNotice
  // passes. Checks that read voltages return early in that case.
  bool powered() const { return !result_.voltages.empty(); }
  double volts(const Part& part, std::string_view pin) const {
    return result_.voltages.at(part.pins.hole(pin));
  }
  // Lists only placed pins; pins without a hole add nothing to the highlighted holes.
  std::vector<std::string> pinHoles(const Part& part) const {
    std::vector<std::string> holes;
    for (const auto& entry : part.pins.entries())
      if (!entry.second.empty()) holes.push_back(entry.second);
    return holes;
  }
  Finding& add(std::string code, Severity severity, std::string message,
               std::vector<std::string> parts, std::vector<std::string> holes,
               std::vector<StoreAction> fix = {}) {
    // Appends the finding and returns a reference to the stored copy; findings_ keeps findings in
    // the order they were added.
    return findings_.emplace_back(Finding{std::move(code), severity, std::move(message),
                                          std::move(parts), std::move(holes), std::move(fix)});
  }

  // A free hole of the strip beside this main-area hole (the next column, else the previous
  // one), nearest in row first.
  std::optional<std::string> freeHoleBeside(std::string_view hole) const {
    auto main = parseMainHole(hole);
    if (!main || !index(hole)) return std::nullopt;
    // Rows come in blocks of five that share one strip per column. Row G gives (6 / 5) * 5 = 5, so
    // the block runs from F to J.
    const char first = static_cast<char>('A' + (main->row - 'A') / 5 * 5);
    // The next column is tried first, and a column past either board edge is skipped. The previous
    // column is used only when the next one has no free hole.
    for (int column : {main->column + 1, main->column - 1}) {
      if (column < 1 || column > board_.geometry().cols) continue;
      std::optional<std::string> best;
      int bestDistance = 0;
      for (char row = first; row < first + 5; ++row) {
        std::string candidate = std::string(1, row) + std::to_string(column);
        auto i = index(candidate);
        if (!i || perHole_[static_cast<std::size_t>(*i)]) continue;
        const int distance = std::abs(row - main->row);
        // Only a strictly nearer row wins, so a tie keeps the earlier row. For C12, column 13
        // gives C13 if it is free, otherwise B13 before D13.
        if (!best || distance < bestDistance) {
          best = std::move(candidate);
          bestDistance = distance;
        }
      }
      if (best) return best;
    }
    return std::nullopt;
  }

  // The nearest free hole of this main-area hole's strip (same column, nearest row first) that
  // is not among those already taken.
  std::optional<std::string> freeHoleInStrip(std::string_view hole,
                                             const std::vector<std::string>& taken) const {
    auto main = parseMainHole(hole);
    if (!main || !index(hole)) return std::nullopt;
    // Searches the same five-row block as freeHoleBeside, but in the hole's own column. A pin
    // moved there stays in its strip and keeps its connections.
    const char first = static_cast<char>('A' + (main->row - 'A') / 5 * 5);
    std::optional<std::string> best;
    int bestDistance = 0;
    for (char row = first; row < first + 5; ++row) {
      std::string candidate = std::string(1, row) + std::to_string(main->column);
      auto i = index(candidate);
      // taken lets a caller that moves several pins keep them out of holes already chosen for the
      // others.
      if (!i || perHole_[static_cast<std::size_t>(*i)] ||
          std::find(taken.begin(), taken.end(), candidate) != taken.end())
        continue;
      const int distance = std::abs(row - main->row);
      if (!best || distance < bestDistance) {
        best = std::move(candidate);
        bestDistance = distance;
      }
    }
    return best;
  }

  void unknownParts() {
    for (const Part& part : circuit_.parts) {
      if (isPartKind(part.kind)) continue;
      // An error whose fix deletes the part; all its placed holes are highlighted.
      add("unknown-part", Severity::Error,
          "The part " + part.id + " is of a kind Voltwright does not know (\"" + part.kind +
              "\"), so it is left out: not drawn and not simulated. Delete it.",
          {part.id}, pinHoles(part), {action("deleteItem", {part.id})});
    }
  }

  void holesOffTheBoard() {
    const std::string board = "the " + board_.id() + " board";
    for (const Part& part : circuit_.parts) {
      if (!isPartKind(part.kind)) continue;  // left out whole by unknownParts
      std::vector<std::string> pins;
      std::vector<std::string> holes;
      for (const auto& [pin, hole] : part.pins.entries())
        if (!hole.empty() && !index(hole)) {
          pins.push_back(pin);
          holes.push_back(hole);
        }
      if (pins.empty()) continue;
      // The wording follows the count. One pin reads "pin X sits in H … it is left out and
      // connects nothing", and two read "pins X and Y sit in …".
      const bool one = pins.size() == 1;
      std::string message = namedWithId(part) + ": " + (one ? "pin " : "pins ") +
                            joinedWithAnd(pins) + (one ? " sits in " : " sit in ") +
                            joinedWithAnd(holes) + ", which " + board + " does not have, so " +
                            (one ? "it is" : "they are") + " left out and connect" +
                            (one ? "s" : "") + " nothing.";
      add("no-such-hole", Severity::Error, std::move(message), {part.id}, std::move(holes));
    }
    for (const Wire& wire : circuit_.wires) {
      std::vector<std::string> holes;
      // Each end is checked on its own. A wire with one good end is still reported, listing only
      // the bad end.
      for (const std::string* end : {&wire.a, &wire.b})
        if (!end->empty() && !index(*end)) holes.push_back(*end);
      if (holes.empty()) continue;
      std::string message = "The wire " + wire.a + "–" + wire.b + " ends in " +
                            joinedWithAnd(holes) + ", which " + board +
                            " does not have, so it joins nothing. Delete it or lay it again.";
      add("no-such-hole", Severity::Error, std::move(message), {wire.id}, std::move(holes),
          {action("deleteItem", {wire.id})});
    }
  }

  // A hole takes the leads of two parts that meet there (a joint, as the sample circuits make
  // them); a third lead, or a part lying on another in two or more holes, is a stack that the
  // board shows as one. The later part is the one to move, within the same strips.
  void sharedHoles() {
    // partsIn[h] lists the indices of earlier known parts with a lead in hole h. A part is added
    // only after its own check, so it is never compared with itself.
    std::vector<std::vector<std::size_t>> partsIn(board_.holeCount());  // by hole, record order
    // Per earlier part, the holes it has in common with the part at hand, and whether it is
    // listed already; stamped with that part so that nothing is cleared between parts.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // Stamping with p avoids clearing these arrays per part: a stale count for q is reset the
    // first time q is met while checking p.
    std::vector<std::size_t> countedFor(circuit_.parts.size(), kNone);
    std::vector<std::size_t> listedFor(circuit_.parts.size(), kNone);
    std::vector<int> common(circuit_.parts.size(), 0);
    for (std::size_t p = 0; p < circuit_.parts.size(); ++p) {
      const Part& part = circuit_.parts[p];
      if (!isPartKind(part.kind)) continue;
      // Its holes on the board, each once, with the first pin in it.
      std::vector<std::pair<std::string, std::size_t>> onBoard;
      // A part with several pins in one hole uses that hole once, under the first pin in entry
      // order. So one hole adds one to common[q], not one per pin.
      for (const auto& [pin, hole] : part.pins.entries()) {
        auto i = index(hole);
        if (!i || std::any_of(onBoard.begin(), onBoard.end(),
                              [&](const auto& e) { return e.second == std::size_t(*i); }))
          continue;
        onBoard.emplace_back(pin, static_cast<std::size_t>(*i));
      }
      // After this loop, common[q] is the number of distinct holes of this part that earlier part
      // q also uses.
      for (const auto& e : onBoard)
        for (std::size_t q : partsIn[e.second]) {
          if (countedFor[q] != p) {
            countedFor[q] = p;
            common[q] = 0;
          }
          ++common[q];
        }
      std::vector<std::string> pins;
      std::vector<std::string> holes;
      std::vector<std::size_t> others;
      bool stacked = false;
      for (const auto& [pin, hole] : onBoard) {
        const auto& here = partsIn[hole];
        // Two earlier parts already in the hole make this lead the third. A joint of two leads is
        // allowed; a third lead is not.
        const bool crowded = here.size() >= 2;
        bool named = false;
        for (std::size_t q : here) {
          // Sharing two or more holes with one earlier part means lying on it. Such a part is
          // named at every hole they share, even where nothing else crowds.
          const bool lying = common[q] >= 2;
          stacked = stacked || lying;
          if (!crowded && !lying) continue;
          named = true;
          if (listedFor[q] != p) {
            listedFor[q] = p;
            others.push_back(q);
          }
        }
        if (!named) continue;
        pins.push_back(pin);
        // Holes are listed only where an earlier part was named. If R1 sits at A1 and A5 and R2
        // also sits at A1 and A5, common is 2, so both holes are listed and the message says the
        // parts lie on top of each other.
        holes.push_back(board_.holeList()[hole]);
      }
      // Added after the check so that later parts see this one.
      for (const auto& e : onBoard) partsIn[e.second].push_back(p);
      if (holes.empty()) continue;

      // Earlier parts come in record order, with the part at hand last, since it is the one to
      // move.
      std::sort(others.begin(), others.end());
      std::vector<std::string> parts;
      parts.reserve(others.size() + 1);
      for (std::size_t q : others) parts.push_back(circuit_.parts[q].id);
      parts.push_back(part.id);
      // A crowded hole names a few and counts the rest, which `parts` lists.
      constexpr std::size_t kNamedParts = 3;
      // Up to four other parts are all named. From five on, three are named and the rest counted,
      // so five others read "A, B, C and 2 other parts", and "1 other parts" cannot occur.
      const std::size_t named = others.size() > kNamedParts + 1 ? kNamedParts : others.size();
      std::vector<std::string> names;
      for (std::size_t k = 0; k < named; ++k)
        names.push_back(namedWithId(circuit_.parts[others[k]]));
      if (named < others.size())
        names.push_back(std::to_string(others.size() - named) + " other parts");
      std::vector<StoreAction> fix;
      std::vector<std::string> taken;
      // The fix is all or nothing. Each shared pin needs its own free hole in its strip, and if
      // any pin has none, the fix list is emptied.
      for (std::size_t k = 0; k < pins.size(); ++k) {
        auto to = freeHoleInStrip(holes[k], taken);
        if (!to) {
          fix.clear();
          break;
        }
        taken.push_back(*to);
        fix.push_back(action("movePin", {part.id, pins[k], *to}));
      }
      const bool one = holes.size() == 1;
      std::string message = namedWithId(part) + " shares " + joinedWithAnd(holes) + " with " +
                            joinedWithAnd(names) + ": ";
      // When a part both lies on another and crowds a hole, the wording about stacking wins.
      message += stacked ? "the parts lie on top of each other, and the board shows them as one. "
                         : "more leads than one hole takes. ";
      message += std::string("Move it to ") + (one ? "a free hole" : "free holes") +
                 " of the same " + (one ? "strip." : "strips.");
      add("shared-hole", Severity::Warning, std::move(message), std::move(parts),
          std::move(holes), std::move(fix));
    }
  }

  void supplyClips() {
    // Both clips are checked the same way. An absent or empty clip means unclipped; a clip in a
    // hole the board lacks is reported with that hole.
    const std::pair<const std::optional<std::string>*, const char*> clips[] = {
        {&circuit_.psuPositive, "+"}, {&circuit_.psuNegative, "−"}};
    for (const auto& [hole, sign] : clips) {
      const std::string clip = std::string("The ") + sign + " supply clip";
      if (!*hole || (*hole)->empty())
        add("no-supply", Severity::Error, clip + " is not connected: clip it to a hole.", {}, {});
      else if (!index(**hole))
        add("no-supply", Severity::Error,
            clip + " sits in " + **hole + ", which this board does not have.", {}, {**hole});
    }
  }

  void shortCircuit() {
    const auto& plus = circuit_.psuPositive;
    const auto& minus = circuit_.psuNegative;
    // Without both clips on the board there is no pair of nets to compare.
    if (!plus || !minus || !index(*plus) || !index(*minus)) return;
    const auto net = nets_.netOf(*plus);
    if (net != nets_.netOf(*minus)) return;
    std::vector<std::string> culprits;
    // The culprits are every on-board wire in the shorted net, plus any closed switch or button
    // with both pins in it. The list may be empty.
    for (const Wire& wire : circuit_.wires)
      if (index(wire.a) && index(wire.b) && nets_.netOf(wire.a) == net) culprits.push_back(wire.id);
    for (const Part& part : circuit_.parts)
      if ((part.kind == "switch" || part.kind == "button") && part.props.flagOr("closed", false) &&
          nets_.netOf(part.pins.hole("a")) == net && nets_.netOf(part.pins.hole("b")) == net)
        culprits.push_back(part.id);
    add("short-circuit", Severity::Error,
        "The + clip (" + *plus + ") and the − clip (" + *minus +
            ") are joined: the supply is shorted and limits itself to 2.00 A.",
        std::move(culprits), {*plus, *minus});
  }

  void sameStrip() {
    for (const Part& part : circuit_.parts)
      for (const auto& group : distinctPinGroups(part)) {
        // reported marks pins already listed with an earlier pin of the group. So three leads in
        // one strip give one finding, not two or three.
        std::vector<bool> reported(group.size(), false);
        for (std::size_t i = 0; i < group.size(); ++i) {
          const std::string& first = part.pins.hole(group[i]);
          const auto shared = strip(first);
          // Pins off the board have no strip and are skipped.
          if (!shared || reported[i]) continue;
          std::vector<std::string> pins = {group[i]};
          std::vector<std::string> holes = {first};
          for (std::size_t j = i + 1; j < group.size(); ++j)
            if (!reported[j] && strip(part.pins.hole(group[j])) == shared) {
              reported[j] = true;
              pins.push_back(group[j]);
              holes.push_back(part.pins.hole(group[j]));
            }
          if (pins.size() < 2) continue;
          std::vector<StoreAction> fix;
          // The suggested move takes the last listed lead to the column beside it. With no free
          // hole there, the finding has no fix.
          if (auto to = freeHoleBeside(holes.back()))
            fix.push_back(action("movePin", {part.id, pins.back(), *to}));
          add("same-strip", Severity::Error,
              partName(part) + ": " + (pins.size() == 2 ? "both leads" : "leads " + joinedWithAnd(pins)) +
                  " sit in one strip (" + stripText(board_, first) +
                  "), so the board shorts them. Move one lead to another strip.",
              {part.id}, std::move(holes), std::move(fix));
        }
      }
  }

  void reversed() {
    if (!powered()) return;
    for (const Part& part : circuit_.parts) {
      const bool led = part.kind == "led";
      if (!led && part.kind != "diode") continue;
      // Both leads must be on the board for their voltages to be read.
      if (!index(part.pins.hole("a")) || !index(part.pins.hole("k"))) continue;
      if (led) {
        const LedRecord* record = result_.leds.find(part.id);
        // An LED the simulation reports as lit is taken to be the right way round.
        if (record && record->on) continue;
      }
      const double threshold =
          led ? ledColor(part.props.text("ledColor")).modelForwardVoltage : kDiodeConductionVolts;
      const double reverse = volts(part, "k") - volts(part, "a");
      // Example: a diode with 5 V at its cathode and 0 V at its anode gives a reverse of 5, which
      // is at least 0.55, so it is reported. A reverse of 0.3 V is not.
      if (reverse < threshold) continue;
      std::vector<StoreAction> fix;
      int mainPins = 0;
      // Rotation is offered only when at least two pins sit in holes that parseMainHole reads as
      // main-area holes.
      for (const auto& entry : part.pins.entries()) mainPins += parseMainHole(entry.second) ? 1 : 0;
      if (mainPins >= 2) fix.push_back(action("rotatePart", {part.id}));
      add("reversed", Severity::Error,
          partName(part) + " is the wrong way round: its cathode (" + part.pins.hole("k") +
              ") is " + formatMessageVolts(reverse) + " V above its anode (" + part.pins.hole("a") +
              "), so it blocks. Turn it round.",
          {part.id}, {part.pins.hole("a"), part.pins.hole("k")}, std::move(fix));
    }
  }

  void noLimit() {
    const double supply = circuit_.psuVoltage;
    for (const Part& part : circuit_.parts) {
      if (part.kind != "led") continue;
      const double vf = ledColor(part.props.text("ledColor")).modelForwardVoltage;
      // Without a simulation there is no record, so only the placement test below can report.
      const LedRecord* record = powered() ? result_.leds.find(part.id) : nullptr;
      const bool over = record && record->overcurrent;
      const auto anode = nets_.netOf(part.pins.hole("a"));
      const auto cathode = nets_.netOf(part.pins.hole("k"));
      // This is the placement case, which needs no simulation: the anode is on the supply's
      // positive terminal net and the cathode on its negative one, and those two nets differ.
      const bool across = anode && cathode && terminals_.positive && terminals_.negative &&
                          terminals_.positive != terminals_.negative &&
                          anode == terminals_.positive && cathode == terminals_.negative;
      // An LED is reported when it runs over current, or when it sits straight across a supply
      // above its forward voltage. An LED across a supply at or below that voltage is left alone.
      if (!over && !(across && supply > vf)) continue;
      std::string message = partName(part);
      message += over ? " carries " + formatMessageMilliamps(record->current) +
                            " mA, past the 25 mA an LED takes"
                      : " sits straight across the supply with nothing to limit its current";
      // The suggested value aims at 15 mA. When the supply minus the forward voltage is zero or
      // less, e12AtLeast gives none and the message only asks for a series resistor.
      const auto ohms = e12AtLeast((supply - vf) / kSafeLedCurrent);
      if (!ohms)
        message += ": put a resistor in series.";
      else
        message += (across ? ": put a " + formatResistance(*ohms) + " resistor in series"
                           : ": its series resistance should be at least " + formatResistance(*ohms)) +
                   " (about 15 mA at " + formatMessageVolts(supply) + " V).";
      add("no-limit", Severity::Error, std::move(message), {part.id},
          {part.pins.hole("a"), part.pins.hole("k")});
    }
  }

  // The dies of an RGB LED and the segments of a digit: each needs its own resistor, and one
  // shared by several is the usual mistake.
  void dieWithoutLimit() {
    if (!powered()) return;
    for (const Part& part : circuit_.parts) {
      if (part.kind != "rgb-led" && part.kind != "seven-segment") continue;
      std::vector<std::string> pins, holes;
      double most = 0;
      for (const auto& [pin, hole] : part.pins.entries()) {
        // Each die or segment is simulated as its own LED, found by the part id and pin through
        // ledElementId.
        const LedRecord* record = result_.leds.find(ledElementId(part.id, pin));
        if (!record || !record->overcurrent) continue;
        pins.push_back(pin);
        holes.push_back(hole);
        // The message quotes the largest current among the pins that run over current.
        most = std::max(most, record->current);
      }
      if (pins.empty()) continue;
      const std::string what = part.kind == "rgb-led" ? (pins.size() == 1 ? "die" : "dies")
                                                      : (pins.size() == 1 ? "segment" : "segments");
      add("no-limit", Severity::Error,
          partName(part) + ": " + what + " " + joinedWithAnd(pins) +
              (pins.size() == 1 ? " carries " : " carry up to ") + formatMessageMilliamps(most) +
              " mA, past the 25 mA an LED takes: give each its own series resistor.",
          {part.id}, std::move(holes));
    }
  }

  std::string overRatingMessage(const Part& part) const {
    const std::string name = partName(part);
    if (part.kind == "resistor") {
      const double* current = result_.currents.find(part.id);
      const ResistorStress stress =
          resistorStress(part, current ? *current : 0, volts(part, "a") - volts(part, "b"));
      // For a resistor the first matching case gives the message: current first, then power, and
      // voltage as the remaining case.
      if (stress.overCurrent())
        return name + " carries " + formatMessageMilliamps(stress.current) +
               " mA, past the 50 mA a resistor takes here: use a larger resistance.";
      if (stress.overPower()) {
        std::string text = name + " turns " + formatDissipation(stress.power()) +
                           " into heat, past its " + numberText(stress.powerRating) +
                           " W rating: ";
        // Suggests the first rating, in powerRatingChoices order, that covers the dissipation.
        if (auto next = firstAtLeast(powerRatingChoices(), stress.power()))
          return text + "use a " + numberText(*next) + " W resistor.";
        return text + "no standard resistor takes that; use a larger resistance.";
      }
      std::string text = name + " has " + formatMessageVolts(stress.drop) +
                         " V across it, past its " + numberText(stress.voltageRating) +
                         " V rating: ";
      if (auto next = firstAtLeast(resistorVoltageRatingChoices(), stress.drop))
        return text + "use a " + numberText(*next) + " V resistor.";
      return text + "no standard resistor takes that.";
    }
    // Other kinds are matched by which record the simulation holds for the id, tried as diode,
    // buzzer, then MCU. An LCD reads its supply pins' voltages, and anything else gets a general
    // message.
    if (const DiodeRecord* diode = result_.diodes.find(part.id))
      return name + " carries " + formatCurrent(diode->current) +
             ", past the 1 A a diode takes: put a resistor in series.";
    if (const BuzzerRecord* buzzer = result_.buzzers.find(part.id))
      return name + " draws " + formatMessageMilliamps(buzzer->current) +
             " mA, past the 50 mA a buzzer takes: put a resistor in series.";
    if (const McuRecord* mcu = result_.mcus.find(part.id))
      return name + " gets " + formatMessageVolts(mcu->supplyVoltage) +
             " V, past the 6 V it survives: set the supply to 5 V.";
    if (part.kind == "lcd")
      return name + " gets " + formatMessageVolts(volts(part, "vdd") - volts(part, "vss")) +
             " V on its own supply pins, past the 6 V it survives.";
    return name + " is overloaded.";
  }

  void overRating() {
    // A short circuit burns what it shorts; its own finding says so.
    if (!powered() || result_.shortCircuit) return;
    for (const Part& part : circuit_.parts) {
      if (part.kind == "led" || !result_.burned.contains(part.id)) continue;  // LEDs: no-limit
      // Only parts the simulation marks as burned are reported, with all their placed holes
      // highlighted.
      add("over-rating", Severity::Error, overRatingMessage(part), {part.id}, pinHoles(part));
    }
  }

  void railSplit() {
    const BoardGeometry& g = board_.geometry();
    // Only rails cut into two parts are checked. A segment length of zero or less, or at least the
    // rail's length, means the rail is whole.
    if (!g.hasRails || g.railSegment <= 0 || g.railSegment >= g.railHoles) return;
    for (const std::string& prefix : board_.railPrefixes()) {
      std::array<std::vector<std::string>, 2> used;
      auto note = [&](const std::string& hole) {
        auto rail = parseRailHole(hole);
        if (!rail || rail->prefix != prefix || !index(hole)) return;
        // Rail holes 1 to railSegment fall in the first half, and all later holes in the second.
        // With railSegment 25, hole 25 gives 24 / 25 = 0 and hole 26 gives 25 / 25 = 1; higher
        // holes are clamped to 1.
        auto& half = used[static_cast<std::size_t>(std::min(1, (rail->index - 1) / g.railSegment))];
        // Each hole is listed once per half, whatever uses it.
        if (std::find(half.begin(), half.end(), hole) == half.end()) half.push_back(hole);
      };
      if (circuit_.psuPositive) note(*circuit_.psuPositive);
      if (circuit_.psuNegative) note(*circuit_.psuNegative);
      for (const Part& part : circuit_.parts)
        for (const auto& entry : part.pins.entries()) note(entry.second);
      for (const Wire& wire : circuit_.wires) {
        note(wire.a);
        note(wire.b);
      }
      // A rail used on one side only needs no bridge.
      if (used[0].empty() || used[1].empty()) continue;
      const std::string from = prefix + "1";
      const std::string to = prefix + std::to_string(g.railSegment + 1);
      // Both halves are already in one net, for example through a wire across the gap, so nothing
      // is reported.
      if (nets_.netOf(from) == nets_.netOf(to)) continue;
      std::vector<std::string> holes = {from, to};
      // The two bridge holes come first in the highlighted list, followed by the other used rail
      // holes.
      for (const auto& half : used)
        for (const std::string& hole : half)
          if (hole != from && hole != to) holes.push_back(hole);
      const std::string split = std::to_string(g.railSegment);
      add("rail-split", Severity::Warning,
          "The " + railName(prefix) + " is split after hole " + split +
              ": both halves are in use but nothing joins them. Bridge " + from + " to " + to +
              " with a wire.",
          {}, std::move(holes),
          {action("addWire", {from, to, std::string(isPositiveRail(prefix) ? "red" : "black")})});
    }
  }

  void floating() {
    for (const Part& part : circuit_.parts) {
      std::vector<std::string> pins;
      std::vector<std::string> holes;
      for (const std::string& pin : pinsThatMustConnect(part)) {
        const std::string& hole = part.pins.hole(pin);
        const auto shared = strip(hole);
        // A count of one means this lead is the only thing in its strip.
        if (shared && perStrip_[static_cast<std::size_t>(*shared)] == 1) {
          pins.push_back(pin);
          holes.push_back(hole);
        }
      }
      // A potentiometer with exactly one free pin, other than the wiper, is used as a rheostat and
      // not reported. A free wiper, or two free pins, is still reported.
      if (part.kind == "pot" && pins.size() == 1 && pins[0] != "w") continue;  // a rheostat
      if (pins.empty()) continue;
      std::string message =
          partName(part) + ": " + (pins.size() == 1 ? "pin " : "pins ") + joinedWithAnd(pins) +
          " in " + joinedWithAnd(holes) + (pins.size() == 1 ? " touches" : " touch") +
          " nothing else: no other lead, wire or clip shares " +
          (pins.size() == 1 ? "its strip." : "their strips.");
      add("floating", Severity::Warning, std::move(message), {part.id}, std::move(holes));
    }
  }

  // A 555 whose RESET is neither tied to VCC nor driven high: it holds the output low, the
  // classic reason a first 555 circuit does nothing.
  void timerReset() {
    for (const Part& part : circuit_.parts) {
      // Only 555s the simulation holds a record for are checked, since their voltages are read
      // below.
      if (part.kind != "timer555" || !result_.timers.contains(part.id)) continue;
      const std::string& reset = part.pins.hole("reset");
      const std::string& vcc = part.pins.hole("vcc");
      auto resetNet = nets_.netOf(reset);
      // A reset pin that is unplaced or in the VCC net needs no warning.
      if (!resetNet || resetNet == nets_.netOf(vcc)) continue;
      // RESET at or above kTimer555ResetVolts, measured against GND, counts as driven high.
      if (result_.voltages.at(reset) - result_.voltages.at(part.pins.hole("gnd")) >=
          kTimer555ResetVolts)
        continue;
      tieTo(part, "timer-reset", reset, vcc, "red",
            ": RESET (pin 4) in " + reset +
                " is not tied to VCC, so the output stays low. Wire RESET to VCC.");
    }
  }

  // A 74HC595 whose MR is not held high (its shift stage stays cleared) or whose OE is not
  // held low (its outputs float): left open, a CMOS input sits at no level at all.
  void shiftRegisterControls() {
    for (const Part& part : circuit_.parts) {
      if (part.kind != "shift-register" || !result_.shiftRegisters.contains(part.id)) continue;
      const std::string& vcc = part.pins.hole("vcc");
      const std::string& gnd = part.pins.hole("gnd");
      const double supply = result_.voltages.at(vcc) - result_.voltages.at(gnd);
      auto level = [&](const std::string& hole) {
        return result_.voltages.at(hole) - result_.voltages.at(gnd);
      };
      const std::string& mr = part.pins.hole("mr");
      // MR is reported when it is placed, not in the VCC net, and either alone in its strip or
      // below the high fraction of the supply. The OE check mirrors this toward GND.
      if (nets_.netOf(mr) && nets_.netOf(mr) != nets_.netOf(vcc) &&
          (alone(mr) || level(mr) < kShiftRegisterHighFraction * supply))
        tieTo(part, "shift-register-reset", mr, vcc, "red",
              ": MR (pin 10) in " + mr +
                  " is not tied to VCC, so the shift stage stays cleared. Wire MR to VCC.");
      const std::string& oe = part.pins.hole("oe");
      if (nets_.netOf(oe) && nets_.netOf(oe) != nets_.netOf(gnd) &&
          (alone(oe) || level(oe) > kShiftRegisterLowFraction * supply))
        tieTo(part, "shift-register-enable", oe, gnd, "black",
              ": OE (pin 13) in " + oe +
                  " is not tied to GND, so the outputs float. Wire OE to GND.");
    }
  }

  // Whether nothing else but this lead sits in the hole's strip.
  bool alone(const std::string& hole) const {
    const auto shared = strip(hole);
    return shared && perStrip_[static_cast<std::size_t>(*shared)] == 1;
  }

  // A warning on a chip's control pin; one left open is mended by a wire from its strip to the
  // pin it belongs with (one driven elsewhere would be shorted by it).
  void tieTo(const Part& part, std::string code, const std::string& pin, const std::string& to,
             const char* color, const std::string& message) {
    std::vector<StoreAction> fix;
    std::vector<std::string> holes{pin, to};
    // Both free holes come from the pins' own strips, so the suggested wire joins the two strips
    // without moving any lead.
    auto from = freeHoleInStrip(pin, {});
    auto target = freeHoleInStrip(to, {});
    // The wire's two holes join the highlighted list only when the fix is offered.
    if (alone(pin) && from && target) {
      fix.push_back(action("addWire", {*from, *target, std::string(color)}));
      holes.insert(holes.end(), {*from, *target});
    }
    add(std::move(code), Severity::Warning, partName(part) + message, {part.id}, std::move(holes),
        std::move(fix));
  }

  // A wire with one end in each of the two holes' strips.
  bool wiredBetween(std::string_view a, std::string_view b) {
    const auto sa = strip(a);
    const auto sb = strip(b);
    if (!sa || !sb) return true;  // off the board: nothing to judge
    // The set of wired strip pairs is built on first use and kept, since displaySupply may ask
    // once per link.
    if (!wiredStrips_) {
      wiredStrips_.emplace();
      for (const Wire& wire : circuit_.wires) {
        const auto wa = strip(wire.a);
        const auto wb = strip(wire.b);
        if (wa && wb) wiredStrips_->insert(stripPair(*wa, *wb));
      }
    }
    return wiredStrips_->count(stripPair(*sa, *sb)) > 0;
  }
  static std::uint64_t stripPair(int a, int b) {
    // The key ignores order: strips 7 and 3 give (3 << 32) | 7, the same as strips 3 and 7.
    const auto [low, high] = std::minmax(a, b);
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)) << 32 |
           static_cast<std::uint32_t>(high);
  }

  void displaySupply() {
    // Only the first MCU in record order is taken as the displays' supply source.
    const Part* mcu = nullptr;
    for (const Part& part : circuit_.parts)
      if (part.kind == "mcu") {
        mcu = &part;
        break;
      }
    for (const Part& display : circuit_.parts) {
      if (display.kind != "lcd" && display.kind != "oled") continue;
      std::vector<std::string> holes;
      for (const char* pin : displayPowerPins(display.kind))
        if (!display.pins.hole(pin).empty()) holes.push_back(display.pins.hole(pin));
      // With no MCU, the display is warned about with its power pins highlighted and no fix.
      if (!mcu) {
        add("display-supply", Severity::Warning,
            partName(display) +
                " has no Arduino / MCU to take its supply from, so it stays dark. Place one.",
            {display.id}, std::move(holes));
        continue;
      }
      std::vector<std::string> unwired;
      // The list is cleared because in the MCU case it highlights link holes and clip wires
      // instead of the power pins.
      holes.clear();
      for (const DisplayLink& link : displaySupplyLinks(display.kind)) {
        const std::string& from = mcu->pins.hole(link.mcuPin);
        const std::string& to = display.pins.hole(link.displayPin);
        // A link with either end unplaced is skipped, as is one whose strips a wire joins; ends
        // off the board count as wired.
        if (from.empty() || to.empty() || wiredBetween(from, to)) continue;
        unwired.emplace_back(link.displayPin);
        holes.push_back(to);
        holes.push_back(from);
      }
      std::vector<std::string> parts = {display.id};
      auto atClip = [&](const std::string& hole) {
        return (circuit_.psuPositive && hole == *circuit_.psuPositive) ||
               (circuit_.psuNegative && hole == *circuit_.psuNegative);
      };
      for (const char* pin : displayPowerPins(display.kind)) {
        const std::string& power = display.pins.hole(pin);
        if (power.empty()) continue;
        for (const Wire& wire : circuit_.wires)
          if ((wire.a == power && atClip(wire.b)) || (wire.b == power && atClip(wire.a))) {
            parts.push_back(wire.id);
            holes.push_back(power);
          }
      }
      // parts holds only the display when no wire runs to a clip, so with every link wired there
      // is nothing to report.
      if (parts.size() == 1 && unwired.empty()) continue;
      std::string message = partName(display);
      if (!unwired.empty())
        message += ": " + joinedWithAnd(unwired) + (unwired.size() == 1 ? " is" : " are") +
                   " not wired from " + partName(*mcu) + " as the automatic wiring lays it";
      if (parts.size() > 1)
        message += std::string(unwired.empty() ? " is" : ", and it is") +
                   " fed straight from the supply clips";
      message += ", so it stays dark.";
      add("display-supply", Severity::Warning, std::move(message), std::move(parts),
          std::move(holes), {action("wireDisplaySupply", {display.id})});
    }
  }

  void idleWires() {
    for (const Wire& wire : circuit_.wires) {
      const auto a = strip(wire.a);
      // An end off the board has no strip. A wire whose first end is off the board is skipped, and
      // a second end off the board never matches a strip.
      if (!a || a != strip(wire.b)) continue;
      add("idle-wire", Severity::Info,
          "The wire " + wire.a + "–" + wire.b + " does nothing: " +
              (wire.a == wire.b ? "both its ends sit in " + wire.a + "."
                                : "the board already joins " + wire.a + " and " + wire.b + "."),
          {wire.id}, {wire.a, wire.b}, {action("deleteItem", {wire.id})});
    }
  }

  void powerOff() {
    // An empty board gets no notice. Otherwise the notice says the checks that need power were
    // skipped.
    if (powered() || circuit_.parts.empty()) return;
    add("power-off", Severity::Info,
        "The power is off: switch it on to check polarity, currents and ratings.", {}, {});
  }

  const Board& board_;
  const CircuitRecord& circuit_;
  const SimulationResult& result_;
  Nets nets_;
  TerminalNets terminals_;
  std::vector<int> perStrip_;  // leads, wire ends and clips in each strip, by its first hole
  std::vector<char> perHole_;  // something sits in the hole
  std::optional<std::unordered_set<std::uint64_t>> wiredStrips_;  // pairs a wire joins, once asked
  std::vector<Finding> findings_;
};

Json argJson(const PropValue& value) {
  // Numbers go through jsonNumber, flags stay booleans, and anything else is read as a string.
  if (const double* number = std::get_if<double>(&value)) return jsonNumber(*number);
  if (const bool* flag = std::get_if<bool>(&value)) return *flag;
  return std::get<std::string>(value);
}

}  // namespace

std::string_view severityName(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return "error";
    case Severity::Warning:
      return "warning";
    case Severity::Info:
      return "info";
  }
  // Reached only for a value outside the three named severities.
  return "info";
}

std::vector<Finding> lintCircuit(const Board& board, const CircuitRecord& circuit,
                                 const SimulationResult& result) {
  // A fresh Checker is made for each call, and run moves its findings out.
  return Checker(board, circuit, result).run();
}

std::optional<std::string> importNotice(const Board& board, const CircuitRecord& circuit) {
  constexpr std::size_t kNamed = 5;
  std::vector<std::string> messages;
  // A default result has no voltages, so the Checker counts as unpowered and only the file checks
  // run.
  const SimulationResult unpowered;
  for (const Finding& finding : Checker(board, circuit, unpowered).runFileChecks())
    messages.push_back(finding.message);
  if (messages.empty()) return std::nullopt;
  std::string text = "Part of that file does not fit on the bench:\n";
  // At most five messages are listed. With 7 messages, the text ends in "…and 2 more of the same."
  for (std::size_t i = 0; i < messages.size() && i < kNamed; ++i) text += "\n• " + messages[i];
  if (messages.size() > kNamed)
    text += "\n• …and " + std::to_string(messages.size() - kNamed) + " more of the same.";
  text += "\n\nEverything else is here; the breadboard checks list it all.";
  return text;
}

Json findingsToJson(const std::vector<Finding>& findings) {
  Json list = Json::array();
  for (const Finding& finding : findings) {
    Json fix;  // null without a mend
    // Each step becomes an object holding the action name and its arguments, converted by argJson.
    for (const StoreAction& step : finding.fix) {
      Json args = Json::array();
      for (const PropValue& arg : step.args) args.push_back(argJson(arg));
      fix.push_back(Json{{"action", step.action}, {"args", std::move(args)}});
    }
    list.push_back(Json{{"code", finding.code},
                        {"severity", std::string(severityName(finding.severity))},
                        {"message", finding.message},
                        {"parts", finding.parts},
                        {"holes", finding.holes},
                        {"fix", std::move(fix)}});
  }
  // The list is wrapped under a single "findings" key.
  return Json{{"findings", std::move(list)}};
}

}  // namespace vw
