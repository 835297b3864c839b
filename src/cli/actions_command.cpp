// SPDX-License-Identifier: GPL-3.0-or-later
// actions FILE|-: drives an editor store through a list of actions and prints where it ends.

#include <functional>
#include <map>
#include <string>

#include "cli/commands.h"
#include "editor/editor_store.h"
#include "editor/store_actions.h"
#include "sim/simulation_json.h"

namespace vw::cli {

namespace {

// The arguments of one step, read with the types its action expects.
class StepArgs {
 public:
  // Only a reference to the argument list is kept, so that Json must outlive the StepArgs; where_
  // prefixes every error, e.g. "step 3: setVoltage: ".
  StepArgs(const Json& args, std::string where) : args_(args), where_(std::move(where)) {}

  std::size_t size() const { return args_.size(); }
  std::string text(std::size_t i) const {
    // A wrong type throws CommandError naming the 1-based position, e.g. "argument 2 must be
    // text"; the index is in range because actionsCommand checks the count first.
    return get(i, &Json::is_string, "text").get<std::string>();
  }
  double number(std::size_t i) const { return get(i, &Json::is_number, "a number").get<double>(); }
  // The supply voltage, held to what a file may set it to.
  double volts(std::size_t i) const {
    const double value = number(i);
    // A present problem message rejects the value; the message is appended to the step prefix.
    if (auto problem = supplyVoltageProblem(value)) throw CommandError{where_ + *problem};
    return value;
  }
  // A property's value, held to what a file may give the property.
  PropValue prop(std::string_view name, std::size_t i) const { return checked(name, prop(i)); }
  double quantity(std::string_view name, std::size_t i) const {
    // checked returns the value it was given, and number() always gives a double, so
    // std::get<double> cannot fail here.
    return std::get<double>(checked(name, number(i)));
  }
  bool flag(std::size_t i) const { return get(i, &Json::is_boolean, "true or false").get<bool>(); }
  std::optional<std::string> textOrNull(std::size_t i) const {
    // Null is accepted before the type test and means no hole or no selection.
    if (args_.at(i).is_null()) return std::nullopt;
    return get(i, &Json::is_string, "text or null").get<std::string>();
  }
  PropValue prop(std::size_t i) const {
    const Json& value = args_.at(i);
    // A number is tried first, then a boolean; anything else must be a string or the step fails
    // listing all three kinds.
    if (value.is_number()) return value.get<double>();
    if (value.is_boolean()) return value.get<bool>();
    return get(i, &Json::is_string, "a number, text or boolean").get<std::string>();
  }
  // A circuit record; members it lacks keep the store's present board and voltage.
  CircuitRecord circuit(std::size_t i, const EditorState& state) const {
    // Works on a copy so that filling in defaults leaves the input untouched.
    Json json = args_.at(i);
    if (!json.is_object()) throw CommandError{where_ + "the circuit is not an object"};
    // A missing or null boardId or psuVoltage is filled from the store's present state before
    // parsing, so a record without them keeps the current board and voltage.
    for (const char* key : {"boardId", "psuVoltage"})
      if (!json.contains(key) || json[key].is_null())
        json[key] = key == std::string("boardId") ? Json(state.boardId) : Json(state.psuVoltage);
    auto parsed = circuitFromJson(json);
    if (auto* error = std::get_if<JsonError>(&parsed)) throw CommandError{where_ + error->message};
    return std::get<CircuitRecord>(std::move(parsed));
  }

 private:
  PropValue checked(std::string_view name, PropValue value) const {
    if (auto problem = propValueProblem(name, value)) throw CommandError{where_ + *problem};
    return value;
  }
  // `is` is a pointer to one of Json's type tests such as is_string, called on the value through
  // `.*`.
  const Json& get(std::size_t i, bool (Json::*is)() const noexcept, const char* what) const {
    const Json& value = args_.at(i);
    if (!(value.*is)())
      throw CommandError{where_ + "argument " + std::to_string(i + 1) + " must be " + what};
    return value;
  }

  const Json& args_;
  std::string where_;
};

// arity is the exact number of entries "args" must hold before run is called.
struct Action {
  std::size_t arity;
  std::function<void(EditorStore&, const StepArgs&)> run;
};

const std::map<std::string, Action, std::less<>>& actions() {
  using S = EditorStore;
  using A = StepArgs;
  // Built once on first use; entries that take a circuit read *s.state() when the step runs, and
  // setSelectedProp checks argument 2 against the property named by argument 1.
  static const std::map<std::string, Action, std::less<>> table = {
      {"setBoard", {1, [](S& s, const A& a) { s.setBoard(a.text(0)); }}},
      {"loadCircuit", {1, [](S& s, const A& a) { s.loadCircuit(a.circuit(0, *s.state())); }}},
      {"getCircuitSnapshot", {0, [](S& s, const A&) { s.getCircuitSnapshot(); }}},
      {"loadPreset", {1, [](S& s, const A& a) { s.loadPreset(a.circuit(0, *s.state())); }}},
      {"clearBoard", {0, [](S& s, const A&) { s.clearBoard(); }}},
      {"setTool", {1, [](S& s, const A& a) { s.setTool(a.text(0)); }}},
      {"clickHole", {1, [](S& s, const A& a) { s.clickHole(a.text(0)); }}},
      {"placePartAt", {2, [](S& s, const A& a) { s.placePartAt(a.text(0), a.text(1)); }}},
      {"resetPending", {0, [](S& s, const A&) { s.resetPending(); }}},
      {"setHover", {1, [](S& s, const A& a) { s.setHover(a.textOrNull(0)); }}},
      {"select", {1, [](S& s, const A& a) { s.select(a.textOrNull(0)); }}},
      {"deleteSelected", {0, [](S& s, const A&) { s.deleteSelected(); }}},
      {"rotateSelected", {0, [](S& s, const A&) { s.rotateSelected(); }}},
      {"setResistorValue",
       {1, [](S& s, const A& a) { s.setResistorValue(a.quantity("resistance", 0)); }}},
      {"setCapacitorValue",
       {1, [](S& s, const A& a) { s.setCapacitorValue(a.quantity("capacitance", 0)); }}},
      {"setLedColor", {1, [](S& s, const A& a) { s.setLedColor(a.text(0)); }}},
      {"setTransistorModel", {1, [](S& s, const A& a) { s.setTransistorModel(a.text(0)); }}},
      {"setThyristorModel", {1, [](S& s, const A& a) { s.setThyristorModel(a.text(0)); }}},
      {"setTriacModel", {1, [](S& s, const A& a) { s.setTriacModel(a.text(0)); }}},
      {"setDiacModel", {1, [](S& s, const A& a) { s.setDiacModel(a.text(0)); }}},
      {"setMotorModel", {1, [](S& s, const A& a) { s.setMotorModel(a.text(0)); }}},
      {"setWireColor", {1, [](S& s, const A& a) { s.setWireColor(a.text(0)); }}},
      {"setSelectedResistance",
       {1, [](S& s, const A& a) { s.setSelectedResistance(a.quantity("resistance", 0)); }}},
      {"setSelectedCapacitance",
       {1, [](S& s, const A& a) { s.setSelectedCapacitance(a.quantity("capacitance", 0)); }}},
      {"setSelectedLedColor", {1, [](S& s, const A& a) { s.setSelectedLedColor(a.text(0)); }}},
      {"setSelectedProp",
       {2, [](S& s, const A& a) { s.setSelectedProp(a.text(0), a.prop(a.text(0), 1)); }}},
      {"setSelectedLabel", {1, [](S& s, const A& a) { s.setSelectedLabel(a.text(0)); }}},
      {"setSelectedCode", {1, [](S& s, const A& a) { s.setSelectedCode(a.text(0)); }}},
      {"setSelectedTransistorModel",
       {1, [](S& s, const A& a) { s.setSelectedTransistorModel(a.text(0)); }}},
      {"setSelectedThyristorModel",
       {1, [](S& s, const A& a) { s.setSelectedThyristorModel(a.text(0)); }}},
      {"setSelectedTriacModel", {1, [](S& s, const A& a) { s.setSelectedTriacModel(a.text(0)); }}},
      {"setSelectedDiacModel", {1, [](S& s, const A& a) { s.setSelectedDiacModel(a.text(0)); }}},
      {"setSelectedMotorModel", {1, [](S& s, const A& a) { s.setSelectedMotorModel(a.text(0)); }}},
      {"toggleSwitch", {1, [](S& s, const A& a) { s.toggleSwitch(a.text(0)); }}},
      {"setButtonPressed", {2, [](S& s, const A& a) { s.setButtonPressed(a.text(0), a.flag(1)); }}},
      {"setMcuCode", {2, [](S& s, const A& a) { s.setMcuCode(a.text(0), a.text(1)); }}},
      {"togglePower", {0, [](S& s, const A&) { s.togglePower(); }}},
      {"runNow", {0, [](S& s, const A&) { s.runNow(); }}},
      {"setVoltage", {1, [](S& s, const A& a) { s.setVoltage(a.volts(0)); }}},
      {"undo", {0, [](S& s, const A&) { s.undo(); }}},
      {"redo", {0, [](S& s, const A&) { s.redo(); }}},
  };
  return table;
}

// An absent hole or id is written as JSON null.
Json holeOrNull(const std::optional<std::string>& hole) { return hole ? Json(*hole) : Json(); }

// The printed state is the circuit's JSON with the editor's tool, chosen values, holes, power and
// undo/redo counts added on top.
Json stateJson(const EditorState& state) {
  Json json = toJson(state.circuit());
  json["tool"] = state.tool;
  json["wireColor"] = state.wireColor;
  json["resistorValue"] = jsonNumber(state.resistorValue);
  json["capacitorValue"] = jsonNumber(state.capacitorValue);
  json["ledColor"] = state.ledColor;
  json["transistorModel"] = state.transistorModel;
  json["thyristorModel"] = state.thyristorModel;
  json["triacModel"] = state.triacModel;
  json["diacModel"] = state.diacModel;
  json["motorModel"] = state.motorModel;
  json["pendingHoles"] = state.pendingHoles;
  json["hoverHole"] = holeOrNull(state.hoverHole);
  json["selectedId"] = holeOrNull(state.selectedId);
  json["probeHole"] = holeOrNull(state.probeHole);
  json["powerOn"] = state.powerOn;
  json["historySize"] = state.historySize;
  json["futureSize"] = state.futureSize;
  return json;
}

}  // namespace

int actionsCommand(const Args& args) {
  // Exactly one argument: a file path or "-", as readJsonInput accepts.
  if (args.size() != 1) throw UsageError{};
  const Json input = readJsonInput(args[0]);
  if (!input.is_object()) throw CommandError{"the input is not an object"};

  // The store's question callback returns this flag by reference, so each step sets the answer
  // before it runs.
  bool answer = true;  // what the next board-change question is answered
  EditorStore store([&](const std::string&) { return answer; });
  // The optional starting circuit is wrapped as a one-element list so StepArgs can read it as
  // argument 0, with errors prefixed "circuit: ".
  if (auto it = input.find("circuit"); it != input.end() && !it->is_null()) {
    store.loadCircuit(StepArgs(Json::array({*it}), "circuit: ").circuit(0, *store.state()));
  }
  const Json noSteps = Json::array();
  const auto stepsIt = input.find("steps");
  // A missing or null "steps" counts as an empty list, and then only the starting state is
  // printed.
  const Json& steps = stepsIt == input.end() || stepsIt->is_null() ? noSteps : *stepsIt;
  if (!steps.is_array()) throw CommandError{"\"steps\" is not a list"};

  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Json& step = steps[i];
    std::string where = "step " + std::to_string(i + 1) + ": ";
    if (!step.is_object() || !step.contains("action") || !step["action"].is_string())
      throw CommandError{where + "needs an \"action\" name"};
    const std::string& name = step["action"].get_ref<const std::string&>();
    auto action = actions().find(name);
    // A name known to dataActionArity is run as a data action, even when the table also holds it.
    const auto dataArity = dataActionArity(name);
    if (action == actions().end() && !dataArity)
      throw CommandError{where + "unknown action \"" + name + "\""};
    const std::size_t arity = dataArity ? *dataArity : action->second.arity;
    where += name + ": ";
    // Missing "args" counts as an empty list, which satisfies only zero-argument actions.
    const Json& stepArgs = step.contains("args") ? step["args"] : noSteps;
    if (!stepArgs.is_array() || stepArgs.size() != arity)
      throw CommandError{where + "expects " + std::to_string(arity) + " argument(s) in \"args\""};
    const auto confirm = step.find("confirm");
    if (confirm != step.end() && !confirm->is_boolean())
      throw CommandError{where + "\"confirm\" must be true or false"};
    // Without "confirm" the answer defaults to true; the value stays in force until the next step
    // sets it again.
    answer = confirm == step.end() || confirm->get<bool>();
    const StepArgs argsOf(stepArgs, where);
    if (dataArity) {
      StoreAction data{name, {}};
      // Every argument of a data action must be text; they are passed on in order.
      for (std::size_t a = 0; a < arity; ++a) data.args.emplace_back(argsOf.text(a));
      applyStoreAction(store, data);
    } else {
      action->second.run(store, argsOf);
    }
  }

  const auto state = store.state();
  // Prints the final editor state together with the simulation result; all failures leave this
  // function as thrown errors rather than a non-zero return.
  printJson(Json{{"state", stateJson(*state)}, {"sim", toJson(*state->sim)}});
  return 0;
}

}  // namespace vw::cli
