// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/stage_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSurfaceFormat>
#include <QWheelEvent>
#include <algorithm>

#include "audio/tone_generator.h"
#include "model/board.h"
#include "render/label_overlay.h"
#include "render/renderer.h"
#include "scene/parts/part_pointer.h"
#include "scene/parts/part_values.h"

namespace vw {

StageWidget::StageWidget(QWidget* parent)
    : QOpenGLWidget(parent), renderer_(std::make_unique<Renderer>()) {
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setVersion(3, 3);
  format.setProfile(QSurfaceFormat::CoreProfile);
  format.setSamples(4);
  format.setAlphaBufferSize(0);
  setFormat(format);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  frameTimer_.setInterval(16);
  connect(&frameTimer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  clock_.start();
}

StageWidget::~StageWidget() {
  tones_.clear();  // stops the oscillators and closes the outputs
  makeCurrent();
  renderer_->release();
  doneCurrent();
}

const RenderStats& StageWidget::renderStats() const { return renderer_->stats(); }

void StageWidget::setInput(StageInput input) {
  // A dragged knob or a held button ends with its part.
  auto present = [&](const std::string& id) {
    return std::any_of(input.circuit.parts.begin(), input.circuit.parts.end(),
                       [&](const Part& p) { return p.id == id; });
  };
  if (knobDrag_ && !present(knobDrag_->partId)) {
    knobDrag_.reset();
    unsetCursor();
  }
  if (heldButton_ && !present(*heldButton_)) heldButton_.reset();
  input.knobDragPart.reset();
  if (knobDrag_) input.knobDragPart = knobDrag_->partId;
  stage_.setInput(std::move(input));
  pickMeshes_.retain(stage_.scene());
  syncTones();
  animate();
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

bool StageWidget::pressPart(const PickTarget& part, QMouseEvent* event) {
  if (part.control == "knob") {
    if (event->button() != Qt::LeftButton) return true;
    const Part* p = nullptr;
    for (const Part& candidate : stage_.input().circuit.parts)
      if (candidate.id == part.id) p = &candidate;
    if (!p) return true;
    knobDrag_ = KnobDrag{part.id, event->position().x(), p->props.numberOr("resistance", 220)};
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
  else
    camera_.command(name.toStdString());
  animate();
}

void StageWidget::focusOn(double x, double y, double z) {
  camera_.glideTo({x, y, z}, 6);
  animate();
}

void StageWidget::animate() {
  if (!frameTimer_.isActive()) frameTimer_.start();
  update();
}

void StageWidget::initializeGL() {
  if (!renderer_->initialize(&glError_))
    qWarning("[CircuitLab] stage shaders: %s", qPrintable(glError_));
}

void StageWidget::paintGL() {
  if (!glError_.isEmpty()) {  // no programs: show the bench colour and nothing else
    QPainter(this).fillRect(rect(), QColor(0x0a, 0x10, 0x18));
    return;
  }
  QElapsedTimer cpu;
  cpu.start();
  const double t = clock_.nsecsElapsed() / 1e9;
  const double dt = std::clamp(t - lastTime_, 0.0, 0.1);
  lastTime_ = t;
  bool moving = stage_.step(t, dt);
  if (!cameraSuspended_ && !knobDrag_) moving |= camera_.update();
  if (!moving) frameTimer_.stop();

  // The display's ratio, limited to 1 .. 1.75; Qt's framebuffer has the full ratio.
  const double ratio = devicePixelRatioF();
  const int w = static_cast<int>(width() * ratio), h = static_cast<int>(height() * ratio);
  renderer_->render(stage_.scene(), camera_, w, h, defaultFramebufferObject());
  lastFrameMs_ = cpu.nsecsElapsed() / 1e6;

  if (!stage_.scene().labels.empty()) {
    QPainter painter(this);
    drawFloatingLabels(painter, stage_.scene(), camera_, size());
  }
}

std::vector<PickHit> StageWidget::pickAt(QPointF at) {
  const Ray ray = screenRay(camera_, width(), height(), at.x(), at.y());
  return pickScene(stage_.scene(), stage_.board(), ray, pickMeshes_);
}

void StageWidget::mousePressEvent(QMouseEvent* event) {
  lastPointer_ = event->position().toPoint();
  selectedAtPress_ = stage_.input().selectedId;
  // A knob or a push-button under the pointer takes the press for itself.
  if (const std::optional<PickTarget> part = partAt(event->position());
      part && pressPart(*part, event)) {
    pressedTarget_.reset();
    animate();
    return;
  }
  const PointerButton button = event->button() == Qt::LeftButton     ? PointerButton::Left
                               : event->button() == Qt::MiddleButton ? PointerButton::Middle
                                                                     : PointerButton::Right;
  if (!cameraSuspended_) camera_.beginDrag(button);

  // Presses go to the nearest hole or the floor; wires and parts answer clicks only.
  pressedTarget_.reset();
  for (const PickHit& hit : pickAt(event->position())) {
    if ((hit.target.kind == PickKind::Wire || hit.target.kind == PickKind::Part) && !pressedTarget_)
      pressedTarget_ = hit.target;
    if (hit.target.kind == PickKind::Hole) {
      if (event->button() == Qt::LeftButton) emit holePressed(QString::fromStdString(hit.hole));
      break;
    }
    if (hit.target.kind == PickKind::Floor) {
      emit selectRequested(QString());
      break;
    }
  }
  animate();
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
  const QPoint at = event->position().toPoint();
  if (knobDrag_) {  // 25 ohms per pixel to the right, wherever the pointer goes
    emit resistanceDragged(
        knobDragResistance(knobDrag_->r0, event->position().x() - knobDrag_->x0));
    return;
  }
  if (heldButton_) {  // sliding off the button lets it go
    const std::optional<PickTarget> part = partAt(event->position());
    if (!part || part->id != *heldButton_) releaseButton();
    return;
  }
  if (event->buttons() == Qt::NoButton) {
    const Ray ray = screenRay(camera_, width(), height(), at.x(), at.y());
    const std::optional<HoleHit> hit = pickHole(stage_.board(), ray);
    setHover(hit ? QString::fromStdString(hit->hole) : QString());
    const std::optional<PickTarget> part = partAt(event->position());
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

void StageWidget::mouseReleaseEvent(QMouseEvent* event) {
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
    for (const PickHit& hit : pickAt(event->position())) {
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

void StageWidget::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y();
  if (steps != 0 && !cameraSuspended_) camera_.wheel(steps > 0 ? 1 : -1);
  event->accept();
  animate();
}

}  // namespace vw
