// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Circuit Lab: the page that edits one project's circuit. It binds the route's project to
// the editor store, saves changes back, and frames the top bar, the palette, the 3D
// workbench or the 2D view, and the help window.

#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>

#include "editor/editor_state.h"
#include "lab/workbench.h"
#include "model/notifier.h"
#include "navigation/page.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vw {
class SchematicView;
struct Project;
}

namespace vw::lab {

class HelpWindow;
class PaletteSidebar;

class LabPage : public app::Page {
  Q_OBJECT

 public:
  static constexpr int kAutosaveMs = 500;
  static constexpr int kLoadingGuardMs = 400;
  static constexpr int kTopBarHeight = 48;

  explicit LabPage(app::PageContext& context, QWidget* parent = nullptr);
  ~LabPage() override;

  enum class ViewMode { ThreeD, TwoD };
  ViewMode viewMode() const { return viewMode_; }
  void setViewMode(ViewMode mode);
  bool moveMode() const { return moveMode_; }
  void toggleMoveMode();
  void leaveMoveMode();
  // Chooses a tool as the palette does: leaves move mode, then sets the tool.
  void chooseTool(const QString& tool);
  void runSimulation();
  void openHelp();

  // Saves the loaded project's circuit at once, as leaving the page does.
  void finishPendingEdits() override;

  const std::optional<std::string>& loadedProjectId() const { return loadedId_; }
  bool loadingGuard() const { return loadingGuard_; }
  bool autosavePending() const { return autosave_.isActive(); }
  bool mobileBlocked() const { return mobileBlocked_; }
  QString title() const;
  Workbench* workbench() const { return workbench_; }
  PaletteSidebar* palette() const { return palette_; }
  // Made the first time it opens; null until then.
  HelpWindow* help() const { return help_; }
  // The top bar's controls by their titles ("Select", "Delete", "Rotate", ...).
  QWidget* topBarControl(const QString& name) const;

 signals:
  // The camera commands the stage follows: "zoom-in", "zoom-out", "reset-view", "move-mode".
  void cameraCommand(const QString& type, bool active);

 protected:
  void routeShown(const app::Route& route) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildTopBar(QWidget* bar);
  void openProject(const QString& id);
  void openCreated(const Project& project);
  void startClean();
  void saveInto(const std::string& id);
  void scheduleAutosave();
  void leavePage();
  void editorChanged();
  void refreshTopBar();
  void refreshTitle();
  void applyWidthRules();
  void updateMainArea();
  void showFailure(const QString& message);
  void sendCamera(const QString& type, bool active = false);
  // The "3D quality" preference as stored by the settings page.
  RenderQuality storedQuality() const;
  // The key as aimed at `target`; true when the page used it.
  bool handleKey(QKeyEvent* key, QWidget* target);
  bool workbenchShown() const;

  Subscription editorSubscription_;
  Subscription workspaceSubscription_;
  std::shared_ptr<const EditorState> previous_;

  QString routeId_;
  bool open_ = false;
  std::optional<std::string> loadedId_;
  std::optional<std::string> toolForNewProject_;  // from "/editor/new?tool=..."
  bool loadingGuard_ = false;
  bool editedDuringGuard_ = false;  // saved once the guard ends
  QTimer guardTimer_;
  QTimer autosave_;
  ViewMode viewMode_ = ViewMode::ThreeD;
  bool moveMode_ = false;
  bool mobileBlocked_ = false;
  bool failed_ = false;

  QWidget* topBar_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* saveNote_ = nullptr;
  QList<QWidget*> tools_;
  QToolButton* select_ = nullptr;
  QToolButton* delete_ = nullptr;
  QToolButton* move_ = nullptr;
  QToolButton* reset_ = nullptr;
  QToolButton* fit_ = nullptr;
  QToolButton* viewSwitch_ = nullptr;
  QPushButton* run_ = nullptr;
  PaletteSidebar* palette_ = nullptr;
  QStackedWidget* main_ = nullptr;
  QWidget* workbenchHost_ = nullptr;
  QPointer<Workbench> workbench_;
  QWidget* mobileNotice_ = nullptr;
  QWidget* schematicHost_ = nullptr;
  QWidget* fallbackHost_ = nullptr;
  SchematicView* schematic_ = nullptr;  // the 2D view, once prepared
  QWidget* fallback_ = nullptr;   // the drawing shown when the workbench fails
  HelpWindow* help_ = nullptr;
};

}  // namespace vw::lab
