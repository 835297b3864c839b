// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 3D workbench: draws the stage, drives the camera with the pointer and touch, and turns
// presses on holes, wires and the floor into requests for the editor. Frames run only while
// something moves, paced to the display and never more than 60 a second; the quality level
// follows the measured frame times unless the user fixed it.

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
#include "scene/render_quality.h"
#include "scene/stage.h"

class QTouchEvent;

namespace vw {

class Renderer;
class ToneGenerator;
struct PartAction;
struct RenderStats;

class StageWidget : public QOpenGLWidget {
  Q_OBJECT

 public:
  // Whether this display gives OpenGL contexts at all. Without, an OpenGL view must not be made:
  // the window would be composed through OpenGL, which fails.
  static bool openGlAvailable();

  explicit StageWidget(QWidget* parent = nullptr);
  ~StageWidget() override;

  // Edit: what the user changed, drawn at once. Running: the next values of the running bench,
  // drawn like the scene's own motion (on a software rasteriser no sooner than the last frame
  // took again, so the bench leaves half the machine to the circuit it runs).
  enum class InputChange { Edit, Running };
  void setInput(StageInput input, InputChange change = InputChange::Edit);
  const Stage& stage() const { return stage_; }
  OrbitCamera& camera() { return camera_; }
  // The lab page's camera commands: "zoom-in", "zoom-out", "reset-view", "move-mode", and
  // "fit", which frames every part, wire and the bench supply.
  void cameraCommand(const QString& name, bool active = false);
  // Turns the view to a point of the board (what a breadboard check points at).
  void focusOn(double x, double y, double z);
  // The "3D quality" preference; Automatic starts lower on a software rasteriser.
  void setQualityChoice(RenderQuality choice);
  const QualityGovernor& quality() const { return governor_; }
  // While set (a knob is being dragged) the camera control stands still.
  void setCameraSuspended(bool suspended) { cameraSuspended_ = suspended; }
  // CPU time of the last frame's update and draw submission, in milliseconds.
  double lastFrameMilliseconds() const { return lastFrameMs_; }
  const QString& glError() const { return glError_; }
  const RenderStats& renderStats() const;

 signals:
  // The stage's first picture is drawn; it reaches the screen with the window's next paint.
  void firstPictureDrawn();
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
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::vector<PickHit> pickAt(QPointF at);
  // Asks for the next frame, as soon as `nextFrameTime` lets it.
  void animate(bool sceneMotionOnly = false);
  void applyQuality();
  void frameSwapped();
  void fitCircuit();
  void touch(QTouchEvent* event);
  // Fades labels toward hidden or shown; true while any is still fading.
  bool fadeLabels(double dt);
  // The pointer actions, shared by the mouse and one finger.
  void pointerPress(QPointF at, Qt::MouseButton button);
  void pointerMove(QPointF at, Qt::MouseButtons buttons);
  void pointerRelease(QPointF at);
  void setHover(const QString& hole);
  void run(const std::vector<PartAction>& actions);
  // The nearest part piece under the pointer, when it is one.
  std::optional<PickTarget> partAt(QPointF at);
  bool pressPart(const PickTarget& part, Qt::MouseButton button, QPointF at);
  void endKnobDrag();
  void releaseButton();
  void syncTones();
  void restyle();

  Stage stage_;
  OrbitCamera camera_;
  MeshLibrary pickMeshes_;
  LabelOcclusion labelOcclusion_;
  std::unique_ptr<Renderer> renderer_;
  QTimer pacer_;
  bool frameRequested_ = false;
  bool moving_ = false;
  QElapsedTimer clock_;
  double lastTime_ = 0;
  double frameBegan_ = -1;  // seconds on the clock, for the frame being drawn
  double frameEnded_ = -1;  // and when the last one was shown
  bool software_ = false;   // OpenGL runs on the processor
  bool userMoving_ = false;  // the camera or a knob moved in the last frame
  double lastFrameMs_ = 0;
  int framesDrawn_ = 0;
  bool firstPictureDrawn_ = false, firstPictureShown_ = false;
  QSize firstPictureSize_;
  RenderQuality qualityChoice_ = RenderQuality::Automatic;
  QualityGovernor governor_;
  std::uint64_t meshRevision_ = 0;  // the scene revision the pick meshes were kept for
  // Label fading: each label's shown level, and which are hidden as last measured.
  std::vector<double> labelShown_;
  std::vector<bool> labelHidden_;
  glm::dvec3 occlusionEye_{0};
  std::uint64_t occlusionRevision_ = 0;  // the shapes they were measured against
  double occlusionTime_ = -1;
  // Two fingers: their last spread and midpoint.
  std::optional<std::pair<double, QPointF>> twoFingers_;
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
