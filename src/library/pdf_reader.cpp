// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/pdf_reader.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfLink>
#include <QPdfSearchModel>
#include <QPdfSelection>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <algorithm>
#include <cmath>

#include "library/pdf_thumbnails.h"
#include "widgets/theme.h"
#include "widgets/ui_kit.h"

namespace vw::app {
namespace {

// Sizes are in device-independent pixels: kMargin surrounds the column of pages and kSpacing is
// the gap between two pages.
constexpr int kMargin = 16;
constexpr int kSpacing = 12;
// Zoom is kept between 25% and 600%. Each step multiplies or divides by 1.25, so two steps in from
// 100% give 156%.
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 6.0;
constexpr double kZoomStep = 1.25;
// The cache of page images is trimmed only once it holds more than this many.
constexpr int kRenderedPagesKept = 8;

// The alpha values let the page text show through the highlights.
const QColor kMatchFill(250, 204, 21, 110);
const QColor kCurrentMatchFill(249, 115, 22, 150);
const QColor kSelectionFill(37, 99, 235, 90);

}  // namespace

PdfPageView::PdfPageView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName("pdfPages");
  setFrameShape(QFrame::NoFrame);
  // A fixed scroll bar keeps "fit width" from flipping as the bar comes and goes.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Strong focus lets the view receive Copy, zoom, Home and End keys after a click.
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  verticalScrollBar()->setSingleStep(40);
  horizontalScrollBar()->setSingleStep(40);
}

// Accepts nullptr, which empties the layout. boxesPage_ = -1 drops the character boxes of the old
// document. selectOnPage(-1, ...) clears any selection and tells listeners if there was one.
void PdfPageView::setDocument(QPdfDocument* document) {
  document_ = document;
  boxesPage_ = -1;
  currentPage_ = 0;
  currentMatch_ = -1;
  selectOnPage(-1, {}, {});
  layoutPages();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

void PdfPageView::setSearch(QPdfSearchModel* search) {
  search_ = search;
  currentMatch_ = -1;
  viewport()->update();
}

double PdfPageView::pixelsPerPoint() const { return zoom_ * logicalDpiY() / 72.0; }

// Callers treat an empty rectangle as "no such page".
QRect PdfPageView::pageRect(int page) const {
  return page >= 0 && page < static_cast<int>(pages_.size()) ? pages_[page] : QRect();
}

void PdfPageView::layoutPages() {
  // Keep the place being read: the same point of the same page stays at the top.
  const QRect before = pageRect(currentPage_);
  // Fraction of the current page lying above the view's top edge. With the scroll value at 1100, a
  // page top at 1000 and a height of 400, this is 0.25, and the same fraction is restored after
  // the new layout.
  const double along =
      before.isEmpty()
          ? 0.0
          : std::clamp(double(verticalScrollBar()->value() - before.top()) / before.height(), 0.0,
                       1.0);

  pages_.clear();
  // Every cached image was drawn at the old size, so all are dropped.
  rendered_.clear();
  const int count = document_ ? document_->pageCount() : 0;
  if (count > 0) {
    const double screen = logicalDpiY() / 72.0;
    const QSize room = viewport()->size() - QSize(2 * kMargin, 2 * kMargin);
    if (fit_ == Fit::Width) {
      double widest = 0;
      for (int page = 0; page < count; ++page)
        widest = std::max(widest, document_->pagePointSize(page).width());
      // With a room width of 768, a widest page of 612 points and 96 dpi, zoom becomes 768 / (612
      // × 1.333) ≈ 0.94.
      if (widest > 0) zoom_ = room.width() / (widest * screen);
    } else if (fit_ == Fit::Page) {
      // Fitting a page uses only the current page's size. This is why goToPage lays out again in
      // this mode when the page changes.
      const QSizeF page = document_->pagePointSize(std::clamp(currentPage_, 0, count - 1));
      if (!page.isEmpty())
        zoom_ = std::min(room.width() / (page.width() * screen),
                         room.height() / (page.height() * screen));
    }
    // Fitted zooms are clamped too, so a tiny viewport never goes below 25%.
    zoom_ = std::clamp(zoom_, kMinZoom, kMaxZoom);
    const double scale = pixelsPerPoint();
    int y = kMargin;
    int widest = 0;
    for (int page = 0; page < count; ++page) {
      const QSizeF points = document_->pagePointSize(page);
      // Each page is at least 1×1, so a page with no size still has a non-empty rectangle for
      // pageRect callers.
      const QSize size(std::max(1, static_cast<int>(std::lround(points.width() * scale))),
                       std::max(1, static_cast<int>(std::lround(points.height() * scale))));
      pages_.emplace_back(QPoint(0, y), size);
      y += size.height() + kSpacing;
      widest = std::max(widest, size.width());
    }
    // The height is the last page's bottom plus the bottom margin, with the gap after the last
    // page taken back out.
    content_ = QSize(widest + 2 * kMargin, y - kSpacing + kMargin);
    const int width = std::max(content_.width(), viewport()->width());
    // Pages are centred in whichever is wider, the content or the viewport.
    for (QRect& rect : pages_) rect.moveLeft((width - rect.width()) / 2);
  } else {
    content_ = {};
  }
  verticalScrollBar()->setRange(0, std::max(0, content_.height() - viewport()->height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  horizontalScrollBar()->setRange(0, std::max(0, content_.width() - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  // The place is restored only when the current page existed both before and after the layout.
  if (const QRect after = pageRect(currentPage_); !after.isEmpty() && !before.isEmpty())
    verticalScrollBar()->setValue(after.top() + static_cast<int>(along * after.height()));
  // Emitted on every layout, even when the zoom is unchanged, so the zoom label always matches.
  emit zoomChanged(zoom_);
  viewport()->update();
}

void PdfPageView::goToPage(int page) {
  if (pages_.empty()) return;
  page = std::clamp(page, 0, static_cast<int>(pages_.size()) - 1);
  // Puts the page's top kMargin below the view's top edge; the scroll bar clamps this near the
  // end.
  verticalScrollBar()->setValue(pages_[page].top() - kMargin);
  // The last pages may not reach the top of the view: the page asked for is current anyway.
  if (page != currentPage_) {
    currentPage_ = page;
    emit currentPageChanged(page);
  }
  if (fit_ == Fit::Page) layoutPages();
}

void PdfPageView::setZoom(double zoom) {
  // An explicit zoom leaves fit mode, so later resizes keep the chosen zoom.
  fit_ = Fit::None;
  zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
  layoutPages();
}

void PdfPageView::setFit(Fit fit) {
  fit_ = fit;
  layoutPages();
  // Fit page then scrolls to the current page's top so the whole page is in view.
  if (fit == Fit::Page) goToPage(currentPage_);
}

void PdfPageView::zoomIn() { setZoom(zoom_ * kZoomStep); }
void PdfPageView::zoomOut() { setZoom(zoom_ / kZoomStep); }

void PdfPageView::showMatch(int index) {
  currentMatch_ = index;
  viewport()->update();
  // An index of -1 only removes the current-match highlight.
  if (!search_ || index < 0) return;
  const QPdfLink match = search_->resultAtIndex(index);
  const QRect page = pageRect(match.page());
  if (!match.isValid() || page.isEmpty()) return;
  // Only the first rectangle is used to place the view; value(0) gives an empty rectangle when
  // there is none.
  const QRectF where = match.rectangles().value(0);
  const int y = page.top() + static_cast<int>(where.top() * pixelsPerPoint());
  const int top = verticalScrollBar()->value();
  // The view scrolls only when the match starts above the view or within 40 pixels of its bottom
  // edge, and then the match is placed a third of the way down. The horizontal check below works
  // the same way.
  if (y < top || y > top + viewport()->height() - 40)
    verticalScrollBar()->setValue(y - viewport()->height() / 3);
  const int x = page.left() + static_cast<int>(where.left() * pixelsPerPoint());
  const int left = horizontalScrollBar()->value();
  if (x < left || x > left + viewport()->width() - 40)
    horizontalScrollBar()->setValue(x - viewport()->width() / 3);
  // The match's page is the one being read, though the page before may still reach the top.
  if (match.page() != currentPage_) {
    currentPage_ = match.page();
    emit currentPageChanged(currentPage_);
  }
}

void PdfPageView::copySelection() const {
  if (!selectedText_.isEmpty()) QApplication::clipboard()->setText(selectedText_);
}

void PdfPageView::selectOnPage(int page, QPointF from, QPointF to) {
  // Remembered so that clearing an existing selection still emits selectionChanged.
  const bool had = !selectedText_.isEmpty();
  selectionPage_ = page;
  selectedText_.clear();
  selectedBounds_.clear();
  if (document_ && page >= 0 && page < document_->pageCount()) {
    // Text between the two points in reading order, so a drag may start or end off the glyphs.
    const int start = textIndexAt(page, from);
    const int end = textIndexAt(page, to);
    const QPdfSelection selection =
        document_->getSelectionAtIndex(page, std::min(start, end), std::abs(end - start));
    if (selection.isValid() && start != end) {
      selectedText_ = selection.text();
      selectedBounds_ = selection.bounds();
    }
  }
  // Nothing is emitted when an empty selection is replaced by another empty one.
  if (had || !selectedText_.isEmpty()) emit selectionChanged(!selectedText_.isEmpty());
  viewport()->update();
}

// The boxes are cached for one page and rebuilt when another page is asked for. Building them
// costs one selection query per character of the page.
int PdfPageView::textIndexAt(int page, QPointF point) {
  if (boxesPage_ != page || !document_) {
    boxesPage_ = page;
    characterBoxes_.clear();
    const int count = document_ ? static_cast<int>(document_->getAllText(page).text().size()) : 0;
    for (int i = 0; i < count; ++i)
      characterBoxes_.push_back(document_->getSelectionAtIndex(page, i, 1).boundingRectangle());
  }
  int index = 0;
  for (int i = 0; i < static_cast<int>(characterBoxes_.size()); ++i) {
    const QRectF& box = characterBoxes_[i];
    if (box.isEmpty()) continue;  // spaces and line ends carry no box
    // Counts the characters before the point in reading order. A box counts when it lies wholly
    // above the point's height, or spans that height with its centre left of the point. The result
    // is the position just after the last such box.
    if (box.bottom() < point.y() || (box.top() <= point.y() && box.center().x() < point.x()))
      index = i + 1;
  }
  return index;
}

QPointF PdfPageView::toViewport(int page, QPointF pagePoint) const {
  const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
  // The page index is not checked, so it must be one laid out in pages_.
  return QPointF(pages_[page].topLeft() - offset) + pagePoint * pixelsPerPoint();
}

std::pair<int, QPointF> PdfPageView::pageAt(QPoint viewportPoint) const {
  const QPoint point =
      viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
  // The page whose band (with the gap below it) holds the point.
  auto it = std::upper_bound(pages_.begin(), pages_.end(), point.y(),
                             [](int y, const QRect& rect) { return y < rect.top(); });
  // A point in the top margin, above the first page, still maps to page 0, with a negative y. Only
  // an empty layout gives -1.
  if (it != pages_.begin()) --it;
  if (it == pages_.end()) return {-1, {}};
  const int page = static_cast<int>(it - pages_.begin());
  // The result is in page points and may fall outside the page, which textIndexAt handles.
  return {page, QPointF(point - it->topLeft()) / pixelsPerPoint()};
}

const QImage& PdfPageView::pageImage(int page) {
  auto found = rendered_.find(page);
  if (found != rendered_.end()) return *found;
  const qreal ratio = devicePixelRatioF();
  // Rendered at the device pixel ratio for sharp output on high-density screens. The result is
  // then drawn onto white, so transparent areas show as paper.
  QImage rendered = document_->render(page, pages_[page].size() * ratio);
  // An empty rendering still yields a 1×1 white image.
  QImage paper(rendered.size().isEmpty() ? QSize(1, 1) : rendered.size(), QImage::Format_RGB32);
  paper.fill(Qt::white);
  QPainter(&paper).drawImage(0, 0, rendered);
  paper.setDevicePixelRatio(ratio);
  // The returned reference points into the cache and is used right away. layoutPages and the
  // trimming in paintEvent both discard it.
  return *rendered_.insert(page, paper);
}

void PdfPageView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Window));
  if (!document_ || pages_.empty()) return;
  const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const QRect visible(offset, viewport()->size());
  QPdfLink current;
  if (search_ && currentMatch_ >= 0) current = search_->resultAtIndex(currentMatch_);
  QList<int> shown;
  for (int page = 0; page < static_cast<int>(pages_.size()); ++page) {
    // Pages are laid out top to bottom, so the loop stops at the first page starting below the
    // view.
    if (pages_[page].top() > visible.bottom()) break;
    if (!pages_[page].intersects(visible)) continue;
    shown << page;
    const QRect target = pages_[page].translated(-offset);
    painter.drawImage(target, pageImage(page));
    const double scale = pixelsPerPoint();
    const auto mark = [&](const QRectF& rect, const QColor& fill) {
      painter.fillRect(QRectF(toViewport(page, rect.topLeft()), rect.size() * scale), fill);
    };
    if (search_)
      for (const QPdfLink& match : search_->resultsOnPage(page)) {
        // The current match is recognised by page and rectangles, because resultsOnPage returns
        // its own link objects.
        const bool isCurrent = current.isValid() && current.page() == page &&
                               current.rectangles() == match.rectangles();
        for (const QRectF& rect : match.rectangles())
          mark(rect, isCurrent ? kCurrentMatchFill : kMatchFill);
      }
    if (page == selectionPage_) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(kSelectionFill);
      for (const QPolygonF& polygon : selectedBounds_) {
        QPolygonF shape;
        for (const QPointF& point : polygon) shape << toViewport(page, point);
        painter.drawPolygon(shape);
      }
    }
  }
  // Keep the pages near the view; the rest are drawn again when they come back.
  if (rendered_.size() > kRenderedPagesKept)
    for (auto it = rendered_.begin(); it != rendered_.end();)
      it = shown.contains(it.key()) ? std::next(it) : rendered_.erase(it);
}

void PdfPageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Relaying out recomputes a fitted zoom and recentres the pages for the new width.
  layoutPages();
}

// Painting reads the scroll offsets directly, so the whole viewport is simply redrawn.
void PdfPageView::scrollContentsBy(int, int) {
  updateCurrentPage();
  viewport()->update();
}

void PdfPageView::updateCurrentPage() {
  if (pages_.empty()) return;
  // The page is the one under the line just below the top margin.
  const int page = pageAt(QPoint(0, kMargin + 1)).first;
  if (page >= 0 && page != currentPage_) {
    currentPage_ = page;
    emit currentPageChanged(page);
  }
}

void PdfPageView::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) return QAbstractScrollArea::wheelEvent(event);
  // Each wheel event zooms exactly one step, whatever the size of its delta.
  if (event->angleDelta().y() > 0) zoomIn();
  if (event->angleDelta().y() < 0) zoomOut();
  event->accept();
}

void PdfPageView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  // A press off every page gives page -1, which clears the selection and makes later moves
  // ignored.
  const auto [page, point] = pageAt(event->position().toPoint());
  selectionStart_ = point;
  selectOnPage(page, point, point);
}

void PdfPageView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || selectionPage_ < 0) return;
  // A drag selects on the page it started on, whatever page the pointer is over now.
  const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
  // The point is taken relative to the page where the drag started, even when the pointer is over
  // another page.
  const QPointF point =
      QPointF(event->position().toPoint() + offset - pages_[selectionPage_].topLeft()) /
      pixelsPerPoint();
  selectOnPage(selectionPage_, selectionStart_, point);
}

void PdfPageView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) return copySelection();
  // Ctrl+= also counts as zoom in, so the plus key need not be shifted.
  if (event->matches(QKeySequence::ZoomIn) ||
      (event->modifiers() & Qt::ControlModifier && event->key() == Qt::Key_Equal))
    return zoomIn();
  if (event->matches(QKeySequence::ZoomOut)) return zoomOut();
  if (event->key() == Qt::Key_Home) return goToPage(0);
  // With no pages this asks for page -1, which goToPage ignores.
  if (event->key() == Qt::Key_End) return goToPage(static_cast<int>(pages_.size()) - 1);
  QAbstractScrollArea::keyPressEvent(event);
}

// ---- The reader's body ------------------------------------------------------------------

PdfReaderPanel::PdfReaderPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("pdfReader");
  // The document and the search model are children of the panel and live as long as it does.
  document_ = new QPdfDocument(this);
  search_ = new QPdfSearchModel(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The tools are built before the connections below, because those use zoomText_, copy_ and
  // searchField_.
  tools_ = buildTools();
  layout->addWidget(tools_);
  stack_ = new QStackedWidget(this);
  view_ = new PdfPageView(stack_);
  view_->setSearch(search_);
  stack_->addWidget(view_);
  problem_ = makeText({}, "title", stack_);
  problem_->setObjectName("readerProblem");
  problem_->setAlignment(Qt::AlignCenter);
  stack_->addWidget(problem_);
  layout->addWidget(stack_, 1);

  connect(view_, &PdfPageView::currentPageChanged, this, [this](int page) {
    showPageNumbers();
    // pageShown is sent only while a document is open, not during close.
    if (!path_.isEmpty()) emit pageShown(path_, page);
  });
  connect(view_, &PdfPageView::zoomChanged, this, [this](double zoom) {
    zoomText_->setText(QString::number(std::lround(zoom * 100)) + "%");
  });
  connect(view_, &PdfPageView::selectionChanged, this,
          [this](bool hasText) { copy_->setEnabled(hasText); });
  // When results arrive and no match is current, the first match is shown.
  const auto matchesChanged = [this] {
    if (view_->currentMatch() < 0 && matchCount() > 0) view_->showMatch(0);
    showMatchCount();
  };
  connect(search_, &QAbstractItemModel::rowsInserted, this, matchesChanged);
  connect(search_, &QAbstractItemModel::modelReset, this, matchesChanged);
  auto* find = new QShortcut(QKeySequence::Find, this);
  // The find shortcut works while focus is anywhere inside the panel.
  find->setContext(Qt::WidgetWithChildrenShortcut);
  connect(find, &QShortcut::activated, this, [this] {
    searchField_->setFocus();
    searchField_->selectAll();
  });
}

QWidget* PdfReaderPanel::buildTools() {
  auto* tools = new QWidget(this);
  tools->setObjectName("readerTools");
  auto* row = new QHBoxLayout(tools);
  row->setContentsMargins(14, 8, 14, 8);
  row->setSpacing(6);
  const auto iconButton = [&](Icon icon, const QString& title, const char* name, auto action) {
    auto* button = new IconButton(icon, title, tools);
    button->setObjectName(name);
    connect(button, &QToolButton::clicked, this, action);
    row->addWidget(button);
    return button;
  };
  iconButton(Icon::ChevronLeft, "Previous page", "readerPrevious",
             [this] { view_->goToPage(view_->currentPage() - 1); });
  pageField_ = new QLineEdit(tools);
  pageField_->setObjectName("readerPageField");
  pageField_->setAccessibleName("Page");
  pageField_->setFixedWidth(52);
  pageField_->setAlignment(Qt::AlignCenter);
  pageField_->setValidator(new QIntValidator(1, 1 << 20, pageField_));
  connect(pageField_, &QLineEdit::returnPressed, this, [this] {
    // The field is 1-based and goToPage clamps the value. showPageNumbers then rewrites the field,
    // so 999 in a 10-page document reads 10, even when the page did not change and no signal came.
    view_->goToPage(pageField_->text().toInt() - 1);
    showPageNumbers();
  });
  row->addWidget(pageField_);
  pageCount_ = makeText({}, "muted", tools);
  pageCount_->setObjectName("readerPageCount");
  row->addWidget(pageCount_);
  iconButton(Icon::ChevronRight, "Next page", "readerNext",
             [this] { view_->goToPage(view_->currentPage() + 1); });
  row->addSpacing(12);
  iconButton(Icon::ZoomOut, "Zoom out", "readerZoomOut", [this] { view_->zoomOut(); });
  zoomText_ = makeText({}, "muted", tools);
  zoomText_->setObjectName("readerZoom");
  zoomText_->setMinimumWidth(44);
  zoomText_->setAlignment(Qt::AlignCenter);
  row->addWidget(zoomText_);
  iconButton(Icon::ZoomIn, "Zoom in", "readerZoomIn", [this] { view_->zoomIn(); });
  const auto fitButton = [&](const QString& text, const char* name, PdfPageView::Fit fit) {
    auto* button = new PageButton(text, ButtonKind::Ghost, std::nullopt, tools);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [this, fit] { view_->setFit(fit); });
    row->addWidget(button);
  };
  fitButton("Fit width", "readerFitWidth", PdfPageView::Fit::Width);
  fitButton("Fit page", "readerFitPage", PdfPageView::Fit::Page);
  row->addStretch(1);

  searchField_ = new SearchField("Search in document", tools);
  searchField_->setObjectName("readerSearch");
  searchField_->setMaximumWidth(260);
  // Every edit of the search text starts a new search.
  connect(searchField_, &QLineEdit::textChanged, this, &PdfReaderPanel::searchFor);
  row->addWidget(searchField_, 1);
  connect(searchField_, &QLineEdit::returnPressed, this,
          [this] { stepMatch(QApplication::keyboardModifiers() & Qt::ShiftModifier ? -1 : 1); });
  iconButton(Icon::ChevronLeft, "Previous match", "readerPreviousMatch", [this] { stepMatch(-1); });
  iconButton(Icon::ChevronRight, "Next match", "readerNextMatch", [this] { stepMatch(1); });
  matches_ = makeText({}, "muted", tools);
  matches_->setObjectName("readerMatches");
  matches_->setMinimumWidth(72);
  row->addWidget(matches_);
  copy_ = new PageButton("Copy", ButtonKind::Secondary, std::nullopt, tools);
  copy_->setObjectName("readerCopy");
  copy_->setToolTip("Copy the selected text (Ctrl+C)");
  copy_->setEnabled(false);
  connect(copy_, &QPushButton::clicked, this, [this] { view_->copySelection(); });
  row->addWidget(copy_);
  return tools;
}

PdfProblem PdfReaderPanel::open(const QString& path, int page) {
  // Closing first detaches the search and the view from the old document.
  close();
  path_ = path;
  const PdfProblem problem = loadPdf(*document_, path);
  if (problem != PdfProblem::None) {
    // On failure the tools are hidden and the reason is shown in place of the pages; path_ still
    // names the file.
    document_->close();
    problem_->setText(problemText(problem));
    stack_->setCurrentWidget(problem_);
    tools_->hide();
    return problem;
  }
  tools_->show();
  stack_->setCurrentWidget(view_);
  view_->setDocument(document_);
  search_->setDocument(document_);
  // Going to page 0 emits nothing, because setDocument already made 0 current. That is why the
  // page numbers are refreshed explicitly below.
  view_->goToPage(page >= 0 && page < document_->pageCount() ? page : 0);
  showPageNumbers();
  view_->setFocus();
  return problem;
}

void PdfReaderPanel::close() {
  // Signals are blocked so that clearing the field does not call searchFor; the search string is
  // cleared directly instead.
  searchField_->blockSignals(true);
  searchField_->clear();
  searchField_->blockSignals(false);
  search_->setSearchString({});
  // The search and the view let go of the document before it is closed.
  search_->setDocument(nullptr);
  view_->setDocument(nullptr);
  document_->close();
  path_.clear();
  showMatchCount();
}

int PdfReaderPanel::matchCount() const { return search_->rowCount({}); }

void PdfReaderPanel::searchFor(const QString& text) {
  // Clearing the current match lets the first result of the new search be shown when it arrives.
  view_->showMatch(-1);
  search_->setSearchString(text.trimmed());
  showMatchCount();
}

void PdfReaderPanel::stepMatch(int step) {
  const int count = matchCount();
  if (count == 0) return;
  const int current = view_->currentMatch();
  // The extra "+ count" handles C++'s negative remainder: with count 5, current 0 and step -1, (-1
  // % 5 + 5) % 5 = 4.
  view_->showMatch(current < 0 ? 0 : ((current + step) % count + count) % count);
  showMatchCount();
}

void PdfReaderPanel::showPageNumbers() {
  const int count = document_->pageCount();
  // The page field is left empty when there are no pages, and the count then reads "of 0".
  pageField_->setText(count > 0 ? QString::number(view_->currentPage() + 1) : QString());
  pageCount_->setText(QString("of %1").arg(count));
}

void PdfReaderPanel::showMatchCount() {
  const int count = matchCount();
  if (search_->searchString().isEmpty())
    matches_->clear();
  else if (count == 0)
    matches_->setText("No matches");
  else
    matches_->setText(QString("%1 of %2").arg(std::max(0, view_->currentMatch()) + 1).arg(count));
}

void PdfReaderPanel::setDark(bool dark) {
  const QColor desk = dark ? QColor(0x1e293b) : QColor(0xcbd5e1);
  QPalette palette = view_->palette();
  // The desk colour is the Window role that paintEvent fills behind the pages.
  palette.setColor(QPalette::Window, desk);
  view_->setPalette(palette);
  tools_->setStyleSheet(
      QString("QWidget#readerTools { border-bottom: 1px solid %1; }")
          .arg(cssColor(workspaceColor(QColor(0x1e293b), ColorUse::Border, dark))));
  refreshIcons(this, dark);
}

}  // namespace vw::app
