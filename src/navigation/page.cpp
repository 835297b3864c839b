// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/page.h"

#include <QLabel>
#include <QScrollArea>

#include "widgets/ui_kit.h"

namespace vw::app {

// Only a reference is kept, so the PageContext must outlive the page.
Page::Page(PageContext& context, QWidget* parent) : QWidget(parent), context_(context) {}

void Page::showRoute(const Route& route) { routeShown(route); }

// The flag is set before the hook, so themeChanged overrides read the new value through dark().
void Page::setDark(bool dark) {
  dark_ = dark;
  themeChanged();
}

WorkspacePage::WorkspacePage(PageContext& context, const QString& title, const QString& subtitle,
                             QWidget* parent)
    : Page(context, parent) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  // The scroll area and the content widget named below are made transparent so the page's own
  // background shows. The object name must match this selector.
  scroll_->setStyleSheet(
      "QScrollArea, QScrollArea > QWidget > QWidget#pageContent"
      " { background: transparent; }");
  auto* content = new QWidget(scroll_);
  content->setObjectName("pageContent");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(32, 28, 32, 32);
  column->setSpacing(20);

  auto* header = new QHBoxLayout();
  auto* titles = new QVBoxLayout();
  titles->setSpacing(4);
  titles->addWidget(makeText(title, "heading", content));
  if (!subtitle.isEmpty()) titles->addWidget(makeText(subtitle, "subheading", content));
  // The stretch factor on the titles pushes the header actions to the right edge.
  header->addLayout(titles, 1);
  headerActions_ = new QHBoxLayout();
  headerActions_->setSpacing(8);
  header->addLayout(headerActions_);
  column->addLayout(header);

  body_ = new QVBoxLayout();
  body_->setSpacing(20);
  column->addLayout(body_);
  // The trailing stretch keeps the sections at the top when the page is taller than its content.
  column->addStretch(1);
  scroll_->setWidget(content);
  outer->addWidget(scroll_);
  // Called in the constructor, this runs WorkspacePage's own version and styles the page for the
  // initial dark flag.
  themeChanged();
}

void WorkspacePage::addHeaderAction(QWidget* action) {
  headerActions_->addWidget(action, 0, Qt::AlignTop);
}

void WorkspacePage::setColumnMaxWidth(int width) {
  // Centering only matters once the maximum width makes the content narrower than the scroll area.
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->widget()->setMaximumWidth(width);
}

void WorkspacePage::themeChanged() {
  setStyleSheet(workspaceStyleSheet(dark()));
  refreshIcons(this, dark());
}

}  // namespace vw::app
