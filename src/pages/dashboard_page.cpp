// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/dashboard_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <algorithm>

#include "model/catalogue.h"
#include "model/clock.h"
#include "navigation/project_import.h"
#include "pages/ring_chart.h"
#include "pages/run_summary.h"
#include "widgets/theme.h"
#include "widgets/ui_kit.h"

namespace vw::app {
namespace {

// At most this many rows appear in each of the Recent Projects and Activity Feed lists; refresh
// stops there even when the workspace holds more entries.
constexpr std::size_t kListedEntries = 4;

// Works on a copy, so the caller's colour keeps its own alpha; an a of 0.15 gives the pale fill
// used behind the stat icons and the activity badges.
QColor alpha(const QColor& color, double a) {
  QColor c = color;
  c.setAlphaF(static_cast<float>(a));
  return c;
}

// An icon on a softly tinted rounded square.
QLabel* tintedIcon(Icon icon, const QColor& tint, int box, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFixedSize(box, box);
  label->setAlignment(Qt::AlignCenter);
  // The glyph is drawn at half the box and at the label's device pixel ratio, so a 44 px box holds
  // a 22 px icon that stays sharp on high-density screens; the corner radius is a quarter of the
  // box, 11 px here.
  label->setPixmap(iconPixmap(icon, tint, box / 2, label->devicePixelRatioF()));
  label->setStyleSheet(QString("QLabel { background: %1; border-radius: %2px; }")
                           .arg(cssColor(alpha(tint, 0.15)))
                           .arg(box / 4));
  return label;
}

// Three cards share one row even in the narrowest window: long titles take two lines there.
Card* narrowCard(const QString& title, QWidget* parent) {
  auto* card = new Card(title, parent);
  // Only labels whose "role" property reads "title" get word wrap, so the header's buttons and any
  // other labels keep their single line.
  for (QLabel* label : card->findChildren<QLabel*>())
    if (label->property("role") == "title") label->setWordWrap(true);
  return card;
}

// "↑ 12% this month" in green, a fall in red; hidden when there is nothing to compare.
void showChange(QLabel* label, std::optional<int> change, const QString& unit) {
  // Visibility is set before the early return so a change shown on an earlier refresh disappears
  // when there is now nothing to compare.
  label->setVisible(change.has_value());
  if (!change) return;
  // Zero gets the sideways arrow but, because the colour test below is ">= 0", is painted green
  // like a rise; a change of -7 with unit "%" reads "↓ 7% this month" in red.
  const QString arrow = *change > 0 ? "↑ " : *change < 0 ? "↓ " : "→ ";
  label->setText(arrow + QString::number(std::abs(*change)) + unit + " this month");
  label->setStyleSheet(QString("QLabel { color: %1; font-size: 12px; font-weight: 500; }")
                           .arg(*change >= 0 ? "#34d399" : "#f87171"));
}

// Every project opens through the editor route with its id appended, so an id "abc" becomes
// "/editor/abc".
QString projectPath(const std::string& id) { return "/editor/" + QString::fromStdString(id); }

}  // namespace

DashboardPage::DashboardPage(PageContext& context, QWidget* parent)
    : WorkspacePage(context, "Welcome back, Engineer", "Design. Simulate. Innovate.", parent) {
  auto* newButton = new PageButton("New Project", ButtonKind::Primary, Icon::Plus, this);
  connect(newButton, &QPushButton::clicked, this, &DashboardPage::newProject);
  addHeaderAction(newButton);

  auto* stats = new QHBoxLayout();
  stats->setSpacing(12);
  // Only the value and change labels of each tile are kept, so refresh can refill them; a click
  // anywhere on a tile navigates to the target given here.
  projects_ = addStatCard(stats, "Projects", Icon::Projects, QColor(0x3b82f6), "/projects");
  runs_ = addStatCard(stats, "Simulations Run", Icon::Pulse, QColor(0x06b6d4), "/simulations");
  successRate_ =
      addStatCard(stats, "Success Rate", Icon::CircleCheck, QColor(0x22c55e), "/reports");
  components_ = addStatCard(stats, "Components", Icon::Chip, QColor(0xa855f7), "/library");
  body()->addLayout(stats);

  auto* cards = new QHBoxLayout();
  cards->setSpacing(12);

  // The list layout is stored so refresh can clear and refill just the rows; the stretch added
  // after it keeps the rows at the top of the card.
  auto* recent = narrowCard("Recent Projects", this);
  auto* viewAll = new PageButton("View all", ButtonKind::Ghost, std::nullopt, recent);
  connect(viewAll, &QPushButton::clicked, this, [this] { context_.router.navigate("/projects"); });
  recent->addHeaderWidget(viewAll);
  recentList_ = new QVBoxLayout();
  recentList_->setSpacing(2);
  recent->content()->addLayout(recentList_);
  recent->content()->addStretch(1);
  cards->addWidget(recent, 1);

  // The summary card sits between the two lists, and each of the three takes stretch 1 so they
  // share the row evenly.
  cards->addWidget(buildSummaryCard(), 1);

  auto* activity = narrowCard("Activity Feed", this);
  auto* allActivity =
      new PageButton("View all activity", ButtonKind::Ghost, std::nullopt, activity);
  connect(allActivity, &QPushButton::clicked, this,
          [this] { context_.router.navigate("/simulations"); });
  activity->addHeaderWidget(allActivity);
  activityList_ = new QVBoxLayout();
  activityList_->setSpacing(2);
  activity->content()->addLayout(activityList_);
  activity->content()->addStretch(1);
  cards->addWidget(activity, 1);
  body()->addLayout(cards);

  auto* quick = new Card("Quick Actions", this);
  auto* actions = new QHBoxLayout();
  actions->setSpacing(12);
  // The generic slot parameter lets the same helper connect either a member function or a lambda;
  // "this" as the context object ties each connection to the page.
  auto addAction = [&](const QString& label, Icon icon, auto slot) {
    auto* button = new PageButton(label, ButtonKind::Secondary, icon, quick);
    button->setAutoDefault(true);
    connect(button, &QPushButton::clicked, this, slot);
    actions->addWidget(button, 1);
  };
  addAction("New Project", Icon::Plus, &DashboardPage::newProject);
  addAction("Open Project", Icon::OpenFolder, [this] { context_.router.navigate("/projects"); });
  addAction("Import Circuit", Icon::Download, &DashboardPage::importCircuit);
  addAction("Run Simulation", Icon::Play, &DashboardPage::runSimulation);
  quick->content()->addLayout(actions);
  body()->addWidget(quick);

  // The subscription reruns refresh on every workspace change and is kept in a member so it lasts
  // as long as the page.
  subscription_ = context_.app.workspace.subscribe([this] { refresh(); });
  // refresh fills ring_, the legends and both list layouts, so it can only run after all the cards
  // above exist; themeChanged then hands the ring the current dark setting.
  refresh();
  themeChanged();
}

DashboardPage::StatCard DashboardPage::addStatCard(QLayout* row, const QString& label, Icon icon,
                                                   const QColor& tint, const QString& target) {
  // The accessible name is the caption, since the visible text is split across several labels
  // inside the button.
  auto* card = new ContentButton(ContentButton::Look::Tile, this);
  card->setAccessibleName(label);
  auto* texts = new QVBoxLayout();
  texts->setSpacing(6);
  QLabel* caption = makeText(label, "label", card);
  QFont small = caption->font();
  small.setCapitalization(QFont::AllUppercase);
  caption->setFont(small);
  caption->setWordWrap(true);  // the four cards share a narrow window
  texts->addWidget(caption);
  // Both labels are children of the card; the change label starts hidden and only appears once
  // showChange receives a value.
  StatCard stat{makeText({}, "value", card), new QLabel(card)};
  texts->addWidget(stat.value);
  texts->addWidget(stat.change);
  stat.change->hide();
  card->content()->addLayout(texts, 1);
  card->content()->addWidget(tintedIcon(icon, tint, 44, card), 0, Qt::AlignTop);
  connect(card, &QPushButton::clicked, this, [this, target] { context_.router.navigate(target); });
  row->addWidget(card);
  return stat;
}

QWidget* DashboardPage::buildSummaryCard() {
  auto* card = narrowCard("Simulation Summary (This Week)", this);
  auto* row = new QHBoxLayout();
  row->setSpacing(12);
  // refresh dereferences ring_ without a check, so it must be set here before the constructor's
  // first refresh call.
  ring_ = new RingChart(card);
  row->addWidget(ring_, 0, Qt::AlignVCenter);

  auto* legend = new QVBoxLayout();
  legend->setSpacing(8);
  legend->addStretch(1);
  // Each legend row returns its text label for refresh to fill; only the dot's colour is fixed at
  // build time.
  auto addLegendRow = [&](const QColor& color) {
    auto* line = new QHBoxLayout();
    line->setSpacing(8);
    auto* dot = new QLabel(card);
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QString("QLabel { background: %1; border-radius: 5px; }").arg(color.name()));
    line->addWidget(dot);
    QLabel* text = makeText({}, "body", card);
    line->addWidget(text, 1);
    legend->addLayout(line);
    return text;
  };
  // The green, yellow, red order matches the pass, warn and fail texts refresh writes into these
  // labels.
  passedLegend_ = addLegendRow(QColor(0x22c55e));
  warningsLegend_ = addLegendRow(QColor(0xeab308));
  failedLegend_ = addLegendRow(QColor(0xef4444));
  legend->addStretch(1);
  row->addLayout(legend, 1);
  card->content()->addLayout(row);

  auto* open = new PageButton("Open simulations", ButtonKind::Secondary, std::nullopt, card);
  open->setAutoDefault(true);
  connect(open, &QPushButton::clicked, this, [this] { context_.router.navigate("/simulations"); });
  card->content()->addWidget(open);
  card->content()->addStretch(1);
  return card;
}

// Refreshing on every showing keeps relative times such as "Edited …" and the weekly and monthly
// figures current even when the store itself has not changed.
void DashboardPage::routeShown(const Route&) { refresh(); }

void DashboardPage::themeChanged() {
  WorkspacePage::themeChanged();
  // The null check keeps a call made before the summary card exists harmless.
  if (ring_) ring_->setDark(dark());
}

void DashboardPage::refresh() {
  // One state snapshot and one timestamp feed every card, so counts, the week's verdicts and the
  // month changes all agree with each other.
  const auto state = context_.app.workspace.state();
  const std::int64_t now = nowMs();
  const WeeklySummary week = weeklySummary(state->simRuns, now);
  const MonthChanges changes = monthChanges(*state, localMonthBounds(now));

  projects_.value->setText(QString::number(state->projects.size()));
  showChange(projects_.change, changes.projectsPct, "%");
  runs_.value->setText(QString::number(state->simRuns.size()));
  showChange(runs_.change, changes.runsPct, "%");
  successRate_.value->setText(QString::number(week.passPct) + "%");
  showChange(successRate_.change, changes.successRatePoints, " pts");
  // The Components tile counts the part kinds the catalogue knows, not the parts placed in
  // projects.
  components_.value->setText(QString::number(partKinds().size()));

  // Recent projects: the latest updates first.
  std::vector<const Project*> recent;
  // Pointers into the snapshot are sorted instead of copies; they stay valid while the local state
  // is held. stable_sort keeps workspace order among projects with equal update times.
  for (const Project& project : state->projects) recent.push_back(&project);
  std::stable_sort(recent.begin(), recent.end(),
                   [](const Project* a, const Project* b) { return a->updatedAt > b->updatedAt; });
  // Old rows are removed first; without this each refresh would append another set.
  clearLayout(recentList_);
  // With seven projects only the four most recently updated are listed; with two, both are.
  for (std::size_t i = 0; i < recent.size() && i < kListedEntries; ++i) {
    const Project& project = *recent[i];
    auto* row = new ContentButton(ContentButton::Look::Row, this);
    const QString name = QString::fromStdString(project.name);
    row->setAccessibleName(name);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* title = makeText(name, "body", row);
    title->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(makeText("Edited " + relativeTimeText(project.updatedAt), "muted", row));
    row->content()->addLayout(texts, 1);
    row->content()->addWidget(new StatusPill(QString::fromStdString(project.status), dark(), row), 0,
                              Qt::AlignVCenter);
    // The id is captured by value so the click still works after this refresh's snapshot is gone.
    connect(row, &QPushButton::clicked, this, [this, id = project.id] { openProject(id); });
    recentList_->addWidget(row);
  }

  ring_->setSummary(week);
  auto legendText = [](const QString& label, int count, int percent) {
    return QString("%1 %2 (%3%)").arg(label).arg(count).arg(percent);
  };
  // The legend counts and percentages come from the same weekly summary as the ring and the
  // Success Rate tile.
  passedLegend_->setText(legendText("Passed", week.counted.pass, week.passPct));
  warningsLegend_->setText(legendText("Warnings", week.counted.warn, week.warnPct));
  failedLegend_->setText(legendText("Failed", week.counted.fail, week.failPct));

  std::vector<const ActivityEntry*> feed;
  for (const ActivityEntry& entry : state->activity) feed.push_back(&entry);
  // The feed is ordered newest first, with ties keeping their stored order, before the first four
  // are listed.
  std::stable_sort(feed.begin(), feed.end(), [](const ActivityEntry* a, const ActivityEntry* b) {
    return a->time > b->time;
  });
  clearLayout(activityList_);
  for (std::size_t i = 0; i < feed.size() && i < kListedEntries; ++i) {
    const ActivityEntry& entry = *feed[i];
    auto* row = new ContentButton(ContentButton::Look::Row, this);
    row->setAccessibleName(QString::fromStdString(entry.title));
    // Successful entries get a green tint and a check glyph; others get an amber tint and a "!",
    // which is the only text the stylesheet's colour affects.
    const QColor tint = entry.ok ? QColor(0x10b981) : QColor(0xf59e0b);
    auto* badge = new QLabel(row);
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    if (entry.ok)
      badge->setPixmap(iconPixmap(Icon::Check, QColor(0x34d399), 14, badge->devicePixelRatioF()));
    else
      badge->setText("!");
    badge->setStyleSheet(
        QString("QLabel { background: %1; color: #fbbf24; border-radius: 14px; font-weight: 700; }")
            .arg(cssColor(alpha(tint, 0.15))));
    row->content()->addWidget(badge, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* title = makeText(QString::fromStdString(entry.title), "body", row);
    title->setWordWrap(true);
    texts->addWidget(title);
    QLabel* line = makeText(
        QString::fromStdString(entry.desc) + " · " + relativeTimeText(entry.time), "muted", row);
    line->setWordWrap(true);
    texts->addWidget(line);
    row->content()->addLayout(texts, 1);
    // Clicking an activity row opens the project the entry refers to.
    connect(row, &QPushButton::clicked, this, [this, id = entry.projectId] { openProject(id); });
    activityList_->addWidget(row);
  }
}

void DashboardPage::openProject(const std::string& id) {
  context_.router.navigate(projectPath(id));
}

// Creates a project in the workspace and then opens it in the editor.
void DashboardPage::newProject() { openProject(context_.app.workspace.createProject().id); }

void DashboardPage::importCircuit() {
  // A cancelled dialog returns no path and nothing happens; otherwise importAndOpen takes over
  // with the chosen file.
  if (const auto path = context_.app.dialogs.chooseJsonFileToOpen())
    importAndOpen(context_.app.workspace, context_.app.dialogs, context_.router, *path);
}

void DashboardPage::runSimulation() {
  const auto& projects = context_.app.workspace.projects();
  // With no projects to run, a new one is created so the action still lands in the editor.
  if (projects.empty()) {
    newProject();
    return;
  }
  // The project list is known to be non-empty here; max_element picks the most recently updated
  // project, the first of any with equal times.
  const auto latest = std::max_element(
      projects.begin(), projects.end(),
      [](const Project& a, const Project& b) { return a.updatedAt < b.updatedAt; });
  openProject(latest->id);
}

}  // namespace vw::app
