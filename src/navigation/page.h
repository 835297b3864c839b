// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of every page the frame shows, and the scaffold of the workspace pages: a
// scrolling body under a heading row, restyled whenever the theme changes.

#include <QVBoxLayout>
#include <QWidget>

#include "navigation/app_context.h"
#include "navigation/routes.h"

class QLabel;
class QScrollArea;

namespace vw::app {

class Page : public QWidget {
  Q_OBJECT

 public:
  explicit Page(PageContext& context, QWidget* parent = nullptr);

  // The frame calls these; pages override the hooks below.
  void showRoute(const Route& route);
  void setDark(bool dark);
  bool dark() const { return dark_; }
  // Before the program quits: stores what the page holds that is not stored yet, as leaving
  // it would (the lab's circuit, a name being typed). Teardown comes after, and touches
  // nothing stored.
  virtual void finishPendingEdits() {}

 protected:
  virtual void routeShown(const Route&) {}
  virtual void themeChanged() {}

  PageContext& context_;

 private:
  bool dark_ = true;
};

class WorkspacePage : public Page {
  Q_OBJECT

 public:
  WorkspacePage(PageContext& context, const QString& title, const QString& subtitle,
                QWidget* parent = nullptr);

 protected:
  // Widgets at the right of the heading (for example a "New Project" button).
  void addHeaderAction(QWidget* action);
  // Keeps the page in one centred column of at most this width.
  void setColumnMaxWidth(int width);
  QVBoxLayout* body() const { return body_; }
  void themeChanged() override;

 private:
  QHBoxLayout* headerActions_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QScrollArea* scroll_ = nullptr;
};

}  // namespace vw::app
