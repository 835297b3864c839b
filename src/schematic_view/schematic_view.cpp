// SPDX-License-Identifier: GPL-3.0-or-later
#include "schematic_view/schematic_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <cmath>

#include "editor/editor_store.h"
#include "editor/net_highlight.h"
#include "schematic/fallback_schematic.h"
#include "schematic_view/drawing_painter.h"

namespace vw {

// Paints the drawing centred across its width, with a margin above and below.
class SchematicCanvas : public QWidget {
 public:
  SchematicCanvas(EditorStore& store, double margin, QWidget* parent)
      : QWidget(parent), store_(store), margin_(margin) {
    setMouseTracking(true);
    setAutoFillBackground(true);
  }

  // The pins a pointer can light up; none for the fallback drawing.
  void setPins(std::vector<PinSpot> pins) { pins_ = std::move(pins); }

  void setDrawing(const Drawing* drawing) {
    drawing_ = drawing;
    setMinimumSize(static_cast<int>(std::ceil(drawing->width)),
                   static_cast<int>(std::ceil(drawing->height + 2 * margin_)));
    update();
  }

  // Drawing units to widget pixels: the drawing's left edge at the centred offset.
  QPointF origin() const {
    double x = std::floor((width() - drawing_->width) / 2);
    return {std::max(0.0, x) - drawing_->left, margin_ - drawing_->top};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!drawing_) return;
    QPainter painter(this);
    painter.translate(origin());
    hits_ = paintDrawing(painter, *drawing_);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const PinSpot* pin = pinAt(event->position());
    setCursor(pin || hitAt(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    hover(pin ? std::optional<std::string>(pin->hole) : std::nullopt);
  }
  void leaveEvent(QEvent*) override { hover(std::nullopt); }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // A pin picked with the selection or probe tool is probed, as its hole on the board would
    // be; its net stays lit after the pointer leaves.
    const std::string& tool = store_.state()->tool;
    if (const PinSpot* pin = pinAt(event->position()); pin && (tool == "select" || tool == "probe"))
      store_.clickHole(pin->hole);
    else if (const HitArea* hit = hitAt(event->position()))
      store_.select(hit->partId);
  }

 private:
  static constexpr double kPinReach = 7;  // drawing units around a pin's end

  const PinSpot* pinAt(QPointF position) const {
    if (!drawing_) return nullptr;
    const QPointF at = position - origin();
    const PinSpot* nearest = nullptr;
    double best = kPinReach * kPinReach;
    for (const PinSpot& pin : pins_) {
      const double dx = pin.at.x - at.x();
      const double dy = pin.at.y - at.y();
      if (dx * dx + dy * dy <= best) {
        best = dx * dx + dy * dy;
        nearest = &pin;
      }
    }
    return nearest;
  }

  // The pin under the pointer becomes the store's hover hole, which every view lights up.
  void hover(std::optional<std::string> hole) {
    if (hole == hovered_) return;
    hovered_ = hole;
    store_.setHover(std::move(hole));
  }

  const HitArea* hitAt(QPointF position) const {
    const QPointF at = position - origin();
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
      if (it->rect.contains(at)) return &*it;
    return nullptr;
  }

  EditorStore& store_;
  double margin_;
  const Drawing* drawing_ = nullptr;
  std::vector<HitArea> hits_;
  std::vector<PinSpot> pins_;
  std::optional<std::string> hovered_;  // the hover hole this canvas set
};

namespace {
constexpr const char* kPageColor = "#f8fafc";
}

SchematicView::SchematicView(EditorStore& store, Mode mode, QWidget* parent)
    : QScrollArea(parent), store_(store), mode_(mode) {
  canvas_ = new SchematicCanvas(store, mode == Mode::Topology ? 16 : 8, this);
  QPalette palette = canvas_->palette();
  palette.setColor(QPalette::Window, QColor(kPageColor));
  canvas_->setPalette(palette);
  setWidget(canvas_);
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  viewport()->setPalette(palette);
  viewport()->setAutoFillBackground(true);
  subscription_ = store_.subscribe([this] { refresh(); });
  refresh();
}

SchematicView::~SchematicView() = default;

QWidget* SchematicView::canvas() const { return canvas_; }

void SchematicView::refresh() {
  auto state = store_.state();
  const Board& board = Board::forPreset(state->boardId);
  if (mode_ == Mode::Fallback) {
    drawing_ = drawFallbackSchematic(board, state->circuit(),
                                     {state->sim.get(), state->selectedId, state->powerOn});
  } else {
    // A new result or selection only redraws; the topology is rebuilt when its inputs change.
    const bool changed =
        !laidOut_ || !(laidOut_->parts == state->parts) || !(laidOut_->wires == state->wires) ||
        laidOut_->psuPositive != state->psuPositive ||
        laidOut_->psuNegative != state->psuNegative || laidOut_->boardId != state->boardId;
    if (changed) {
      topology_.update(board, state->parts.toVector(), state->wires.toVector(), state->psuPositive,
                       state->psuNegative);
      canvas_->setPins(pinSpots(topology_.graph(), topology_.topology()));
    }
    laidOut_ = state;
    drawing_ =
        topology_.draw({state->sim.get(), state->selectedId, state->psuVoltage,
                        netsOfHoles(topology_.graph(), board, highlightedNetHoles(board, *state))});
  }
  canvas_->setDrawing(&drawing_);
}

bool SchematicView::exportSchematic(const ChooseSaveFile& chooseFile) {
  auto path = chooseFile(QStringLiteral("schematic.svg"));
  if (!path || path->isEmpty()) return false;
  if (mode_ == Mode::Fallback) return writeDrawingFile(drawing_, *path);
  // The file shows the circuit, not the net the pointer or the probe lit up.
  auto state = store_.state();
  return writeDrawingFile(
      topology_.draw({state->sim.get(), state->selectedId, state->psuVoltage, {}}), *path);
}

}  // namespace vw
