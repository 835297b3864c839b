// SPDX-License-Identifier: GPL-3.0-or-later
#include "schematic_view/schematic_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <cmath>

#include "editor/editor_store.h"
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
    setCursor(hitAt(event->position()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    if (const HitArea* hit = hitAt(event->position())) store_.select(hit->partId);
  }

 private:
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
    if (changed)
      topology_.update(board, state->parts.toVector(), state->wires.toVector(), state->psuPositive,
                       state->psuNegative);
    laidOut_ = state;
    drawing_ = topology_.draw({state->sim.get(), state->selectedId, state->psuVoltage});
  }
  canvas_->setDrawing(&drawing_);
}

bool SchematicView::exportSchematic(const ChooseSaveFile& chooseFile) {
  auto path = chooseFile(QStringLiteral("schematic.svg"));
  if (!path || path->isEmpty()) return false;
  return writeDrawingFile(drawing_, *path);
}

}  // namespace vw
