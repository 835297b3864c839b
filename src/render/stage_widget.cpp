// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/stage_widget.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QSurfaceFormat>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "audio/tone_generator.h"
#include "model/board.h"
#include "render/label_overlay.h"
#include "render/renderer.h"
#include "scene/animation.h"
#include "scene/frame_pacing.h"
#include "scene/parts/part_pointer.h"
#include "scene/parts/part_values.h"

namespace vw {
namespace {

constexpr double kOcclusionSeconds = 0.1;  // how often hidden labels are measured while moving
constexpr double kLabelFadeRate = 12;

}  // namespace

bool StageWidget::openGlAvailable() {
  if (const QOpenGLContext* shared = QOpenGLContext::globalShareContext())
    return shared->isValid();
  static const bool available = [] {
    QOpenGLContext probe;
    return probe.create();
  }();
  return available;
}

StageWidget::StageWidget(QWidget* parent)
    : QOpenGLWidget(parent), renderer_(std::make_unique<Renderer>()) {
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setSamples(0);  // the renderer multisamples by its quality level
  format.setAlphaBufferSize(0);
  setFormat(format);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_AcceptTouchEvents);
  pacer_.setSingleShot(true);
  pacer_.setTimerType(Qt::PreciseTimer);
  connect(&pacer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  connect(this, &QOpenGLWidget::frameSwapped, this, &StageWidget::frameSwapped);
  clock_.start();
}

StageWidget::~StageWidget() {
  tones_.clear();  // stops the oscillators and closes the outputs
  makeCurrent();
  renderer_->release();
  doneCurrent();
}

const RenderStats& StageWidget::renderStats() const { return renderer_->stats(); }

void StageWidget::setInput(StageInput input, InputChange change) {
  // A dragged knob or a held button ends with its part.
  auto present = [&](const std::string& id) {
    return std::any_of(input.circuit.parts.begin(), input.circuit.parts.end(),
                       [&](const Part& p) { return p.id == id; });
  };
  if (knobDrag_ && !present(knobDrag_->partId)) {
    knobDrag_.reset();
    applyQuality();
    unsetCursor();
  }
  if (heldButton_ && !present(*heldButton_)) heldButton_.reset();
  input.knobDragPart.reset();
  if (knobDrag_) input.knobDragPart = knobDrag_->partId;
  stage_.setInput(std::move(input));
  if (meshRevision_ != stage_.scene().revision) {
    meshRevision_ = stage_.scene().revision;
    pickMeshes_.retain(stage_.scene());
  }
  syncTones();
  animate(change == InputChange::Running);
}

void StageWidget::restyle() {
  StageInput input = stage_.input();
  setInput(std::move(input));
}

void StageWidget::syncTones() {
  const auto& requests = stage_.tones();
  for (auto it = tones_.begin(); it != tones_.end();) {
    const bool kept = std::any_of(requests.begin(), requests.end(),
                                  [&](const auto& r) { return r.first == it->first; });
    it = kept ? std::next(it) : tones_.erase(it);
  }
  for (const auto& [id, request] : requests) {
    auto it = tones_.find(id);
    if (it == tones_.end()) {
      // Created the first time the part sounds.
      if (request.sounding) tones_.emplace(id, std::make_unique<ToneGenerator>(request));
    } else if (it->second->request() != request) {
      it->second->update(request);
    }
  }
}

void StageWidget::run(const std::vector<PartAction>& actions) {
  for (const PartAction& a : actions) {
    const QString id = QString::fromStdString(a.id);
    switch (a.kind) {
      case PartAction::Select:
        emit selectRequested(id);
        break;
      case PartAction::DeleteSelected:
        emit deleteSelectedRequested();
        break;
      case PartAction::ToggleSwitch:
        emit switchToggleRequested(id);
        break;
      case PartAction::SetButtonPressed:
        emit buttonPressRequested(id, a.pressed);
        break;
    }
  }
}

std::optional<PickTarget> StageWidget::partAt(QPointF at) {
  const std::vector<PickHit> hits = pickAt(at);
  if (hits.empty() || hits.front().target.kind != PickKind::Part) return std::nullopt;
  return hits.front().target;
}

bool StageWidget::pressPart(const PickTarget& part, Qt::MouseButton button, QPointF at) {
  if (part.control == "knob") {
    if (button != Qt::LeftButton) return true;
    const Part* p = nullptr;
    for (const Part& candidate : stage_.input().circuit.parts)
      if (candidate.id == part.id) p = &candidate;
    if (!p) return true;
    knobDrag_ = KnobDrag{part.id, at.x(), p->props.numberOr("resistance", 220)};
    applyQuality();
    camera_.endDrag();
    setCursor(Qt::SizeHorCursor);
    emit selectRequested(QString::fromStdString(part.id));
    restyle();
    return true;
  }
  if (part.control == "button") {
    const ButtonPress press = buttonPressActions(stage_.input().tool, selectedAtPress_, part.id);
    if (press.holds) heldButton_ = part.id;
    run(press.actions);
    return true;
  }
  return false;
}

void StageWidget::endKnobDrag() {
  if (!knobDrag_) return;
  knobDrag_.reset();
  applyQuality();
  unsetCursor();
  restyle();
}

void StageWidget::releaseButton() {
  if (!heldButton_) return;
  const std::string id = *heldButton_;
  heldButton_.reset();
  emit buttonPressRequested(QString::fromStdString(id), false);
}

void StageWidget::hideEvent(QHideEvent* event) {
  endKnobDrag();
  releaseButton();
  QOpenGLWidget::hideEvent(event);
}

void StageWidget::cameraCommand(const QString& name, bool active) {
  if (name == QLatin1String("move-mode"))
    camera_.setMoveMode(active);
  else if (name == QLatin1String("fit"))
    fitCircuit();
  else
    camera_.command(name.toStdString());
  animate();
}

void StageWidget::focusOn(double x, double y, double z) {
  camera_.glideTo({x, y, z}, 6);
  animate();
}

void StageWidget::fitCircuit() {
  const auto [first, last] = stage_.circuitItems();
  const std::optional<Box> box = itemsBox(stage_.scene(), first, last, pickMeshes_);
  if (!box) return;
  camera_.frameSphere((box->low + box->high) * 0.5, glm::distance(box->low, box->high) / 2,
                      double(width()) / std::max(1, height()));
  animate();
}

void StageWidget::setQualityChoice(RenderQuality choice) {
  if (choice == qualityChoice_) return;
  qualityChoice_ = choice;
  governor_.setChoice(choice);
  applyQuality();
  animate();
}

void StageWidget::applyQuality() {
  // A dragged knob changes the part, its shadows and so the kept picture at every frame: the
  // view stays at the level of frames in motion until the knob is let go.
  const int resting = knobDrag_ ? governor_.level() : governor_.restingLevel();
  renderer_->setQuality(qualityLevel(governor_.level()), qualityLevel(resting));
}

void StageWidget::animate(bool sceneMotionOnly) {
  const double wait = nextFrameTime(frameBegan_, frameEnded_, sceneMotionOnly, software_) -
                      clock_.nsecsElapsed() / 1e9;
  const int waitMs = static_cast<int>(std::ceil(std::max(wait, 0.0) * 1000));
  if (frameRequested_) {
    // The user's input comes sooner than the scene's own motion asked for.
    if (pacer_.isActive() && pacer_.remainingTime() > waitMs) pacer_.start(waitMs);
    return;
  }
  frameRequested_ = true;
  if (waitMs == 0)
    update();
  else
    pacer_.start(waitMs);
}

void StageWidget::frameSwapped() {
  firstPictureShown_ = firstPictureDrawn_;
  // The frame's wall time, drawing and showing; the first frames also build and upload.
  if (frameBegan_ >= 0 && ++framesDrawn_ > 3 && renderer_->stats().meshUploads == 0) {
    const double ms = (clock_.nsecsElapsed() / 1e9 - frameBegan_) * 1000;
    if (governor_.frameTook(ms)) applyQuality();
  }
  frameEnded_ = clock_.nsecsElapsed() / 1e9;
  if (!renderer_->stats().shadowsShown)
    animate();  // the full picture, at once
  else if (moving_)
    animate(!userMoving_);
}

void StageWidget::initializeGL() {
  if (!renderer_->initialize(&glError_)) {
    qWarning("[CircuitLab] stage shaders: %s", qPrintable(glError_));
    return;
  }
  const auto* name = context()->functions()->glGetString(GL_RENDERER);
  const bool software = name && isSoftwareRasterizer(reinterpret_cast<const char*>(name));
  software_ = software;
  governor_ = QualityGovernor(qualityChoice_, software);
  applyQuality();
  // Shading the whole bench again for every frame is what costs on the processor; a GPU
  // draws it faster than it would copy a kept picture.
  renderer_->setKeepStillPicture(software);
}

void StageWidget::paintGL() {
  if (!glError_.isEmpty()) {  // no programs: show the bench colour and nothing else
    QPainter(this).fillRect(rect(), QColor(0x0a, 0x10, 0x18));
    return;
  }
  // Showing the stage draws it once as it is sized, and once more as the window paints; the
  // first picture is not drawn twice before anyone has seen it.
  if (firstPictureDrawn_ && !firstPictureShown_ && size() == firstPictureSize_) {
    frameRequested_ = false;
    return;
  }
  QElapsedTimer cpu;
  cpu.start();
  frameRequested_ = false;
  const double t = clock_.nsecsElapsed() / 1e9;
  frameBegan_ = t;
  const double dt = std::clamp(t - lastTime_, 0.0, 0.1);
  lastTime_ = t;
  bool moving = stage_.step(t, dt);
  const bool cameraMoving = !cameraSuspended_ && !knobDrag_ && camera_.update(dt);
  userMoving_ = cameraMoving || knobDrag_.has_value();
  moving |= cameraMoving;
  moving |= fadeLabels(dt);
  moving_ = moving;

  // The display's ratio, limited to 1 .. 1.75; Qt's framebuffer has the full ratio.
  const double ratio = devicePixelRatioF();
  const int w = static_cast<int>(width() * ratio), h = static_cast<int>(height() * ratio);
  // The first picture goes without shadows and floating labels, which would have it wait for
  // the shadow maps, the programs that draw them and the painter's text: the bench appears as
  // soon as an empty view would, and the full picture follows as soon as that one is shown.
  const bool fullPicture = firstPictureDrawn_;
  renderer_->setShadows(fullPicture);
  renderer_->render(stage_.scene(), camera_, w, h, defaultFramebufferObject());
  lastFrameMs_ = cpu.nsecsElapsed() / 1e6;
  if (!firstPictureDrawn_) {
    firstPictureDrawn_ = true;
    firstPictureSize_ = size();
    emit firstPictureDrawn();
  }

  if (fullPicture && !stage_.scene().labels.empty()) {
    QPainter painter(this);
    drawFloatingLabels(painter, stage_.scene(), camera_, size(), labelShown_);
  }
}

bool StageWidget::fadeLabels(double dt) {
  const Scene& scene = stage_.scene();
  labelShown_.resize(scene.labels.size(), 1.0);
  labelHidden_.resize(scene.labels.size(), false);
  // Hidden labels are measured again when the view or the scene changed, a few times a second.
  const double now = clock_.nsecsElapsed() / 1e9;
  const glm::dvec3 eye = camera_.position();
  const bool reshaped = scene.shapeRevision != occlusionRevision_;
  const bool changed = eye != occlusionEye_ || reshaped;
  if (changed && (reshaped || now - occlusionTime_ >= kOcclusionSeconds)) {
    labelHidden_ = labelOcclusion_.hidden(scene, eye, pickMeshes_);
    occlusionEye_ = eye;
    occlusionRevision_ = scene.shapeRevision;
    occlusionTime_ = now;
  }
  bool fading = changed;  // measure once more when the view comes to rest
  for (std::size_t i = 0; i < labelShown_.size(); ++i) {
    const double target = labelHidden_[i] ? 0 : 1;
    labelShown_[i] = dampedApproach(labelShown_[i], target, kLabelFadeRate, dt);
    if (std::abs(labelShown_[i] - target) < 0.01)
      labelShown_[i] = target;
    else
      fading = true;
  }
  return fading;
}

std::vector<PickHit> StageWidget::pickAt(QPointF at) {
  const Ray ray = screenRay(camera_, width(), height(), at.x(), at.y());
  return pickScene(stage_.scene(), stage_.board(), ray, pickMeshes_);
}

void StageWidget::mousePressEvent(QMouseEvent* event) {
  pointerPress(event->position(), event->button());
}

void StageWidget::pointerPress(QPointF at, Qt::MouseButton button) {
  lastPointer_ = at.toPoint();
  selectedAtPress_ = stage_.input().selectedId;
  // A knob or a push-button under the pointer takes the press for itself.
  if (const std::optional<PickTarget> part = partAt(at); part && pressPart(*part, button, at)) {
    pressedTarget_.reset();
    animate();
    return;
  }
  const PointerButton which = button == Qt::LeftButton     ? PointerButton::Left
                              : button == Qt::MiddleButton ? PointerButton::Middle
                                                           : PointerButton::Right;
  if (!cameraSuspended_) camera_.beginDrag(which);

  // Presses go to the nearest hole or the floor; wires and parts answer clicks only.
  pressedTarget_.reset();
  for (const PickHit& hit : pickAt(at)) {
    if ((hit.target.kind == PickKind::Wire || hit.target.kind == PickKind::Part) && !pressedTarget_)
      pressedTarget_ = hit.target;
    if (hit.target.kind == PickKind::Hole) {
      // Over a wire or part, only a hole right under the pointer takes the press; the board
      // between holes beneath it counts as the floor, so the click selects what it is on.
      if (pressedTarget_ && hit.between) {
        emit selectRequested(QString());
        break;
      }
      if (button == Qt::LeftButton) emit holePressed(QString::fromStdString(hit.hole));
      break;
    }
    if (hit.target.kind == PickKind::Floor) {
      emit selectRequested(QString());
      break;
    }
  }
  animate();
}

void StageWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click on the bare floor frames the circuit; elsewhere it is two clicks.
  const std::vector<PickHit> hits = pickAt(event->position());
  if (!hits.empty() && hits.front().target.kind == PickKind::Floor) {
    camera_.endDrag();
    fitCircuit();
    return;
  }
  pointerPress(event->position(), event->button());
}

void StageWidget::setHover(const QString& hole) {
  if (hole == hover_) return;
  hover_ = hole;
  emit holeHovered(hover_);
}

void StageWidget::leaveEvent(QEvent* event) {
  setHover(QString());
  releaseButton();
  QOpenGLWidget::leaveEvent(event);
}

void StageWidget::mouseMoveEvent(QMouseEvent* event) {
  pointerMove(event->position(), event->buttons());
}

void StageWidget::pointerMove(QPointF position, Qt::MouseButtons buttons) {
  const QPoint at = position.toPoint();
  if (knobDrag_) {  // 25 ohms per pixel to the right, wherever the pointer goes
    emit resistanceDragged(knobDragResistance(knobDrag_->r0, position.x() - knobDrag_->x0));
    return;
  }
  if (heldButton_) {  // sliding off the button lets it go
    const std::optional<PickTarget> part = partAt(position);
    if (!part || part->id != *heldButton_) releaseButton();
    return;
  }
  if (buttons == Qt::NoButton) {
    const Ray ray = screenRay(camera_, width(), height(), at.x(), at.y());
    const std::optional<HoleHit> hit = pickHole(stage_.board(), ray);
    setHover(hit ? QString::fromStdString(hit->hole) : QString());
    const std::optional<PickTarget> part = partAt(position);
    if (part && part->control == "knob")
      setCursor(Qt::OpenHandCursor);
    else if (part && part->control == "motor")
      setCursor(Qt::PointingHandCursor);
    else
      unsetCursor();
    return;
  }
  if (!cameraSuspended_)
    camera_.drag(at.x() - lastPointer_.x(), at.y() - lastPointer_.y(), height());
  lastPointer_ = at;
  animate();
}

void StageWidget::mouseReleaseEvent(QMouseEvent* event) { pointerRelease(event->position()); }

void StageWidget::pointerRelease(QPointF at) {
  camera_.endDrag();
  if (knobDrag_) {
    endKnobDrag();
    return;
  }
  if (heldButton_) {
    const std::string id = *heldButton_;
    releaseButton();
    if (stage_.input().tool == "select") emit selectRequested(QString::fromStdString(id));
    return;
  }
  if (pressedTarget_) {
    for (const PickHit& hit : pickAt(at)) {
      if (hit.target.kind != PickKind::Wire && hit.target.kind != PickKind::Part) continue;
      if (hit.target.kind == pressedTarget_->kind && hit.target.id == pressedTarget_->id) {
        if (hit.target.control == "switch")
          run(switchClickActions(stage_.input().tool, selectedAtPress_, hit.target.id));
        else
          emit selectRequested(QString::fromStdString(hit.target.id));
      }
      break;
    }
  }
  pressedTarget_.reset();
}

bool StageWidget::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
      touch(static_cast<QTouchEvent*>(event));
      return true;  // every gesture over the stage is the stage's
    default:
      return QOpenGLWidget::event(event);
  }
}

void StageWidget::touch(QTouchEvent* event) {
  event->accept();
  const QList<QEventPoint>& points = event->points();
  const bool ended = event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel;
  if (points.size() >= 2 && !ended) {
    // Two fingers zoom by their spread and pan by their midpoint; one finger's drag ends.
    const QPointF a = points[0].position(), b = points[1].position();
    const double spread = std::hypot(a.x() - b.x(), a.y() - b.y());
    const QPointF middle = (a + b) / 2;
    if (!twoFingers_) {
      camera_.endDrag();
      pressedTarget_.reset();
    } else if (!cameraSuspended_) {
      if (twoFingers_->first > 1 && spread > 1) camera_.pinch(spread / twoFingers_->first);
      camera_.panBy(middle.x() - twoFingers_->second.x(), middle.y() - twoFingers_->second.y(),
                    height());
    }
    twoFingers_ = std::make_pair(spread, middle);
    animate();
    return;
  }
  if (twoFingers_) {  // the gesture ends when the fingers lift, whatever is left
    if (ended) twoFingers_.reset();
    return;
  }
  if (points.isEmpty()) return;
  // One finger is the primary button.
  const QEventPoint& finger = points.front();
  switch (finger.state()) {
    case QEventPoint::Pressed:
      pointerPress(finger.position(), Qt::LeftButton);
      break;
    case QEventPoint::Released:
      pointerRelease(finger.position());
      break;
    default:
      if (ended)
        pointerRelease(finger.position());
      else
        pointerMove(finger.position(), Qt::LeftButton);
      break;
  }
}

void StageWidget::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y();
  if (steps != 0 && !cameraSuspended_) camera_.wheel(steps > 0 ? 1 : -1);
  event->accept();
  animate();
}

}  // namespace vw
