// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/app_frame.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStackedWidget>
#include <QVariantAnimation>

#include "frame/sidebar.h"
#include "navigation/page_keys.h"
#include "pages/about_window.h"
#include "pages/page_factory.h"
#include "widgets/theme.h"

namespace vw::app {
namespace {

// Number fields and choice lists change their value under the wheel.
bool isValueField(QObject* object) {
  return qobject_cast<QAbstractSpinBox*>(object) || qobject_cast<QComboBox*>(object);
}

// A wheel turned to scroll a page must not change a value that happens to pass under the
// pointer: only a field the user chose (it has the keyboard focus) takes it; otherwise the
// nearest scrolling area scrolls.
bool passWheelPastUnchosenField(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QWidget*>(watched);
  // Non-widgets, widgets other than value fields, and a field that already has the focus get
  // false, so the event reaches them as usual.
  if (!field || !isValueField(field) || field->hasFocus()) return false;
  // Walks up from the field's parent to the nearest scroll area and hands it the same wheel event
  // through its viewport, where a scroll area reads wheel input; only the first area found gets
  // it.
  for (QWidget* up = field->parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
      QCoreApplication::sendEvent(area->viewport(), event);
      break;
    }
  // True even when no scroll area lies above the field: the caller then stops the event, so an
  // unfocused field never changes value under the wheel.
  return true;
}

}  // namespace

AppFrame::AppFrame(const QString& startPath, AppContext& context, QWidget* parent)
    : QWidget(parent), router_(startPath), context_(context), pageContext_{context, router_} {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pages_ = new QStackedWidget(this);
  layout->addWidget(pages_, 1);

  // Runs on every workspace change; syncTheme returns at once unless the dark flag itself changed.
  workspaceSubscription_ = context_.workspace.subscribe([this] { syncTheme(); });
  connect(&router_, &Router::routeChanged, this, &AppFrame::showRoute);

  auto* back = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
  auto* forward = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this);
  connect(back, &QShortcut::activated, &router_, &Router::back);
  connect(forward, &QShortcut::activated, &router_, &Router::forward);
  // Filters events for every object in the application, other windows included, which is why the
  // key and mouse branches check the window first.
  qApp->installEventFilter(this);
  addAboutToApplicationMenu(this, context_);

  fade_ = new QVariantAnimation(this);
  fade_->setDuration(kThemeTransitionMs);
  // Each animation step stores the blended colour and repaints; paintEvent fills with background_,
  // so the page area follows the fade.
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    background_ = value.value<QColor>();
    update();
  });

  // Seeded before the first showRoute so the sidebar, pages and background start in the stored
  // theme and syncTheme only reacts to later changes.
  dark_ = context_.workspace.darkMode();
  showRoute();
  background_ = targetBackground_;  // the first paint needs no transition
}

AppFrame::~AppFrame() {
  // Removed first so no application event reaches a frame whose members are being destroyed.
  qApp->removeEventFilter(this);
  workspaceSubscription_.reset();
  // The pages hold the router and the page context: they go first, while both still exist.
  for (auto& entry : pageCache_) delete entry.second;
}

void AppFrame::finishPendingEdits() {
  // Only pages visited so far exist in the cache; each of them is asked, shown or not.
  for (auto& entry : pageCache_) entry.second->finishPendingEdits();
}

QWidget* AppFrame::currentPage() const { return pages_->currentWidget(); }

bool AppFrame::sidebarShown() const { return sidebar_ && !sidebar_->isHidden(); }

void AppFrame::ensureSidebar() {
  if (sidebar_) return;
  sidebar_ = new Sidebar(this);
  static_cast<QHBoxLayout*>(layout())->insertWidget(0, sidebar_);
  connect(sidebar_, &Sidebar::navigateRequested, &router_, &Router::navigate);
  connect(sidebar_, &Sidebar::darkModeRequested, this,
          [this](bool dark) { context_.workspace.setDarkMode(dark); });
}

void AppFrame::syncTheme() {
  const bool dark = context_.workspace.darkMode();
  if (dark == dark_) return;
  dark_ = dark;
  // The theme is applied only when the instance is a QApplication; the recolouring below runs
  // either way.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) applyTheme(*app, dark);
  // Re-showing the route pushes the new flag into the sidebar, every cached page and the
  // background colour.
  showRoute();
}

void AppFrame::showRoute() {
  const QString& path = router_.path();
  const bool immersive = isImmersivePath(path);
  // An immersive start leaves sidebar_ null; the first workspace route builds it, and after that
  // it is only hidden or shown.
  if (!immersive) ensureSidebar();
  if (sidebar_) {
    sidebar_->setVisible(!immersive);
    sidebar_->setPath(path);
    sidebar_->setDark(dark_);
  }

  const Route route = router_.route();
  Page* page = pageFor(route);
  // Every cached page is recoloured, not just the one shown, so a page switched to later is
  // already in the right theme; immersive pages stay dark in both themes.
  for (auto& [id, cached] : pageCache_) cached->setDark(isImmersivePage(id) || dark_);
  page->showRoute(route);
  pages_->setCurrentWidget(page);
  fadeBackgroundTo(immersive ? kImmersiveBackground : themePalette(dark_).appBg);
}

Page* AppFrame::pageFor(const Route& route) {
  // One page per PageId: a route to the same page with other details reuses the cached page and
  // only calls its showRoute again.
  auto it = pageCache_.find(route.page);
  if (it != pageCache_.end()) return it->second;
  // The page is parented to pages_ and also deleted by hand in the destructor; deleting a child
  // first takes it out of its parent, so it is not destroyed twice.
  Page* page = createPage(route.page, pageContext_, pages_);
  pages_->addWidget(page);
  pageCache_.emplace(route.page, page);
  return page;
}

void AppFrame::fadeBackgroundTo(const QColor& color) {
  // Moving between two workspace pages asks for the same colour, so no fade restarts.
  if (color == targetBackground_) return;
  // targetBackground_ starts as an invalid QColor, which is how the first call is recognised.
  const bool first = !targetBackground_.isValid();
  targetBackground_ = color;
  if (first || !isVisible()) {
    fade_->stop();
    background_ = color;
    update();
    return;
  }
  fade_->stop();
  // Starting from the colour on screen means a theme switch made mid-fade turns back from the
  // blended colour instead of jumping.
  fade_->setStartValue(background_);
  fade_->setEndValue(color);
  fade_->start();
}

void AppFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), background_);
}

bool AppFrame::eventFilter(QObject* watched, QEvent* event) {
  // The wheel alone never gives a value field the focus.
  if (event->type() == QEvent::Polish && isValueField(watched)) {
    auto* field = static_cast<QWidget*>(watched);
    // Polish arrives once a widget is styled; a wheel-focus field is lowered to strong focus, so
    // only Tab or a click gives it the focus, and with it the wheel.
    if (field->focusPolicy() == Qt::WheelFocus) field->setFocusPolicy(Qt::StrongFocus);
  }
  if (event->type() == QEvent::Wheel && passWheelPastUnchosenField(watched, event)) return true;
  if (event->type() == QEvent::KeyPress) {
    // Only keys typed in this frame's own window count, and never on the Editor page; a key
    // handlePageKey takes goes no further.
    auto* target = qobject_cast<QWidget*>(watched);
    // The Circuit Lab keeps its own keys.
    if (target && target->window() == window() && router_.route().page != PageId::Editor &&
        handlePageKey(*static_cast<QKeyEvent*>(event), target, currentPage()))
      return true;
  }
  // The mouse's back and forward buttons navigate only while this window is active, so other
  // windows keep those buttons.
  if (event->type() == QEvent::MouseButtonPress && isActiveWindow()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::BackButton) {
      router_.back();
      return true;
    }
    if (mouse->button() == Qt::ForwardButton) {
      router_.forward();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vw::app
