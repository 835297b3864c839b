// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/placement_guide.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "lab/placement_guide_text.h"
#include "widgets/ui_kit.h"

namespace vw::lab {
namespace {

// Makes a word-wrapped label that shows its text literally, so any '<' or '&' in guide text is
// never taken as markup.
QLabel* wrapped(const QString& text, const QString& style, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(style);
  return label;
}

}  // namespace

// Lays out a header row above a body column that setState refills on every change. The header
// holds a blank 10-pixel gap, where paintEvent draws the dot, and then the title.
PlacementGuide::PlacementGuide(QWidget* parent) : QFrame(parent) {
  setObjectName("placementGuide");
  setMaximumWidth(kMaxWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(6);
  auto* header = new QHBoxLayout();
  header->setSpacing(8);
  header->addSpacing(10);  // the dot is painted here
  title_ = new QLabel(this);
  title_->setWordWrap(true);
  title_->setTextFormat(Qt::PlainText);
  title_->setStyleSheet("font-weight: 700; color: #f1f5f9; font-size: 13px;");
  header->addWidget(title_, 1);
  column->addLayout(header);
  body_ = new QVBoxLayout();
  body_->setSpacing(4);
  column->addLayout(body_);
  setState("none", {});
}

void PlacementGuide::setState(const std::string& tool, const std::vector<std::string>& pending) {
  // built_ makes the very first call always build, even one with an empty tool and no holes. Later
  // calls with the same tool and holes keep the current labels.
  if (built_ && tool == tool_ && pending == pending_) return;
  built_ = true;
  tool_ = tool;
  pending_ = pending;
  const GuideCard card = guideCard(tool, pending);
  active_ = card.active;
  title_->setText(QString::fromStdString(card.title));
  app::clearLayout(body_);
  // Each line is shown as it is added: a line left for the toolkit to show later would not
  // count yet when the workbench sizes the card for its new text.
  auto addLine = [this](QLabel* line) {
    body_->addWidget(line);
    line->show();
  };
  const QString bodyStyle = "color: #cbd5e1; font-size: 12px;";
  if (card.line) addLine(wrapped(QString::fromStdString(*card.line), bodyStyle, this));
  // Steps are numbered from 1, so the step at index 0 reads "1. ...".
  for (std::size_t i = 0; i < card.steps.size(); ++i)
    addLine(wrapped(QString::number(i + 1) + ". " + QString::fromStdString(card.steps[i]),
                    bodyStyle, this));
  if (card.tip) {
    auto* tip = new QLabel(this);
    tip->setWordWrap(true);
    tip->setTextFormat(Qt::RichText);
    // Only the bold prefix is markup; the guide's own text is escaped, so it still shows literally
    // in this rich-text label.
    tip->setText("<b>Tip: </b>" + QString::fromStdString(*card.tip).toHtmlEscaped());
    tip->setStyleSheet(
        "background: rgba(37, 99, 235, 0.16); border: 1px solid rgba(59, 130, 246, 0.45);"
        "border-radius: 6px; padding: 6px 8px; color: #bfdbfe; font-size: 12px;");
    addLine(tip);
  }
  if (card.footer)
    addLine(wrapped(QString::fromStdString(*card.footer), "color: #64748b; font-size: 11px;", this));
  // Resizes the frame to its new lines, within kMaxWidth, and repaints the border and dot, whose
  // colours follow active_.
  adjustSize();
  update();
}

QString PlacementGuide::titleText() const { return title_->text(); }

// Collects each body label's text in order and skips any item that is not a label. The tip's bold
// tags are removed, so it reads as "Tip: " followed by its text.
QString PlacementGuide::bodyText() const {
  QStringList lines;
  for (int i = 0; i < body_->count(); ++i)
    if (auto* label = qobject_cast<QLabel*>(body_->itemAt(i)->widget())) {
      QString text = label->text();
      if (label->textFormat() == Qt::RichText) text.remove("<b>").remove("</b>");
      lines << text;
    }
  return lines.join('\n');
}

void PlacementGuide::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor accent = active_ ? QColor("#60a5fa") : QColor("#64748b");
  p.setPen(QPen(active_ ? QColor("#3b82f6") : QColor("#334155"), 1));
  p.setBrush(QColor(15, 23, 42, 240));
  // The half-pixel inset puts the 1-pixel antialiased outline on whole pixels inside the widget
  // instead of half outside it.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  // The left margin of 14 plus the 10-pixel header gap spans x 14 to 24, so the dot centres at 19,
  // level with the middle of the title's first line.
  const QPointF dot(19, title_->geometry().top() + title_->fontMetrics().height() / 2.0);
  if (active_) {
    p.setPen(Qt::NoPen);
    QColor glow = accent;
    glow.setAlpha(70);
    p.setBrush(glow);
    p.drawEllipse(dot, 7, 7);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(accent);
  p.drawEllipse(dot, 4, 4);
}

}  // namespace vw::lab
