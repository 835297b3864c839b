// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/catalogue.h"
#include "model/inductance.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

namespace vw {
namespace {

// Works byte by byte. The unsigned char cast keeps bytes above 127 within the range std::toupper
// accepts.
std::string toUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Same byte-wise conversion as toUpper, lowering instead.
std::string toLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

template <typename Row>
const Row* findById(const std::vector<Row>& rows, std::optional<std::string_view> id) {
  // An absent id finds nothing, so the caller's fallback applies.
  if (!id) return nullptr;
  for (const auto& row : rows)
    if (row.id == *id) return &row;
  return nullptr;
}

template <typename Row>
const Row& byIdOr(const std::vector<Row>& rows, std::optional<std::string_view> id,
                  std::string_view fallback) {
  // The fallback id must name a row of the table, because the second lookup is dereferenced
  // without a check.
  if (const Row* row = findById(rows, id)) return *row;
  return *findById(rows, fallback);
}

std::vector<std::string> mcuPins() {
  // Pin order is vcc, gnd and 3v3, then d0–d13, then a0–a5, for 23 pins in all.
  std::vector<std::string> pins = {"vcc", "gnd", "3v3"};
  for (int i = 0; i <= 13; ++i) pins.push_back("d" + std::to_string(i));
  for (int i = 0; i <= 5; ++i) pins.push_back("a" + std::to_string(i));
  return pins;
}

// Which properties a kind carries at placement, in stored order. Each row gives the kinds
// it applies to and the value at drop and at click (no value: the property is left out).
struct PropRule {
  std::string_view name;
  std::vector<std::string_view> kinds;
  // A captureless lambda converts to this pointer. Returning no value leaves the property out
  // entirely.
  std::optional<PropValue> (*atDrop)(std::string_view kind, const PlacementDefaults&);
  // When false, the property is set only when a part is dropped and skipped when it is placed by
  // click.
  bool alsoAtClick;
};

bool kindIn(std::string_view kind, const std::vector<std::string_view>& kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

const std::vector<PropRule>& propRules() {
  using D = const PlacementDefaults&;
  using K = std::string_view;
  // The order of rows here is the order in which properties are set on a new part.
  static const std::vector<PropRule> rules = {
      {"resistance",
       {"resistor", "pot"},
       [](K, D d) -> std::optional<PropValue> { return d.resistorValue; },
       true},
      {"capacitance",
       {"capacitor"},
       [](K, D d) -> std::optional<PropValue> { return d.capacitorValue; },
       true},
      {"tolerance", {"resistor"}, [](K, D) -> std::optional<PropValue> { return 5.0; }, false},
      {"powerRating",
       {"resistor", "pot"},
       [](K, D) -> std::optional<PropValue> { return 0.25; },
       false},
      {"voltageRating",
       {"resistor", "capacitor", "led", "diode"},
       [](K k, D) -> std::optional<PropValue> {
         // The rule lists four kinds, so the final 50 applies only to "diode".
         if (k == "resistor") return 200.0;
         if (k == "capacitor") return 16.0;
         if (k == "led") return 5.0;
         return 50.0;
       },
       false},
      {"maxCurrent",
       {"led", "diode"},
       [](K k, D) -> std::optional<PropValue> { return k == "led" ? 0.02 : 1.0; },
       false},
      {"forwardVoltage",
       {"led"},
       [](K, D d) -> std::optional<PropValue> {
         // Unlike ledColor(), this does not fall back to red. An unknown colour simply leaves
         // forwardVoltage unset.
         for (const auto& c : ledColors())
           if (c.value == d.ledColor) return c.inspectorForwardVoltage;
         return std::nullopt;
       },
       false},
      {"package",
       {"resistor"},
       [](K, D) -> std::optional<PropValue> { return std::string("axial"); },
       false},
      {"capacitorType",
       {"capacitor"},
       [](K, D) -> std::optional<PropValue> { return std::string("ceramic"); },
       false},
      {"diodeType",
       {"diode"},
       [](K, D) -> std::optional<PropValue> { return std::string("silicon"); },
       false},
      {"ledColor", {"led"}, [](K, D d) -> std::optional<PropValue> { return d.ledColor; }, true},
      {"closed",
       {"switch", "button"},
       [](K, D) -> std::optional<PropValue> { return false; },
       true},
      {"mcuModel",
       {"mcu"},
       [](K, D) -> std::optional<PropValue> { return std::string("arduino-uno"); },
       true},
      {"code", {"mcu"}, [](K, D) -> std::optional<PropValue> { return defaultSketch(); }, true},
      {"transistorModel",
       {"transistor"},
       [](K, D d) -> std::optional<PropValue> { return d.transistorModel; },
       true},
      {"thyristorModel",
       {"thyristor"},
       [](K, D d) -> std::optional<PropValue> { return d.thyristorModel; },
       true},
      {"triacModel",
       {"triac"},
       [](K, D d) -> std::optional<PropValue> { return d.triacModel; },
       true},
      {"diacModel", {"diac"}, [](K, D d) -> std::optional<PropValue> { return d.diacModel; }, true},
      {"motorModel",
       {"motor"},
       [](K, D d) -> std::optional<PropValue> { return d.motorModel; },
       true},
  };
  return rules;
}

// The properties of the starter-kit kinds, the same at drop and at click.
std::vector<std::pair<std::string_view, PropValue>> kitPartProps(std::string_view kind) {
  // These properties are set at both drop and click.
  if (kind == "rgb-led" || kind == "seven-segment") return {{"commonAnode", false}};
  if (kind == "ldr") return {{"lightLevel", kDefaultLightLevel}};
  if (kind == "thermistor")
    return {{"resistance", kDefaultThermistorR25},
            {"beta", kDefaultThermistorBeta},
            {"temperature", kDefaultThermistorCelsius}};
  if (kind == "siggen") {
    // A default-constructed settings object supplies the generator's starting waveform and
    // numbers.
    const SignalGeneratorSettings d;
    return {{"waveform", std::string(d.waveform)},
            {"frequency", d.frequency},
            {"amplitude", d.amplitude},
            {"offset", d.offset}};
  }
  // Every other kind gets no extra properties.
  return {};
}

}  // namespace

const std::vector<PartKind>& partKinds() {
  // Each row gives the kind id, the display name and the pin names in stored order. Pin lists are
  // used as given by partTemplate.
  static const std::vector<PartKind> kinds = {
      {"resistor", "Resistor", {"a", "b"}},
      {"pot", "Potentiometer", {"a", "w", "b"}},
      {"capacitor", "Capacitor", {"a", "b"}},
      {"inductor", "Inductor", {"a", "b"}},
      {"led", "LED", {"a", "k"}},
      {"diode", "Diode", {"a", "k"}},
      {"switch", "Switch", {"a", "b"}},
      {"button", "Push button", {"a", "b"}},
      {"relay", "Relay", {"coilA", "coilB", "com", "no"}},
      {"transistor", "Transistor", {"e", "b", "c"}},
      {"thyristor", "Thyristor (SCR)", {"k", "a", "g"}},
      {"triac", "TRIAC", {"mt1", "g", "mt2"}},
      {"diac", "DIAC", {"a", "b"}},
      {"buzzer", "Buzzer", {"a", "b"}},
      {"speaker", "Speaker", {"a", "b"}},
      {"motor", "DC Motor", {"a", "b"}},
      {"lcd",
       "LCD 16×2",
       {"vss", "vdd", "v0", "rs", "rw", "e", "d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a",
        "k"}},
      {"oled", "OLED", {"vcc", "gnd", "sda", "scl"}},
      {"mcu", "Arduino / MCU", mcuPins()},
      {"rgb-led", "RGB LED", {"r", "common", "g", "b"}},
      {"seven-segment",
       "7-segment digit",
       {"e", "d", "com1", "c", "dp", "b", "a", "com2", "f", "g"}},
      {"ldr", "Photoresistor", {"a", "b"}},
      {"thermistor", "NTC thermistor", {"a", "b"}},
      {"servo", "Servo", {"gnd", "vcc", "signal"}},
      {"timer555", "555 timer", {"gnd", "trig", "out", "reset", "ctrl", "thr", "dis", "vcc"}},
      {"opamp",
       "Op-amp (LM358)",
       {"out1", "in1-", "in1+", "gnd", "in2+", "in2-", "out2", "vcc"}},
      {"siggen", "Signal generator", {"out", "com"}},
      {"shift-register",
       "Shift register (74HC595)",
       {"q1", "q2", "q3", "q4", "q5", "q6", "q7", "gnd", "q7s", "mr", "shcp", "stcp", "oe", "ds",
        "q0", "vcc"}},
  };
  return kinds;
}

// Linear search that returns nullptr when the kind is not listed.
const PartKind* findPartKind(std::string_view kind) {
  for (const auto& k : partKinds())
    if (k.kind == kind) return &k;
  return nullptr;
}

bool isPartKind(std::string_view kind) { return findPartKind(kind) != nullptr; }

bool isDualInline(std::string_view kind) {
  return kind == "timer555" || kind == "opamp" || kind == "shift-register";
}

std::optional<PartTemplate> partTemplate(std::string_view tool) {
  // "wire" is not a catalogue kind but still gets a two-pin template.
  if (tool == "wire") return PartTemplate{"wire", {"a", "b"}};
  if (const PartKind* k = findPartKind(tool)) return PartTemplate{k->kind, k->pins};
  return std::nullopt;
}

std::optional<std::string> placementLabel(std::string_view kind, const PlacementDefaults& d) {
  if (kind == "diode") return "D1";
  if (kind == "relay") return "K1";
  if (kind == "buzzer") return "BZ1";
  if (kind == "lcd") return "LCD 16x2";
  if (kind == "oled") return "OLED 128x64";
  // Upper-casing the model id gives the label, so "2n3904" becomes "2N3904". Unknown ids are
  // upper-cased as they stand.
  if (kind == "transistor") return toUpper(d.transistorModel);
  if (kind == "thyristor") return toUpper(d.thyristorModel);
  if (kind == "triac") return toUpper(d.triacModel);
  if (kind == "diac") return toUpper(d.diacModel);
  if (kind == "motor") {
    // An id matching no motor gives the plain label "Motor", because findMotorModel does not fall
    // back.
    if (const MotorModel* m = findMotorModel(d.motorModel)) return m->label;
    return "Motor";
  }
  if (kind == "speaker") return "Speaker";
  if (kind == "mcu") return "Arduino Uno";
  if (kind == "timer555") return "NE555";
  if (kind == "opamp") return "LM358";
  if (kind == "shift-register") return "74HC595";
  if (kind == "servo") return "SG90";
  // Kinds not listed above get no "label" property.
  return std::nullopt;
}

Props placementProps(std::string_view kind, Placement how, const PlacementDefaults& defaults) {
  Props props;
  // For example, a resistor placed by click receives only "resistance". When dropped, it also
  // receives tolerance 5, powerRating 0.25, voltageRating 200 and package "axial".
  for (const auto& rule : propRules()) {
    if (!kindIn(kind, rule.kinds)) continue;
    if (how == Placement::Click && !rule.alsoAtClick) continue;
    if (auto value = rule.atDrop(kind, defaults)) props.set(rule.name, *value);
  }
  // Kit properties are set after the rule-based ones. The label is set last.
  for (const auto& [name, value] : kitPartProps(kind)) props.set(name, value);
  if (auto label = placementLabel(kind, defaults)) props.set("label", *label);
  return props;
}

const std::string& defaultSketch() {
  // Built once and returned by reference, so each new MCU's code property starts from this same
  // text.
  static const std::string sketch =
      "#include <LiquidCrystal.h>\n"
      "\n"
      "// RS, E, D4, D5, D6, D7\n"
      "LiquidCrystal lcd(12, 11, 5, 4, 3, 2);\n"
      "\n"
      "void setup() {\n"
      "  lcd.begin(16, 2);\n"
      "  lcd.print(\"Hello, world!\");\n"
      "}\n"
      "\n"
      "void loop() {\n"
      "}\n";
  return sketch;
}

const std::vector<TransistorModel>& transistorModels() {
  static const std::vector<TransistorModel> rows = {
      {"2n3904", "2N3904", "to92", "npn", "2N3904 · TO-92 · NPN"},
      {"2n3906", "2N3906", "to92", "pnp", "2N3906 · TO-92 · PNP"},
      {"bc547", "BC547", "to92", "npn", "BC547 · TO-92 · NPN"},
      {"bc557", "BC557", "to92", "pnp", "BC557 · TO-92 · PNP"},
      {"2n2222", "2N2222", "to18", "npn", "2N2222 · TO-18 · NPN"},
      {"tip31", "TIP31", "to220", "npn", "TIP31 · TO-220 · NPN"},
      {"tip32", "TIP32", "to220", "pnp", "TIP32 · TO-220 · PNP"},
      {"2n3055", "2N3055", "to3", "npn", "2N3055 · TO-3 · NPN"},
  };
  return rows;
}

const TransistorModel& transistorModel(std::optional<std::string_view> id) {
  // A missing or unknown id resolves to the "2n3904" row.
  return byIdOr(transistorModels(), id, "2n3904");
}

bool isPnpModel(std::string_view id) {
  const std::string lower = toLower(id);
  // Matches substrings of the lower-cased id, so it works for any text, not just table ids. For
  // example, "BC557" contains "557" and counts as PNP, while "2N3904" matches no marker.
  for (std::string_view marker : {"3906", "557", "tip32", "pnp"})
    if (lower.find(marker) != std::string::npos) return true;
  return false;
}

const std::vector<GateTriggeredModel>& thyristorModels() {
  static const std::vector<GateTriggeredModel> rows = {
      {"2n5060", "2N5060", "to92", 0.0002, 0.8, 0.005, 0.01, "2N5060 · TO-92 · sensitive gate"},
      {"tic106", "TIC106", "to220", 0.0002, 0.8, 0.005, 0.015, "TIC106 · TO-220 · 4 A"},
      {"bt151", "BT151", "to220", 0.015, 1.5, 0.02, 0.04, "BT151 · TO-220 · 12 A"},
      {"c106", "C106", "to220", 0.0002, 0.8, 0.003, 0.01, "C106 · TO-220 · 4 A"},
      {"2n6508", "2N6508", "to220", 0.04, 1.5, 0.04, 0.08, "2N6508 · TO-220 · 25 A"},
      {"tyn612", "TYN612", "to220", 0.015, 1.5, 0.03, 0.06, "TYN612 · TO-220 · 12 A"},
  };
  return rows;
}

const std::vector<GateTriggeredModel>& triacModels() {
  static const std::vector<GateTriggeredModel> rows = {
      {"bt136", "BT136", "to220", 0.035, 1.5, 0.015, 0.03, "BT136 · TO-220 · 4 A"},
      {"bt139", "BT139", "to220", 0.035, 1.5, 0.03, 0.06, "BT139 · TO-220 · 16 A"},
      {"tic226", "TIC226", "to220", 0.05, 1.5, 0.03, 0.06, "TIC226 · TO-220 · 8 A"},
      {"mac97a", "MAC97A", "to92", 0.005, 1, 0.005, 0.015, "MAC97A · TO-92 · sensitive"},
      {"bta16", "BTA16", "to220", 0.05, 1.5, 0.04, 0.08, "BTA16 · TO-220 · 16 A isolated"},
  };
  return rows;
}

const GateTriggeredModel& thyristorModel(std::optional<std::string_view> id) {
  // A missing or unknown id resolves to the "2n5060" row.
  return byIdOr(thyristorModels(), id, "2n5060");
}

const GateTriggeredModel& triacModelForSimulation(std::optional<std::string_view> id) {
  // Simulation falls back to "mac97a", while triacModelForDisplay falls back to "bt136". An
  // unknown id can therefore show one model and simulate another.
  return byIdOr(triacModels(), id, "mac97a");
}

const GateTriggeredModel& triacModelForDisplay(std::optional<std::string_view> id) {
  return byIdOr(triacModels(), id, "bt136");
}

const std::vector<DiacModel>& diacModels() {
  static const std::vector<DiacModel> rows = {
      {"db3", "DB3", 32, "DB3 · ~32 V breakover"},
      {"db4", "DB4", 40, "DB4 · ~40 V breakover"},
      {"ht32", "HT32", 32, "HT32 · ~32 V breakover"},
  };
  return rows;
}

const DiacModel& diacModel(std::optional<std::string_view> id) {
  // A missing or unknown id resolves to the "db3" row.
  return byIdOr(diacModels(), id, "db3");
}

const std::vector<MotorModel>& motorModels() {
  static const std::vector<MotorModel> rows = {
      {"3v", "3V hobby", 3, 8, 0.0015, 0.06},     {"5v", "5V hobby", 5, 12, 0.002, 0.05},
      {"6v", "6V hobby", 6, 15, 0.0025, 0.045},   {"9v", "9V hobby", 9, 22, 0.0035, 0.04},
      {"12v", "12V hobby", 12, 30, 0.005, 0.035},
  };
  return rows;
}

// Returns nullptr for an unknown id, whereas motorModel falls back to "5v".
const MotorModel* findMotorModel(std::string_view id) { return findById(motorModels(), id); }

const MotorModel& motorModel(std::optional<std::string_view> id) {
  return byIdOr(motorModels(), id, "5v");
}

std::string motorChoiceLabel(const MotorModel& m) {
  char millihenries[32];
  // Inductance is shown in millihenries with one decimal, so 0.0015 H prints as "1.5".
  std::snprintf(millihenries, sizeof millihenries, "%.1f", m.inductance * 1000);
  auto whole = [](double v) {
    char buf[32];
    // %g drops trailing zeros, so a rated voltage of 5 prints as "5", not "5.000000".
    std::snprintf(buf, sizeof buf, "%g", v);
    return std::string(buf);
  };
  return m.label + " · " + whole(m.ratedVoltage) + "V · " + whole(m.resistance) + "Ω · " +
         millihenries + "mH";
}

const std::vector<LedColor>& ledColors() {
  static const std::vector<LedColor> rows = {
      {"red", "Red", "#ef4444", "#ef4444", 1.9, 1.8},
      {"green", "Green", "#22c55e", "#22c55e", 2.2, 2.1},
      {"yellow", "Yellow", "#eab308", "#facc15", 2.1, 2.0},
      {"blue", "Blue", "#38bdf8", "#38bdf8", 3.0, 2.9},
  };
  return rows;
}

const LedColor& ledColor(std::optional<std::string_view> value) {
  const auto& rows = ledColors();
  if (value)
    for (const auto& row : rows)
      if (row.value == *value) return row;
  // A missing or unknown colour resolves to the first row, red.
  return rows.front();
}

const std::vector<WireColor>& wireColors() {
  static const std::vector<WireColor> rows = {
      {"red", "#c2413b"},   {"black", "#1a1d23"},  {"blue", "#1d4ed8"},  {"orange", "#c2410c"},
      {"green", "#047857"}, {"yellow", "#ca8a04"}, {"white", "#e8eef8"},
  };
  return rows;
}

const WireColor* findWireColor(std::string_view name) {
  for (const auto& row : wireColors())
    if (row.name == name) return &row;
  // Returns nullptr for a colour name that is not listed.
  return nullptr;
}

const std::vector<LabelledValue>& capacitorValues() {
  static const std::vector<LabelledValue> rows = [] {
    std::vector<LabelledValue> out;
    struct Decade {
      const char* unit;
      double scale;
      std::vector<const char*> numbers;
    };
    const std::vector<Decade> decades = {
        {"pF", 1e-12, {"10", "22", "47", "100", "220", "470"}},
        {"nF", 1e-9, {"1", "2.2", "4.7", "10", "22", "47", "100", "220", "470"}},
        {"µF", 1e-6, {"1", "2.2", "4.7", "10", "22", "47", "100", "220", "470", "1000"}},
    };
    for (const auto& decade : decades)
      for (const char* n : decade.numbers)
        out.push_back({std::string(n) + " " + decade.unit, std::stod(n) * decade.scale});
    return out;
  }();
  return rows;
}

const std::vector<LabelledValue>& inductorValues() {
  static const std::vector<LabelledValue> rows = [] {
    std::vector<LabelledValue> out;
    const std::pair<const char*, double> units[] = {{"µH", 1e-6}, {"mH", 1e-3}};
    for (const auto& [unit, scale] : units)
      for (const char* n : {"1", "2.2", "4.7", "10", "22", "47", "100", "220", "470"})
        out.push_back({std::string(n) + " " + unit, std::stod(n) * scale});
    out.push_back({"1 H", 1});
    return out;
  }();
  return rows;
}

const std::vector<LabelledValue>& toleranceChoices() {
  // Values are in percent, matching the tolerance of 5.0 set when a resistor is dropped.
  static const std::vector<LabelledValue> rows = {{"±1%", 1}, {"±2%", 2}, {"±5%", 5}, {"±10%", 10}};
  return rows;
}

const std::vector<double>& powerRatingChoices() {
  static const std::vector<double> rows = {0.125, 0.25, 0.5, 1, 2};
  return rows;
}

const std::vector<double>& resistorVoltageRatingChoices() {
  static const std::vector<double> rows = {25, 50, 100, 200, 250, 350};
  return rows;
}

const std::vector<double>& capacitorVoltageRatingChoices() {
  static const std::vector<double> rows = {6.3, 10, 16, 25, 35, 50, 100};
  return rows;
}

const std::vector<TextChoice>& capacitorTypes() {
  static const std::vector<TextChoice> rows = {{"ceramic", "Ceramic"},
                                               {"electrolytic", "Electrolytic"},
                                               {"film", "Film"},
                                               {"tantalum", "Tantalum"}};
  return rows;
}

const std::vector<TextChoice>& diodeTypes() {
  static const std::vector<TextChoice> rows = {{"silicon", "Silicon · ~0.7 V"},
                                               {"schottky", "Schottky · ~0.3 V"},
                                               {"zener", "Zener · breakdown model"}};
  return rows;
}

const RatingSummary* ratingSummary(std::string_view kind) {
  static const std::vector<RatingSummary> rows = {
      {"switch", "12 V DC typical", "1 A typical", std::nullopt, "Mechanical switch model."},
      {"button", "12 V DC typical", "50 mA typical", std::nullopt, "Momentary push-button model."},
      {"inductor", "12 V typical", std::nullopt, "DC winding resistance model",
       "Transient inductance is simplified in the current simulator."},
      {"buzzer", "3–5 V", "30 mA typical", std::nullopt, "Powered piezo indicator."},
      {"speaker", "5 V typical", "100 mA typical", std::nullopt, "Dynamic speaker model."},
      {"relay", "5 V coil", "70 mA typical", std::nullopt, "Coil + COM/NO relay model."},
      {"motor", "3 / 5 / 6 / 9 / 12 V models", "Depends on rating (~100–400 mA)", std::nullopt,
       "Pick a voltage rating in the inspector. Lower-voltage motors draw more current; speed "
       "scales with V / Vrated."},
      {"lcd", "5 V", "~20 mA typical", std::nullopt, "HD44780-style 16×2 display."},
      {"oled", "3.3–5 V", "~20 mA typical", std::nullopt, "SSD1306-style I²C display."},
      {"mcu", "5 V (Uno) / 3.3 V (ESP32)", "Depends on board/load", std::nullopt,
       "Supply is provided through the simulator power rails."},
      {"timer555", "4.5–16 V", "3 mA at 5 V, 10 mA at 15 V; output ±200 mA", std::nullopt,
       "NE555: thresholds at 2/3 and 1/3 of VCC from three 5 kΩ resistors; RESET below 0.7 V "
       "forces the output low. Tie RESET to VCC."},
      {"opamp", "3–32 V single supply", "0.7 mA; output limited to 40 mA", std::nullopt,
       "LM358: two amplifiers, 100 dB open-loop gain, 1 MHz gain-bandwidth, 0.3 V/µs slew "
       "rate; the output swings from 0 V to VCC − 1.5 V."},
      {"servo", "4.8–6 V", "6 mA idle, 220 mA turning, 650 mA stalled", std::nullopt,
       "SG90-style micro servo: a 544–2400 µs pulse every 20 ms sets 0–180°; the horn turns "
       "60° in 0.1 s and holds its angle between pulses. Brown GND, red VCC, orange signal."},
      {"shift-register", "2–6 V", "8 µA quiescent; ±6 mA per output, 70 mA in all",
       std::nullopt,
       "74HC595: shifts DS in on SHCP's rising edge, copies the eight bits to Q0–Q7 on STCP's "
       "rising edge. MR low clears the shift stage, OE high floats the outputs: tie MR to VCC "
       "and OE to GND."},
  };
  // Returns nullptr for kinds with no row here, such as "resistor".
  for (const auto& row : rows)
    if (row.kind == kind) return &row;
  return nullptr;
}

}  // namespace vw

namespace vw {

const std::vector<TextChoice>& signalWaveforms() {
  static const std::vector<TextChoice> rows = {
      {"sine", "Sine"}, {"square", "Square"}, {"triangle", "Triangle"}};
  return rows;
}

SignalGeneratorSettings signalGeneratorSettings(const Part& part) {
  SignalGeneratorSettings s;
  if (auto wave = part.props.text("waveform"))
    for (const auto& row : signalWaveforms())
      if (row.value == *wave) s.waveform = row.value;
  auto finite = [&](std::string_view name, double fallback) {
    double v = part.props.numberOr(name, fallback);
    // A missing number or a NaN or infinite value falls back to the default.
    return std::isfinite(v) ? v : fallback;
  };
  // Only frequency is clamped, to the range kLeastSignalFrequency to kMostSignalFrequency.
  // Amplitude and offset keep any finite value.
  s.frequency = std::clamp(finite("frequency", s.frequency), kLeastSignalFrequency,
                           kMostSignalFrequency);
  s.amplitude = finite("amplitude", s.amplitude);
  s.offset = finite("offset", s.offset);
  return s;
}

}  // namespace vw
