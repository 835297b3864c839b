// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/simulations_page.h"

#include <QHBoxLayout>
#include <algorithm>

#include "pages/run_summary.h"

namespace vw::app {
namespace {

// Builds one counter card: a caption, then a value label that starts at "0" in the given colour.
// The card gets stretch 1, so the three counters share the row's width equally. It returns only
// the value label, which rebuild() later rewrites.
QLabel* addCounter(QHBoxLayout* row, const QString& caption, const QString& color,
                   QWidget* parent) {
  auto* card = new Card({}, parent);
  card->content()->addWidget(makeText(caption, "label", card));
  QLabel* value = makeText("0", "value", card);
  value->setStyleSheet(QString("QLabel { color: %1; }").arg(color));
  card->content()->addWidget(value);
  row->addWidget(card, 1);
  return value;
}

}  // namespace

// Lays out the counters, the search field and the history card, with an empty-state label above
// the row list. It then wires the search field and the workspace subscription to rebuild(), and
// calls rebuild() once so the page has content before it is first shown.
SimulationsPage::SimulationsPage(PageContext& context, QWidget* parent)
    : WorkspacePage(context, "Simulations", "History of lab runs across your projects.", parent) {
  auto* counters = new QHBoxLayout();
  counters->setSpacing(16);
  passed_ = addCounter(counters, "Passed", "#34d399", this);
  warnings_ = addCounter(counters, "Warnings", "#fbbf24", this);
  failed_ = addCounter(counters, "Failed", "#f87171", this);
  body()->addLayout(counters);

  search_ = new SearchField("Search simulation history...", this);
  body()->addWidget(search_);

  auto* history = new Card({}, this);
  empty_ =
      makeText("No simulation runs yet. Open a project and use Run Simulation.", "muted", history);
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setMinimumHeight(80);
  history->content()->addWidget(empty_);
  list_ = new QVBoxLayout();
  list_->setSpacing(2);
  history->content()->addLayout(list_);
  body()->addWidget(history);

  connect(search_, &QLineEdit::textChanged, this, &SimulationsPage::rebuild);
  subscription_ = context_.app.workspace.subscribe([this] { rebuild(); });
  rebuild();
}

// Rebuilds on every visit so the counters and list match the store at that moment.
void SimulationsPage::routeShown(const Route&) { rebuild(); }

// Recomputes everything from the current workspace state on each call; nothing from the previous
// build is reused.
void SimulationsPage::rebuild() {
  const auto state = context_.app.workspace.state();
  // The tally covers all runs, not just the filtered ones, so the counters do not change while
  // typing a search.
  const RunTally tally = tallyRuns(state->simRuns);
  passed_->setText(QString::number(tally.pass));
  warnings_->setText(QString::number(tally.warn));
  failed_->setText(QString::number(tally.fail));

  // An empty needle matches every run, because QString::contains("") is true.
  const QString needle = search_->text().trimmed().toLower();
  std::vector<const SimRun*> shown;
  for (const SimRun& run : state->simRuns) {
    // Matching ignores case and looks at the project name or the notes; a run without notes can
    // only match by its name.
    const bool matches =
        QString::fromStdString(run.projectName).toLower().contains(needle) ||
        (run.notes && QString::fromStdString(*run.notes).toLower().contains(needle));
    if (matches) shown.push_back(&run);
  }
  // Sorts newest first. Being stable, runs with equal times keep their store order: times 5, 9a,
  // 9b become 9a, 9b, 5.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const SimRun* a, const SimRun* b) { return a->time > b->time; });

  // Old rows are cleared and the id list is reset together, so shownRunIds_ always mirrors the
  // rows top to bottom.
  clearLayout(list_);
  shownRunIds_.clear();
  // The empty message also appears when runs exist but the search filters every one out.
  empty_->setVisible(shown.empty());
  for (const SimRun* run : shown) {
    auto* row = new ContentButton(ContentButton::Look::Row, this);
    const QString name = QString::fromStdString(run->projectName);
    row->setAccessibleName(name);
    auto* icon = new QLabel(row);
    icon->setFixedSize(32, 32);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(iconPixmap(Icon::Play, QColor(0x60a5fa), 16, icon->devicePixelRatioF()));
    icon->setStyleSheet("QLabel { background: rgba(37, 99, 235, 0.15); border-radius: 8px; }");
    row->content()->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* title = makeText(name, "body", row);
    title->setWordWrap(true);
    texts->addWidget(title);
    // The second line prefers the run's notes and falls back to its status.
    const QString what = run->notes ? QString::fromStdString(*run->notes)
                                    : "Status: " + QString::fromStdString(run->status);
    QLabel* line = makeText(what + " · " + relativeTimeText(run->time), "muted", row);
    line->setWordWrap(true);
    texts->addWidget(line);
    row->content()->addLayout(texts, 1);
    row->content()->addWidget(new StatusPill(QString::fromStdString(run->status), dark(), row), 0,
                              Qt::AlignVCenter);
    // Copies the project id into the handler, so it does not rely on `run`, which points into this
    // rebuild's state snapshot.
    connect(row, &QPushButton::clicked, this, [this, id = run->projectId] {
      context_.router.navigate("/results/" + QString::fromStdString(id));
    });
    list_->addWidget(row);
    shownRunIds_.push_back(run->id);
  }
}

}  // namespace vw::app
