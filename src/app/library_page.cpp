// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/library_page.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "app/card_grid.h"
#include "app/choice_list.h"
#include "app/theme.h"
#include "app/ui_kit.h"

namespace vw::app {
namespace {

constexpr int kMaxContentWidth = 1500;
constexpr int kWideWindow = 1024;
constexpr int kSubjectColumnWidth = 240;
// Distance kept between the top of the visible area and the subject list while the list follows
// the scroll.
constexpr int kStickyGap = 16;
// Transfer timeout for a cover request. A request that stalls this long fails and leaves the
// placeholder.
constexpr int kThumbnailTimeoutMs = 15000;

// A colour from a 0xRRGGBB value with the given opacity, fully opaque by default.
QColor fixed(QRgb rgb, double alpha = 1.0) {
  QColor c = QColor::fromRgb(rgb);
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

QColor linkColor(bool dark) { return dark ? fixed(0x60a5fa) : fixed(0x2563eb); }

// Example: plural(1, " book", " books") gives "1 book". Every other count, zero included, takes
// the second suffix.
QString plural(qsizetype count, const char* one, const char* many) {
  return QString::number(count) + (count == 1 ? one : many);
}

// The document's cover, or a placeholder tile with a document icon until (or unless) one loads.
class Thumbnail : public QWidget {
 public:
  // The fixed object name is what thumbnailsIn() searches for. The id is the document's file id
  // and may be empty.
  Thumbnail(QString id, bool dark, QWidget* parent)
      : QWidget(parent), id_(std::move(id)), dark_(dark) {
    setFixedSize(56, 72);
    setObjectName("thumbnail");
  }
  const QString& id() const { return id_; }
  void setImage(const QPixmap& image) {
    image_ = image;
    update();
  }

 protected:
  // Everything is clipped to a rounded rectangle inset by half a pixel, so the 1-pixel border
  // drawn afterwards lands on whole pixels.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setClipPath(shape);
    if (!image_.isNull()) {
      // The cover is scaled to fill the tile, and its horizontal overflow is cropped evenly from
      // both sides, keeping the top. Example at ratio 1: a 100 × 100 image scales to 72 × 72, and
      // the source rectangle starts at x = (72 − 56) / 2 = 8 and is 56 wide.
      const QPixmap cover = image_.scaled(size() * devicePixelRatioF(),
                                          Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
      p.drawPixmap(rect(), cover,
                   QRect((cover.width() - width() * devicePixelRatioF()) / 2, 0,
                         width() * devicePixelRatioF(), height() * devicePixelRatioF()));
    } else {
      // With no image, a filled tile with a 24-pixel document icon centred in it.
      p.fillPath(shape, workspaceColor(fixed(0x1e293b), ColorUse::Fill, dark_));
      const QPixmap icon =
          iconPixmap(Icon::Document, workspaceColor(fixed(0x64748b), ColorUse::Text, dark_), 24,
                     devicePixelRatioF());
      p.drawPixmap((width() - 24) / 2, (height() - 24) / 2, icon);
    }
    // Clipping is turned off so the border stroke is not cut in half at the clip edge.
    p.setClipping(false);
    p.setPen(QPen(workspaceColor(fixed(0x1e293b), ColorUse::Border, dark_), 1));
    p.drawPath(shape);
  }

 private:
  QString id_;
  bool dark_;
  QPixmap image_;
};

// The reader's web page: it stays on the document service, and links that ask for a new
// window go to the system's browser when they are on the service too.
class ExternalWindowPage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  // A new-window page exists only to catch its first navigation. A service link opens in the
  // system browser, any other link is dropped, and the page deletes itself either way without
  // loading anything.
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (isDocumentServiceUrl(url)) QDesktopServices::openUrl(url);
    deleteLater();
    return false;
  }
};

class ServicePage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  // Only main-frame navigation is held to the document service. Embedded frames load wherever they
  // point.
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    return !isMainFrame || isDocumentServiceUrl(url);
  }
  // Each new-window request gets a fresh ExternalWindowPage that shares this profile and is
  // parented to this page.
  QWebEnginePage* createWindow(WebWindowType) override {
    return new ExternalWindowPage(profile(), this);
  }
};

// The thumbnails now on the page (they carry no meta-object of their own to search by).
QList<Thumbnail*> thumbnailsIn(QWidget* root) {
  QList<Thumbnail*> found;
  for (QWidget* widget : root->findChildren<QWidget*>("thumbnail"))
    if (auto* thumbnail = dynamic_cast<Thumbnail*>(widget)) found << thumbnail;
  return found;
}

}  // namespace

// A window over the whole page on a dimmed backdrop, holding the document's preview.
class LibraryReader : public QWidget {
 public:
  // Starts hidden. Opening, closing, theme and geometry are all driven by LibraryPage through
  // openOn, closeReader, setDark and fitToParent.
  LibraryReader(std::function<void(const QString&)> openOnService, QWidget* parent)
      : QWidget(parent), openOnService_(std::move(openOnService)) {
    setObjectName("reader");
    hide();
    panel_ = new QFrame(this);
    panel_->setObjectName("readerPanel");
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(panel_);
    header->setObjectName("readerHeader");
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(18, 12, 12, 12);
    row->setSpacing(12);
    icon_ = new QLabel(header);
    row->addWidget(icon_);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    title_ = makeText({}, "title", header);
    title_->setObjectName("readerTitle");
    meta_ = makeText({}, "muted", header);
    meta_->setObjectName("readerMeta");
    titles->addWidget(title_);
    titles->addWidget(meta_);
    row->addLayout(titles, 1);
    drive_ = new PageButton("Open in Drive", ButtonKind::Ghost, Icon::ExternalLink, header);
    // entry_ is read when the button is clicked, so the button always opens the document shown at
    // that moment.
    connect(drive_, &QPushButton::clicked, this, [this] { openOnService_(entry_.driveUrl); });
    row->addWidget(drive_);
    auto* close = new IconButton(Icon::Cross, "Close reader", header);
    connect(close, &QToolButton::clicked, this, &LibraryReader::closeReader);
    close_ = close;
    row->addWidget(close);
    layout->addWidget(header);

    body_ = new QStackedWidget(panel_);
    note_ = makeText(
        "The preview could not be loaded. Check the internet connection, or open the "
        "document in Drive.",
        "muted", body_);
    note_->setObjectName("readerNote");
    note_->setAlignment(Qt::AlignCenter);
    note_->setWordWrap(true);
    body_->addWidget(note_);
    layout->addWidget(body_, 1);

    // With this context, Escape closes the reader only while focus is inside it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &LibraryReader::closeReader);
  }

  // open_ is set before show(), so the reader counts as open from the moment openOn runs, even
  // before it is visible.
  bool isOpen() const { return isVisible() || open_; }
  const LibraryEntry& entry() const { return entry_; }

  // The preview address is only stored here. showEvent loads it once the reader is on screen.
  void openOn(const LibraryEntry& entry, bool dark) {
    entry_ = entry;
    open_ = true;
    setDark(dark);
    title_->setText(shownTitle(entry.title));
    title_->setToolTip(entry.title);
    meta_->setText(entry.folder + " \u00b7 " + entry.yearLevel.join(" \u00b7 "));
    address_ = previewUrl(entry);
    fitToParent();
    show();
    raise();
    // Focus goes to the close button, inside the reader, so the Escape shortcut works at once.
    close_->setFocus();
  }

  // Clearing address_ stops a stored preview from loading on a later show, and open_ = false makes
  // a late loadFinished leave the body alone.
  void closeReader() {
    open_ = false;
    address_ = QUrl();
    hide();
    // Stop the document (and any media in it) with the window.
    if (view_) view_->setUrl(QUrl("about:blank"));
  }

  // The frame colours are appended to the shared workspace sheet, and the header icon and any icon
  // buttons are recoloured.
  void setDark(bool dark) {
    dark_ = dark;
    setStyleSheet(workspaceStyleSheet(dark) +
                  QString("QFrame#readerPanel { background: %1; border: 1px solid %2;"
                          " border-radius: 14px; }"
                          "QWidget#readerHeader { border-bottom: 1px solid %2; }")
                      .arg(cssColor(workspaceColor(fixed(0x0f172a), ColorUse::Background, dark)),
                           cssColor(workspaceColor(fixed(0x1e293b), ColorUse::Border, dark))));
    icon_->setPixmap(iconPixmap(Icon::Document, linkColor(dark), 20, devicePixelRatioF()));
    refreshIcons(this, dark);
  }

  // Covers the whole parent and centres the panel. Example: a 1000 × 800 parent in a window 800
  // high gives a panel 968 wide and 736 high, at x = 16, y = 32.
  void fitToParent() {
    if (!parentWidget()) return;
    setGeometry(parentWidget()->rect());
    const int width = std::min(1400, this->width() - 32);
    const int height = static_cast<int>(window()->height() * 0.92);
    panel_->setGeometry((this->width() - width) / 2,
                        std::max(0, (this->height() - std::min(height, this->height())) / 2), width,
                        std::min(height, this->height()));
    // The text button is hidden in windows narrower than 640 pixels, leaving the close button.
    drive_->setVisible(window()->width() >= 640);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The dimmed backdrop is black at alpha 191 out of 255, about 75 % cover.
    p.fillRect(rect(), QColor(0, 0, 0, 191));
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // A preview that openOn stored is loaded when the reader first shows. showPreview empties
    // address_, so a later show does not reload it.
    if (open_ && !address_.isEmpty()) showPreview();
  }
  // Only presses outside the panel's rectangle close the reader.
  void mousePressEvent(QMouseEvent* event) override {
    // The backdrop closes the reader; clicks on the window itself do not reach here.
    if (!panel_->geometry().contains(event->position().toPoint())) closeReader();
  }

 private:
  // Loads the pending address once the reader is on screen.
  void showPreview() {
    // The address is taken and cleared in one step, so each stored address loads at most once.
    const QUrl address = std::exchange(address_, QUrl());
    if (address.isEmpty()) return;
    if (!view_) {
      // The web engine starts on first use, not with the page.
      profile_ = new QWebEngineProfile(this);  // off the record: nothing kept on disk
      view_ = new QWebEngineView(body_);
      auto* page = new ServicePage(profile_, view_);
      // Media in a preview may start playing without a click.
      page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
      view_->setPage(page);
      body_->addWidget(view_);
      // If loading fails, the note replaces the view. Nothing is switched once the reader has been
      // closed.
      connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (open_) body_->setCurrentWidget(ok ? static_cast<QWidget*>(view_) : note_);
      });
    }
    view_->setWindowTitle(entry_.title);
    view_->setAccessibleName(entry_.title);
    // The view is shown before loading finishes, so the page appears while it loads.
    body_->setCurrentWidget(view_);
    view_->setUrl(address);
  }

  std::function<void(const QString&)> openOnService_;
  LibraryEntry entry_;
  QUrl address_;  // waiting to load until the reader is shown
  bool open_ = false;
  bool dark_ = true;
  QFrame* panel_ = nullptr;
  QLabel* icon_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* meta_ = nullptr;
  QPushButton* drive_ = nullptr;
  QWidget* close_ = nullptr;
  QStackedWidget* body_ = nullptr;
  QLabel* note_ = nullptr;
  QWebEngineProfile* profile_ = nullptr;
  QWebEngineView* view_ = nullptr;
};

// The catalogue is read once, from the data folder. The page scrolls as a whole: content is
// centred up to kMaxContentWidth, with the header above a split of the subject column and the
// filters, count and results.
LibraryPage::LibraryPage(PageContext& context, QWidget* parent)
    : Page(context, parent), entries_(loadCatalogue(context.app.dataFolder)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setStyleSheet(
      "QScrollArea, QScrollArea > QWidget > QWidget#pageContent { background: transparent; }");
  auto* content = new QWidget(scroll_);
  content->setObjectName("pageContent");
  auto* centring = new QHBoxLayout(content);
  centring->setContentsMargins(32, 28, 32, 32);
  auto* inner = new QWidget(content);
  inner->setMaximumWidth(kMaxContentWidth);
  centring->addWidget(inner, 1);
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(20);
  buildHeader(column);

  // resizeEvent switches this between side by side and stacked.
  split_ = new QBoxLayout(QBoxLayout::LeftToRight);
  split_->setSpacing(24);
  subjectColumn_ = new QWidget(inner);
  // The column has no layout of its own. placeSubjectPanel positions the panel inside it by hand,
  // and resizeEvent sets the column's minimum height to the panel's.
  subjectPanel_ = new QWidget(subjectColumn_);
  auto* panelLayout = new QVBoxLayout(subjectPanel_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  subjectScroll_ = new QScrollArea(subjectPanel_);
  subjectScroll_->setFrameShape(QFrame::NoFrame);
  subjectScroll_->setWidgetResizable(true);
  subjectScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  subjectScroll_->setStyleSheet(
      "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  subjects_ = new ChoiceList("Subjects", subjectScroll_);
  subjects_->setObjectName("subjectList");
  subjects_->setChoices(subjectChoices(entries_));
  subjects_->select(filter_.subject);
  // Each filter control writes its part of filter_ and rebuilds the results at once.
  connect(subjects_, &ChoiceList::chosen, this, [this](const QString& subject) {
    filter_.subject = subject;
    rebuild();
  });
  subjectScroll_->setWidget(subjects_);
  panelLayout->addWidget(subjectScroll_);
  split_->addWidget(subjectColumn_, 0);

  auto* main = new QVBoxLayout();
  main->setSpacing(16);
  auto* controls = new QHBoxLayout();
  controls->setSpacing(12);
  search_ = new SearchField(QString::fromUtf8("Search books, subjects\u2026"), inner);
  search_->setObjectName("librarySearch");
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    filter_.search = text;
    rebuild();
  });
  controls->addWidget(search_, 1);
  year_ = new QComboBox(inner);
  year_->setObjectName("yearChooser");
  year_->setAccessibleName("Year level");
  year_->addItems(yearChoices());
  year_->setMinimumWidth(150);
  connect(year_, &QComboBox::currentTextChanged, this, [this](const QString& year) {
    filter_.year = year;
    rebuild();
  });
  controls->addWidget(year_);
  main->addLayout(controls);

  auto* countRow = new QHBoxLayout();
  count_ = makeText({}, "muted", inner);
  count_->setObjectName("bookCount");
  countRow->addWidget(count_, 1);
  clear_ = new QPushButton("Clear filters", inner);
  clear_->setObjectName("clearFilters");
  clear_->setCursor(Qt::PointingHandCursor);
  // Signals from the search field and year box are blocked while they are reset, so the reset ends
  // in one rebuild instead of one per control.
  connect(clear_, &QPushButton::clicked, this, [this] {
    filter_ = {};
    search_->blockSignals(true);
    search_->clear();
    search_->blockSignals(false);
    year_->blockSignals(true);
    year_->setCurrentIndex(0);
    year_->blockSignals(false);
    subjects_->select(filter_.subject);
    rebuild();
  });
  countRow->addWidget(clear_);
  main->addLayout(countRow);
  results_ = new QWidget(inner);
  results_->setObjectName("libraryResults");
  auto* resultsLayout = new QVBoxLayout(results_);
  resultsLayout->setContentsMargins(0, 0, 0, 0);
  resultsLayout->setSpacing(28);
  main->addWidget(results_);
  main->addStretch(1);
  split_->addLayout(main, 1);
  column->addLayout(split_, 1);

  scroll_->setWidget(content);
  outer->addWidget(scroll_);

  network_ = new QNetworkAccessManager(this);
  // Follows redirects except those that would step down from https to http.
  network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  // Scrolling moves the sticky subject list and asks for covers that have just come into view.
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    placeSubjectPanel();
    requestVisibleThumbnails();
  });
  // The reader is a child of the page, so fitToParent makes it cover the page.
  reader_ = new LibraryReader([this](const QString& address) { openOnService(address); }, this);
  // Applies the first styles and builds the first results.
  themeChanged();
}

// Null when no reader is open. While open, it points at the reader's own copy of the entry.
const LibraryEntry* LibraryPage::readerEntry() const {
  return reader_->isOpen() ? &reader_->entry() : nullptr;
}

void LibraryPage::buildHeader(QBoxLayout* column) {
  auto* eyebrow = new QHBoxLayout();
  eyebrow->setSpacing(8);
  auto* bookIcon = new QLabel(this);
  // The icon's pixmap is set in themeChanged, which finds the label by this name.
  bookIcon->setObjectName("eyebrowIcon");
  eyebrow->addWidget(bookIcon);
  auto* eyebrowText = new QLabel("Academic Library", this);
  eyebrowText->setObjectName("eyebrow");
  eyebrow->addWidget(eyebrowText);
  eyebrow->addStretch(1);
  column->addLayout(eyebrow);
  auto* titles = new QVBoxLayout();
  titles->setSpacing(4);
  titles->addWidget(makeText("Engineering Library", "heading", this));
  titles->addWidget(makeText("Browse your Google Drive PDF collection by subject and year level.",
                             "subheading", this));
  column->addLayout(titles);
}

// Resets filters the same way as the Clear filters button, and also closes any reader and returns
// to the top.
void LibraryPage::routeShown(const Route&) {
  // Every visit starts with no filter and no open reader.
  reader_->closeReader();
  filter_ = {};
  search_->blockSignals(true);
  search_->clear();
  search_->blockSignals(false);
  year_->blockSignals(true);
  year_->setCurrentIndex(0);
  year_->blockSignals(false);
  subjects_->select(filter_.subject);
  scroll_->verticalScrollBar()->setValue(0);
  rebuild();
}

// Cards, counts and chips bake their colours into style sheets when they are built, so the results
// are rebuilt for the new theme.
void LibraryPage::themeChanged() {
  setStyleSheet(workspaceStyleSheet(dark()) +
                QString("QLabel#eyebrow { color: %1; font-size: 13px; font-weight: 600; }"
                        "QPushButton#clearFilters { color: %1; background: transparent;"
                        " border: none; font-size: 13px; font-weight: 600; }"
                        "QPushButton#clearFilters:hover, QPushButton#clearFilters:focus"
                        " { text-decoration: underline; }")
                    .arg(cssColor(linkColor(dark()))));
  if (auto* icon = findChild<QLabel*>("eyebrowIcon"))
    icon->setPixmap(iconPixmap(Icon::BookOpen, linkColor(dark()), 16, devicePixelRatioF()));
  subjects_->setDark(dark());
  reader_->setDark(dark());
  refreshIcons(this, dark());
  rebuild();
}

// Example: a window 1200 × 700 is wide, so the column is fixed at 240 and the list scroll is at
// most min(0.55 × 700, 420) = 385 high. A list hinting 600 then scrolls inside 385. Below 1024 the
// list gets its full height.
void LibraryPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  const bool wide = window()->width() >= kWideWindow;
  split_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  subjectColumn_->setMinimumWidth(wide ? kSubjectColumnWidth : 0);
  subjectColumn_->setMaximumWidth(wide ? kSubjectColumnWidth : QWIDGETSIZE_MAX);
  // On wide windows the list scrolls by itself beyond a part of the window's height.
  const int listHeight = subjects_->sizeHint().height();
  const int limit = std::min(static_cast<int>(window()->height() * 0.55), 420);
  subjectScroll_->setFixedHeight(wide ? std::min(listHeight, limit) : listHeight);
  subjectPanel_->adjustSize();
  subjectColumn_->setMinimumHeight(subjectPanel_->height());
  reader_->fitToParent();
  // Deferred to the event loop, so it runs after the layouts have applied the new sizes.
  QTimer::singleShot(0, this, [this] {
    placeSubjectPanel();
    requestVisibleThumbnails();
  });
}

// Example: column top at 200, scrolled 500, column 1500 high, panel 400 high gives room 1100 and y
// = 316. The panel then sits at 516, which is 16 below the visible top. When stacked, the panel
// stays at y = 0.
void LibraryPage::placeSubjectPanel() {
  // The subject list stays in view while the page scrolls past it, within its column.
  const bool wide = window()->width() >= kWideWindow;
  const int columnTop = subjectColumn_->mapTo(scroll_->widget(), QPoint(0, 0)).y();
  const int scrolled = scroll_->verticalScrollBar()->value();
  const int room = std::max(0, subjectColumn_->height() - subjectPanel_->height());
  const int y = wide ? std::clamp(scrolled + kStickyGap - columnTop, 0, room) : 0;
  subjectPanel_->setGeometry(0, y, subjectColumn_->width(), subjectPanel_->height());
}

void LibraryPage::rebuild() {
  // Returns early while the results area does not exist yet, as during construction.
  if (!results_) return;
  const std::vector<LibraryGroup> groups = shownGroups(entries_, filter_);
  qsizetype shown = 0;
  for (const LibraryGroup& group : groups) shown += static_cast<qsizetype>(group.entries.size());
  QString countText = plural(shown, " book", " books");
  // "All Subjects" is the unfiltered subject. Any other subject is appended, e.g. "3 books ·
  // Circuits".
  if (filter_.subject != "All Subjects") countText += " \u00b7 " + filter_.subject;
  count_->setText(countText);
  clear_->setVisible(filter_.active());

  auto* layout = static_cast<QVBoxLayout*>(results_->layout());
  // Every old group, or the empty box, is removed and deleted before the new ones are added.
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (groups.empty()) layout->addWidget(makeEmptyBox());
  for (const LibraryGroup& group : groups) layout->addWidget(makeGroup(group));
  // Covers are requested only after the new cards are laid out, because visibility decides which
  // ones are fetched.
  QTimer::singleShot(0, this, [this] {
    placeSubjectPanel();
    requestVisibleThumbnails();
  });
}

QWidget* LibraryPage::makeGroup(const LibraryGroup& group) {
  auto* box = new QWidget();
  box->setObjectName("libraryGroup");
  box->setAccessibleName(group.subject);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);
  auto* heading = new QHBoxLayout();
  heading->setSpacing(10);
  auto* title = makeText(group.subject, "title", box);
  title->setObjectName("groupHeading");
  heading->addWidget(title);
  auto* count = new QLabel(QString::number(group.entries.size()), box);
  count->setObjectName("groupCount");
  count->setStyleSheet(
      QString("QLabel { background: %1; color: %2; border-radius: 9px; padding: 1px 8px;"
              " font-size: 12px; font-weight: 600; }")
          .arg(cssColor(workspaceColor(fixed(0x1e293b), ColorUse::Fill, dark())),
               cssColor(workspaceColor(fixed(0x94a3b8), ColorUse::Text, dark()))));
  heading->addWidget(count);
  auto* rule = new QFrame(box);
  rule->setFixedHeight(1);
  rule->setStyleSheet(
      QString("background: %1;")
          .arg(cssColor(workspaceColor(fixed(0x1e293b), ColorUse::Border, dark()))));
  heading->addWidget(rule, 1);
  layout->addLayout(heading);

  auto* grid = new CardGrid({{768, 2}, {1536, 3}}, box);
  QList<QWidget*> cards;
  for (const LibraryEntry* entry : group.entries) cards << makeCard(*entry);
  grid->setCards(cards);
  layout->addWidget(grid);
  return box;
}

QWidget* LibraryPage::makeCard(const LibraryEntry& entry) {
  auto* card = new Card();
  card->setObjectName("bookCard");
  card->setAccessibleName(shownTitle(entry.title));
  card->layout()->setContentsMargins(12, 12, 12, 12);
  auto* row = new QHBoxLayout();
  row->setSpacing(12);
  // The file id taken from the Drive address keys both the cover cache and the requests.
  const QString id = fileId(entry.driveUrl);
  auto* thumbnail = new Thumbnail(id, dark(), card);
  // A cover already fetched is shown straight away when the cards are rebuilt.
  if (thumbnails_.contains(id)) thumbnail->setImage(thumbnails_.value(id));
  row->addWidget(thumbnail, 0, Qt::AlignTop);

  auto* text = new QVBoxLayout();
  text->setSpacing(8);
  auto* title = makeText(shownTitle(entry.title), "body", card);
  title->setObjectName("bookTitle");
  title->setToolTip(entry.title);
  title->setWordWrap(true);
  title->setStyleSheet("font-weight: 600;");
  // Caps the title at three lines of the current font, plus 2 pixels.
  title->setMaximumHeight(3 * title->fontMetrics().lineSpacing() + 2);  // at most three lines
  text->addWidget(title);
  auto* chips = new QHBoxLayout();
  chips->setSpacing(6);
  for (const QString& year : entry.yearLevel) {
    auto* chip = new QLabel(year, card);
    chip->setStyleSheet(
        QString("QLabel { background: %1; color: %2; border-radius: 9px; padding: 1px 8px;"
                " font-size: 11px; font-weight: 600; }")
            .arg(cssColor(fixed(0x2563eb, 0.15)), cssColor(linkColor(dark()))));
    chips->addWidget(chip);
  }
  chips->addStretch(1);
  text->addLayout(chips);
  text->addStretch(1);
  auto* actions = new QHBoxLayout();
  actions->setSpacing(8);
  auto* read = new PageButton("Read PDF", ButtonKind::Primary, std::nullopt, card);
  read->setStyleSheet("padding: 6px 12px;");
  connect(read, &QPushButton::clicked, this, [this, &entry] { openReader(entry); });
  actions->addWidget(read);
  auto* external = new IconButton(Icon::ExternalLink, "Open in Google Drive", card);
  external->setDark(dark());
  // The address is copied into the lambda.
  connect(external, &QToolButton::clicked, this,
          [this, address = entry.driveUrl] { openOnService(address); });
  actions->addWidget(external);
  actions->addStretch(1);
  text->addLayout(actions);
  row->addLayout(text, 1);
  card->content()->addLayout(row);
  return card;
}

QWidget* LibraryPage::makeEmptyBox() {
  auto* box = new QFrame();
  box->setObjectName("emptyBox");
  box->setStyleSheet(QString("QFrame#emptyBox { border: 1px dashed %1; border-radius: 12px; }")
                         .arg(cssColor(workspaceColor(fixed(0x334155), ColorUse::Border, dark()))));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(24, 40, 24, 40);
  layout->setSpacing(8);
  auto* icon = new QLabel(box);
  icon->setAlignment(Qt::AlignCenter);
  icon->setPixmap(iconPixmap(Icon::Document,
                             workspaceColor(fixed(0x64748b), ColorUse::Text, dark()), 32,
                             devicePixelRatioF()));
  layout->addWidget(icon);
  auto* title = makeText("No books found", "title", box);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  auto* hint = makeText("Try another subject, year, or search term.", "muted", box);
  hint->setAlignment(Qt::AlignCenter);
  layout->addWidget(hint);
  return box;
}

void LibraryPage::requestVisibleThumbnails() {
  // Nothing is fetched while the page is hidden. Scrolling, resizing or rebuilding calls this
  // again.
  if (!isVisible()) return;
  for (Thumbnail* thumbnail : thumbnailsIn(results_)) {
    const QString& id = thumbnail->id();
    // Each id is requested at most once per page. A failed fetch stays marked as asked, and
    // off-screen tiles wait.
    if (id.isEmpty() || thumbnailsAsked_.contains(id) || thumbnail->visibleRegion().isEmpty())
      continue;
    thumbnailsAsked_.insert(id);
    QUrl address;
    // Scans every entry for the id. When several entries match, the last one's cover address is
    // used.
    for (const LibraryEntry& entry : entries_)
      if (fileId(entry.driveUrl) == id) address = thumbnailUrl(entry);
    QNetworkRequest request(address);
    request.setTransferTimeout(kThumbnailTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, id] {
      // The reply is freed after this handler returns. The lambda uses id, not the thumbnail,
      // because rebuild may delete that widget before the reply arrives.
      reply->deleteLater();
      // A failed or unreadable image leaves the placeholder; nothing is reported.
      QPixmap image;
      if (reply->error() == QNetworkReply::NoError) image.loadFromData(reply->readAll());
      if (!image.isNull()) thumbnailArrived(id, image);
    });
  }
}

// The cover is cached for later rebuilds and applied to every tile now showing that id.
void LibraryPage::thumbnailArrived(const QString& id, const QPixmap& image) {
  thumbnails_.insert(id, image);
  for (Thumbnail* thumbnail : thumbnailsIn(results_))
    if (thumbnail->id() == id) thumbnail->setImage(image);
}

void LibraryPage::openReader(const LibraryEntry& entry) { reader_->openOn(entry, dark()); }

// Addresses not on the document service are ignored.
void LibraryPage::openOnService(const QString& address) {
  const QUrl url(address);
  if (isDocumentServiceUrl(url)) QDesktopServices::openUrl(url);
}

}  // namespace vw::app
