// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/about_window.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QOperatingSystemVersion>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QVBoxLayout>

#include "about/build_info.h"
#include "model/workspace_store.h"
#include "navigation/app_context.h"
#include "widgets/theme.h"
#include "widgets/ui_kit.h"

namespace vw::app {
namespace {

constexpr int kLogoSize = 72;
// Used as the link's href and compared in linkActivated, so a click opens the licence window
// rather than handing the link to the system.
const QString kLicenceLink = "#licence";

// Returns an empty text when the resource cannot be opened, so the window shows an empty document
// instead of failing.
QString resourceText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// Uses the view's explicit length, so the text need not end in a null character.
QString qstr(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The dialogs share the workspace pages' look, on the page background of the theme.
void applyLook(QDialog& dialog, bool dark) {
  const ThemePalette& roles = themePalette(dark);
  // The dialog rules are appended after the workspace style sheet, so they win where both set the
  // same property.
  dialog.setStyleSheet(
      workspaceStyleSheet(dark) +
      QString("QDialog { background: %1; }"
              "QTextBrowser, QPlainTextEdit { background: %2; color: %3; border: 1px solid %4;"
              " border-radius: 8px; padding: 6px; }")
          .arg(cssColor(roles.appBg), cssColor(roles.surface), cssColor(roles.text),
               cssColor(roles.border)));
}

// Tables of a Markdown document drawn with single thin rules in the theme's border colour.
void tidyTables(QTextDocument& document, const QColor& rule) {
  // Only the root frame's direct children are visited; a table nested inside another frame keeps
  // its own format.
  for (QTextFrame* frame : document.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    QTextTableFormat format = table->format();
    // Collapsed borders with spacing 0 and border width 1 give a single rule between cells instead
    // of doubled lines.
    format.setBorderCollapse(true);
    format.setBorder(1);
    format.setBorderBrush(rule);
    format.setCellPadding(4);
    format.setCellSpacing(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    table->setFormat(format);
  }
}

}  // namespace

AboutWindow::AboutWindow(const QString& dataFolder, bool dark, QWidget* parent)
    : QDialog(parent), dataFolder_(dataFolder), dark_(dark) {
  setWindowTitle("About Voltwright");
  setObjectName("aboutWindow");
  resize(720, 760);
  applyLook(*this, dark);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 20);
  layout->setSpacing(14);

  auto* header = new QHBoxLayout();
  header->setSpacing(16);
  auto* logo = new QLabel(this);
  logo->setFixedSize(kLogoSize, kLogoSize);
  // The logo is scaled to its logical size times the screen's pixel ratio and marked with that
  // ratio. At ratio 2 a 144×144 image fills the 72×72 label sharply.
  const qreal ratio = devicePixelRatioF();
  QPixmap image = QPixmap(":/logo-1254.png")
                      .scaled(QSize(kLogoSize, kLogoSize) * ratio, Qt::KeepAspectRatio,
                              Qt::SmoothTransformation);
  image.setDevicePixelRatio(ratio);
  logo->setPixmap(image);
  header->addWidget(logo);
  auto* identity = new QVBoxLayout();
  identity->setSpacing(4);
  identity->addWidget(makeText(qstr(about::kProductName), "title", this));
  identity->addWidget(makeText("Design. Simulate. Innovate.", "muted", this));
  version_ = makeText(
      QString("Version %1 · built %2").arg(qstr(about::productVersion()), qstr(about::buildDate())),
      "body", this);
  version_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  identity->addWidget(version_);
  header->addLayout(identity, 1);
  layout->addLayout(header);

  licence_ = makeText(QString("Free software under the <a href=\"%1\" style=\"color: %2;\">%3</a>.")
                          .arg(kLicenceLink, linkColor(dark).name(), qstr(about::kLicenceName)),
                      "body", this);
  licence_->setWordWrap(true);
  // Lets the anchor be clicked and emit linkActivated. The label does not open external links by
  // default, so "#licence" only reaches the handler below.
  licence_->setTextInteractionFlags(Qt::TextBrowserInteraction);
  connect(licence_, &QLabel::linkActivated, this, [this](const QString& link) {
    if (link == kLicenceLink) showLicence();
  });
  layout->addWidget(licence_);

  // The document brings its own title, "Third-party components".
  thirdParty_ = new QTextBrowser(this);
  thirdParty_->setOpenExternalLinks(true);
  thirdParty_->setMarkdown(resourceText(":/about/THIRD-PARTY.md"));
  // Runs after setMarkdown, because the tables exist only once the Markdown has been parsed into
  // the document.
  tidyTables(*thirdParty_->document(), themePalette(dark).border);
  layout->addWidget(thirdParty_, 1);

  layout->addWidget(makeText("Data folder", "label", this));
  auto* folderRow = new QHBoxLayout();
  // With no data folder, a note replaces the path and the Open folder button is disabled, so the
  // URL below is never built from an empty path.
  folder_ = makeText(dataFolder_.isEmpty() ? "None: the workspace is kept in memory only."
                                           : QDir::toNativeSeparators(dataFolder_),
                     "body", this);
  folder_->setWordWrap(true);
  folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  folderRow->addWidget(folder_, 1);
  openFolder_ = new PageButton("Open folder", ButtonKind::Secondary, Icon::OpenFolder, this);
  openFolder_->setEnabled(!dataFolder_.isEmpty());
  connect(openFolder_, &QPushButton::clicked, this,
          [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(dataFolder_)); });
  folderRow->addWidget(openFolder_, 0, Qt::AlignTop);
  layout->addLayout(folderRow);

  auto* close = new PageButton("Close", ButtonKind::Primary, std::nullopt, this);
  // Makes Enter close the dialog.
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(close, 0, Qt::AlignRight);
  // Called last, once every button with an icon exists.
  refreshIcons(this, dark);
}

QDialog* AboutWindow::showLicence() {
  // A child of the About window that deletes itself on close and is shown without modality, so it
  // also goes when the About window is destroyed. The returned pointer is valid only until the
  // user closes it.
  auto* window = new QDialog(this);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(qstr(about::kLicenceName));
  window->setObjectName("licenceWindow");
  window->resize(760, 720);
  applyLook(*window, dark_);
  auto* layout = new QVBoxLayout(window);
  auto* text = new QPlainTextEdit(window);
  text->setReadOnly(true);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));  // laid out in columns
  text->setPlainText(resourceText(":/about/LICENSE"));
  layout->addWidget(text);
  window->show();
  return window;
}

AboutWindow* showAboutWindow(QWidget* parent, const AppContext& context) {
  // open() makes the window modal to its parent window and returns at once; WA_DeleteOnClose frees
  // the window when it closes.
  auto* window = new AboutWindow(context.dataFolder, context.workspace.darkMode(), parent);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->open();
  return window;
}

void addAboutToApplicationMenu(QWidget* owner, const AppContext& context) {
  // A menu bar without a parent is not deleted with `owner` on its own, so its deletion is tied to
  // owner's destroyed signal. The lambda keeps a reference to `context`, which must outlive
  // `owner`.
  if (QOperatingSystemVersion::currentType() != QOperatingSystemVersion::MacOS) return;
  // A menu bar without a parent is the application's own; the About role moves the entry
  // into the application menu.
  auto* bar = new QMenuBar(nullptr);
  QObject::connect(owner, &QObject::destroyed, bar, &QObject::deleteLater);
  QAction* about = bar->addMenu("Help")->addAction("About Voltwright");
  about->setMenuRole(QAction::AboutRole);
  QObject::connect(about, &QAction::triggered, owner,
                   [owner, &context] { showAboutWindow(owner->window(), context); });
}

}  // namespace vw::app
