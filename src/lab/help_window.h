// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Circuit Lab Help" window: a modal card over a dimmed backdrop with searchable,
// collapsible topics.

#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vw::lab {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 768;
  explicit HelpWindow(QWidget* parent = nullptr);

  // Every opening starts with an empty search and the first topic open.
  void open();
  void close();
  bool isOpen() const { return isVisible(); }
  QLineEdit* searchField() const { return search_; }
  // The titles of the topics the search keeps, and which one is open (-1 for none).
  QStringList shownTopics() const;
  int openTopic() const { return openIndex_; }
  void toggleTopic(int index);

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  void rebuild();
  void placeCard();

  QWidget* card_ = nullptr;
  QLineEdit* search_ = nullptr;
  QVBoxLayout* topics_ = nullptr;
  QStringList shown_;
  int openIndex_ = 0;
};

}  // namespace vw::lab
