// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Circuit Lab's single editing store. Every user action on the workbench is one method;
// actions that change the circuit evaluate it at once, so a state's `sim` always belongs to
// its own circuit. Actions never throw; one with nothing to act on changes nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_state.h"
#include "model/board.h"
#include "model/circuit.h"
#include "model/notifier.h"

namespace vw {

class EditorStore {
 public:
  // Answers a yes/no question put to the user (the board change); yes when none is given.
  using Confirm = std::function<bool(const std::string& message)>;

  // An empty "standard-830" board with the power on and the clips on "tp1" and "tn1".
  explicit EditorStore(Confirm confirm = {});

  std::shared_ptr<const EditorState> state() const { return state_; }
  // Called once after every action that changed the state.
  Subscription subscribe(std::function<void()> callback);
  void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }

  // Board and document.
  void setBoard(std::string_view presetId);
  void loadCircuit(const CircuitRecord& circuit);
  CircuitRecord getCircuitSnapshot() const { return state_->circuit(); }
  void loadPreset(const CircuitRecord& circuit);
  void clearBoard();

  // Tools, selection and placement.
  void setTool(std::string_view tool);
  void clickHole(std::string_view hole);
  void placePartAt(std::string_view tool, std::string_view hole);
  void resetPending();
  void setHover(std::optional<std::string> hole);
  void select(std::optional<std::string> id);
  void deleteSelected();
  void rotateSelected();

  // Mends by id, as the breadboard checks offer them (each one undo step).
  void rotatePart(std::string_view partId);
  // Moves one pin of a part to another hole.
  void movePin(std::string_view partId, std::string_view pin, std::string_view hole);
  // Removes the part or wire with that id, whatever the tool.
  void deleteItem(std::string_view id);
  // A wire between two holes, unless one is empty, both are one hole or a wire joins them.
  void addWire(std::string_view a, std::string_view b, std::string_view color);
  // The display's supply wired from the first microcontroller as the automatic wiring lays it.
  void wireDisplaySupply(std::string_view displayId);
  // Runs the actions so that one undo takes back all they recorded.
  void asOneStep(const std::function<void()>& actions);
  // An edit typed into a field. A run of typing in one field (`field` names the field and its
  // subject, e.g. "resistance:resistor_1") is one undo step, as in every editor: the run goes on
  // while nothing else is recorded, undone or redone and endTyping is not called.
  void typed(std::string_view field, const std::function<void()>& edit);
  // The field lost focus or its edit was confirmed: the next keystroke starts a new step.
  void endTyping() { typingRun_.reset(); }

  // Settings for new parts.
  void setResistorValue(double ohms);
  void setCapacitorValue(double farads);
  void setLedColor(std::string color);
  void setTransistorModel(std::string model);
  void setThyristorModel(std::string model);
  void setTriacModel(std::string model);
  void setDiacModel(std::string model);
  void setMotorModel(std::string model);

  // Editing the selected item.
  void setWireColor(std::string color);
  void setSelectedResistance(double ohms);
  void setSelectedCapacitance(double farads);
  void setSelectedLedColor(std::string color);
  void setSelectedProp(std::string_view name, PropValue value);
  void setSelectedLabel(std::string label);
  void setSelectedCode(std::string code);
  void setSelectedTransistorModel(std::string model);
  void setSelectedThyristorModel(std::string model);
  void setSelectedTriacModel(std::string model);
  void setSelectedDiacModel(std::string model);
  void setSelectedMotorModel(std::string model);

  // Operating the circuit.
  void toggleSwitch(std::string_view partId);
  void setButtonPressed(std::string_view partId, bool pressed);
  void setMcuCode(std::string_view partId, std::string code);
  void togglePower();
  void runNow();
  void setVoltage(double volts);

  void undo();
  void redo();

  // The question a board change asks.
  static std::string boardChangeMessage(std::string_view fromId, std::string_view toId);

  // "Run Simulation" on a circuit held outside the store (another project's): the state that
  // loadCircuit and then runNow would give a fresh store. Touches no store and not the
  // process-wide board.
  static EditorState runStandalone(const CircuitRecord& circuit);
  // runNow on such a state: the power on, the automatic supply wiring, one more evaluation that
  // carries the latches and motor currents of the last.
  static EditorState runAgain(EditorState state);

 private:
  // What one undo or redo step restores.
  struct Snapshot {
    PartList parts;
    WireList wires;
    std::optional<std::string> psuPositive;
    std::optional<std::string> psuNegative;
  };
  enum class Step { Evaluate, Record, EvaluateAndRecord };

  // The circuit's fields in the state as a load leaves them: the power off, nothing pending or
  // selected, no probe.
  static void takeCircuit(EditorState& state, const CircuitRecord& circuit);
  static Snapshot snapshotOf(const EditorState& state);
  static void restore(EditorState& state, const Snapshot& snapshot);
  static void evaluate(EditorState& next);
  static void autoWire(EditorState& next);
  // The shared tail of both placement paths: a new part joined to the circuit and selected.
  static void addPart(EditorState& next, Part part);

  // Applies the change; evaluates and records history as the step says.
  void apply(EditorState next, Step step);
  void commit(EditorState next);
  // Replaces the selected part with the result of the edit; with another selection nothing
  // changes in the circuit, yet the step is taken.
  template <typename Edit>
  void editSelected(EditorState next, Step step, Edit edit);
  // The state with that part edited; none when the id names no part of the kind or the edit
  // changes nothing.
  template <typename Edit>
  std::optional<EditorState> withPartEdited(std::string_view id, std::string_view kind,
                                            Edit edit) const;
  template <typename T>
  void setSetting(T EditorState::*field, T value);

  Confirm confirm_;
  std::shared_ptr<const EditorState> state_;
  std::vector<Snapshot> history_;  // oldest first
  std::vector<Snapshot> future_;   // next last
  std::optional<std::string> typingRun_;  // the field whose typing holds the last step
  bool foldTyping_ = false;               // the edit under way joins the run's step
  bool typingRecorded_ = false;           // the edit under way recorded a change
  Notifier notifier_;
};

}  // namespace vw
