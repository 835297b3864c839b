// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial monitor: what the sketch sends over its UART as it arrives, and a line of input
// sent to the chip with the chosen line ending.

#include <QByteArray>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vw::lab {

class SerialMonitor : public QWidget {
  Q_OBJECT

 public:
  enum class LineEnding { None, Newline, CarriageReturn, Both };
  static constexpr int kDefaultBaud = 9600;

  explicit SerialMonitor(QWidget* parent = nullptr);

  // The bytes a line ending adds to the typed text.
  static QByteArray endingBytes(LineEnding ending);

  int monitorBaud() const;
  void setMonitorBaud(int baud);
  void setLineEnding(LineEnding ending);
  void setTimestamps(bool on);
  void setAutoscroll(bool on);

  QString outputText() const;
  QString baudNote() const;  // empty while the rates agree or the sketch set none
  QLineEdit* inputLine() const { return input_; }
  QPlainTextEdit* output() const { return output_; }

 public slots:
  // Bytes from the chip's UART; `simSeconds` is the emulated time they arrived at.
  void appendSerial(const QByteArray& bytes, double simSeconds);
  // The rate of the sketch's Serial.begin; 0 while it has set none.
  void setSketchBaud(int baud);
  void clear();
  // Sends the input line with its ending and empties it.
  void send();

 signals:
  void sendRequested(const QByteArray& bytes);

 private:
  void refreshBaudNote();

  QPlainTextEdit* output_ = nullptr;
  QCheckBox* timestamps_ = nullptr;
  QCheckBox* autoscroll_ = nullptr;
  QComboBox* baud_ = nullptr;
  QLabel* baudNote_ = nullptr;
  QLineEdit* input_ = nullptr;
  QComboBox* ending_ = nullptr;
  int sketchBaud_ = 0;
  bool atLineStart_ = true;
};

}  // namespace vw::lab
