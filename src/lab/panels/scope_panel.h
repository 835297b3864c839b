// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Scope" panel: the power-on transient of up to four probe holes and the supply current,
// recomputed on a worker thread after every change of the circuit.

#include <QFrame>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/circuit.h"
#include "sim/transient.h"

class QHBoxLayout;
class QImage;
class QLabel;
class QPushButton;

namespace vw {
struct EditorState;
}
namespace vw::app {
class TransientJob;
}

namespace vw::lab {

class ScopePlot;

class ScopePanel : public QFrame {
  Q_OBJECT

 public:
  static constexpr std::size_t kMostProbes = 4;
  static constexpr int kHeight = 300;

  explicit ScopePanel(QWidget* parent = nullptr);
  ~ScopePanel() override;

  // Follows the editor's circuit while the panel is shown.
  void showState(const EditorState& state);
  // False when the hole is already probed or four are. The first add or remove makes the
  // probes the user's own; until then the scope follows each capacitor's charging lead.
  bool addProbe(const std::string& hole);
  void removeProbe(const std::string& hole);
  std::vector<std::string> probes() const;
  // Another project opened: its probes start again from its capacitors.
  void forgetProbes();
  ScopePlot* plot() const { return plot_; }
  bool computing() const;

  // "Live" beside the power-on run, offered while the bench runs: the last seconds of the
  // running circuit, rolling.
  void setLiveAvailable(bool available);
  bool live() const { return live_; }
  void setLive(bool live);
  // The running bench's window for the probes, while live.
  void showLiveRun(std::shared_ptr<const TransientResult> window);
  QPushButton* liveButton() const { return liveButton_; }

  // Where to save an export: a suggested name and a filter in, a path or nothing out.
  using SaveChooser = std::function<std::optional<QString>(const QString&, const QString&)>;
  void setSaveChooser(SaveChooser chooser) { chooseSave_ = std::move(chooser); }
  // One row per time point: the time, each probe's volts and the supply current.
  static QString csvText(const TransientResult& run);
  // What the header says of a run that its step budget ended early ("stopped at 2.55 s:
  // step budget"); empty for a run that reached its stop time.
  static QString stoppedNote(const TransientResult& run);
  bool exportCsv(const QString& path) const;
  // The exported picture: a title line with the project and its probes over the plot.
  void setProjectName(const QString& name) { projectName_ = name; }
  static QString pngTitle(const QString& projectName, const std::vector<std::string>& probes);
  QImage pngImage() const;
  bool exportPng(const QString& path) const;

 signals:
  void closeRequested();
  // The holes on the scope may have changed; probes() holds them.
  void probesChanged();
  void liveToggled(bool live);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void restart();
  void rebuildChips();
  void showHint();

  std::optional<std::vector<std::string>> chosen_;  // the user's probes, once they pick any
  std::optional<std::pair<CircuitRecord, bool>> circuit_;  // the circuit and its power switch
  std::optional<std::tuple<CircuitRecord, bool, std::vector<std::string>>> computed_;
  app::TransientJob* job_ = nullptr;
  ScopePlot* plot_ = nullptr;
  QHBoxLayout* chips_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* liveButton_ = nullptr;
  bool live_ = false;
  SaveChooser chooseSave_;
  QString projectName_;
};

}  // namespace vw::lab
