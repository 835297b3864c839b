// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The route table and the history of visited paths.

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace vw::app {

enum class PageId {
  Dashboard,
  Projects,
  Simulations,
  Library,
  Components,
  Learn,
  Templates,
  Reports,
  Settings,
  Editor,
  Results,
  MyComponents,
};

struct Route {
  PageId page = PageId::Dashboard;
  QString projectId;  // for the editor and results pages; empty when the path has none
  QString query;      // what follows "?" (for example "tool=resistor"); empty without one
  // The value of one query parameter; empty when absent.
  QString queryValue(const QString& name) const;
};

// The first route of the table that matches; nothing for a path that matches none.
std::optional<Route> matchRoute(const QString& path);
// The Circuit Lab and the results fill the window without the sidebar.
bool isImmersivePath(const QString& path);
bool isImmersivePage(PageId id);

// Paths visited, with back and forward. Unknown paths are replaced by "/" in place.
class Router : public QObject {
  Q_OBJECT

 public:
  explicit Router(const QString& start = "/", QObject* parent = nullptr);

  const QString& path() const { return entries_[index_]; }
  Route route() const;
  bool canGoBack() const { return index_ > 0; }
  bool canGoForward() const { return index_ + 1 < entries_.size(); }

  void navigate(const QString& path);
  void replace(const QString& path);
  void back();
  void forward();

 signals:
  void routeChanged(const QString& path);

 private:
  void settle();  // sends an unknown path to the dashboard without a new entry

  QStringList entries_;
  qsizetype index_ = 0;
};

}  // namespace vw::app
