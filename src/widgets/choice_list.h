// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A captioned column of filter choices, each with its label at the left and a count at the
// right; exactly one is selected and highlighted. Used for categories and subjects.

#include <QAbstractButton>
#include <QWidget>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace vw::app {

struct Choice {
  QString value;
  QString label;  // what the button shows; the value when empty
  int count = 0;
};

class ChoiceButton : public QAbstractButton {
  Q_OBJECT

 public:
  ChoiceButton(const Choice& choice, QWidget* parent = nullptr);
  const Choice& choice() const { return choice_; }
  void setDark(bool dark);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  Choice choice_;
  bool dark_ = true;
  bool hovered_ = false;
};

class ChoiceList : public QWidget {
  Q_OBJECT

 public:
  explicit ChoiceList(const QString& caption, QWidget* parent = nullptr);

  void setChoices(const std::vector<Choice>& choices);
  // Selects the choice with this value without emitting `chosen`.
  void select(const QString& value);
  const QString& selected() const { return selected_; }
  void setDark(bool dark);
  ChoiceButton* button(const QString& value) const;

 signals:
  void chosen(const QString& value);

 private:
  QVBoxLayout* buttons_ = nullptr;
  QString selected_;
  bool dark_ = true;
};

}  // namespace vw::app
