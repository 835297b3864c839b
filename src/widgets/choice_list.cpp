// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/choice_list.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "widgets/theme.h"
#include "widgets/ui_kit.h"

namespace vw::app {
namespace {

// Row height used by sizeHint; paintEvent centres the 20-pixel count pill within the actual height
// instead.
constexpr int kRowHeight = 36;

// Builds a colour from a 0xRRGGBB value and sets its opacity, from 0 to 1.
QColor fixed(QRgb rgb, double alpha = 1.0) {
  QColor c = QColor::fromRgb(rgb);
  c.setAlphaF(static_cast<float>(alpha));
  return c;
}

}  // namespace

ChoiceButton::ChoiceButton(const Choice& choice, QWidget* parent)
    : QAbstractButton(parent), choice_(choice) {
  // Because the label falls back to the value, the text, accessible name and tooltip are only
  // empty when both are empty.
  if (choice_.label.isEmpty()) choice_.label = choice_.value;
  setCheckable(true);
  // Auto-exclusive checkable buttons that share a parent uncheck each other. Clicking the checked
  // one leaves it checked, which keeps exactly one choice selected.
  setAutoExclusive(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setText(choice_.label);
  setAccessibleName(choice_.label);
  setToolTip(choice_.label);
  // Expanding width fills the column, and the fixed height keeps every row at kRowHeight.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChoiceButton::setDark(bool dark) {
  dark_ = dark;
  update();
}

QSize ChoiceButton::sizeHint() const { return {200, kRowHeight}; }

void ChoiceButton::keyPressEvent(QKeyEvent* event) {
  // Enter chooses, as Space does.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // click() checks the button and emits clicked just as a mouse click does, so ChoiceList's
    // handler selects the choice and emits chosen.
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void ChoiceButton::enterEvent(QEnterEvent* event) {
  // hovered_ chooses the hover fill in paintEvent; update() repaints it.
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void ChoiceButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void ChoiceButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the 1-pixel focus outline on pixel centres, so antialiasing does not
  // blur it across two pixels.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QColor fill = Qt::transparent;
  QColor ink = workspaceColor(fixed(0xcbd5e1), ColorUse::Text, dark_);
  // Checked wins over hover and focus: a checked row keeps its blue fill while it is hovered.
  if (isChecked()) {
    fill = fixed(0x2563eb, 0.2);
    ink = dark_ ? fixed(0x60a5fa) : fixed(0x2563eb);
  } else if (hovered_ || hasFocus()) {
    fill = workspaceColor(fixed(0x1e293b), ColorUse::HoverFill, dark_);
  }
  QPainterPath shape;
  shape.addRoundedRect(box, 8, 8);
  p.fillPath(shape, fill);
  // The focus outline is drawn on top of any fill, so it also shows on the checked row.
  if (hasFocus()) {
    p.setPen(QPen(fixed(0x3b82f6), 1));
    p.drawPath(shape);
  }

  // The count in a small pill at the right, the label elided before it.
  QFont countFont = font();
  countFont.setPixelSize(12);
  countFont.setWeight(QFont::DemiBold);
  const QString count = QString::number(choice_.count);
  // The pill is the count's text advance plus 7 pixels on each side: an advance of 14 gives 28.
  const int pillWidth = QFontMetrics(countFont).horizontalAdvance(count) + 14;
  // The pill's right edge sits 10 pixels inside the button, and it is centred vertically: a height
  // of 36 puts its top at 8.
  const QRectF pill(width() - 10 - pillWidth, (height() - 20) / 2.0, pillWidth, 20);
  QPainterPath pillShape;
  pillShape.addRoundedRect(pill, 10, 10);
  p.fillPath(pillShape, isChecked() ? fixed(0x2563eb, 0.25)
                                    : workspaceColor(fixed(0x1e293b), ColorUse::Fill, dark_));
  p.setFont(countFont);
  p.setPen(isChecked() ? ink : workspaceColor(fixed(0x94a3b8), ColorUse::Text, dark_));
  p.drawText(pill, Qt::AlignCenter, count);

  QFont labelFont = font();
  labelFont.setPixelSize(14);
  labelFont.setWeight(isChecked() ? QFont::DemiBold : QFont::Normal);
  p.setFont(labelFont);
  p.setPen(ink);
  // The label runs from x = 12 to 8 pixels before the pill. At a width of 200 with a 28-pixel
  // pill, pill.left() is 162 and the label is 142 wide.
  const QRectF text(12, 0, pill.left() - 20, height());
  // Long labels are cut with an ellipsis at that width instead of running under the pill.
  p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetrics(labelFont).elidedText(choice_.label, Qt::ElideRight,
                                                static_cast<int>(text.width())));
}

// The caption sits above the column of buttons, and the trailing stretch keeps the buttons packed
// at the top.
ChoiceList::ChoiceList(const QString& caption, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(makeText(caption, "label", this));
  buttons_ = new QVBoxLayout();
  buttons_->setSpacing(2);
  layout->addLayout(buttons_);
  layout->addStretch(1);
}

void ChoiceList::setChoices(const std::vector<Choice>& choices) {
  // takeAt(0) returns null once the layout is empty, which ends the loop; each old button and its
  // layout item are deleted.
  while (QLayoutItem* item = buttons_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const Choice& choice : choices) {
    auto* button = new ChoiceButton(choice, this);
    // New buttons take the current theme and the stored selection, so rebuilding keeps the
    // selected choice. If the selected value is no longer listed, no button is checked.
    button->setDark(dark_);
    button->setChecked(choice.value == selected_);
    // The value is captured by copy, so the handler does not depend on the `choices` vector after
    // setChoices returns.
    connect(button, &QAbstractButton::clicked, this, [this, value = choice.value] {
      // selected_ is updated before the signal, so a slot that reads selected() sees the new
      // value.
      select(value);
      emit chosen(value);
    });
    buttons_->addWidget(button);
  }
}

void ChoiceList::select(const QString& value) {
  selected_ = value;
  // setChecked does not emit clicked, so chosen stays silent. A value with no button is still
  // stored and is checked by the next setChoices.
  if (ChoiceButton* target = button(value)) target->setChecked(true);
}

void ChoiceList::setDark(bool dark) {
  dark_ = dark;
  // Reaches every button, including ones made before this call, since they are all children of the
  // list.
  for (auto* button : findChildren<ChoiceButton*>()) button->setDark(dark);
}

ChoiceButton* ChoiceList::button(const QString& value) const {
  // Returns the first button with this value; if values repeat, the later ones are never found.
  for (auto* button : findChildren<ChoiceButton*>())
    if (button->choice().value == value) return button;
  return nullptr;
}

}  // namespace vw::app
