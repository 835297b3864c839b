// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/reports_page.h"

#include <QHBoxLayout>
#include <QSaveFile>

#include "model/clock.h"
#include "pages/run_summary.h"
#include "widgets/theme.h"
#include "widgets/ui_kit.h"

namespace vw::app {
namespace {

// Builds one figure card: an uppercase caption over an empty value label. Stretch 1 makes the four
// cards share the row's width equally. The value label is returned so refresh can fill it.
QLabel* addFigure(QHBoxLayout* row, const QString& caption, QWidget* parent) {
  auto* card = new Card({}, parent);
  QLabel* label = makeText(caption, "label", card);
  QFont small = label->font();
  small.setCapitalization(QFont::AllUppercase);
  label->setFont(small);
  card->content()->addWidget(label);
  QLabel* value = makeText({}, "value", card);
  card->content()->addWidget(value);
  row->addWidget(card, 1);
  return value;
}

}  // namespace

ReportsPage::ReportsPage(PageContext& context, QWidget* parent)
    : WorkspacePage(context, "Reports", "Summary of projects and simulation outcomes.", parent) {
  auto* download = new PageButton("Download report", ButtonKind::Primary, Icon::Download, this);
  download->setAutoDefault(true);
  connect(download, &QPushButton::clicked, this, &ReportsPage::downloadReport);
  addHeaderAction(download);

  auto* figures = new QHBoxLayout();
  figures->setSpacing(16);
  projects_ = addFigure(figures, "Projects", this);
  totalRuns_ = addFigure(figures, "Total runs", this);
  successRate_ = addFigure(figures, "Success rate", this);
  warningsFails_ = addFigure(figures, "Warnings / fails", this);
  body()->addLayout(figures);

  auto* panel = new Card({}, this);
  auto* heading = new QHBoxLayout();
  heading->setSpacing(8);
  auto* icon = new QLabel(panel);
  icon->setPixmap(iconPixmap(Icon::Reports, QColor(0x3b82f6), 18, icon->devicePixelRatioF()));
  heading->addWidget(icon);
  heading->addWidget(makeText("Projects", "title", panel), 1);
  panel->content()->addLayout(heading);
  list_ = new QVBoxLayout();
  list_->setSpacing(2);
  panel->content()->addLayout(list_);
  body()->addWidget(panel);

  // Any workspace change refreshes both the figures and the project list. routeShown also
  // refreshes on every visit to the page.
  subscription_ = context_.app.workspace.subscribe([this] { refresh(); });
  refresh();
}

void ReportsPage::routeShown(const Route&) { refresh(); }

// Recomputes everything from one state snapshot. For example, a rate of 75 is shown as "75%", and
// 2 warnings with 1 failure as "2 / 1".
void ReportsPage::refresh() {
  const auto state = context_.app.workspace.state();
  const RunStatistics stats = runStatistics(state->simRuns);
  projects_->setText(QString::number(state->projects.size()));
  totalRuns_->setText(QString::number(stats.tally.total));
  successRate_->setText(QString::number(stats.rate) + "%");
  warningsFails_->setText(QString("%1 / %2").arg(stats.tally.warn).arg(stats.tally.fail));

  // The list is rebuilt from empty each time, one row per project in store order. It is not sorted
  // by update time, unlike the Projects page.
  clearLayout(list_);
  for (const Project& project : state->projects) {
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    auto* open = new ContentButton(ContentButton::Look::Row, this);
    const QString name = QString::fromStdString(project.name);
    open->setAccessibleName(name);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* title = makeText(name, "body", open);
    title->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(makeText(QString::fromStdString(project.status) + " · updated " +
                                  relativeTimeText(project.updatedAt),
                              "muted", open));
    open->content()->addLayout(texts, 1);
    const QString id = QString::fromStdString(project.id);
    // The id is captured as a copy, so the button opens the project it was built for, even if the
    // list is redrawn later.
    connect(open, &QPushButton::clicked, this,
            [this, id] { context_.router.navigate("/editor/" + id); });
    row->addWidget(open, 1);

    auto* exportLink = new PageButton("Export", ButtonKind::Ghost, std::nullopt, this);
    exportLink->setAccessibleName("Export " + name);
    exportLink->setStyleSheet("QPushButton { color: #60a5fa; }");
    exportLink->setAutoDefault(true);
    // Only the id is captured. exportProject looks the project up again on click, so a project
    // deleted meanwhile exports nothing.
    connect(exportLink, &QPushButton::clicked, this,
            [this, projectId = project.id] { exportProject(projectId); });
    row->addWidget(exportLink, 0, Qt::AlignVCenter);
    list_->addLayout(row);
  }
}

// A single timestamp feeds both the suggested file name and the report's content, so the two
// always agree.
void ReportsPage::downloadReport() {
  const auto state = context_.app.workspace.state();
  const std::int64_t now = nowMs();
  saveJson(QString::fromStdString(workspaceReportFileName(now)),
           workspaceReportText(workspaceReport(state->projects.size(), state->simRuns, now)));
}

void ReportsPage::exportProject(const std::string& id) {
  const auto text = context_.app.workspace.exportProject(id);
  // No export text for this id ends quietly, with no dialog.
  if (!text) return;
  saveJson(QString::fromStdString(projectFileName(id)), *text);
}

// Cancelling the file dialog returns with no message.
void ReportsPage::saveJson(const QString& suggestedName, const std::string& text) {
  const auto path = context_.app.dialogs.chooseJsonFileToSave(suggestedName);
  if (!path) return;
  // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open or
  // a short write therefore skips commit and leaves any existing file as it was.
  QSaveFile file(*path);
  const bool saved = file.open(QIODevice::WriteOnly) &&
                     file.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
                     file.commit();
  if (!saved) context_.app.dialogs.inform("Could not save " + suggestedName + ".");
}

}  // namespace vw::app
