// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reader of local PDF documents: every page of the document one below the other, with
// page navigation, zoom (fit width, fit page, steps and Ctrl+wheel), text search with the
// matches marked and stepped through, text selection copied with Ctrl+C or "Copy", and
// "Open with system viewer".

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QPolygonF>
#include <vector>

#include "library/local_library.h"

class QLabel;
class QLineEdit;
class QPdfDocument;
class QPdfSearchModel;
class QStackedWidget;

namespace vw::app {

class PageButton;

// The pages of a document drawn at one zoom, with the search matches and the selection.
class PdfPageView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  enum class Fit { None, Width, Page };

  explicit PdfPageView(QWidget* parent = nullptr);

  void setDocument(QPdfDocument* document);  // not owned; the pages are laid out anew
  void setSearch(QPdfSearchModel* search);   // not owned; its matches are marked

  int currentPage() const { return currentPage_; }
  void goToPage(int page);
  // Pixels per point relative to 100 % (one point is 1/72 inch at the screen's resolution).
  double zoom() const { return zoom_; }
  Fit fit() const { return fit_; }
  void setZoom(double zoom);  // leaves any fit
  void setFit(Fit fit);
  void zoomIn();
  void zoomOut();

  // The match of the search to mark as current, and to scroll into view; -1 for none.
  void showMatch(int index);
  int currentMatch() const { return currentMatch_; }

  QString selectedText() const { return selectedText_; }
  void copySelection() const;
  // Selects the text between two points of a page, in page points.
  void selectOnPage(int page, QPointF from, QPointF to);

  // Where a page stands in the scrolled content, in pixels.
  QRect pageRect(int page) const;

 signals:
  void currentPageChanged(int page);
  void zoomChanged(double zoom);
  void selectionChanged(bool hasText);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  double pixelsPerPoint() const;
  void layoutPages();
  void updateCurrentPage();
  // The page under a point of the viewport and the point on it, in page points.
  std::pair<int, QPointF> pageAt(QPoint viewportPoint) const;
  const QImage& pageImage(int page);
  // The text index a point of a page stands at, in reading order: the characters on lines
  // above it and those left of it on its line come before it.
  int textIndexAt(int page, QPointF point);
  QPointF toViewport(int page, QPointF pagePoint) const;

  QPointer<QPdfDocument> document_;
  QPointer<QPdfSearchModel> search_;
  double zoom_ = 1.0;
  Fit fit_ = Fit::Width;
  std::vector<QRect> pages_;  // in content pixels
  QSize content_;
  int currentPage_ = 0;
  int currentMatch_ = -1;
  QHash<int, QImage> rendered_;  // at the present zoom
  QString selectedText_;
  QList<QPolygonF> selectedBounds_;  // in page points
  int selectionPage_ = -1;
  QPointF selectionStart_;
  int boxesPage_ = -1;
  std::vector<QRectF> characterBoxes_;  // of boxesPage_, in page points
};

// The reader's body for a local document: a tool row over the pages, or the reason the
// document cannot be shown.
class PdfReaderPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PdfReaderPanel(QWidget* parent = nullptr);

  // Opens the file at a page (the first when out of range); the reason when it cannot.
  PdfProblem open(const QString& path, int page);
  void close();
  void setDark(bool dark);

  const QString& path() const { return path_; }
  PdfPageView* view() const { return view_; }
  QPdfDocument* document() const { return document_; }
  int matchCount() const;

 signals:
  void pageShown(const QString& path, int page);

 private:
  void searchFor(const QString& text);
  void stepMatch(int step);
  void showPageNumbers();
  void showMatchCount();
  QWidget* buildTools();

  QString path_;
  QPdfDocument* document_ = nullptr;
  QPdfSearchModel* search_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  PdfPageView* view_ = nullptr;
  QLabel* problem_ = nullptr;
  QWidget* tools_ = nullptr;
  QLineEdit* pageField_ = nullptr;
  QLabel* pageCount_ = nullptr;
  QLabel* zoomText_ = nullptr;
  QLineEdit* searchField_ = nullptr;
  QLabel* matches_ = nullptr;
  PageButton* copy_ = nullptr;
};

}  // namespace vw::app
