// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/panels/serial_monitor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include "lab/lab_style.h"

namespace vw::lab {
namespace {

// The rates offered in the baud box, in this order. Each item stores its rate as item data, so
// monitorBaud and setMonitorBaud work by value rather than by position.
constexpr int kBaudRates[] = {300,   1200,  2400,   4800,   9600,   19200,  38400,  57600,
                              74880, 115200, 230400, 250000, 500000, 1000000, 2000000};
// Older lines go once the output holds this many, so a chatty sketch never fills the memory.
constexpr int kKeptLines = 5000;

// Prints three decimals, so 1.2 simulated seconds becomes "[1.200 s] ".
QString timestamp(double seconds) { return QString::asprintf("[%.3f s] ", seconds); }

// Sets a dynamic "kind" property of "ghost" on the button, which style sheets can select on.
QToolButton* ghostButton(const QString& text, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setProperty("kind", "ghost");
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

SerialMonitor::SerialMonitor(QWidget* parent) : QWidget(parent) {
  setObjectName("serialMonitor");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  auto* options = new QHBoxLayout();
  options->setSpacing(10);
  timestamps_ = new QCheckBox("Timestamps", this);
  autoscroll_ = new QCheckBox("Autoscroll", this);
  autoscroll_->setChecked(true);
  options->addWidget(timestamps_);
  options->addWidget(autoscroll_);
  options->addStretch(1);
  auto* clearButton = ghostButton("Clear", this);
  clearButton->setObjectName("clearSerial");
  options->addWidget(clearButton);
  column->addLayout(options);

  baudNote_ = new QLabel(this);
  baudNote_->setObjectName("baudNote");
  baudNote_->setWordWrap(true);
  baudNote_->setStyleSheet("color: #f59e0b; font-size: 11px;");
  baudNote_->hide();
  column->addWidget(baudNote_);

  output_ = new QPlainTextEdit(this);
  output_->setObjectName("serialOutput");
  output_->setAccessibleName("Serial output");
  output_->setReadOnly(true);
  // QPlainTextEdit removes the oldest blocks once the count passes this limit. Each line is a
  // block here, so the oldest line goes first.
  output_->setMaximumBlockCount(kKeptLines);
  output_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QFont mono(monoFamily());
  mono.setPixelSize(12);
  output_->setFont(mono);
  output_->setPlaceholderText("The sketch's Serial output appears here while the bench runs.");
  column->addWidget(output_, 1);

  auto* sendRow = new QHBoxLayout();
  sendRow->setSpacing(6);
  input_ = new QLineEdit(this);
  input_->setObjectName("serialInput");
  input_->setAccessibleName("Message to the chip");
  input_->setPlaceholderText("Message to the chip");
  input_->setFont(mono);
  sendRow->addWidget(input_, 1);
  auto* sendButton = ghostButton("Send", this);
  sendButton->setObjectName("sendSerial");
  sendRow->addWidget(sendButton);
  column->addLayout(sendRow);

  auto* settings = new QHBoxLayout();
  settings->setSpacing(6);
  ending_ = new QComboBox(this);
  ending_->setAccessibleName("Line ending");
  ending_->setToolTip("What is sent after the message");
  ending_->addItem("No line ending", int(LineEnding::None));
  ending_->addItem("Newline", int(LineEnding::Newline));
  ending_->addItem("Carriage return", int(LineEnding::CarriageReturn));
  ending_->addItem("Both NL & CR", int(LineEnding::Both));
  // Index 1 is "Newline", so a fresh monitor sends "\n" after each message.
  ending_->setCurrentIndex(1);
  settings->addWidget(ending_, 1);
  baud_ = new QComboBox(this);
  baud_->setAccessibleName("Baud rate");
  baud_->setToolTip("The monitor's baud rate");
  for (int rate : kBaudRates) baud_->addItem(QString("%1 baud").arg(rate), rate);
  settings->addWidget(baud_, 1);
  column->addLayout(settings);

  // This runs before currentIndexChanged is connected, so no note is computed here. With
  // sketchBaud_ still 0, the note would stay hidden anyway.
  setMonitorBaud(kDefaultBaud);
  connect(baud_, &QComboBox::currentIndexChanged, this, [this] { refreshBaudNote(); });
  connect(clearButton, &QToolButton::clicked, this, &SerialMonitor::clear);
  connect(sendButton, &QToolButton::clicked, this, &SerialMonitor::send);
  connect(input_, &QLineEdit::returnPressed, this, &SerialMonitor::send);
  // Turning autoscroll back on jumps to the bottom at once, without waiting for the next bytes.
  connect(autoscroll_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) output_->verticalScrollBar()->setValue(output_->verticalScrollBar()->maximum());
  });
}

QByteArray SerialMonitor::endingBytes(LineEnding ending) {
  switch (ending) {
    case LineEnding::None:
      return {};
    case LineEnding::Newline:
      return "\n";
    case LineEnding::CarriageReturn:
      return "\r";
    case LineEnding::Both:
      return "\r\n";
  }
  // Reached only by a value outside the four enumerators, for example an int cast from a combo box
  // with no selection. Such a value adds nothing.
  return {};
}

// The item data is the int rate that the constructor stored with each entry.
int SerialMonitor::monitorBaud() const { return baud_->currentData().toInt(); }

void SerialMonitor::setMonitorBaud(int baud) {
  const int index = baud_->findData(baud);
  // A rate missing from kBaudRates leaves the current selection as it is.
  if (index >= 0) baud_->setCurrentIndex(index);
}

void SerialMonitor::setLineEnding(LineEnding ending) {
  // A value with no item gives index -1, which leaves the box with nothing selected.
  ending_->setCurrentIndex(ending_->findData(int(ending)));
}

void SerialMonitor::setTimestamps(bool on) { timestamps_->setChecked(on); }
void SerialMonitor::setAutoscroll(bool on) { autoscroll_->setChecked(on); }

QString SerialMonitor::outputText() const { return output_->toPlainText(); }
// A hidden note reads as empty, even if its label still holds the text of an earlier mismatch.
QString SerialMonitor::baudNote() const { return baudNote_->isHidden() ? QString() : baudNote_->text(); }

void SerialMonitor::appendSerial(const QByteArray& bytes, double simSeconds) {
  // Each byte is the character of the same number; CR LF and LF end a line, a lone CR is dropped.
  QString text;
  // Room for every byte plus roughly one timestamp.
  text.reserve(bytes.size() + 16);
  for (char byte : bytes) {
    // CR is skipped everywhere. CR LF therefore ends the line at its LF, and a lone CR leaves no
    // trace.
    if (byte == '\r') continue;
    // atLineStart_ survives between calls, so a line split across chunks gets a single stamp,
    // taken from the chunk holding its first byte. For example, "ab" at 1.0 s and then "c\n" at
    // 1.1 s gives "[1.000 s] abc".
    if (atLineStart_ && timestamps_->isChecked()) text += timestamp(simSeconds);
    // The flag is set after the newline is consumed, so the stamp is written before the next
    // line's first byte, with that byte's arrival time.
    atLineStart_ = byte == '\n';
    // Each byte maps to the code point of the same number (Latin-1), so 0xE9 becomes U+00E9.
    text += QChar(static_cast<unsigned char>(byte));
  }
  if (text.isEmpty()) return;
  QScrollBar* bar = output_->verticalScrollBar();
  // The scroll position is saved before inserting, because adding text can move the bar.
  const int kept = bar->value();
  // Inserting at the end with a cursor continues the current line. appendPlainText would start a
  // new paragraph for every chunk and break lines that arrive in pieces.
  QTextCursor end(output_->document());
  end.movePosition(QTextCursor::End);
  end.insertText(text);
  bar->setValue(autoscroll_->isChecked() ? bar->maximum() : kept);
}

void SerialMonitor::setSketchBaud(int baud) {
  sketchBaud_ = baud;
  refreshBaudNote();
}

void SerialMonitor::clear() {
  output_->clear();
  // After a clear, the next byte opens a line again and gets a stamp if timestamps are on.
  atLineStart_ = true;
}

void SerialMonitor::send() {
  const auto ending = static_cast<LineEnding>(ending_->currentData().toInt());
  // toLatin1 turns characters outside Latin-1 into '?'.
  QByteArray bytes = input_->text().toLatin1() + endingBytes(ending);
  // The result is empty only for an empty input with no line ending. In that case the input is
  // left alone and nothing is sent. With an ending, an empty input still sends the ending bytes
  // alone.
  if (bytes.isEmpty()) return;
  input_->clear();
  emit sendRequested(bytes);
}

void SerialMonitor::refreshBaudNote() {
  // A sketch rate of 0 means Serial.begin has not been seen, so no note is shown.
  const bool differs = sketchBaud_ > 0 && sketchBaud_ != monitorBaud();
  baudNote_->setVisible(differs);
  if (differs)
    baudNote_->setText(QString("The sketch calls Serial.begin(%1), but the monitor is set to %2 "
                               "baud: a real board would show garbled text.")
                           .arg(sketchBaud_)
                           .arg(monitorBaud()));
}

}  // namespace vw::lab
