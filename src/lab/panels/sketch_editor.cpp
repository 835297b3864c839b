// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/panels/sketch_editor.h"

#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTextBlock>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "firmware/firmware_size.h"
#include "firmware/toolchain.h"
#include "lab/lab_style.h"
#include "lab/panels/monitor_text.h"

namespace vw::lab {
namespace {

// These colours are shared by the gutter dots, the wavy underlines and the message list.
const QColor kErrorColor("#f87171");
const QColor kWarningColor("#fbbf24");

bool isError(const firmware::BuildMessage& m) { return m.severity == "error"; }
bool isWarning(const firmware::BuildMessage& m) { return m.severity == "warning"; }

QString qs(const std::string& text) { return QString::fromStdString(text); }

QString messageLine(const firmware::BuildMessage& m) {
  QString place;
  if (m.line > 0) place = m.column > 0 ? QString("Line %1:%2 \u00b7 ").arg(m.line).arg(m.column)
                                       : QString("Line %1 \u00b7 ").arg(m.line);
  return place + qs(m.severity) + ": " + qs(m.message);
}

}  // namespace

// The strip left of the code: line numbers, and a dot on each line a message is about.
class SketchGutter : public QWidget {
 public:
  // The gutter is a child of the view. resizeEvent lays it over the left viewport margin that the
  // view reserves for it.
  explicit SketchGutter(SketchCodeView* view) : QWidget(view), view_(view) {
    setObjectName("sketchGutter");
  }
  QSize sizeHint() const override { return {view_->gutterWidth(), 0}; }

 protected:
  // Painting is handed to the view, which knows the block geometry and scroll offset.
  void paintEvent(QPaintEvent* event) override { view_->paintGutter(event); }
  bool event(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    // Finds the text line at the pointer's height; x 0 is enough because only the block matters.
    const QTextBlock block = view_->cursorForPosition(QPoint(0, help->pos().y())).block();
    QStringList lines;
    for (const auto& m : view_->messages())
      if (m.line == block.blockNumber() + 1) lines << qs(m.severity) + ": " + qs(m.message);
    if (lines.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), lines.join('\n'), this);
    // The tooltip event is marked handled, so Qt shows no default tooltip of its own.
    return true;
  }

 private:
  SketchCodeView* view_;
};

// ---- Code view ------------------------------------------------------------------------------

SketchCodeView::SketchCodeView(QWidget* parent) : QPlainTextEdit(parent) {
  gutter_ = new SketchGutter(this);
  // The left margin tracks the gutter width, which changes when the line count gains a digit.
  connect(this, &QPlainTextEdit::blockCountChanged, this,
          [this] { setViewportMargins(gutterWidth(), 0, 0, 0); });
  // When the view scrolls, dy is non-zero and the gutter scrolls by the same amount. Otherwise
  // only the strip matching the repainted rectangle is redrawn.
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    if (dy)
      gutter_->scroll(0, dy);
    else
      gutter_->update(0, rect.y(), gutter_->width(), rect.height());
  });
  setViewportMargins(gutterWidth(), 0, 0, 0);
}

int SketchCodeView::gutterWidth() const {
  // The width allows at least two digits: 1 to 99 lines use 2, and 100 lines use 3. The total is
  // 14 px for the dot, plus one '9' width per digit, plus 6 px of padding.
  const int digits = std::max(2, int(QString::number(std::max(1, blockCount())).size()));
  return 14 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits + 6;
}

void SketchCodeView::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect inside = contentsRect();
  // The gutter covers the left edge of the contents rectangle, over the margin set by
  // setViewportMargins.
  gutter_->setGeometry(inside.left(), inside.top(), gutterWidth(), inside.height());
}

bool SketchCodeView::event(QEvent* event) {
  // A new font changes the digit width, so the margin is recomputed before the base class handles
  // the change.
  if (event->type() == QEvent::FontChange) setViewportMargins(gutterWidth(), 0, 0, 0);
  return QPlainTextEdit::event(event);
}

// An error wins over a warning on the same line, whatever their order. The loop returns at the
// first error it finds.
QString SketchCodeView::markAt(int line) const {
  QString mark;
  for (const auto& m : messages_)
    if (m.line == line) {
      if (isError(m)) return "error";
      if (isWarning(m)) mark = "warning";
    }
  return mark;
}

void SketchCodeView::paintGutter(QPaintEvent* event) {
  QPainter p(gutter_);
  p.fillRect(event->rect(), QColor("#0b1220"));
  p.setRenderHint(QPainter::Antialiasing);
  QTextBlock block = firstVisibleBlock();
  // The first visible block's top, in viewport coordinates. Each later block is then stacked by
  // its height.
  double top = blockBoundingGeometry(block).translated(contentOffset()).top();
  const int lineHeight = fontMetrics().height();
  // Stops at the first block below the area being repainted.
  while (block.isValid() && top <= event->rect().bottom()) {
    if (block.isVisible()) {
      const int line = block.blockNumber() + 1;
      const QString mark = markAt(line);
      if (!mark.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(mark == "error" ? kErrorColor : kWarningColor);
        p.drawEllipse(QPointF(6, top + lineHeight / 2.0), 3.5, 3.5);
      }
      p.setPen(mark.isEmpty() ? QColor("#475569") : QColor("#e2e8f0"));
      p.drawText(QRectF(0, top, gutter_->width() - 6, lineHeight), Qt::AlignRight,
                 QString::number(line));
    }
    top += blockBoundingRect(block).height();
    block = block.next();
  }
}

void SketchCodeView::setMessages(std::vector<firmware::BuildMessage> messages) {
  messages_ = std::move(messages);
  underline();
  gutter_->update();
}

// Each message's place is underlined: the word at its column, else its whole line.
void SketchCodeView::underline() {
  QList<QTextEdit::ExtraSelection> selections;
  for (const auto& m : messages_) {
    // Skips messages with no line, and any severity other than error or warning.
    if (m.line < 1 || (!isError(m) && !isWarning(m))) continue;
    const QTextBlock block = document()->findBlockByNumber(m.line - 1);
    if (!block.isValid()) continue;
    const QByteArray line = block.text().toUtf8();
    const TextSpan span = messageSpan(std::string_view(line.constData(), std::size_t(line.size())),
                                      m.column, m.message);
    if (span.length <= 0) continue;
    // messageSpan works in UTF-8 bytes, while the editor counts QString units. In "é=", byte
    // offset 2 becomes index 1.
    auto at = [&](int byte) { return int(QString::fromUtf8(line.left(byte)).size()); };
    const int start = at(span.start), end = at(span.start + span.length);
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(block);
    selection.cursor.setPosition(block.position() + start);
    selection.cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
    selection.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    selection.format.setUnderlineColor(isError(m) ? kErrorColor : kWarningColor);
    selection.format.setToolTip(qs(m.message));
    selections << selection;
  }
  setExtraSelections(selections);
}

void SketchCodeView::moveTo(int line, int column) {
  // Lines below 1 go to the first line. The column is clamped into the block, and length()-1 is
  // the end of the text before the block separator.
  const QTextBlock block = document()->findBlockByNumber(std::max(0, line - 1));
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  cursor.setPosition(block.position() + std::clamp(column - 1, 0, block.length() - 1));
  setTextCursor(cursor);
  centerCursor();
  setFocus(Qt::OtherFocusReason);
}

// ---- Editor ---------------------------------------------------------------------------------

SketchEditor::SketchEditor(SketchBuildRunner::MakeBuilder makeBuilder, QWidget* parent)
    : QWidget(parent), runner_(std::move(makeBuilder)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  code_ = new SketchCodeView(this);
  code_->setObjectName("sketchEditor");
  code_->setAccessibleName("Arduino sketch");
  QFont mono(monoFamily());
  mono.setPixelSize(12);
  code_->setFont(mono);
  code_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Tab inserts a tab into the code instead of moving focus away.
  code_->setTabChangesFocus(false);
  code_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  column->addWidget(code_, 1);

  status_ = new QLabel(this);
  status_->setObjectName("buildStatus");
  status_->setStyleSheet("font-size: 11px;");
  column->addWidget(status_);
  note_ = new QLabel(this);
  note_->setObjectName("buildNote");
  note_->setWordWrap(true);
  note_->hide();
  column->addWidget(note_);
  list_ = new QListWidget(this);
  list_->setObjectName("buildMessages");
  list_->setAccessibleName("Build messages");
  list_->setWordWrap(true);
  list_->setFont(mono);
  list_->setMaximumHeight(110);
  list_->setStyleSheet(
      "QListWidget { background: #0b1220; border: 1px solid #1e293b; border-radius: 6px; }"
      "QListWidget::item { padding: 3px 4px; }"
      "QListWidget::item:hover { background: #1e293b; }");
  list_->hide();
  column->addWidget(list_);

  connect(code_, &QPlainTextEdit::textChanged, this, &SketchEditor::textEdited);
  connect(&runner_, &SketchBuildRunner::buildStarted, this, &SketchEditor::showStarted);
  connect(&runner_, &SketchBuildRunner::buildFinished, this, &SketchEditor::showFinished);
  auto goTo = [this](QListWidgetItem* item) {
    const int line = item->data(Qt::UserRole).toInt();
    if (line > 0) code_->moveTo(line, item->data(Qt::UserRole + 1).toInt());
  };
  connect(list_, &QListWidget::itemClicked, this, goTo);
  connect(list_, &QListWidget::itemActivated, this, goTo);  // Enter on a message
}

QString SketchEditor::statusText() const { return status_->text(); }
QString SketchEditor::noteText() const { return note_->isHidden() ? QString() : note_->text(); }

void SketchEditor::startOver() {
  runner_.cancel();
  // A new start: the first text shown next is built at once, and no earlier build or loaded
  // firmware counts.
  builtBefore_ = lastBuildOk_ = chipRunsText_ = false;
  firstText_ = true;
  code_->setMessages({});
  list_->clear();
  list_->hide();
  note_->hide();
  status_->clear();
}

void SketchEditor::textEdited() {
  // Any edit means neither the last build nor the chip's firmware matches the text now shown.
  lastBuildOk_ = chipRunsText_ = false;
  // Only the first text after construction or startOver builds immediately. Later edits wait for a
  // pause in typing.
  if (std::exchange(firstText_, false))
    runner_.buildNow(code_->toPlainText());
  else
    runner_.edited(code_->toPlainText());
}

void SketchEditor::showStarted() {
  status_->setStyleSheet("color: #94a3b8; font-size: 11px;");
  status_->setText(QString::fromUtf8("Building\u2026"));
}

void SketchEditor::showFinished(const QString& sketch, const firmware::SketchBuildResult& result) {
  // A text typed since is being built already; its build says what holds.
  if (sketch != code_->toPlainText()) return;
  const auto& messages = result.messages;
  const int errors = int(std::count_if(messages.begin(), messages.end(), isError));
  const int warnings = int(std::count_if(messages.begin(), messages.end(), isWarning));
  // Without a toolchain nothing was compiled, so any earlier marks and the message list are
  // removed.
  if (result.toolchainMissing) {
    status_->setStyleSheet("color: #94a3b8; font-size: 11px;");
    status_->setText("Not built");
    showNote(firmware::kToolchainMissing, true);
    code_->setMessages({});
    list_->hide();
    return;
  }
  lastBuildOk_ = result.ok;
  if (result.ok) {
    builtBefore_ = true;
    status_->setStyleSheet("color: #4ade80; font-size: 11px;");
    status_->setText(
        qs(builtStatus(result.seconds, result.bytes, firmware::kFlashBytes, warnings)));
    // The note from showFirmwareLoaded stays visible only if the chip already runs this text.
    note_->setVisible(chipRunsText_);  // the bench may have loaded it first
  } else {
    status_->setStyleSheet("color: #f87171; font-size: 11px;");
    // A failure that produced no parsed error still reports at least one error.
    status_->setText(qs(failedStatus(std::max(errors, 1), warnings)));
    showNote(builtBefore_ ? "The chip keeps running its last good build."
                          : "The chip runs nothing until the sketch builds.",
             true);
  }
  std::vector<firmware::BuildMessage> shown;
  // Only errors and warnings are shown in the code and in the list.
  std::copy_if(messages.begin(), messages.end(), std::back_inserter(shown),
               [](const auto& m) { return isError(m) || isWarning(m); });
  code_->setMessages(shown);
  list_->clear();
  for (const auto& m : shown) {
    auto* item = new QListWidgetItem(messageLine(m), list_);
    item->setForeground(isError(m) ? kErrorColor : kWarningColor);
    item->setData(Qt::UserRole, m.line);
    item->setData(Qt::UserRole + 1, m.column);
    item->setToolTip(m.line > 0 ? "Click to go to the line" : QString());
  }
  list_->setVisible(!shown.empty());
}

void SketchEditor::showFirmwareLoaded(bool running, const QString& message) {
  // Running firmware gets a grey note; a refusal gets an amber one.
  chipRunsText_ = running;
  showNote(message, !running);
  // A running firmware speaks once its own build has been told; a refusal always does.
  note_->setVisible(!running || lastBuildOk_);
}

void SketchEditor::showNote(const QString& text, bool warning) {
  note_->setStyleSheet(warning ? "color: #fbbf24; font-size: 11px;"
                               : "color: #94a3b8; font-size: 11px;");
  note_->setText(text);
  note_->show();
}

}  // namespace vw::lab
