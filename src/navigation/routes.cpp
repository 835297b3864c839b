// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/routes.h"

#include <QUrlQuery>
#include <array>

namespace vw::app {
namespace {

// One table row: the path, its page, and whether a single project-id segment may follow the path.
struct Entry {
  const char* path;
  PageId page;
  bool takesProjectId;
};

// In matching order.
constexpr std::array<Entry, 12> kRoutes = {{
    {"/", PageId::Dashboard, false},
    {"/projects", PageId::Projects, false},
    {"/simulations", PageId::Simulations, false},
    {"/library", PageId::Library, false},
    {"/components", PageId::Components, false},
    {"/learn", PageId::Learn, false},
    {"/templates", PageId::Templates, false},
    {"/reports", PageId::Reports, false},
    {"/settings", PageId::Settings, false},
    {"/editor", PageId::Editor, true},
    {"/results", PageId::Results, true},
    {"/my-components", PageId::MyComponents, false},
}};

}  // namespace

// The query is parsed again on every call and fully decoded. For the query "tool=resistor",
// queryValue("tool") returns "resistor".
QString Route::queryValue(const QString& name) const {
  return QUrlQuery(query).queryItemValue(name, QUrl::FullyDecoded);
}

// The query is split off at the first '?' before matching, so "/editor/abc?tool=led" gives the
// editor page with id "abc" and query "tool=led". "/" survives the slash trimming because size 1
// stops the loop. "/editor/a/b" and "/projects/x" match nothing.
std::optional<Route> matchRoute(const QString& path) {
  // A trailing slash names the same page ("/projects/" is "/projects").
  const qsizetype mark = path.indexOf('?');
  const QString query = mark < 0 ? QString() : path.mid(mark + 1);
  QString clean = mark < 0 ? path : path.left(mark);
  while (clean.size() > 1 && clean.endsWith('/')) clean.chop(1);
  for (const Entry& entry : kRoutes) {
    const QString base = entry.path;
    if (clean == base) return Route{entry.page, {}, query};
    // Testing against base plus "/" keeps "/editorx" from counting as an editor path.
    if (!entry.takesProjectId || !clean.startsWith(base + "/")) continue;
    const QString id = clean.mid(base.size() + 1);
    if (!id.isEmpty() && !id.contains('/')) return Route{entry.page, id, query};
  }
  return std::nullopt;
}

// Tests only the raw string's start, without consulting the table.
bool isImmersivePath(const QString& path) {
  return path.startsWith("/editor") || path.startsWith("/results");
}

bool isImmersivePage(PageId id) { return id == PageId::Editor || id == PageId::Results; }

// History starts as one entry at index 0; settle turns an unknown start path into "/".
Router::Router(const QString& start, QObject* parent) : QObject(parent), entries_{start} {
  settle();
}

Route Router::route() const { return matchRoute(path()).value_or(Route{}); }

// A path equal to the current one adds nothing and emits nothing. Forward entries are dropped
// first: with [/, /projects, /library] at index 1, navigate("/learn") gives [/, /projects, /learn]
// at index 2. The signal carries the path after settle.
void Router::navigate(const QString& target) {
  if (target == path()) return;
  entries_.resize(index_ + 1);
  entries_.append(target);
  ++index_;
  settle();
  emit routeChanged(path());
}

// Overwrites the current entry and keeps any forward entries.
void Router::replace(const QString& target) {
  if (target == path()) return;
  entries_[index_] = target;
  settle();
  emit routeChanged(path());
}

// No settle is needed here: every stored entry was settled when it was written.
void Router::back() {
  if (!canGoBack()) return;
  --index_;
  emit routeChanged(path());
}

void Router::forward() {
  if (!canGoForward()) return;
  ++index_;
  emit routeChanged(path());
}

void Router::settle() {
  if (!matchRoute(entries_[index_])) entries_[index_] = "/";
}

}  // namespace vw::app
