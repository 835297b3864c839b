// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "About Voltwright" window: logo, version and build day, the licence in one line with its
// full text a click away, the third-party components, and the data folder in use.

#include <QDialog>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace vw::app {

struct AppContext;

class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  // An empty data folder means the workspace lives in memory only.
  AboutWindow(const QString& dataFolder, bool dark, QWidget* parent = nullptr);

  QLabel* versionLine() const { return version_; }
  QLabel* licenceLine() const { return licence_; }
  QTextBrowser* thirdParty() const { return thirdParty_; }
  QLabel* dataFolderLine() const { return folder_; }
  QPushButton* openFolderButton() const { return openFolder_; }

  // The full licence text in a window of its own; what the licence line's link opens.
  QDialog* showLicence();

 private:
  QString dataFolder_;
  bool dark_;
  QLabel* version_ = nullptr;
  QLabel* licence_ = nullptr;
  QTextBrowser* thirdParty_ = nullptr;
  QLabel* folder_ = nullptr;
  QPushButton* openFolder_ = nullptr;
};

// Opens the window over `parent` (window-modal, without blocking), in the workspace's theme.
AboutWindow* showAboutWindow(QWidget* parent, const AppContext& context);

// Where the platform has an application menu (macOS), it gets "About Voltwright". Lives as
// long as `owner`.
void addAboutToApplicationMenu(QWidget* owner, const AppContext& context);

}  // namespace vw::app
