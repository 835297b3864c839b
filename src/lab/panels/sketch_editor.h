// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sketch editor: the code with line numbers, built after each pause in typing, its status
// line, and the compiler's errors and warnings marked on their lines and listed below.

#include <QPlainTextEdit>
#include <QString>
#include <QWidget>
#include <vector>

#include "firmware/diagnostics.h"
#include "lab/panels/sketch_build_runner.h"

class QLabel;
class QListWidget;

namespace vw::lab {

// A plain text editor with a gutter of line numbers and build markers, and the messages'
// places underlined.
class SketchCodeView : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit SketchCodeView(QWidget* parent = nullptr);

  void setMessages(std::vector<firmware::BuildMessage> messages);
  const std::vector<firmware::BuildMessage>& messages() const { return messages_; }
  // Puts the caret on the message's line and column (from 1) and focuses the editor.
  void moveTo(int line, int column);
  int gutterWidth() const;
  // The severity marked beside a line (from 1): "error", "warning" or empty.
  QString markAt(int line) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  friend class SketchGutter;
  void paintGutter(QPaintEvent* event);
  void underline();

  QWidget* gutter_ = nullptr;
  std::vector<firmware::BuildMessage> messages_;
};

class SketchEditor : public QWidget {
  Q_OBJECT

 public:
  explicit SketchEditor(SketchBuildRunner::MakeBuilder makeBuilder = {}, QWidget* parent = nullptr);

  SketchCodeView* codeView() const { return code_; }
  SketchBuildRunner& runner() { return runner_; }
  QString statusText() const;
  QString noteText() const;  // the line under the status: a missing toolchain, a kept build
  QListWidget* messageList() const { return list_; }
  // The running bench put the built firmware onto the chip (`running`), or could not.
  void showFirmwareLoaded(bool running, const QString& message);

  // A different microcontroller's sketch is shown: what was built before says nothing of it.
  void startOver();

 private:
  void textEdited();
  void showNote(const QString& text, bool warning);
  void showStarted();
  void showFinished(const QString& sketch, const firmware::SketchBuildResult& result);

  SketchCodeView* code_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* note_ = nullptr;
  QListWidget* list_ = nullptr;
  SketchBuildRunner runner_;
  bool builtBefore_ = false;  // a good build of this microcontroller's sketch exists
  bool lastBuildOk_ = false;  // the text shown built
  bool chipRunsText_ = false;  // the chip took the firmware of the text shown
  bool firstText_ = true;
};

}  // namespace vw::lab
