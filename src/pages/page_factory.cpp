// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/page_factory.h"

#include <map>

#include "library/library_page.h"
#include "pages/components_page.h"
#include "pages/dashboard_page.h"
#include "pages/learn_page.h"
#include "pages/my_components_page.h"
#include "pages/projects_page.h"
#include "pages/reports_page.h"
#include "pages/results_page.h"
#include "pages/settings_page.h"
#include "pages/simulations_page.h"
#include "pages/templates_page.h"
#include "widgets/ui_kit.h"

namespace vw::app {
namespace {

// A page whose content is still to come: its heading, so navigation works end to end.
class PendingPage : public WorkspacePage {
 public:
  // Builds only what WorkspacePage gives a page, with the given heading and an empty subtitle, so
  // the route opens and shows its title.
  PendingPage(PageContext& context, const QString& title, QWidget* parent)
      : WorkspacePage(context, title, {}, parent) {}
};

// A function-local static, so the map exists on first use whatever order static initialisers run
// in. Both registerPageMaker and createPage reach the map only through this function.
std::map<PageId, PageMaker>& registeredMakers() {
  static std::map<PageId, PageMaker> makers;
  return makers;
}

}  // namespace

// Registering again for the same id replaces the earlier maker.
void registerPageMaker(PageId id, PageMaker maker) { registeredMakers()[id] = std::move(maker); }

// A registered maker that is not empty takes precedence over the built-in page for its id. An
// empty std::function is skipped, so the switch below decides instead.
Page* createPage(PageId id, PageContext& context, QWidget* parent) {
  if (auto it = registeredMakers().find(id); it != registeredMakers().end() && it->second)
    return it->second(context, parent);
  switch (id) {
    case PageId::Dashboard:
      return new DashboardPage(context, parent);
    case PageId::Projects:
      return new ProjectsPage(context, parent);
    case PageId::Simulations:
      return new SimulationsPage(context, parent);
    case PageId::Library:
      return new LibraryPage(context, parent);
    case PageId::Components:
      return new ComponentsPage(context, parent);
    case PageId::Learn:
      return new LearnPage(context, parent);
    case PageId::Templates:
      return new TemplatesPage(context, parent);
    case PageId::Reports:
      return new ReportsPage(context, parent);
    case PageId::Settings:
      return new SettingsPage(context, parent);
    case PageId::Editor:
      // Unless a maker was registered for Editor, the Circuit Lab route shows only its heading.
      return new PendingPage(context, "Circuit Lab", parent);
    case PageId::Results:
      return new ResultsPage(context, parent);
    case PageId::MyComponents:
      return new MyComponentsPage(context, parent);
  }
  // Reached only for a PageId value the switch does not name. It returns an untitled placeholder
  // rather than null.
  return new PendingPage(context, {}, parent);
}

}  // namespace vw::app
