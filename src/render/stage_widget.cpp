#include "render/stage_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSurfaceFormat>
#include <QWheelEvent>
#include <algorithm>

#include "model/board.h"
#include "render/label_overlay.h"
#include "render/renderer.h"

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
  makeCurrent();
  renderer_->release();
  doneCurrent();
}

const RenderStats& StageWidget::renderStats() const { return renderer_->stats(); }

void StageWidget::setInput(StageInput input) {
  stage_.setInput(std::move(input));
  pickMeshes_.retain(stage_.scene());
  animate();
}

void StageWidget::cameraCommand(const QString& name, bool active) {
  if (name == QLatin1String("move-mode"))
    camera_.setMoveMode(active);
  else
    camera_.command(name.toStdString());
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
  if (!cameraSuspended_) moving |= camera_.update();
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
  QOpenGLWidget::leaveEvent(event);
}

void StageWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->buttons() == Qt::NoButton) {
    const Ray ray = screenRay(camera_, width(), height(), at.x(), at.y());
    const std::optional<HoleHit> hit = pickHole(stage_.board(), ray);
    setHover(hit ? QString::fromStdString(hit->hole) : QString());
    return;
  }
  if (!cameraSuspended_)
    camera_.drag(at.x() - lastPointer_.x(), at.y() - lastPointer_.y(), height());
  lastPointer_ = at;
  animate();
}

void StageWidget::mouseReleaseEvent(QMouseEvent* event) {
  camera_.endDrag();
  if (pressedTarget_) {
    for (const PickHit& hit : pickAt(event->position())) {
      if (hit.target.kind != PickKind::Wire && hit.target.kind != PickKind::Part) continue;
      if (hit.target.kind == pressedTarget_->kind && hit.target.id == pressedTarget_->id)
        emit selectRequested(QString::fromStdString(hit.target.id));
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
