// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 3D workbench: draws the stage, drives the camera with the pointer and turns presses on
// holes, wires and the floor into requests for the editor. Frames run from a timer only while
// something moves.

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QPoint>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "scene/camera.h"
#include "scene/picking.h"
#include "scene/stage.h"

namespace vw {

class Renderer;
class ToneGenerator;
struct PartAction;
struct RenderStats;

class StageWidget : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit StageWidget(QWidget* parent = nullptr);
  ~StageWidget() override;

  void setInput(StageInput input);
  const Stage& stage() const { return stage_; }
  OrbitCamera& camera() { return camera_; }
  // The lab page's camera commands: "zoom-in", "zoom-out", "reset-view", "move-mode".
  void cameraCommand(const QString& name, bool active = false);
  // Turns the view to a point of the board (what a breadboard check points at).
  void focusOn(double x, double y, double z);
  // While set (a knob is being dragged) the camera control stands still.
  void setCameraSuspended(bool suspended) { cameraSuspended_ = suspended; }
  // CPU time of the last frame's update and draw submission, in milliseconds.
  double lastFrameMilliseconds() const { return lastFrameMs_; }
  const QString& glError() const { return glError_; }
  const RenderStats& renderStats() const;

 signals:
  void holePressed(const QString& hole);
  // An empty id clears the selection.
  void selectRequested(const QString& id);
  // The hole under the pointer while no button is held; empty when it leaves the holes.
  void holeHovered(const QString& hole);
  // Operable parts: the editor actions their pointer handling asks for.
  void deleteSelectedRequested();
  void switchToggleRequested(const QString& id);
  void buttonPressRequested(const QString& id, bool pressed);
  // A knob drag: the new resistance for the selected part and for new resistors.
  void resistanceDragged(double ohms);

 protected:
  void initializeGL() override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::vector<PickHit> pickAt(QPointF at);
  void animate();
  void setHover(const QString& hole);
  void run(const std::vector<PartAction>& actions);
  // The nearest part piece under the pointer, when it is one.
  std::optional<PickTarget> partAt(QPointF at);
  bool pressPart(const PickTarget& part, QMouseEvent* event);
  void endKnobDrag();
  void releaseButton();
  void syncTones();
  void restyle();

  Stage stage_;
  OrbitCamera camera_;
  MeshLibrary pickMeshes_;
  std::unique_ptr<Renderer> renderer_;
  QTimer frameTimer_;
  QElapsedTimer clock_;
  double lastTime_ = 0;
  double lastFrameMs_ = 0;
  QPoint lastPointer_;
  std::optional<PickTarget> pressedTarget_;
  bool cameraSuspended_ = false;
  QString glError_;
  QString hover_;
  // The selection when the current press began: a click acts on what the user saw.
  std::optional<std::string> selectedAtPress_;
  struct KnobDrag {
    std::string partId;
    double x0 = 0;
    double r0 = 0;
  };
  std::optional<KnobDrag> knobDrag_;
  std::optional<std::string> heldButton_;
  std::map<std::string, std::unique_ptr<ToneGenerator>> tones_;
};

}  // namespace vw
