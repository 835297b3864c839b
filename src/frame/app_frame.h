// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outermost view: the page of the current route, the sidebar beside workspace pages,
// the theme, and navigation history (Alt+Left/Right and the mouse's back/forward buttons).

#include <QColor>
#include <QWidget>
#include <map>

#include "model/workspace_store.h"
#include "navigation/app_context.h"
#include "navigation/page.h"
#include "navigation/routes.h"

class QStackedWidget;
class QVariantAnimation;

namespace vw::app {

class Sidebar;

class AppFrame : public QWidget {
  Q_OBJECT

 public:
  AppFrame(const QString& startPath, AppContext& context, QWidget* parent = nullptr);
  ~AppFrame() override;

  Router& router() { return router_; }
  // Made for the first page shown beside it; null while only immersive pages were shown.
  Sidebar* sidebar() const { return sidebar_; }
  QWidget* currentPage() const;
  bool sidebarShown() const;
  // Asks every page to store what it holds before the program quits.
  void finishPendingEdits();
  // The background the page area shows now (after any transition has finished).
  QColor pageBackground() const { return targetBackground_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Follows the workspace's theme flag, which any page may change.
  void syncTheme();
  void showRoute();
  // A start on an immersive page (the lab) does not build the sidebar it hides.
  void ensureSidebar();
  Page* pageFor(const Route& route);
  void fadeBackgroundTo(const QColor& color);

  Router router_;
  AppContext& context_;
  PageContext pageContext_;
  Subscription workspaceSubscription_;
  bool dark_ = true;
  Sidebar* sidebar_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  std::map<PageId, Page*> pageCache_;
  QColor background_;
  QColor targetBackground_;
  QVariantAnimation* fade_ = nullptr;
};

}  // namespace vw::app
