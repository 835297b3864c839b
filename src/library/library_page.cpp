// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library_page.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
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

#include "library/local_library.h"
#include "library/pdf_reader.h"
#include "library/service_view.h"
#include "model/profile.h"
#include "navigation/page_keys.h"
#include "widgets/card_grid.h"
#include "widgets/choice_list.h"
#include "widgets/theme.h"
#include "widgets/ui_kit.h"

namespace vw::app {
namespace {

// The widest the page's content column grows; wider windows centre it.
constexpr int kMaxContentWidth = 1500;
// The window width from which subjects sit beside the results and their list sticks while
// scrolling.
constexpr int kWideWindow = 1024;
constexpr int kSubjectColumnWidth = 240;
constexpr int kStickyGap = 16;
// The transfer timeout for one online thumbnail request.
constexpr int kThumbnailTimeoutMs = 15000;

QColor fixed(QRgb rgb, double alpha = 1.0) {
  QColor c = QColor::fromRgb(rgb);
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

QString plural(qsizetype count, const char* one, const char* many) {
  // For example, plural(1, " book", " books") gives "1 book", and a count of 0 gives "0 books".
  return QString::number(count) + (count == 1 ? one : many);
}

// A subject's colour for the drawn cover, the same every run.
QColor subjectColor(const QString& subject) {
  static const QRgb palette[] = {0x3b82f6, 0x8b5cf6, 0xec4899, 0xf97316, 0x10b981, 0x06b6d4,
                                 0xeab308, 0xef4444, 0x6366f1, 0x14b8a6, 0x84cc16, 0xf43f5e};
  // A hash over the subject's UTF-16 code units with fixed constants and no seed picks one of the
  // twelve colours, so a subject keeps its colour across runs.
  quint32 hash = 2166136261u;
  for (const QChar c : subject) hash = (hash ^ c.unicode()) * 16777619u;
  return fixed(palette[hash % std::size(palette)]);
}

// The first letters of a title's first two words that carry meaning.
QString titleInitials(const QString& title) {
  // Words whose lowercase form is in this list are skipped. A word with punctuation attached, such
  // as "The,", does not match and counts as meaningful.
  static const QStringList minor = {"a", "an", "and", "the", "of", "for", "to", "in", "on"};
  QString initials;
  // For example, "The Art of Electronics.pdf" gives "AE": ".pdf" is dropped, "The" and "of" are
  // skipped, and the scan stops at two letters.
  for (const QString& word : shownTitle(title).split(' ', Qt::SkipEmptyParts)) {
    const auto first =
        std::find_if(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); });
    // A word without any letter or digit, such as "-", gives no initial.
    if (first == word.end() || minor.contains(word.toLower())) continue;
    initials += first->toUpper();
    if (initials.size() == 2) break;
  }
  // A title with no usable word shows "?".
  return initials.isEmpty() ? QString("?") : initials;
}

QString sizeText(qint64 bytes) {
  // Below one MiB the size is shown in whole KiB rounded down, but never below 1: 300 bytes gives
  // "1 KB" and 5000 gives "4 KB". Larger sizes are shown in MiB with one decimal: 3,500,000 gives
  // "3.3 MB".
  if (bytes < (1 << 20)) return QString::number(std::max<qint64>(1, bytes >> 10)) + " KB";
  return QString::number(bytes / double(1 << 20), 'f', 1) + " MB";
}

// The document's cover; until (or unless) one is drawn, a card of the subject's colour with
// the title's initials.
class Thumbnail : public QWidget {
 public:
  Thumbnail(const LibraryEntry& entry, bool dark, QWidget* parent)
      : QWidget(parent),
        color_(subjectColor(entry.folder)),
        initials_(titleInitials(entry.title)),
        dark_(dark) {
    // The fixed size is also what requestThumbnail asks the thumbnailer for, scaled to device
    // pixels.
    setFixedSize(56, 72);
    setObjectName("thumbnail");
  }
  void setImage(const QPixmap& image) {
    image_ = image;
    update();
  }
  bool hasImage() const { return !image_.isNull(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // Both the cover and the drawn card are clipped to the rounded shape. The outline is drawn
    // after clipping is turned off so that it is not cut.
    p.setClipPath(shape);
    if (!image_.isNull()) {
      // The image is scaled in device pixels to cover the whole card. The source rectangle crops
      // the excess width evenly from both sides and keeps the top of the image.
      const QPixmap cover = image_.scaled(size() * devicePixelRatioF(),
                                          Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
      p.drawPixmap(rect(), cover,
                   QRect((cover.width() - width() * devicePixelRatioF()) / 2, 0,
                         width() * devicePixelRatioF(), height() * devicePixelRatioF()));
    } else {
      drawCover(p);
    }
    p.setClipping(false);
    p.setPen(QPen(workspaceColor(fixed(0x1e293b), ColorUse::Border, dark_), 1));
    p.drawPath(shape);
  }

 private:
  void drawCover(QPainter& p) {
    QLinearGradient fill(0, 0, 0, height());
    // The darkening factors are stronger in the dark theme.
    fill.setColorAt(0, color_.darker(dark_ ? 150 : 110));
    fill.setColorAt(1, color_.darker(dark_ ? 230 : 160));
    p.fillRect(rect(), fill);
    // A spine down the left edge, as on a bound book.
    p.fillRect(QRect(0, 0, 5, height()), color_.darker(dark_ ? 280 : 200));
    QFont font = p.font();
    font.setPixelSize(19);
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(QColor(255, 255, 255, 235));
    // The text rectangle starts right of the 5-pixel spine and stops 6 pixels short of the bottom,
    // leaving room for the rule drawn below it.
    p.drawText(rect().adjusted(5, 0, 0, -6), Qt::AlignCenter, initials_);
    p.fillRect(QRect(14, height() - 16, width() - 24, 2), QColor(255, 255, 255, 90));
  }

  QColor color_;
  QString initials_;
  bool dark_;
  QPixmap image_;
};

constexpr int kBookCardHeight = 150;
// Cards built with the page; the others are built as they come near the view.
constexpr int kCardsBuiltAtOnce = 48;

}  // namespace

// A document's card. Its size is fixed so that a long list can be laid out before its cards
// are filled in.
class BookCard : public Card {
 public:
  // The card keeps a reference into the page's entry list, so it must not outlive that list;
  // rebuild replaces all cards after the list changes.
  explicit BookCard(const LibraryEntry& entry) : entry_(entry) {
    setObjectName("bookCard");
    setAccessibleName(shownTitle(entry.title));
    setFixedHeight(kBookCardHeight);
    layout()->setContentsMargins(12, 12, 12, 12);
  }
  const LibraryEntry& entry() const { return entry_; }
  // Only fillCard sets thumbnail, so a non-null thumbnail means the card's contents are built.
  bool filled() const { return thumbnail != nullptr; }

  Thumbnail* thumbnail = nullptr;
  QLabel* details = nullptr;  // year levels or size, or why the document cannot be shown
  QPushButton* read = nullptr;

 private:
  const LibraryEntry& entry_;
};

// What the reader shows when an online document cannot be reached.
class UnreachableNote : public QWidget {
 public:
  UnreachableNote(std::function<void()> retry, QWidget* parent) : QWidget(parent) {
    setObjectName("readerNote");
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addStretch(1);
    icon_ = new QLabel(this);
    icon_->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon_);
    auto* title = makeText("This document is online and could not be reached.", "title", this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* hint = makeText(
        "It is kept on Google Drive. Check the internet connection and try again, or open it "
        "in Drive.",
        "muted", this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* again = new PageButton("Try again", ButtonKind::Primary, Icon::Refresh, this);
    again->setObjectName("tryAgain");
    connect(again, &QPushButton::clicked, this, std::move(retry));
    layout->addWidget(again, 0, Qt::AlignCenter);
    layout->addStretch(2);
  }
  void setDark(bool dark) {
    // The alert icon stays amber in both themes; only the button icons follow the theme.
    icon_->setPixmap(iconPixmap(Icon::Alert, fixed(0xf59e0b), 32, devicePixelRatioF()));
    refreshIcons(this, dark);
  }

 private:
  QLabel* icon_ = nullptr;
};

// A window over the whole page on a dimmed backdrop, holding the document: a local file in
// the PDF reader, an online one in the service's preview.
class LibraryReader : public QWidget {
 public:
  LibraryReader(std::function<void(const LibraryEntry&)> openOutside, QWidget* parent)
      : QWidget(parent), openOutside_(std::move(openOutside)) {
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
    outside_ = new PageButton("Open in Drive", ButtonKind::Ghost, Icon::ExternalLink, header);
    outside_->setObjectName(kOpenInDriveName);
    // The button uses the entry open at click time, not the entry from construction.
    connect(outside_, &QPushButton::clicked, this, [this] { openOutside_(entry_); });
    row->addWidget(outside_);
    auto* close = new IconButton(Icon::Cross, "Close reader", header);
    connect(close, &QToolButton::clicked, this, &LibraryReader::closeReader);
    close_ = close;
    row->addWidget(close);
    layout->addWidget(header);

    body_ = new QStackedWidget(panel_);
    note_ = new UnreachableNote([this] { retry(); }, body_);
    body_->addWidget(note_);
    local_ = new PdfReaderPanel(body_);
    connect(local_, &PdfReaderPanel::pageShown, this,
            [this](const QString& path, int page) { lastPages_.insert(path, page); });
    body_->addWidget(local_);
    layout->addWidget(body_, 1);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut fires only while focus is inside the reader, so Escape elsewhere on the page
    // does not close it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &LibraryReader::closeReader);
  }

  // open_ also counts a reader that was opened while the page was hidden and is not yet visible.
  bool isOpen() const { return isVisible() || open_; }
  const LibraryEntry& entry() const { return entry_; }
  PdfReaderPanel* localReader() const { return local_; }
  // The page each local document was last left on, for this run of the program.
  int lastPage(const QString& path) const { return lastPages_.value(path, 0); }

  void openOn(const LibraryEntry& entry, bool dark) {
    entry_ = entry;
    open_ = true;
    setDark(dark);
    title_->setText(shownTitle(entry.title));
    title_->setToolTip(entry.title);
    QStringList meta{entry.folder};
    // The subtitle shows the subject, then the file name for a local document or the year levels
    // for an online one, joined by a middle dot.
    meta << (entry.isLocal() ? QStringList{QFileInfo(entry.path).fileName()} : entry.yearLevel);
    meta_->setText(meta.join(" \u00b7 "));
    outside_->setText(entry.isLocal() ? "Open with system viewer" : "Open in Drive");
    fitToParent();
    show();
    raise();
    if (entry.isLocal()) {
      address_ = QUrl();
      body_->setCurrentWidget(local_);
      // A local document opens at once, on the page it was last left on in this run, or at 0.
      local_->open(entry.path, lastPage(entry.path));
    } else {
      // An online address is only stored here. It loads now if the reader is visible, or otherwise
      // from showEvent.
      address_ = previewUrl(entry);
      close_->setFocus();
      if (isVisible()) showPreview();
    }
  }

  void closeReader() {
    open_ = false;
    // The pending address is dropped so that a later showEvent does not load it.
    address_ = QUrl();
    hide();
    local_->close();
    // Stop the document (and any media in it) with the window.
    if (view_) view_->setProperty("url", QUrl("about:blank"));
  }

  void setDark(bool dark) {
    setStyleSheet(workspaceStyleSheet(dark) +
                  QString("QFrame#readerPanel { background: %1; border: 1px solid %2;"
                          " border-radius: 14px; }"
                          "QWidget#readerHeader { border-bottom: 1px solid %2; }")
                      .arg(cssColor(workspaceColor(fixed(0x0f172a), ColorUse::Background, dark)),
                           cssColor(workspaceColor(fixed(0x1e293b), ColorUse::Border, dark))));
    icon_->setPixmap(iconPixmap(Icon::Document, linkColor(dark), 20, devicePixelRatioF()));
    note_->setDark(dark);
    local_->setDark(dark);
    refreshIcons(this, dark);
  }

  // The reader covers its parent. The panel is up to 1400 wide with 16 px left on each side, and
  // is 92% of the window's height, clamped to the reader and centred. For example, with a parent
  // and window of 1200×800, the panel is 1168×736 at (16, 32).
  void fitToParent() {
    if (!parentWidget()) return;
    setGeometry(parentWidget()->rect());
    const int width = std::min(1400, this->width() - 32);
    const int height = static_cast<int>(window()->height() * 0.92);
    panel_->setGeometry((this->width() - width) / 2,
                        std::max(0, (this->height() - std::min(height, this->height())) / 2), width,
                        std::min(height, this->height()));
    // "Open in Drive" is hidden when the window is narrower than 640.
    outside_->setVisible(window()->width() >= 640);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The backdrop is black at alpha 191 over the whole page.
    p.fillRect(rect(), QColor(0, 0, 0, 191));
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    // This loads an online address that openOn left pending while the reader was hidden.
    if (open_ && !address_.isEmpty()) showPreview();
  }
  void mousePressEvent(QMouseEvent* event) override {
    // The backdrop closes the reader; clicks on the window itself do not reach here.
    if (!panel_->geometry().contains(event->position().toPoint())) closeReader();
  }

 private:
  void retry() {
    // The address is rebuilt from the entry, because showPreview already consumed the previous
    // one.
    address_ = previewUrl(entry_);
    showPreview();
  }

  // Loads the pending address once the reader is on screen.
  void showPreview() {
    // exchange consumes the pending address, so a second call does nothing until openOn or retry
    // sets it again.
    const QUrl address = std::exchange(address_, QUrl());
    if (address.isEmpty()) return;
    if (!view_) {
      // The web engine starts on first use, not with the page.
      QString error;
      // The load callback switches between the page and the note only while the reader is still
      // open on an online entry, so a late result cannot cover a local document or a closed
      // reader.
      view_ = makeServiceView({this, body_, isDocumentServiceUrl,
                               [this](bool ok) {
                                 if (open_ && !entry_.isLocal())
                                   body_->setCurrentWidget(ok ? view_ : note_);
                               }},
                              &error);
      // Without a viewer the reader shows the unreachable note and logs why; view_ stays null, so
      // the next preview tries to make it again.
      if (!view_) {
        qWarning("[Library] the document viewer is missing: %s", qPrintable(error));
        body_->setCurrentWidget(note_);
        return;
      }
      body_->addWidget(view_);
    }
    view_->setWindowTitle(entry_.title);
    view_->setAccessibleName(entry_.title);
    body_->setCurrentWidget(view_);
    // The address is set last, after the view is the current widget.
    view_->setProperty("url", address);
  }

  std::function<void(const LibraryEntry&)> openOutside_;
  LibraryEntry entry_;
  QUrl address_;  // waiting to load until the reader is shown
  bool open_ = false;
  QFrame* panel_ = nullptr;
  QLabel* icon_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* meta_ = nullptr;
  QPushButton* outside_ = nullptr;
  QWidget* close_ = nullptr;
  QStackedWidget* body_ = nullptr;
  UnreachableNote* note_ = nullptr;
  PdfReaderPanel* local_ = nullptr;
  QHash<QString, int> lastPages_;
  QWidget* view_ = nullptr;  // the document service's page, made on first use
};

LibraryPage::LibraryPage(PageContext& context, QWidget* parent) : Page(context, parent) {
  const QString dataFolder = context.app.dataFolder;
  // Local thumbnails are cached under "cache/library-thumbnails" in the data folder; without a
  // data folder the thumbnailer gets an empty path.
  thumbnailer_ = new PdfThumbnailer(
      dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath("cache/library-thumbnails"),
      this);
  connect(thumbnailer_, &PdfThumbnailer::ready, this,
          [this](const QString& path, const PdfPreview& preview) {
            // The preview is stored by path, and every filled card showing that path takes it at
            // once; unfilled cards take it when fillCard runs.
            previews_.insert(path, preview);
            for (BookCard* card : cards_)
              if (card->filled() && card->entry().path == path) showPreview(card);
          });
  reloadTimer_.setSingleShot(true);
  reloadTimer_.setInterval(250);
  connect(&reloadTimer_, &QTimer::timeout, this, &LibraryPage::reloadLibrary);
  // Each folder change restarts the 250 ms single-shot timer, so a burst of changes leads to one
  // reload.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { reloadTimer_.start(); });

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

  split_ = new QBoxLayout(QBoxLayout::LeftToRight);
  split_->setSpacing(24);
  subjectColumn_ = new QWidget(inner);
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
  connect(clear_, &QPushButton::clicked, this, [this] {
    // Signals are blocked while the search and year are reset, so the page is rebuilt once at the
    // end instead of once per control.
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
  // Redirects that would lower security, such as https to http, are not followed.
  network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  // Scrolling keeps the subject list in place and builds cards coming near the view.
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    placeSubjectPanel();
    fillVisibleCards();
  });
  reader_ = new LibraryReader(
      [this](const LibraryEntry& entry) {
        if (entry.isLocal())
          openWithSystemViewer(entry.path);
        else
          openOnService(entry.driveUrl);
      },
      this);
  // themeChanged styles the page and ends with rebuild, which lays out the cards for the first
  // time.
  readLibrary();
  themeChanged();
}

const LibraryEntry* LibraryPage::readerEntry() const {
  // The pointer is into the reader and is valid only while the reader stays open on that entry.
  return reader_->isOpen() ? &reader_->entry() : nullptr;
}

QStringList LibraryPage::libraryFolders() const {
  QStringList folders;
  // The own library folder comes first when there is a data folder, then the folders saved in the
  // preferences.
  if (const QString own = defaultLibraryFolder(context_.app.dataFolder); !own.isEmpty())
    folders << own;
  if (context_.app.storage)
    for (const std::string& folder : loadPreferences(*context_.app.storage).libraryFolders)
      folders << QString::fromStdString(folder);
  return folders;
}

void LibraryPage::reloadLibrary() {
  // A changed list rebuilds the cards; an unchanged one keeps them.
  if (readLibrary()) return rebuild();
  // A file may change without changing its size: the thumbnails on the page are asked for
  // again (the disk cache answers at once when nothing changed).
  previews_.clear();
  for (BookCard* card : cards_)
    if (card->filled()) requestThumbnail(card);
}

bool LibraryPage::readLibrary() {
  const QStringList folders = libraryFolders();
  // The library folder in the data folder is made on first use.
  if (!folders.isEmpty() && folders.first() == defaultLibraryFolder(context_.app.dataFolder))
    QDir().mkpath(folders.first());
  // Folders and catalogue are read again in full on every call, and the watcher is reset to the
  // current folders.
  std::vector<LibraryEntry> entries = mergeLibrary(folders, loadCatalogue(context_.app.dataFolder));
  watchFolders();
  // Every field of LibraryEntry is compared, so a changed size alone counts as a change.
  const auto same = [](const LibraryEntry& a, const LibraryEntry& b) {
    return a.title == b.title && a.folder == b.folder && a.driveUrl == b.driveUrl &&
           a.yearLevel == b.yearLevel && a.path == b.path && a.bytes == b.bytes;
  };
  if (entries.size() == entries_.size() &&
      std::equal(entries.begin(), entries.end(), entries_.begin(), same))
    return false;
  entries_ = std::move(entries);
  // Previews are keyed by path and may be stale for the new list, so they are dropped; subjects
  // are rebuilt and the chosen subject is selected again.
  previews_.clear();
  subjects_->setChoices(subjectChoices(entries_));
  subjects_->select(filter_.subject);
  return true;
}

void LibraryPage::watchFolders() {
  // All watched paths are removed first, so folders taken out of the preferences stop being
  // watched.
  if (const QStringList watched = watcher_.directories(); !watched.isEmpty())
    watcher_.removePaths(watched);
  if (const QStringList folders = foldersToWatch(libraryFolders()); !folders.isEmpty())
    watcher_.addPaths(folders);
}

void LibraryPage::addDocuments() {
  const QStringList files =
      context_.app.dialogs.chooseFilesToOpen("Add documents", "PDF documents (*.pdf *.PDF)");
  if (files.isEmpty()) return;
  // The offered subjects are the general subject, then every subject already in the library,
  // without repeats. The suggestion is the chosen subject, or the general one under "All
  // Subjects".
  QStringList subjects{kGeneralSubject};
  for (const Choice& choice : subjectChoices(entries_))
    if (choice.value != "All Subjects" && !subjects.contains(choice.value))
      subjects << choice.value;
  const QString suggested =
      filter_.subject == "All Subjects" ? QString(kGeneralSubject) : filter_.subject;
  const auto subject = context_.app.dialogs.chooseText(
      "Add documents", "Subject (choose one or type a new one):", subjects, suggested);
  if (!subject) return;
  const QString folder = defaultLibraryFolder(context_.app.dataFolder);
  // Without a data folder nothing is copied; the header's button is disabled in that case as well.
  if (folder.isEmpty()) return;
  const CopyOutcome outcome = copyIntoLibrary(files, folder, *subject);
  // The library is reloaded before the result is shown, so the added files are listed behind the
  // message.
  reloadLibrary();
  context_.app.dialogs.inform(addedDocumentsText(outcome));
}

void LibraryPage::buildHeader(QBoxLayout* column) {
  auto* eyebrow = new QHBoxLayout();
  eyebrow->setSpacing(8);
  auto* bookIcon = new QLabel(this);
  bookIcon->setObjectName("eyebrowIcon");
  eyebrow->addWidget(bookIcon);
  auto* eyebrowText = new QLabel("Academic Library", this);
  eyebrowText->setObjectName("eyebrow");
  eyebrow->addWidget(eyebrowText);
  eyebrow->addStretch(1);
  column->addLayout(eyebrow);
  auto* heading = new QHBoxLayout();
  auto* titles = new QVBoxLayout();
  titles->setSpacing(4);
  titles->addWidget(makeText("Engineering Library", "heading", this));
  titles->addWidget(makeText("Browse your PDF library folders and the Google Drive collection by "
                             "subject and year level.",
                             "subheading", this));
  heading->addLayout(titles, 1);
  auto* add = new PageButton(QString::fromUtf8("Add documents\u2026"), ButtonKind::Primary,
                             Icon::Plus, this);
  add->setObjectName("addDocuments");
  add->setToolTip("Copy PDF files into a subject of your library folder");
  add->setEnabled(!context_.app.dataFolder.isEmpty());
  connect(add, &QPushButton::clicked, this, &LibraryPage::addDocuments);
  heading->addWidget(add, 0, Qt::AlignBottom);
  column->addLayout(heading);
}

void LibraryPage::routeShown(const Route&) {
  // Every visit starts with no filter and no open reader, and sees the folders as they are.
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
  readLibrary();
  rebuild();
}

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
  // Cards take their colours from the theme when built, so the theme change rebuilds them.
  rebuild();
}

void LibraryPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  // The layout depends on the window's width, not the page's. From 1024 the subjects sit in a
  // fixed 240-wide column; below it they stack above the results at full width.
  const bool wide = window()->width() >= kWideWindow;
  split_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  subjectColumn_->setMinimumWidth(wide ? kSubjectColumnWidth : 0);
  subjectColumn_->setMaximumWidth(wide ? kSubjectColumnWidth : QWIDGETSIZE_MAX);
  // On wide windows the list scrolls by itself beyond a part of the window's height.
  const int listHeight = subjects_->sizeHint().height();
  // On wide windows the list scrolls beyond min(55% of the window's height, 420); for example, an
  // 800-high window gives 420 and a 700-high one gives 385.
  const int limit = std::min(static_cast<int>(window()->height() * 0.55), 420);
  subjectScroll_->setFixedHeight(wide ? std::min(listHeight, limit) : listHeight);
  subjectPanel_->adjustSize();
  // The column is at least as tall as the panel, so the sticky panel always fits inside it.
  subjectColumn_->setMinimumHeight(subjectPanel_->height());
  reader_->fitToParent();
  // Placing the panel and filling cards is deferred until the layout has applied the new sizes.
  QTimer::singleShot(0, this, [this] {
    placeSubjectPanel();
    fillVisibleCards();
  });
}

void LibraryPage::placeSubjectPanel() {
  // The subject list stays in view while the page scrolls past it, within its column.
  const bool wide = window()->width() >= kWideWindow;
  const int columnTop = subjectColumn_->mapTo(scroll_->widget(), QPoint(0, 0)).y();
  const int scrolled = scroll_->verticalScrollBar()->value();
  const int room = std::max(0, subjectColumn_->height() - subjectPanel_->height());
  // The panel sits 16 px below the view's top while the column scrolls past, clamped to the
  // column. For example, with the column top at 300 and 500 scrolled, y is 216, capped by the free
  // room.
  const int y = wide ? std::clamp(scrolled + kStickyGap - columnTop, 0, room) : 0;
  subjectPanel_->setGeometry(0, y, subjectColumn_->width(), subjectPanel_->height());
}

void LibraryPage::rebuild() {
  if (!results_) return;
  const std::vector<LibraryGroup> groups = shownGroups(entries_, filter_);
  qsizetype shown = 0;
  for (const LibraryGroup& group : groups) shown += static_cast<qsizetype>(group.entries.size());
  QString countText = plural(shown, " book", " books");
  if (filter_.subject != "All Subjects") countText += " \u00b7 " + filter_.subject;
  count_->setText(countText);
  clear_->setVisible(filter_.active());

  // cards_ is emptied before the card widgets are deleted below, so no stale pointers stay in it.
  cards_.clear();
  auto* layout = static_cast<QVBoxLayout*>(results_->layout());
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  if (groups.empty()) layout->addWidget(makeEmptyBox());
  for (const LibraryGroup& group : groups) layout->addWidget(makeGroup(group));
  // The first 48 cards are filled at once. The rest are filled by fillVisibleCards after layout,
  // as they come near the view.
  for (std::size_t i = 0; i < cards_.size() && i < kCardsBuiltAtOnce; ++i) fillCard(cards_[i]);
  QTimer::singleShot(0, this, [this] {
    placeSubjectPanel();
    fillVisibleCards();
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
  auto* count = new Pill(QString::number(group.entries.size()), 12, 8, box);
  count->setObjectName("groupCount");
  count->setColors(workspaceColor(fixed(0x1e293b), ColorUse::Fill, dark()),
                   workspaceColor(fixed(0x94a3b8), ColorUse::Text, dark()));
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
  for (const LibraryEntry* entry : group.entries) {
    // Cards start empty but with their fixed height, so the grid is laid out before any card is
    // filled.
    auto* card = new BookCard(*entry);
    cards_.push_back(card);
    cards << card;
  }
  grid->setCards(cards);
  layout->addWidget(grid);
  return box;
}

void LibraryPage::fillCard(BookCard* card) {
  if (card->filled()) return;
  const LibraryEntry& entry = card->entry();
  auto* row = new QHBoxLayout();
  row->setSpacing(12);
  card->thumbnail = new Thumbnail(entry, dark(), card);
  row->addWidget(card->thumbnail, 0, Qt::AlignTop);

  auto* text = new QVBoxLayout();
  text->setSpacing(8);
  auto* title = makeText(shownTitle(entry.title), "body", card);
  title->setObjectName("bookTitle");
  title->setToolTip(entry.title);
  title->setWordWrap(true);
  title->setStyleSheet("font-weight: 600;");
  // The title is cut off at three lines of text, plus 2 pixels.
  title->setMaximumHeight(3 * title->fontMetrics().lineSpacing() + 2);  // at most three lines
  text->addWidget(title);
  auto* chips = new QHBoxLayout();
  chips->setSpacing(6);
  const auto addChip = [&](const QString& label, const QColor& fill, const QColor& color) {
    auto* chip = new Pill(label, 11, 8, card);
    chip->setColors(fill, color);
    chips->addWidget(chip);
  };
  for (const QString& year : entry.yearLevel)
    addChip(year, fixed(0x2563eb, 0.15), linkColor(dark()));
  if (entry.isLocal() && entry.bytes >= 0)
    addChip("PDF \u00b7 " + sizeText(entry.bytes),
            workspaceColor(fixed(0x1e293b), ColorUse::Fill, dark()),
            workspaceColor(fixed(0x94a3b8), ColorUse::Text, dark()));
  chips->addStretch(1);
  text->addLayout(chips);
  card->details = makeText({}, "muted", card);
  card->details->setObjectName("bookProblem");
  card->details->setStyleSheet("color: #f59e0b; font-size: 12px; font-weight: 600;");
  card->details->hide();
  text->addWidget(card->details);
  text->addStretch(1);
  auto* actions = new QHBoxLayout();
  actions->setSpacing(8);
  card->read = new PageButton("Read PDF", ButtonKind::Primary, std::nullopt, card);
  card->read->setStyleSheet("padding: 6px 12px;");
  // The lambda captures the entry by reference, so it holds as long as the card does.
  connect(card->read, &QPushButton::clicked, this, [this, &entry] { openReader(entry); });
  actions->addWidget(card->read);
  auto* external =
      new IconButton(Icon::ExternalLink,
                     entry.isLocal() ? "Open with system viewer" : "Open in Google Drive", card);
  external->setDark(dark());
  connect(external, &QToolButton::clicked, this, [this, &entry] {
    if (entry.isLocal())
      openWithSystemViewer(entry.path);
    else
      openOnService(entry.driveUrl);
  });
  actions->addWidget(external);
  actions->addStretch(1);
  text->addLayout(actions);
  row->addLayout(text, 1);
  card->content()->addLayout(row);
  if (entry.isLocal()) {
    // An empty file is marked as such without asking the thumbnailer, and the card shows the
    // problem at once.
    if (entry.bytes == 0) previews_.insert(entry.path, {{}, PdfProblem::Empty});
    showPreview(card);
  } else if (const QString id = fileId(entry.driveUrl); thumbnails_.contains(id)) {
    card->thumbnail->setImage(thumbnails_.value(id));
  }
}

void LibraryPage::showPreview(BookCard* card) {
  const auto found = previews_.constFind(card->entry().path);
  // Until a preview for the card's path is known, the card keeps its drawn cover and its enabled
  // button.
  if (found == previews_.constEnd()) return;
  if (!found->image.isNull()) card->thumbnail->setImage(QPixmap::fromImage(found->image));
  const bool readable = found->problem == PdfProblem::None;
  card->details->setText(problemText(found->problem));
  card->details->setVisible(!readable);
  // A document the reader cannot open offers no "Read PDF"; the card says why instead.
  card->read->setEnabled(readable);
  card->read->setToolTip(readable ? QString() : problemText(found->problem));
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

void LibraryPage::fillVisibleCards() {
  if (!isVisible() || cards_.empty()) return;
  // Cards within a screen of the view are built; those in it get their thumbnails.
  QWidget* content = scroll_->widget();
  const int top = scroll_->verticalScrollBar()->value();
  const int height = scroll_->viewport()->height();
  const QRect view(0, top, content->width(), height);
  // The view is extended by one viewport height above and below. For example, with 1000 scrolled
  // and a 600-high viewport, the view is 1000–1600 and the near band is 400–2200.
  const QRect near = view.adjusted(0, -height, 0, height);
  for (BookCard* card : cards_) {
    const QRect where(card->mapTo(content, QPoint(0, 0)), card->size());
    if (!where.intersects(near)) continue;
    fillCard(card);
    // Only cards inside the view proper request thumbnails; cards in the margin are built but not
    // fetched.
    if (where.intersects(view)) requestThumbnail(card);
  }
}

void LibraryPage::requestThumbnail(BookCard* card) {
  const LibraryEntry& entry = card->entry();
  if (!entry.isLocal()) return requestOnlineThumbnail(entry);
  // Very large files are read only when opened.
  if (previews_.contains(entry.path) || entry.bytes >= kLargeDocumentBytes) return;
  // The thumbnail is requested at the cover's size in device pixels.
  thumbnailer_->request(entry.path, card->thumbnail->size() * devicePixelRatioF());
}

void LibraryPage::requestOnlineThumbnail(const LibraryEntry& entry) {
  const QString id = fileId(entry.driveUrl);
  // Each id is requested at most once per page, even when that request failed, because
  // thumbnailsAsked_ is filled before the request and nothing here removes it.
  if (id.isEmpty() || thumbnailsAsked_.contains(id)) return;
  thumbnailsAsked_.insert(id);
  QNetworkRequest request(thumbnailUrl(entry));
  request.setTransferTimeout(kThumbnailTimeoutMs);
  QNetworkReply* reply = network_->get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply, id] {
    // The reply is freed after this handler returns.
    reply->deleteLater();
    // A failed or unreadable image leaves the drawn cover; nothing is reported.
    QPixmap image;
    if (reply->error() == QNetworkReply::NoError) image.loadFromData(reply->readAll());
    if (image.isNull()) return;
    // The image is cached by id for cards filled later, and filled cards with that id take it now.
    thumbnails_.insert(id, image);
    for (BookCard* card : cards_)
      if (card->filled() && fileId(card->entry().driveUrl) == id) card->thumbnail->setImage(image);
  });
}

void LibraryPage::openReader(const LibraryEntry& entry) { reader_->openOn(entry, dark()); }

void LibraryPage::openOnService(const QString& address) {
  const QUrl url(address);
  // Only addresses on the document service are handed to the desktop.
  if (isDocumentServiceUrl(url)) QDesktopServices::openUrl(url);
}

void LibraryPage::openWithSystemViewer(const QString& path) {
  // The path is opened only when openableWithSystemViewer accepts it.
  if (openableWithSystemViewer(path)) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace vw::app
