// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output monitor: the LCD's and the OLED's text as the simulation shows them and the
// editor of the microcontroller's sketch, beside the serial monitor and the serial plotter.

#include <QFrame>
#include <QSyntaxHighlighter>
#include <memory>
#include <string>
#include <vector>

#include "lab/panels/sketch_build_runner.h"
#include "widgets/bound_field.h"

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QWidget;

namespace vw {
struct EditorState;
class EditorStore;
}  // namespace vw

namespace vw::lab {

class SerialMonitor;
class SerialPlotter;
class SketchEditor;

// Colours keywords, strings, numbers and comments of a sketch.
class SketchHighlighter : public QSyntaxHighlighter {
 public:
  explicit SketchHighlighter(QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;
};

class OutputMonitor : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kWidth = 360;
  static constexpr int kSketchMinHeight = 220;
  // `makeBuilder` makes the sketch builder of the editor's builds (the program's by default).
  explicit OutputMonitor(EditorStore& editor, QWidget* parent = nullptr,
                         SketchBuildRunner::MakeBuilder makeBuilder = {});

  void showState(const EditorState& state);
  QStringList lcdLines() const;
  QStringList oledLines() const;
  // A running sketch's OLED pixels (rows of ' ' and '#') in place of the OLED's text.
  void showOledPixels(const std::vector<std::string>& pixels);
  QPlainTextEdit* sketchEditor() const;
  SketchEditor* sketchPanel() const { return sketchPanel_; }
  SerialMonitor* serialMonitor() const { return serial_; }
  SerialPlotter* serialPlotter() const { return plotter_; }
  QTabWidget* tabs() const { return tabs_; }
  QString editingText() const;
  // The microcontroller whose sketch the editor holds and whose serial line the tabs show;
  // empty without one.
  const std::string& mcuId() const { return mcuId_; }

 signals:
  void closeRequested();

 protected:
  // The grip under the sketch editor resizes it vertically.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  EditorStore& editor_;
  QLabel* lcd_ = nullptr;
  QLabel* lcdNote_ = nullptr;
  QLabel* oled_ = nullptr;
  QLabel* oledNote_ = nullptr;
  QWidget* sketchSection_ = nullptr;
  QLabel* editing_ = nullptr;
  SketchEditor* sketchPanel_ = nullptr;
  QPlainTextEdit* sketch_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  SerialMonitor* serial_ = nullptr;
  SerialPlotter* plotter_ = nullptr;
  QLabel* noMcu_ = nullptr;
  std::string mcuId_;  // the microcontroller whose sketch the editor holds
  std::unique_ptr<app::BoundField<std::string>> sketchBinding_;
  double gripStartY_ = 0;
  int gripStartHeight_ = 0;
};

}  // namespace vw::lab
