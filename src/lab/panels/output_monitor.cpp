// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/panels/output_monitor.h"

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/editor_store.h"
#include "lab/lab_style.h"
#include "lab/panels/monitor_text.h"
#include "lab/panels/serial_monitor.h"
#include "lab/panels/serial_plotter.h"
#include "lab/panels/sketch_editor.h"
#include "scene/parts/part_values.h"
#include "widgets/icons.h"

namespace vw::lab {
namespace {

// Converts a std::string to a QString, read as UTF-8.
QString qs(const std::string& text) { return QString::fromStdString(text); }

QLabel* sectionHeading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet("color: #f1f5f9; font-weight: 700; font-size: 13px;");
  return label;
}

// Starts empty; showState fills the notes' texts on every call.
QLabel* hint(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setStyleSheet("color: #94a3b8; font-size: 11px;");
  return label;
}

// A display panel: monospaced, widely spaced letters, with a soft glow while powered.
QLabel* displayPanel(QWidget* parent) {
  // Plain text, so sketch output such as "<b>" shows literally instead of being read as markup.
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  QFont font(monoFamily());
  font.setPixelSize(15);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  label->setFont(font);
  return label;
}

// The text is replaced on every call. The style and glow change only when the power state differs
// from the dynamic "powered" property. That property is absent before the first call, so the first
// call always styles the label.
void paintScreen(QLabel* label, const QStringList& rows, bool powered, const QColor& background,
                 const QColor& text, const QColor& glow) {
  label->setText(rows.join('\n'));
  // Restyling is the costly part; the look changes only with the power state.
  if (label->property("powered").isValid() && label->property("powered").toBool() == powered)
    return;
  label->setProperty("powered", powered);
  label->setStyleSheet(QString("background: %1; color: %2; border: 1px solid #1e293b;"
                               "border-radius: 8px; padding: 10px 12px;")
                           .arg(background.name(), text.name()));
  // The effect is made once per label and reused; the label takes ownership of it. A zero offset
  // with a 14 px blur makes a glow around the panel rather than a shadow, and it is disabled while
  // unpowered.
  auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(label->graphicsEffect());
  if (!effect) {
    effect = new QGraphicsDropShadowEffect(label);
    effect->setOffset(0, 0);
    effect->setBlurRadius(14);
    label->setGraphicsEffect(effect);
  }
  effect->setColor(glow);
  effect->setEnabled(powered);
}

// Works for any range of std::string, here the rows from lcdRows and from oledMonitorRows.
template <typename Rows>
QStringList toList(const Rows& rows) {
  QStringList out;
  for (const std::string& row : rows) out << qs(row);
  return out;
}

}  // namespace

// ---- Sketch colouring -----------------------------------------------------------------------

SketchHighlighter::SketchHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

// Block state 1 means the previous line ended inside an open block comment. The spans are in UTF-8
// bytes but setFormat takes UTF-16 positions, so at() decodes the prefix to convert them. In "é =
// 1;" the number is at byte 5 but at position 4.
void SketchHighlighter::highlightBlock(const QString& text) {
  bool inComment = previousBlockState() == 1;
  const QByteArray bytes = text.toUtf8();
  const auto spans =
      sketchSpans(std::string_view(bytes.constData(), std::size_t(bytes.size())), inComment);
  auto at = [&](int byte) { return int(QString::fromUtf8(bytes.left(byte)).size()); };
  for (const SketchSpan& span : spans) {
    QTextCharFormat format;
    switch (span.token) {
      case SketchToken::Keyword:
        format.setForeground(QColor("#c084fc"));
        break;
      case SketchToken::String:
        format.setForeground(QColor("#86efac"));
        break;
      case SketchToken::Number:
        format.setForeground(QColor("#fbbf24"));
        break;
      case SketchToken::Comment:
        format.setForeground(QColor("#64748b"));
        format.setFontItalic(true);
        break;
    }
    const int start = at(span.start);
    setFormat(start, at(span.start + span.length) - start, format);
  }
  // QSyntaxHighlighter moves on to highlight the next line when this state changes, so opening or
  // closing a block comment recolours the lines below it.
  setCurrentBlockState(inComment ? 1 : 0);
}

// ---- Monitor --------------------------------------------------------------------------------

OutputMonitor::OutputMonitor(EditorStore& editor, QWidget* parent,
                             SketchBuildRunner::MakeBuilder makeBuilder)
    : QFrame(parent), editor_(editor) {
  setObjectName("outputMonitor");
  setAccessibleName("Output monitor");
  setProperty("kind", "panel");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* header = new QHBoxLayout();
  header->setContentsMargins(16, 14, 16, 8);
  auto* titles = new QVBoxLayout();
  titles->setSpacing(2);
  auto* caption = new QLabel("CIRCUIT MONITOR", this);
  caption->setProperty("kind", "caption");
  titles->addWidget(caption);
  auto* title = new QLabel("Outputs & Arduino", this);
  title->setProperty("kind", "heading");
  titles->addWidget(title);
  header->addLayout(titles, 1);
  auto* close = new QToolButton(this);
  close->setIcon(app::iconSet(app::Icon::Cross, QColor("#cbd5e1"), 16));
  close->setToolTip("Close monitor");
  close->setAccessibleName("Close monitor");
  close->setProperty("kind", "close");
  // Only emits closeRequested; hiding the monitor is up to the listener.
  connect(close, &QToolButton::clicked, this, &OutputMonitor::closeRequested);
  header->addWidget(close, 0, Qt::AlignTop);
  outer->addLayout(header);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("monitorTabs");
  tabs_->setDocumentMode(true);
  tabs_->setStyleSheet(
      "QTabWidget::pane { border: none; }"
      "QTabBar::tab { background: transparent; color: #94a3b8; border: none;"
      " border-bottom: 2px solid transparent; padding: 6px 10px; font-size: 12px;"
      " font-weight: 600; }"
      "QTabBar::tab:selected { color: #f1f5f9; border-bottom: 2px solid #38bdf8; }"
      "QTabBar::tab:hover { color: #e2e8f0; }");
  outer->addWidget(tabs_, 1);
  // Only the Outputs tab scrolls; the serial tabs are framed pages of their own.
  auto* scroll = new QScrollArea(tabs_);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->viewport()->setAutoFillBackground(false);
  tabs_->addTab(scroll, "Outputs");
  auto* content = new QWidget(scroll);
  content->setObjectName("monitorContent");
  content->setStyleSheet("QWidget#monitorContent { background: transparent; }");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 8, 16, 16);
  column->setSpacing(14);
  scroll->setWidget(content);

  // Wraps a widget in a padded page so the serial tabs share the Outputs tab's margins.
  auto framed = [this](QWidget* inside) {
    auto* page = new QWidget(tabs_);
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(16, 10, 16, 16);
    box->addWidget(inside);
    return page;
  };
  serial_ = new SerialMonitor(tabs_);
  tabs_->addTab(framed(serial_), "Serial monitor");
  plotter_ = new SerialPlotter(tabs_);
  auto* plotterPage = framed(plotter_);
  auto* clearPlot = new QToolButton(plotterPage);
  clearPlot->setText("Clear");
  clearPlot->setProperty("kind", "ghost");
  clearPlot->setObjectName("clearPlot");
  // Clear only empties the plot. showState also clears it, along with the serial monitor, when the
  // shown microcontroller changes.
  connect(clearPlot, &QToolButton::clicked, plotter_, &SerialPlotter::clear);
  plotterPage->layout()->addWidget(clearPlot);
  plotterPage->layout()->setAlignment(clearPlot, Qt::AlignRight);
  tabs_->addTab(plotterPage, "Serial plotter");

  auto section = [&](const QString& name) {
    auto* box = new QVBoxLayout();
    box->setSpacing(6);
    box->addWidget(sectionHeading(name, content));
    column->addLayout(box);
    return box;
  };
  QVBoxLayout* lcdBox = section("LCD output");
  lcd_ = displayPanel(content);
  lcd_->setObjectName("lcdScreen");
  lcdBox->addWidget(lcd_);
  lcdNote_ = hint(content);
  lcdBox->addWidget(lcdNote_);

  QVBoxLayout* oledBox = section("OLED output");
  oled_ = displayPanel(content);
  oled_->setObjectName("oledScreen");
  oledBox->addWidget(oled_);
  oledNote_ = hint(content);
  oledBox->addWidget(oledNote_);

  sketchSection_ = new QWidget(content);
  auto* sketchBox = new QVBoxLayout(sketchSection_);
  sketchBox->setContentsMargins(0, 0, 0, 0);
  sketchBox->setSpacing(6);
  sketchBox->addWidget(sectionHeading("Arduino sketch", sketchSection_));
  // Rich text because showState appends a coloured "not powered" span; the part's name is escaped
  // there for this reason.
  editing_ = new QLabel(sketchSection_);
  editing_->setTextFormat(Qt::RichText);
  editing_->setStyleSheet("color: #cbd5e1; font-size: 12px;");
  sketchBox->addWidget(editing_);
  sketchPanel_ = new SketchEditor(std::move(makeBuilder), sketchSection_);
  sketch_ = sketchPanel_->codeView();
  // The editor starts at its minimum height, and the grip's drag never takes it below that.
  sketch_->setFixedHeight(kSketchMinHeight);
  // The highlighter is parented to the document, so it lives as long as the document does.
  new SketchHighlighter(sketch_->document());
  sketchBox->addWidget(sketchPanel_);
  // The editor's lower edge can be dragged to make it taller.
  auto* grip = new QWidget(sketchSection_);
  grip->setFixedHeight(8);
  grip->setCursor(Qt::SizeVerCursor);
  grip->setObjectName("sketchGrip");
  grip->installEventFilter(this);
  // The side margins shorten the visible line to a centred bar.
  grip->setStyleSheet("QWidget#sketchGrip { border-bottom: 2px solid #334155; margin: 0 120px; }");
  sketchBox->addWidget(grip);
  auto* under = new QLabel(
      QString("Output of <code style=\"font-family: '%1'; color: #93c5fd;\">lcd.print(...)</code> "
              "appears on the LCD above and on the 3D module.")
          .arg(monoFamily()),
      sketchSection_);
  under->setWordWrap(true);
  under->setStyleSheet("color: #94a3b8; font-size: 11px;");
  sketchBox->addWidget(under);
  column->addWidget(sketchSection_);
  noMcu_ = hint(content);
  noMcu_->setText("Place a microcontroller on the board to edit its sketch here.");
  column->addWidget(noMcu_);
  column->addStretch(1);

  // The first lambda reads the sketch of mcuId_ from the store; it gives nothing when that part is
  // absent, and an empty string when the part has no "code" prop. The second lambda puts a sketch
  // into the editor widget.
  sketchBinding_ = std::make_unique<app::BoundField<std::string>>(
      [this]() -> std::optional<std::string> {
        const Part* mcu = editor_.state()->parts.find(mcuId_);
        if (!mcu) return std::nullopt;
        return mcu->props.textOr("code", "");
      },
      [this](const std::string& sketch) {
        // An undo or redo keeps the caret where it was, as far as the new text reaches.
        const int at = sketch_->textCursor().position();
        sketch_->setPlainText(qs(sketch));
        QTextCursor cursor = sketch_->textCursor();
        cursor.setPosition(std::min(at, sketch_->document()->characterCount() - 1));
        sketch_->setTextCursor(cursor);
      });
  // While no microcontroller is shown, edits are not written to the store. Otherwise each change
  // goes through the binding's typed() with a write of the whole text.
  connect(sketch_, &QPlainTextEdit::textChanged, this, [this] {
    if (mcuId_.empty()) return;
    sketchBinding_->typed(
        [this] { editor_.setMcuCode(mcuId_, sketch_->toPlainText().toStdString()); });
  });
}

// Only the grip's events are handled here; everything else goes to QFrame. Global coordinates are
// used because the grip moves down as the editor grows, so its local positions would shift under
// the cursor. Starting at 200 px and dragging down 60 gives 260; dragging far up stops at
// kSketchMinHeight.
bool OutputMonitor::eventFilter(QObject* watched, QEvent* event) {
  if (watched->objectName() != QLatin1String("sketchGrip"))
    return QFrame::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
    gripStartY_ = mouse->globalPosition().y();
    gripStartHeight_ = sketch_->height();
    // Returning true consumes the grip's press and moves, so nothing beneath the grip sees them.
    return true;
  }
  if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
    const int height = gripStartHeight_ + int(mouse->globalPosition().y() - gripStartY_);
    sketch_->setFixedHeight(std::max(kSketchMinHeight, height));
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

QPlainTextEdit* OutputMonitor::sketchEditor() const { return sketch_; }

// Splits the shown text back into rows. A QLabel shows either text or a pixmap, so showOledPixels
// and paintScreen's setText each replace the other's content.
QStringList OutputMonitor::lcdLines() const { return lcd_->text().split('\n'); }
QStringList OutputMonitor::oledLines() const { return oled_->text().split('\n'); }
// Drops the rich-text markup, giving for example "Editing: Uno · not powered".
QString OutputMonitor::editingText() const {
  QTextDocument doc;
  doc.setHtml(editing_->text());
  return doc.toPlainText();
}

// Without a simulation result a default one stands in, and the screens and notes then follow its
// power flags.
void OutputMonitor::showState(const EditorState& state) {
  static const SimulationResult kEmpty;
  const SimulationResult& sim = state.sim ? *state.sim : kEmpty;

  paintScreen(lcd_, toList(lcdRows(sim.lcdText)), sim.lcdPowered,
              sim.lcdPowered ? QColor("#0b3d2e") : QColor("#020617"),
              sim.lcdPowered ? QColor("#a7f3d0") : QColor("#334155"), QColor(52, 211, 153, 150));
  lcdNote_->setText(
      sim.lcdPowered ? "Live characters from the HD44780 driven by your sketch."
                     : "Power the supply and wire the LCD (auto-wired when you place MCU + LCD).");
  paintScreen(oled_, toList(oledMonitorRows(sim.oledText)), sim.oledPowered,
              sim.oledPowered ? QColor("#020617") : QColor("#010409"),
              sim.oledPowered ? QColor("#7dd3fc") : QColor("#1e293b"), QColor(56, 189, 248, 150));
  oledNote_->setText(sim.oledPowered
                         ? "SSD1306 text buffer from display.print / println in your sketch."
                         : "Place OLED + MCU (auto-wires VCC/GND/SDA/SCL). Use "
                           "Adafruit_SSD1306-style calls.");

  // The selected microcontroller, else the first of the circuit.
  const Part* mcu = nullptr;
  // A selected microcontroller wins. The loop falls back to the first one in the circuit's order
  // only when none is selected.
  if (const Part* selected = state.selectedPart(); selected && selected->kind == "mcu")
    mcu = selected;
  for (const Part& part : state.parts)
    if (!mcu && part.kind == "mcu") mcu = &part;
  sketchSection_->setVisible(mcu != nullptr);
  noMcu_->setVisible(mcu == nullptr);
  // The sketch editor is reset only if a microcontroller was shown before. Clearing mcuId_ also
  // stops the textChanged handler from writing edits.
  if (!mcu) {
    if (!mcuId_.empty()) sketchPanel_->startOver();
    mcuId_.clear();
    return;
  }
  const auto label = mcu->props.text("label");
  // The name is escaped because editing_ shows rich text; an absent or empty label falls back to
  // the part id.
  QString line = "Editing: " + qs(label && !label->empty() ? *label : mcu->id).toHtmlEscaped();
  if (!sim.mcuPowered)
    line += QString::fromUtf8("<span style=\"color: #f59e0b;\"> \u00b7 not powered</span>");
  editing_->setText(line);
  // On a switch of microcontroller, the binding forgets what it held and the editor starts over.
  // The serial log and the plot are cleared, since their contents came from the previous chip.
  if (mcu->id != mcuId_) {
    mcuId_ = mcu->id;
    sketchBinding_->forget();
    sketchPanel_->startOver();
    serial_->clear();
    plotter_->clear();
  }
  // Runs on every call, so undo, redo and other changes to the sketch in the store reach the
  // editor.
  sketchBinding_->refresh();
}

// Each string is a row and '#' marks a lit pixel. The width comes from the first row, and every
// pixel is drawn 2×2, so 128×64 becomes a 256×128 image. Empty input leaves the label as it was.
void OutputMonitor::showOledPixels(const std::vector<std::string>& pixels) {
  if (pixels.empty()) return;
  constexpr int kScale = 2;
  QImage image(int(pixels.front().size()) * kScale, int(pixels.size()) * kScale,
               QImage::Format_RGB32);
  image.fill(QColor("#020617"));
  QPainter p(&image);
  for (std::size_t y = 0; y < pixels.size(); ++y)
    for (std::size_t x = 0; x < pixels[y].size(); ++x)
      if (pixels[y][x] == '#')
        p.fillRect(int(x) * kScale, int(y) * kScale, kScale, kScale, QColor("#7dd3fc"));
  p.end();
  oled_->setPixmap(QPixmap::fromImage(image));
}

}  // namespace vw::lab
