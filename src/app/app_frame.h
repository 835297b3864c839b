#pragma once
// The outermost view: the page of the current route, the sidebar beside workspace pages,
// the theme, and navigation history (Alt+Left/Right and the mouse's back/forward buttons).

#include <QColor>
#include <QWidget>
#include <functional>
#include <map>

#include "app/routes.h"

class QStackedWidget;
class QVariantAnimation;

namespace vw::app {

class Sidebar;

// How the frame reads and changes the theme flag that the workspace keeps.
struct ThemeBinding {
  std::function<bool()> isDark;
  std::function<void(bool)> setDark;
};

class AppFrame : public QWidget {
  Q_OBJECT

 public:
  AppFrame(const QString& startPath, ThemeBinding theme, QWidget* parent = nullptr);
  ~AppFrame() override;

  Router& router() { return router_; }
  Sidebar* sidebar() const { return sidebar_; }
  QWidget* currentPage() const;
  bool sidebarShown() const;
  // The background the page area shows now (after any transition has finished).
  QColor pageBackground() const { return targetBackground_; }

 public slots:
  // Called whenever the workspace's theme flag may have changed.
  void syncTheme();

 protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showRoute();
  QWidget* pageFor(const Route& route);
  void fadeBackgroundTo(const QColor& color);

  Router router_;
  ThemeBinding theme_;
  bool dark_ = true;
  Sidebar* sidebar_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  std::map<Page, QWidget*> pageCache_;
  QColor background_;
  QColor targetBackground_;
  QVariantAnimation* fade_ = nullptr;
};

}  // namespace vw::app
