// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/panels/checks_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "lab/lab_style.h"
#include "widgets/icons.h"

namespace vw::lab {
namespace {

// Maps a severity to its dot colour: red for errors, amber for warnings, blue for notes. The
// return after the switch covers a value outside the three enumerators, giving it the note colour.
QColor severityColor(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return QColor("#f87171");
    case Severity::Warning:
      return QColor("#fbbf24");
    case Severity::Info:
      return QColor("#60a5fa");
  }
  return QColor("#60a5fa");
}

// One finding: a severity dot, the message, and "Fix" when there is a mend. A click anywhere
// else on the row asks to show the finding on the board.
class FindingRow : public QFrame {
 public:
  // The row keeps only the click callback; the fix callback goes to the Fix button's connection.
  // With an empty fix no button is made and that callback is dropped.
  FindingRow(const Finding& finding, std::function<void()> clicked, std::function<void()> fix,
             QWidget* parent)
      : QFrame(parent), clicked_(std::move(clicked)) {
    setObjectName("checkRow");
    // The finding's code travels as a dynamic property named "code" on the row and as the
    // message's tooltip, so the row can be matched to its finding without the message text.
    setProperty("code", QString::fromStdString(finding.code));
    setCursor(Qt::PointingHandCursor);
    // The selectors are scoped by object name because QLabel is itself a QFrame; a bare QFrame
    // rule would also give the dot and the message a border.
    setStyleSheet(
        "QFrame#checkRow { background: #0b1321; border: 1px solid #1e293b; border-radius: 8px; }"
        "QFrame#checkRow:hover { border-color: #334155; }");
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(10, 8, 8, 8);
    line->setSpacing(8);
    auto* dot = new QLabel(this);
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QString("background: %1; border-radius: 4px;")
                           .arg(severityColor(finding.severity).name()));
    // Top alignment keeps the dot beside the first line when a long message wraps onto several
    // lines.
    line->addWidget(dot, 0, Qt::AlignTop);
    auto* text = new QLabel(QString::fromStdString(finding.message), this);
    text->setWordWrap(true);
    text->setObjectName("checkMessage");
    text->setStyleSheet("color: #e2e8f0; font-size: 12px;");
    text->setToolTip(QString::fromStdString(finding.code));
    // Stretch 1 gives the message all the spare width, which pushes the Fix button to the right
    // edge.
    line->addWidget(text, 1);
    if (!finding.fix.empty()) {
      auto* button = new QPushButton("Fix", this);
      button->setObjectName("checkFix");
      button->setCursor(Qt::PointingHandCursor);
      button->setToolTip("Mend this in one step (undo takes it back)");
      button->setStyleSheet(
          "QPushButton { background: #1d4ed8; color: white; border: none; border-radius: 6px;"
          " padding: 4px 10px; font-weight: 600; } QPushButton:hover { background: #2563eb; }");
      connect(button, &QPushButton::clicked, this, std::move(fix));
      line->addWidget(button, 0, Qt::AlignTop);
    }
  }

 protected:
  // Acting on release, and only when the release lands inside the row, lets a press that is
  // dragged off the row cancel the click. The Fix button takes its own mouse events, so pressing
  // it does not also count as a row click.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
      clicked_();
  }

 private:
  std::function<void()> clicked_;
};

}  // namespace

// Errors and warnings add one each; notes add nothing. For findings of Error, Info and Warning the
// count is 2, and an empty list gives 0.
int checksBadgeCount(const std::vector<Finding>& findings) {
  int count = 0;
  for (const Finding& finding : findings) count += finding.severity != Severity::Info ? 1 : 0;
  return count;
}

// ---- Button ---------------------------------------------------------------------------------

ChecksButton::ChecksButton(QWidget* parent) : QToolButton(parent) {
  setObjectName("checksButton");
  setText("Checks");
  setIcon(app::iconSet(app::Icon::CircleCheck, QColor("#e2e8f0"), 16));
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setToolTip("Breadboard checks");
  setCheckable(true);
  setProperty("kind", "monitor");
  setCursor(Qt::PointingHandCursor);
}

// Skips the tooltip and the repaint when neither value changed. The errors flag only picks the
// badge colour: red when set, amber otherwise.
void ChecksButton::setCount(int count, bool errors) {
  if (count == count_ && errors == errors_) return;
  count_ = count;
  errors_ = errors;
  setToolTip(count == 0 ? QString("Breadboard checks: nothing to look at")
                        : QString("Breadboard checks: %1 to look at").arg(count));
  update();
}

// Draws the stock button first, then the badge over its top-right corner. Counts above 99 read
// "99+", so 100 and 250 look alike. The badge is at least 16 px wide and otherwise the text width
// plus 8 px; with radius 8 on a height of 16 a narrow badge is a circle and a wide one a pill.
void ChecksButton::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  if (count_ == 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QString text = count_ > 99 ? QString("99+") : QString::number(count_);
  QFont font = p.font();
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  const int w = std::max(16, p.fontMetrics().horizontalAdvance(text) + 8);
  const QRectF badge(width() - w - 1, 1, w, 16);
  p.setPen(Qt::NoPen);
  p.setBrush(errors_ ? QColor("#dc2626") : QColor("#d97706"));
  p.drawRoundedRect(badge, 8, 8);
  p.setPen(Qt::white);
  p.drawText(badge, Qt::AlignCenter, text);
}

// ---- Panel ----------------------------------------------------------------------------------

ChecksPanel::ChecksPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("checksPanel");
  setAccessibleName("Breadboard checks");
  setProperty("kind", "panel");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(14, 12, 10, 12);
  outer->setSpacing(8);

  auto* header = new QHBoxLayout();
  auto* titles = new QVBoxLayout();
  titles->setSpacing(2);
  auto* caption = new QLabel("BREADBOARD CHECKS", this);
  caption->setProperty("kind", "caption");
  titles->addWidget(caption);
  summary_ = new QLabel(this);
  summary_->setProperty("kind", "heading");
  titles->addWidget(summary_);
  header->addLayout(titles, 1);
  auto* close = new QToolButton(this);
  close->setProperty("kind", "close");
  close->setIcon(app::iconSet(app::Icon::Cross, QColor("#94a3b8"), 16));
  close->setToolTip("Close checks");
  close->setAccessibleName("Close checks");
  // The close button only emits closeRequested; hiding the panel is up to whoever listens.
  connect(close, &QToolButton::clicked, this, &ChecksPanel::closeRequested);
  header->addWidget(close, 0, Qt::AlignTop);
  outer->addLayout(header);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // An unfilled viewport together with the transparent content widget lets the panel's own
  // background show behind the rows.
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget(scroll);
  content->setObjectName("checksContent");
  content->setStyleSheet("QWidget#checksContent { background: transparent; }");
  rows_ = new QVBoxLayout(content);
  rows_->setContentsMargins(0, 0, 4, 0);
  rows_->setSpacing(6);
  // The stretch stays last in the layout. Rows are inserted at indices ahead of it, so they stack
  // from the top and spare height collects below.
  rows_->addStretch(1);
  scroll->setWidget(content);
  outer->addWidget(scroll, 1);
  // Showing an empty list straight away fills the summary and the "nothing to mend" note, and sets
  // built_.
  showFindings(std::make_shared<std::vector<Finding>>());
}

// Bounds-checked: a negative or past-the-end index gives null. Indices follow rowWidgets_, which
// also holds the note for an empty list and the "…and N more" label. So index 0 of an empty list
// is the note, and index 100 of a long list is that label.
QWidget* ChecksPanel::row(int index) const {
  return index >= 0 && index < int(rowWidgets_.size()) ? rowWidgets_[std::size_t(index)] : nullptr;
}

// The most rows built in one call; findings past it are only counted.
constexpr std::size_t kMostRowsShown = 100;

void ChecksPanel::showFindings(std::shared_ptr<const std::vector<Finding>> findings) {
  // Findings are compared by value, not by pointer, so a new vector holding equal findings leaves
  // the existing rows untouched. built_ forces the first call to build, because findings_ also
  // starts out empty.
  if (built_ && *findings == *findings_) return;
  built_ = true;
  findings_ = std::move(findings);
  const std::vector<Finding>& shownFindings = *findings_;
  // deleteLater keeps each old row alive until control returns to the event loop. A showFindings
  // call made from inside a row's own click or Fix signal therefore does not destroy that row
  // mid-call.
  for (QWidget* old : rowWidgets_) old->deleteLater();
  rowWidgets_.clear();
  // Notes are not counted, so a list with only notes reads "No mistakes found" yet still shows
  // them as rows. Three errors read "3 things to look at".
  const int count = checksBadgeCount(shownFindings);
  summary_->setText(count == 0   ? QString("No mistakes found")
                    : count == 1 ? QString("1 thing to look at")
                                 : QString("%1 things to look at").arg(count));
  // Only an entirely empty list gets the note; a list of only notes takes the row path below.
  if (shownFindings.empty()) {
    auto* none = new QLabel(
        "Nothing to mend: no lead shares a strip it should not, every LED points the right way "
        "and every rail in use is joined.",
        this);
    none->setWordWrap(true);
    none->setProperty("kind", "muted");
    rows_->insertWidget(0, none);
    rowWidgets_.push_back(none);
    return;
  }
  // A crowded board can have thousands of findings; a row each would cost seconds. The first
  // ones are shown, the rest counted (mending those brings the next ones up).
  const std::size_t shown = std::min(shownFindings.size(), kMostRowsShown);
  // Each row's lambdas capture its index into findings_, so the emitted indices always refer to
  // the vector just shown.
  for (std::size_t i = 0; i < shown; ++i) {
    const int index = int(i);
    auto* row = new FindingRow(
        shownFindings[i], [this, index] { emit findingClicked(index); },
        [this, index] { emit fixRequested(index); }, this);
    // Inserting at the row's own index keeps the new rows in order at the top, ahead of any old
    // rows still awaiting deletion and ahead of the closing stretch.
    rows_->insertWidget(index, row);
    rowWidgets_.push_back(row);
  }
  // With 250 findings, rows 0 to 99 are built and "…and 150 more." goes at index 100.
  if (shown < shownFindings.size()) {
    auto* more = new QLabel(QString("…and %1 more.").arg(shownFindings.size() - shown), this);
    more->setProperty("kind", "muted");
    rows_->insertWidget(int(shown), more);
    rowWidgets_.push_back(more);
  }
}

}  // namespace vw::lab
