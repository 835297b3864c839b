// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_store.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/auto_wiring.h"
#include "editor/placement.h"
#include "model/catalogue.h"
#include "model/ids.h"
#include "sim/simulate.h"

namespace vw {

namespace {

std::optional<std::size_t> indexOf(const PartList& parts, std::string_view id) {
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (parts[i].id == id) return i;
  return std::nullopt;
}

std::optional<std::size_t> indexOf(const WireList& wires, std::string_view id) {
  for (std::size_t i = 0; i < wires.size(); ++i)
    if (wires[i].id == id) return i;
  return std::nullopt;
}

// Removes the part and the wire with that id; false when there is none.
bool removeItem(EditorState& next, const std::string& id) {
  PartList parts = next.parts.removedIf([&](const Part& p) { return p.id == id; });
  WireList wires = next.wires.removedIf([&](const Wire& w) { return w.id == id; });
  if (parts == next.parts && wires == next.wires) return false;
  next.parts = std::move(parts);
  next.wires = std::move(wires);
  return true;
}

// Pins take the holes in template order. Pins beyond the holes given all share the first hole; for
// example, three pins on {h1, h2} get h1, h2, h1. The holes must not be empty, since front() is
// read.
Part newPart(const PartTemplate& shape, const std::vector<std::string>& holes, Placement how,
             const PlacementDefaults& defaults) {
  Part part{makeId(shape.kind), shape.kind, {}, placementProps(shape.kind, how, defaults)};
  for (std::size_t i = 0; i < shape.pins.size(); ++i)
    part.pins.set(shape.pins[i], i < holes.size() ? holes[i] : holes.front());
  return part;
}

// Upper-cases ASCII letters only, so "2n3904" becomes "2N3904" and every other byte passes
// unchanged.
std::string upperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Returns null when no preset has the id.
const BoardPreset* presetWithId(std::string_view id) {
  for (const BoardPreset& preset : boardPresets())
    if (preset.id == id) return &preset;
  return nullptr;
}

// A part model setter: the model property and the label the part shows for it.
auto modelEdit(std::string_view kind, std::string_view property, const std::string& model) {
  return [=](Part& part) {
    if (part.kind != kind) return false;
    part.props.set(property, model);
    part.props.set("label", upperCase(model));
    return true;
  };
}

}  // namespace

// ---- construction, subscription, the change pipeline --------------------------------------

EditorStore::EditorStore(Confirm confirm) : confirm_(std::move(confirm)) {
  // The first state is simulated with a default SimulationInput before it is published, so the
  // first state subscribers see already carries a result.
  EditorState initial;
  selectBoardPreset(initial.boardId);
  initial.sim = std::make_shared<const SimulationResult>(
      simulateCircuit(Board::forPreset(initial.boardId), initial.circuit(), SimulationInput{}));
  state_ = std::make_shared<const EditorState>(std::move(initial));
}

Subscription EditorStore::subscribe(std::function<void()> callback) {
  return notifier_.subscribe(std::move(callback));
}

// The history and future sizes are stamped before the equality test. A change in those sizes alone
// therefore still publishes and lets views update their undo and redo controls. A state equal to
// the current one notifies nobody.
void EditorStore::commit(EditorState next) {
  next.historySize = history_.size();
  next.futureSize = future_.size();
  if (next == *state_) return;
  state_ = std::make_shared<const EditorState>(std::move(next));
  notifier_.notify();
}

// Record skips evaluation, and Evaluate skips history; EvaluateAndRecord does both. A recorded
// step pushes the state from before this change, unless typed() set foldTyping_ for a repeated
// field. Every recorded step clears redo and ends any typing run; typed() may restart the run
// afterwards.
void EditorStore::apply(EditorState next, Step step) {
  if (step != Step::Record) evaluate(next);
  if (step != Step::Evaluate) {
    if (!foldTyping_) history_.push_back(snapshotOf(*state_));
    future_.clear();
    typingRun_.reset();
    typingRecorded_ = true;
  }
  commit(std::move(next));
}

// Only parts, wires and clips are kept. Undo and redo therefore leave the board, voltage, power
// and new-part settings as they are.
EditorStore::Snapshot EditorStore::snapshotOf(const EditorState& state) {
  return Snapshot{state.parts, state.wires, state.psuPositive, state.psuNegative};
}

void EditorStore::restore(EditorState& state, const Snapshot& snapshot) {
  state.parts = snapshot.parts;
  state.wires = snapshot.wires;
  state.psuPositive = snapshot.psuPositive;
  state.psuNegative = snapshot.psuNegative;
}

// Every path that changes the circuit must run this before commit, or `sim` stops describing the
// published circuit.
void EditorStore::evaluate(EditorState& next) {
  // `sim` still holds the previous result here: its latches and motor currents carry over.
  next.sim = std::make_shared<const SimulationResult>(evaluateCircuit(
      Board::forPreset(next.boardId), next.circuit(), next.powerOn, next.sim.get()));
}

// Clips that were unset come back holding the board's defaults, so both are set after this.
void EditorStore::autoWire(EditorState& next) {
  AutoWiring wired = applyAutoWiring(Board::forPreset(next.boardId), next.parts, next.wires,
                                     next.psuPositive, next.psuNegative);
  next.wires = std::move(wired.wires);
  next.psuPositive = std::move(wired.psuPositive);
  next.psuNegative = std::move(wired.psuNegative);
}

// The reference points into the new list and stays valid because the steps below reassign only
// wires, clips, the selection and the tool.
void EditorStore::addPart(EditorState& next, Part part) {
  next.parts = next.parts.appended(std::move(part));
  const Part& added = next.parts[next.parts.size() - 1];
  next.wires = applyDisplayWiring(next.parts, added, next.wires);
  autoWire(next);
  next.selectedId = added.id;
  next.pendingHoles.clear();
  next.tool = "select";
}

// ---- board and document -------------------------------------------------------------------

std::string EditorStore::boardChangeMessage(std::string_view fromId, std::string_view toId) {
  // Falls back to the given text when no preset has the id or its label is empty.
  auto label = [](std::string_view id, const char* missing) {
    const BoardPreset* preset = presetWithId(id);
    return preset && !preset->label.empty() ? preset->label : std::string(missing);
  };
  return "Change breadboard?\n\nChanging from " + label(fromId, "current breadboard") + " to " +
         label(toId, "new breadboard") +
         " will clear the entire breadboard, including all components and wires.\n\n"
         "Do you want to continue?";
}

void EditorStore::setBoard(std::string_view presetId) {
  // Choosing the current board again does nothing and shows no prompt. Without a confirm callback,
  // the board changes without asking.
  if (presetId == state_->boardId) return;
  if (confirm_ && !confirm_(boardChangeMessage(state_->boardId, presetId))) return;
  selectBoardPreset(presetId);
  EditorState next = *state_;
  next.boardId = std::string(presetId);
  next.parts = {};
  next.wires = {};
  next.psuPositive.reset();
  next.psuNegative.reset();
  next.pendingHoles.clear();
  next.selectedId.reset();
  next.probeHole.reset();
  next.hoverHole.reset();
  // The power is turned off and both histories are cleared below, so a board change cannot be
  // undone.
  next.powerOn = false;
  // A fresh start: nothing carries over from the old board.
  SimulationInput powerOff;
  powerOff.powerOn = false;
  next.sim = std::make_shared<const SimulationResult>(
      simulateCircuit(Board::forPreset(next.boardId), next.circuit(), powerOff));
  history_.clear();
  future_.clear();
  typingRun_.reset();
  commit(std::move(next));
}

// An empty board id and a non-finite voltage keep the state's current values. Clips are copied as
// they are, including unset ones, and the power always ends up off.
void EditorStore::takeCircuit(EditorState& state, const CircuitRecord& circuit) {
  if (!circuit.boardId.empty()) state.boardId = circuit.boardId;
  if (std::isfinite(circuit.psuVoltage)) state.psuVoltage = circuit.psuVoltage;
  state.psuPositive = circuit.psuPositive;
  state.psuNegative = circuit.psuNegative;
  state.parts = PartList(circuit.parts);
  state.wires = WireList(circuit.wires);
  state.powerOn = false;
  state.pendingHoles.clear();
  state.selectedId.reset();
  state.probeHole.reset();
}

void EditorStore::loadCircuit(const CircuitRecord& circuit) {
  EditorState next = *state_;
  takeCircuit(next, circuit);
  // The preset is selected again only when the loaded board differs from the current one.
  if (next.boardId != currentBoard().id()) selectBoardPreset(next.boardId);
  history_.clear();
  future_.clear();
  typingRun_.reset();
  // Step::Evaluate leaves the history, which was just cleared, empty, so undo cannot go back past
  // the load.
  apply(std::move(next), Step::Evaluate);
}

// Works on a fresh state apart from the store: nothing is committed, published or added to
// history.
EditorState EditorStore::runStandalone(const CircuitRecord& circuit) {
  EditorState loaded;
  takeCircuit(loaded, circuit);
  loaded.sim.reset();  // as after a load with the power off: nothing latched, no motor current
  return runAgain(std::move(loaded));
}

// Auto-wiring runs before evaluation, so the result includes the wires it adds.
EditorState EditorStore::runAgain(EditorState state) {
  state.powerOn = true;
  autoWire(state);
  evaluate(state);
  return state;
}

// Keeps the current board and voltage and replaces only the circuit; this is recorded, so it can
// be undone.
void EditorStore::loadPreset(const CircuitRecord& circuit) {
  EditorState next = *state_;
  next.parts = PartList(circuit.parts);
  next.wires = WireList(circuit.wires);
  next.psuPositive = circuit.psuPositive;
  next.psuNegative = circuit.psuNegative;
  next.pendingHoles.clear();
  next.selectedId.reset();
  next.probeHole.reset();
  apply(std::move(next), Step::EvaluateAndRecord);
}

// Goes through loadPreset, so clearing the board is recorded and can be undone.
void EditorStore::clearBoard() { loadPreset(CircuitRecord{}); }  // no parts, wires or clips

// ---- tools, selection and placement -------------------------------------------------------

void EditorStore::setTool(std::string_view tool) {
  // The tool is view state only: it is committed without evaluation or history.
  EditorState next = *state_;
  next.tool = std::string(tool);
  next.pendingHoles.clear();
  if (tool == "none") next.selectedId.reset();
  commit(std::move(next));
}

void EditorStore::clickHole(std::string_view hole) {
  if (hole.empty()) return;
  const EditorState& now = *state_;
  EditorState next = now;
  // With the probe or select tool, a click probes the hole and drops the selection. The circuit is
  // unchanged, so nothing is evaluated.
  if (now.tool == "probe" || now.tool == "select") {
    next.probeHole = std::string(hole);
    next.selectedId.reset();
    next.pendingHoles.clear();
    commit(std::move(next));
    return;
  }
  if (now.tool == "psu-positive" || now.tool == "psu-negative") {
    (now.tool == "psu-positive" ? next.psuPositive : next.psuNegative) = std::string(hole);
    next.pendingHoles.clear();
    next.tool = "select";
    apply(std::move(next), Step::EvaluateAndRecord);
    return;
  }
  // Any other tool must name a part template; a click under an unknown tool is ignored.
  const auto shape = partTemplate(now.tool);
  if (!shape) return;
  if (std::ranges::find(now.pendingHoles, hole) != now.pendingHoles.end()) {
    resetPending();  // a second click on a pending hole cancels the placement
    return;
  }
  next.pendingHoles.emplace_back(hole);
  // Until every pin has a hole, a click only extends pendingHoles. For example, a two-pin template
  // waits after the first click and places the part on the second.
  if (next.pendingHoles.size() < shape->pins.size()) {
    commit(std::move(next));
    return;
  }
  // The pending holes move out of the new state, so it commits with an empty list.
  const std::vector<std::string> holes = std::exchange(next.pendingHoles, {});
  if (shape->kind == "wire") {
    const Board& board = Board::forPreset(now.boardId);
    // Only the emptied pending list is committed; nothing is recorded or re-evaluated.
    if (board.stripKey(holes[0]) == board.stripKey(holes[1])) {
      commit(std::move(next));  // the board already joins them
      return;
    }
    next.wires = next.wires.appended(Wire{makeId("wire"), holes[0], holes[1], now.wireColor});
    apply(std::move(next), Step::EvaluateAndRecord);
    return;
  }
  addPart(next, newPart(*shape, holes, Placement::Click, now.placementDefaults()));
  apply(std::move(next), Step::EvaluateAndRecord);
}

// Unlike clickHole, a dropped wire whose ends share a hole or a strip leaves the state untouched.
void EditorStore::placePartAt(std::string_view tool, std::string_view hole) {
  const auto shape = partTemplate(tool);
  if (!shape) return;
  const Board& board = Board::forPreset(state_->boardId);
  const auto holes = dropHoles(board, *shape, hole);
  if (!holes) return;
  EditorState next = *state_;
  if (shape->kind == "wire") {
    const std::string& a = (*holes)[0];
    const std::string& b = (*holes)[1];
    if (a == b || board.stripKey(a) == board.stripKey(b)) return;
    next.wires = next.wires.appended(Wire{makeId("wire"), a, b, next.wireColor});
    next.pendingHoles.clear();
    next.tool = "select";
  } else {
    addPart(next, newPart(*shape, *holes, Placement::Drop, next.placementDefaults()));
  }
  apply(std::move(next), Step::EvaluateAndRecord);
}

void EditorStore::resetPending() {
  EditorState next = *state_;
  next.pendingHoles.clear();
  commit(std::move(next));
}

void EditorStore::setHover(std::optional<std::string> hole) {
  EditorState next = *state_;
  next.hoverHole = std::move(hole);
  commit(std::move(next));
}

void EditorStore::select(std::optional<std::string> id) {
  EditorState next = *state_;
  // Under the delete tool, clicking an item removes it as a recorded step; an id that matches
  // nothing changes nothing.
  if (id && next.tool == "delete") {
    if (!removeItem(next, *id)) return;
    next.selectedId.reset();
    next.pendingHoles.clear();
    apply(std::move(next), Step::EvaluateAndRecord);
    return;
  }
  // Clicking a part while placing does not select it.
  if (id && next.tool != "select" && next.tool != "probe") return;
  // A null id clears the selection under any tool.
  next.selectedId = std::move(id);
  next.pendingHoles.clear();
  commit(std::move(next));
}

void EditorStore::deleteSelected() {
  if (!state_->selectedId) return;
  EditorState next = *state_;
  // Removal goes by id across both parts and wires, so a selected wire is deleted too.
  const bool removed = removeItem(next, *next.selectedId);
  next.selectedId.reset();
  if (removed)
    apply(std::move(next), Step::EvaluateAndRecord);
  else
    commit(std::move(next));  // the selection named nothing any more
}

void EditorStore::rotateSelected() {
  if (const Part* part = state_->selectedPart()) rotatePart(part->id);
}

// Only pins on main-grid holes take part, sorted by column and then by hole name, and their holes
// are handed out in reverse order. For example, pins at columns 3 and 7 swap holes. A part with
// fewer than two such pins does not move, and any other pins keep their holes.
void EditorStore::rotatePart(std::string_view partId) {
  const auto index = indexOf(state_->parts, partId);
  if (!index) return;
  const Part& part = state_->parts[*index];
  struct Seat {
    std::string pin;
    std::string hole;
    int column;
  };
  std::vector<Seat> seats;
  for (const auto& [pin, hole] : part.pins.entries())
    if (auto main = parseMainHole(hole)) seats.push_back({pin, hole, main->column});
  if (seats.size() < 2) return;
  std::ranges::stable_sort(seats, [](const Seat& x, const Seat& y) {
    return x.column != y.column ? x.column < y.column : x.hole < y.hole;
  });
  Part rotated = part;
  for (std::size_t i = 0; i < seats.size(); ++i)
    rotated.pins.set(seats[i].pin, seats[seats.size() - 1 - i].hole);
  // Rotation alternates between 0 and 180, since fmod(180 + 180, 360) is 0.
  rotated.props.set("rotation", std::fmod(rotated.props.numberOr("rotation", 0) + 180, 360));
  EditorState next = *state_;
  next.parts = next.parts.replaced(*index, std::move(rotated));
  apply(std::move(next), Step::EvaluateAndRecord);
}

// An unknown part or pin, an empty hole, or the pin's current hole leaves the state untouched.
void EditorStore::movePin(std::string_view partId, std::string_view pin, std::string_view hole) {
  const auto index = indexOf(state_->parts, partId);
  if (!index || hole.empty()) return;
  const Part& part = state_->parts[*index];
  if (!part.pins.has(pin) || part.pins.hole(pin) == hole) return;
  Part moved = part;
  moved.pins.set(pin, std::string(hole));
  EditorState next = *state_;
  next.parts = next.parts.replaced(*index, std::move(moved));
  apply(std::move(next), Step::EvaluateAndRecord);
}

void EditorStore::deleteItem(std::string_view id) {
  EditorState next = *state_;
  if (!removeItem(next, std::string(id))) return;
  if (next.selectedId == id) next.selectedId.reset();
  apply(std::move(next), Step::EvaluateAndRecord);
}

// vw::addWire returns an equal list when it adds nothing, and that case records no undo step.
void EditorStore::addWire(std::string_view a, std::string_view b, std::string_view color) {
  EditorState next = *state_;
  next.wires = vw::addWire(next.wires, a, b, color);
  if (next.wires == state_->wires) return;
  apply(std::move(next), Step::EvaluateAndRecord);
}

// The supply always comes from the first microcontroller in the list. A result equal to the
// current wires records nothing.
void EditorStore::wireDisplaySupply(std::string_view displayId) {
  const auto display = indexOf(state_->parts, displayId);
  if (!display) return;
  const PartList& parts = state_->parts;
  const auto mcu = std::find_if(parts.begin(), parts.end(),
                                [](const Part& p) { return p.kind == "mcu"; });
  if (mcu == parts.end()) return;
  EditorState next = *state_;
  next.wires = vw::wireDisplaySupply(*mcu, parts[*display], next.wires, next.psuPositive,
                                     next.psuNegative);
  if (next.wires == state_->wires) return;
  apply(std::move(next), Step::EvaluateAndRecord);
}

// Each recorded action pushes one snapshot; trimming to before + 1 keeps only the first, which
// holds the state from before all the actions. For example, before = 4 with three recorded actions
// gives 7 entries, trimmed to 5. The commit republishes, so historySize shows the trimmed count.
void EditorStore::asOneStep(const std::function<void()>& actions) {
  const std::size_t before = history_.size();
  actions();
  if (history_.size() <= before + 1) return;
  // Keep the snapshot taken before the first recorded action: one undo goes back to it.
  history_.resize(before + 1);
  commit(*state_);
}

// When the previous typed call edited the same field, foldTyping_ makes apply skip its history
// push. Typing "1", "10" and "100" into one field therefore leaves one entry, which restores the
// text from before "1". A first edit starts a run only if it recorded a step.
void EditorStore::typed(std::string_view field, const std::function<void()>& edit) {
  const bool continues = typingRun_ && *typingRun_ == field;
  foldTyping_ = continues;
  typingRecorded_ = false;
  edit();
  foldTyping_ = false;
  if (continues || typingRecorded_) typingRun_ = std::string(field);
}

// ---- settings for new parts ---------------------------------------------------------------

template <typename T>
void EditorStore::setSetting(T EditorState::*field, T value) {
  // New-part settings sit outside snapshots: they are committed without evaluation or history.
  EditorState next = *state_;
  next.*field = std::move(value);
  commit(std::move(next));
}

void EditorStore::setResistorValue(double ohms) { setSetting(&EditorState::resistorValue, ohms); }
void EditorStore::setCapacitorValue(double farads) {
  setSetting(&EditorState::capacitorValue, farads);
}
void EditorStore::setLedColor(std::string color) {
  setSetting(&EditorState::ledColor, std::move(color));
}
void EditorStore::setTransistorModel(std::string model) {
  setSetting(&EditorState::transistorModel, std::move(model));
}
void EditorStore::setThyristorModel(std::string model) {
  setSetting(&EditorState::thyristorModel, std::move(model));
}
void EditorStore::setTriacModel(std::string model) {
  setSetting(&EditorState::triacModel, std::move(model));
}
void EditorStore::setDiacModel(std::string model) {
  setSetting(&EditorState::diacModel, std::move(model));
}
void EditorStore::setMotorModel(std::string model) {
  setSetting(&EditorState::motorModel, std::move(model));
}

// ---- editing the selected item ------------------------------------------------------------

template <typename Edit>
void EditorStore::editSelected(EditorState next, Step step, Edit edit) {
  if (!next.selectedId) {
    commit(std::move(next));  // at most a setting changed
    return;
  }
  // The edit works on a copy of the selected part, which is written back only when the edit
  // returns true. A selected wire is never edited here.
  if (auto index = indexOf(next.parts, *next.selectedId)) {
    Part part = next.parts[*index];
    if (edit(part)) next.parts = next.parts.replaced(*index, std::move(part));
  }
  apply(std::move(next), step);
}

void EditorStore::setWireColor(std::string color) {
  EditorState next = *state_;
  next.wireColor = color;
  // The default color for new wires changes either way; a selected wire is also recoloured, as a
  // recorded step.
  const auto index = next.selectedId ? indexOf(next.wires, *next.selectedId) : std::nullopt;
  if (!index) {
    commit(std::move(next));
    return;
  }
  Wire wire = next.wires[*index];
  wire.color = std::move(color);
  next.wires = next.wires.replaced(*index, std::move(wire));
  apply(std::move(next), Step::EvaluateAndRecord);
}

void EditorStore::setSelectedResistance(double ohms) {
  editSelected(*state_, Step::EvaluateAndRecord, [&](Part& part) {
    // Potentiometers share the "resistance" property with resistors.
    if (part.kind != "resistor" && part.kind != "pot") return false;
    part.props.set("resistance", ohms);
    return true;
  });
}

void EditorStore::setSelectedCapacitance(double farads) {
  editSelected(*state_, Step::EvaluateAndRecord, [&](Part& part) {
    if (part.kind != "capacitor") return false;
    part.props.set("capacitance", farads);
    return true;
  });
}

void EditorStore::setSelectedLedColor(std::string color) {
  editSelected(*state_, Step::EvaluateAndRecord, [&](Part& part) {
    if (part.kind != "led") return false;
    part.props.set("ledColor", color);
    return true;
  });
}

void EditorStore::setSelectedProp(std::string_view name, PropValue value) {
  editSelected(*state_, Step::EvaluateAndRecord, [&](Part& part) {
    // Applies to any kind of part; no kind check is made.
    part.props.set(name, value);
    return true;
  });
}

void EditorStore::setSelectedLabel(std::string label) {
  // Step::Record makes the label change undoable without simulating the circuit again.
  editSelected(*state_, Step::Record, [&](Part& part) {
    part.props.set("label", label);
    return true;
  });
}

void EditorStore::setSelectedCode(std::string code) {
  editSelected(*state_, Step::EvaluateAndRecord, [&](Part& part) {
    if (part.kind != "mcu") return false;
    part.props.set("code", code);
    return true;
  });
}

void EditorStore::setSelectedTransistorModel(std::string model) {
  EditorState next = *state_;
  // The default for new parts changes even when nothing is selected or the selected part is
  // another kind.
  next.transistorModel = model;
  editSelected(std::move(next), Step::EvaluateAndRecord,
               modelEdit("transistor", "transistorModel", model));
}

void EditorStore::setSelectedThyristorModel(std::string model) {
  EditorState next = *state_;
  next.thyristorModel = model;
  editSelected(std::move(next), Step::EvaluateAndRecord,
               modelEdit("thyristor", "thyristorModel", model));
}

void EditorStore::setSelectedTriacModel(std::string model) {
  EditorState next = *state_;
  next.triacModel = model;
  editSelected(std::move(next), Step::EvaluateAndRecord, modelEdit("triac", "triacModel", model));
}

void EditorStore::setSelectedDiacModel(std::string model) {
  EditorState next = *state_;
  next.diacModel = model;
  editSelected(std::move(next), Step::EvaluateAndRecord, modelEdit("diac", "diacModel", model));
}

void EditorStore::setSelectedMotorModel(std::string model) {
  EditorState next = *state_;
  next.motorModel = model;
  editSelected(std::move(next), Step::EvaluateAndRecord, [&](Part& part) {
    if (part.kind != "motor") return false;
    part.props.set("motorModel", model);
    // The label comes from the motor table when the model is listed. Otherwise an existing label
    // is kept, and "Motor" is used only when the part has no label.
    if (const MotorModel* row = findMotorModel(model))
      part.props.set("label", row->label);
    else if (!part.props.text("label"))
      part.props.set("label", std::string("Motor"));
    return true;
  });
}

// ---- operating the circuit ----------------------------------------------------------------

template <typename Edit>
std::optional<EditorState> EditorStore::withPartEdited(std::string_view id, std::string_view kind,
                                                       Edit edit) const {
  // Returns nullopt when the id is missing, the kind differs or the edit reports no change;
  // callers then do nothing.
  const auto index = indexOf(state_->parts, id);
  if (!index || state_->parts[*index].kind != kind) return std::nullopt;
  Part part = state_->parts[*index];
  if (!edit(part)) return std::nullopt;
  EditorState next = *state_;
  next.parts = next.parts.replaced(*index, std::move(part));
  return next;
}

void EditorStore::toggleSwitch(std::string_view partId) {
  auto next = withPartEdited(partId, "switch", [](Part& part) {
    // A switch without a "closed" property counts as open, so its first toggle closes it.
    part.props.set("closed", !part.props.flagOr("closed", false));
    return true;
  });
  if (next) apply(std::move(*next), Step::EvaluateAndRecord);
}

void EditorStore::setButtonPressed(std::string_view partId, bool pressed) {
  auto next = withPartEdited(partId, "button", [&](Part& part) {
    // A press that matches the current state changes nothing. Step::Evaluate keeps button presses
    // out of the undo history.
    if (part.props.flagOr("closed", false) == pressed) return false;
    part.props.set("closed", pressed);
    return true;
  });
  if (next) apply(std::move(*next), Step::Evaluate);
}

void EditorStore::setMcuCode(std::string_view partId, std::string code) {
  auto next = withPartEdited(partId, "mcu", [&](Part& part) {
    part.props.set("code", std::move(code));
    return true;
  });
  if (!next) return;
  // The code is edited on a copy first; auto-wiring then runs and the microcontroller becomes the
  // selection before the step is recorded.
  autoWire(*next);
  next->selectedId = std::string(partId);
  apply(std::move(*next), Step::EvaluateAndRecord);
}

void EditorStore::togglePower() {
  EditorState next = *state_;
  next.powerOn = !next.powerOn;
  // Wires added by auto-wiring here reach the state without a history entry, because the step is
  // only evaluated.
  autoWire(next);
  apply(std::move(next), Step::Evaluate);
}

// runAgain powers on, auto-wires and evaluates; the result is committed directly, with no history
// entry.
void EditorStore::runNow() { commit(runAgain(*state_)); }

void EditorStore::setVoltage(double volts) {
  // A non-finite value or the current voltage is ignored. The voltage is not part of snapshots, so
  // this change is only evaluated, not recorded.
  if (!std::isfinite(volts) || volts == state_->psuVoltage) return;
  EditorState next = *state_;
  next.psuVoltage = volts;
  apply(std::move(next), Step::Evaluate);
}

// ---- undo and redo ------------------------------------------------------------------------

void EditorStore::undo() {
  if (history_.empty()) return;
  // Ending the typing run makes the next keystroke start a new undo step.
  typingRun_.reset();
  EditorState next = *state_;
  future_.push_back(snapshotOf(next));
  restore(next, history_.back());
  history_.pop_back();
  next.pendingHoles.clear();
  // Step::Evaluate, so this neither pushes the state again nor clears the redo list that was just
  // extended.
  apply(std::move(next), Step::Evaluate);
}

void EditorStore::redo() {
  if (future_.empty()) return;
  typingRun_.reset();
  EditorState next = *state_;
  history_.push_back(snapshotOf(next));
  restore(next, future_.back());
  future_.pop_back();
  next.pendingHoles.clear();
  apply(std::move(next), Step::Evaluate);
}

}  // namespace vw
