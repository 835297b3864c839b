// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/placement_guide_text.h"

#include <map>

#include "model/catalogue.h"

namespace vw {
namespace {

using Labels = std::vector<std::string>;

// Holds, for each tool, its pin names in the order the guide asks for holes. The lambda builds the
// map once on the first call, and std::less<> lets lookups use a string_view without making a
// string.
const std::map<std::string, Labels, std::less<>>& labelTable() {
  static const std::map<std::string, Labels, std::less<>> table = [] {
    std::map<std::string, Labels, std::less<>> t;
    t["wire"] = {"end A", "end B"};
    for (const char* tool : {"resistor", "switch", "button", "capacitor", "inductor", "diac"})
      t[tool] = {"A", "B"};
    for (const char* tool : {"led", "diode"}) t[tool] = {"anode +", "cathode −"};
    for (const char* tool : {"buzzer", "speaker", "motor"}) t[tool] = {"+", "−"};
    t["transistor"] = {"E", "B", "C"};
    t["thyristor"] = {"K · cathode", "A · anode", "G · gate"};
    t["triac"] = {"MT1", "G · gate", "MT2"};
    t["pot"] = {"end A", "wiper", "end B"};
    t["relay"] = {"coil +", "coil −", "COM", "NO"};
    t["lcd"] = {"VDD +", "VSS −"};
    t["oled"] = {"VCC", "GND", "SDA", "SCL"};
    t["mcu"] = {"VCC +", "GND −"};
    // For chips the labels run in pin-number order, 1 to 8, which the timer's guide steps describe
    // as going along one row and back along the row across the channel.
    t["timer555"] = {"1 GND", "2 TRIG", "3 OUT", "4 RESET", "5 CTRL", "6 THR", "7 DIS", "8 VCC"};
    t["opamp"] = {"1 OUT A", "2 IN A−", "3 IN A+", "4 GND", "5 IN B+", "6 IN B−", "7 OUT B", "8 VCC"};
    t["rgb-led"] = {"R", "common", "G", "B"};
    t["seven-segment"] = {"e", "d", "COM", "c", "dp", "b", "a", "COM", "f", "g"};
    for (const char* tool : {"ldr", "thermistor"}) t[tool] = {"A", "B"};
    t["siggen"] = {"OUT", "COM"};
    t["servo"] = {"GND (brown)", "VCC + (red)", "signal (orange)"};
    t["shift-register"] = {"1 Q1", "2 Q2", "3 Q3", "4 Q4", "5 Q5", "6 Q6", "7 Q7", "8 GND",
                           "9 Q7S", "10 MR", "11 SHCP", "12 STCP", "13 OE", "14 DS", "15 Q0",
                           "16 VCC"};
    return t;
  }();
  return table;
}

// Holds each tool's title, steps and optional tip, written for dropping parts. Callers see these
// entries only through mendedGuideTable, which adds the click step to each.
const std::map<std::string, GuideEntry, std::less<>>& guideTable() {
  static const std::map<std::string, GuideEntry, std::less<>> table = {
      {"select",
       {"Select mode",
        {"Click a component or wire to select it.",
         "Use the inspector on the right to edit values."},
        {}}},
      {"wire",
       {"Place a wire",
        {"Click the first breadboard hole (start).", "Click the second hole (end).",
         "Endpoints must snap to real holes — visual contact is not enough."},
        "A wire that only looks connected is not electrically connected."}},
      {"resistor",
       {"Place a resistor",
        {"Click a hole for the first lead.",
         "The second lead is placed automatically a few columns away.",
         "Set the resistance value in the panel before or after placing."},
        {}}},
      {"led",
       {"Place an LED",
        {"Click a hole for the anode (+ / longer lead).",
         "The cathode (-) is placed automatically nearby.",
         "Match polarity: anode toward positive, cathode toward ground."},
        "LEDs need correct polarity and usually a series resistor."}},
      {"diode",
       {"Place a diode",
        {"Click a hole for the anode (+).", "Cathode (-) is placed automatically.",
         "Current flows mainly anode to cathode."},
        {}}},
      {"switch",
       {"Place a switch",
        {"Click a hole for the first terminal.", "The second terminal is placed automatically.",
         "Click the switch on the board to open or close it while simulating."},
        {}}},
      {"button",
       {"Place a push button",
        {"Click a hole for the first terminal.", "The second terminal is placed automatically.",
         "Press the button during simulation to close the contact."},
        {}}},
      {"capacitor",
       {"Place a capacitor",
        {"Click a hole for the first lead.", "The second lead is placed automatically.",
         "Set capacitance in the panel (watch polarity for electrolytics)."},
        {}}},
      {"inductor",
       {"Place an inductor",
        {"Click a hole for the first lead.", "The second lead is placed automatically."},
        {}}},
      {"buzzer",
       {"Place a buzzer",
        {"Click a hole for the + terminal.", "The - terminal is placed automatically.",
         "Observe polarity before powering."},
        {}}},
      {"speaker",
       {"Place a speaker",
        {"Click a hole for the + terminal.", "The - terminal is placed automatically."},
        {}}},
      {"transistor",
       {"Place a transistor",
        {"Click the hole for the first pin (Emitter).",
         "Base and Collector fill adjacent holes automatically.",
         "Check pin order in the inspector after placing."},
        "Wrong pin order is a common reason a transistor circuit fails."}},
      {"thyristor",
       {"Place a thyristor (SCR)",
        {"Click a hole for the cathode (K).", "Anode and gate are placed on adjacent holes.",
         "Confirm pin order in the inspector."},
        {}}},
      {"triac",
       {"Place a TRIAC",
        {"Click a hole for MT1.", "Gate and MT2 are placed on adjacent holes."},
        {}}},
      {"diac",
       {"Place a DIAC",
        {"Click a hole for the first terminal.", "The second terminal is placed automatically."},
        {}}},
      {"motor",
       {"Place a DC motor",
        {"Click a hole for the + terminal.", "The - terminal is placed automatically.",
         "Drive it through a safe path (often a transistor or driver)."},
        {}}},
      {"pot",
       {"Place a potentiometer",
        {"Click a hole for end A.", "Wiper and end B are placed on nearby holes.",
         "Set the resistance value in the inspector."},
        {}}},
      {"relay",
       {"Place a relay",
        {"Click a hole for the first coil terminal.",
         "Remaining pins (coil, COM, NO) fill adjacent holes.",
         "Power the coil and wire the switched contacts separately."},
        {}}},
      {"mcu",
       {"Place an Arduino / MCU",
        {"Click a hole for VCC (+).", "GND is placed automatically.",
         "Wire power, ground, and I/O to your other parts."},
        {}}},
      {"lcd",
       {"Place an LCD",
        {"Click a hole for VDD (+).", "VSS (-) is placed automatically.",
         "Connect power and ground for the display to work."},
        {}}},
      {"oled",
       {"Place an OLED",
        {"Click a hole for VCC.", "GND / SDA / SCL fill adjacent holes.",
         "Connect I2C lines to the MCU when using code."},
        {}}},
      {"timer555",
       {"Place a 555 timer",
        {"Click a hole for pin 1 (GND); the chip straddles the centre channel.",
         "Pins 1–4 run along that row, pins 5–8 come back along the row across the channel.",
         "Wire VCC (pin 8) and RESET (pin 4) to +, GND (pin 1) to −."},
        "A RESET pin left unconnected holds the output low."}},
      {"shift-register",
       {"Place a shift register (74HC595)",
        {"Click a hole for pin 1 (Q1); the chip straddles the centre channel.",
         "Wire VCC (pin 16) and MR (pin 10) to +, GND (pin 8) and OE (pin 13) to −.",
         "Clock bits into DS with SHCP, then pulse STCP to show them on Q0–Q7."},
        "An MR or OE pin left unconnected leaves the outputs undefined."}},
      {"opamp",
       {"Place an op-amp (LM358)",
        {"Click a hole for pin 1 (OUT A); the chip straddles the centre channel.",
         "Wire VCC (pin 8) to + and GND (pin 4) to −.",
         "Feed back from the output to the − input to set the gain."},
        "The output reaches from 0 V to about VCC − 1.5 V."}},
      {"rgb-led",
       {"Place an RGB LED",
        {"Click a hole for the red leg.", "Common, green and blue fill the next holes.",
         "Give each colour its own series resistor."},
        "Without series resistors the three dies share no safe current limit."}},
      {"seven-segment",
       {"Place a 7-segment digit",
        {"Click a hole for pin e (bottom row, left).",
         "The digit straddles the centre channel: five pins on each side.",
         "Feed each segment through its own resistor; join COM to ground (or + for common "
         "anode)."},
        {}}},
      {"ldr",
       {"Place a photoresistor",
        {"Click a hole for the first lead.", "The second lead is placed automatically.",
         "Use it with a fixed resistor as a divider; set the light level in the inspector."},
        {}}},
      {"thermistor",
       {"Place an NTC thermistor",
        {"Click a hole for the first lead.", "The second lead is placed automatically.",
         "Set the temperature in the inspector; the resistance falls as it warms."},
        {}}},
      {"servo",
       {"Place a servo",
        {"Click a hole for GND (brown).", "VCC and SIGNAL fill the next holes of the row.",
         "Wire VCC to +, GND to −, and SIGNAL to a pin that sends servo pulses."},
        {}}},
      {"siggen",
       {"Place a signal generator",
        {"Click a hole for OUT.", "COM is placed automatically.",
         "Join COM to the circuit's ground; set waveform and frequency in the inspector."},
        {}}},
      {"probe",
       {"Voltmeter probe",
        {"Click any hole to measure voltage on that net.", "Read the value in the probe panel."},
        {}}},
      {"psu-positive",
       {"Connect supply (+)",
        {"Click the breadboard hole where the positive supply clip should attach."},
        {}}},
      {"psu-negative",
       {"Connect ground (-)", {"Click the breadboard hole where ground should attach."}, {}}},
  };
  return table;
}

// The table's second step for a part tells where a drop puts the other pins. Clicks place
// nothing by themselves, so the card asks for the next click and keeps that sentence for drops.
GuideEntry withClickStep(std::string_view tool, GuideEntry entry) {
  // An entry is left unchanged when there is no part template for the tool, when the part is a
  // wire or has fewer than two pins, or when the entry has fewer than two steps to rework.
  const std::optional<PartTemplate> part = partTemplate(tool);
  if (!part || part->kind == "wire" || part->pins.size() < 2 || entry.steps.size() < 2)
    return entry;  // a wire's steps are clicks already
  // Counts the pins still to click after the first. A two-pin part gives 1 and the "second lead"
  // sentence; an eight-pin part gives 7 and "Click the holes for the other 7 pins, one after
  // another."
  const std::size_t others = part->pins.size() - 1;
  const std::string click = others == 1 ? "Click the hole for the second lead."
                                        : "Click the holes for the other " +
                                              std::to_string(others) + " pins, one after another.";
  // Prefixes the drop sentence first, then inserts the click step before it. The resistor's steps
  // thus become: the first-lead step, "Click the hole for the second lead.", "Or drag it from the
  // palette: The second lead is placed automatically a few columns away.", and then the resistance
  // step.
  entry.steps[1] = "Or drag it from the palette: " + entry.steps[1];
  entry.steps.insert(entry.steps.begin() + 1, click);
  return entry;
}

// Built once from guideTable, with withClickStep applied to each entry. guideEntry hands out
// pointers into this static map, and they stay valid for the rest of the program.
const std::map<std::string, GuideEntry, std::less<>>& mendedGuideTable() {
  static const std::map<std::string, GuideEntry, std::less<>> table = [] {
    std::map<std::string, GuideEntry, std::less<>> t;
    for (const auto& [tool, entry] : guideTable()) t.emplace(tool, withClickStep(tool, entry));
    return t;
  }();
  return table;
}

// Puts the separator only between items: {"a5", "a6"} with ", " gives "a5, a6", a single item
// gives itself, and no items give an empty string.
std::string joined(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += items[i];
  }
  return out;
}

}  // namespace

// Unknown tools get a reference to one shared empty list rather than null, so callers can test
// emptiness or size without a null check.
const std::vector<std::string>& guidePinLabels(std::string_view tool) {
  static const Labels none;
  const auto& table = labelTable();
  auto it = table.find(tool);
  return it == table.end() ? none : it->second;
}

// Returns null for any tool missing from the table; a found pointer refers into the static map.
const GuideEntry* guideEntry(std::string_view tool) {
  const auto& table = mendedGuideTable();
  auto it = table.find(tool);
  return it == table.end() ? nullptr : &it->second;
}

// Picks the title and exactly one body from, in order of preference, the holes already clicked,
// the guide entry and the pin labels. It then adds a footer for active tools before the first
// click.
GuideCard guideCard(std::string_view tool, const std::vector<std::string>& pendingHoles) {
  const Labels& labels = guidePinLabels(tool);
  const GuideEntry* guide = guideEntry(tool);
  const std::size_t n = pendingHoles.size();
  GuideCard card;
  // Active means a placing tool known to either table. "probe" is active through its guide entry,
  // while "select", "none" and any name in neither table are not.
  card.active = tool != "none" && tool != "select" && (!labels.empty() || guide);

  // Once holes are pending, the title counts them against the label count. A transistor with holes
  // {"a5", "a6"} gives "Pins 2/3: a5, a6", and a tool with no labels shows "?" as the total.
  if (n > 0) {
    card.title = "Pins " + std::to_string(n) + "/" +
                 (labels.empty() ? std::string("?") : std::to_string(labels.size())) + ": " +
                 joined(pendingHoles, ", ");
  } else if (guide) {
    card.title = guide->title;
  } else if (tool != "none") {
    card.title = std::string(tool) + " mode";
  } else {
    card.title = "Ready to place";
  }

  // With n holes filled, the next label is labels[n], so a transistor with one pending hole asks
  // for "B". When n reaches the label count, or the tool has no labels, the line asks to complete
  // the placement instead.
  if (n > 0) {
    card.line = "Next pin: " + (n < labels.size() ? labels[n] : "complete the placement") +
                ". Click the next hole on the breadboard.";
  } else if (guide) {
    card.steps = guide->steps;
    card.tip = guide->tip;
  } else if (!labels.empty()) {
    card.line = "Pin order: " + joined(labels, " → ") + ". Click a breadboard hole to place.";
  } else {
    card.line =
        "Choose a component from the palette, then click a hole on the breadboard to place it. "
        "You can also drag a component onto the board.";
  }

  // The footer appears only while an active tool waits for its first hole, so it never sits beside
  // the next-pin line.
  if (card.active && n == 0) card.footer = "Click any empty hole on the breadboard to place.";
  return card;
}

}  // namespace vw
