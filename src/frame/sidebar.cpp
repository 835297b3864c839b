// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/sidebar.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "widgets/theme.h"

namespace vw::app {
namespace {

// One accent for the current entry's fill at 20% alpha and the profile avatar at 30% alpha, plus
// the avatar initials in the light theme.
const QColor kAccent(0x25, 0x63, 0xeb);

QColor withAlpha(QColor color, double alpha) {
  // Works on the copy taken by value; alpha runs from 0 to 1.
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

QFont pixelFont(const QFont& base, int pixels, QFont::Weight weight) {
  // Starts from the given font so the family stays; only pixel size and weight change.
  QFont font = base;
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

}  // namespace

const std::vector<NavTarget>& navTargets() {
  // Built once on first call; its order is the top-to-bottom order of the sidebar entries.
  static const std::vector<NavTarget> targets = {
      {"/", "Dashboard", Icon::Dashboard},
      {"/projects", "Projects", Icon::Projects},
      {"/simulations", "Simulations", Icon::Simulations},
      {"/library", "Library", Icon::Library},
      {"/components", "Components", Icon::Chip},
      {"/my-components", "My Components", Icon::Chip},
      {"/learn", "Learn", Icon::Learn},
      {"/templates", "Templates", Icon::Templates},
      {"/reports", "Reports", Icon::Reports},
      {"/settings", "Settings", Icon::Settings},
  };
  return targets;
}

bool isNavEntryCurrent(const QString& target, const QString& path) {
  if (target == "/") return path == "/";
  // The slash appended to target keeps siblings apart: "/projects" is current on "/projects" and
  // "/projects/7" but not on "/projects-old".
  return path == target || path.startsWith(target + "/");
}

SidebarButton::SidebarButton(const QString& accessibleName, int height, QWidget* parent)
    : QAbstractButton(parent), height_(height) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  // Tab reaches the row but a click does not give it focus, so the focus fill follows the
  // keyboard, not the last click.
  setFocusPolicy(Qt::TabFocus);
  setAccessibleName(accessibleName);
}

void SidebarButton::setDark(bool dark) {
  dark_ = dark;
  update();
}

// Height is set per row kind: 40 for entries, 36 for the switch, 48 for the profile row.
QSize SidebarButton::sizeHint() const { return {kSidebarWidth - 24, height_}; }

void SidebarButton::paintHover(QPainter& painter) {
  if (!underMouse() && !hasFocus()) return;
  painter.setPen(Qt::NoPen);
  painter.setBrush(themePalette(dark_).hover);
  // The half-pixel inset keeps the antialiased edge inside the widget; radius 8 matches the
  // current-entry fill.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

NavEntry::NavEntry(const NavTarget& target, QWidget* parent)
    : SidebarButton(target.label, 40, parent), target_(target) {
  setText(target.label);
}

void NavEntry::setCurrent(bool current) {
  // setPath calls this on every entry for each route, so unchanged entries skip the repaint.
  if (current_ == current) return;
  current_ = current;
  update();
}

void NavEntry::paintEvent(QPaintEvent*) {
  const ThemePalette& roles = themePalette(dark());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor ink = roles.muted;
  // The current entry takes precedence: it shows the accent fill and never the hover fill.
  if (current_) {
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kAccent, 0.20));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    ink = dark() ? QColor(0x60, 0xa5, 0xfa) : QColor(0x3b, 0x82, 0xf6);
  } else if (underMouse() || hasFocus()) {
    paintHover(p);
    ink = roles.text;
  }
  // The 18 px icon is centred vertically: in a 40 px row it starts at y = 11, x = 12.
  p.drawPixmap(12, (height() - 18) / 2, iconPixmap(target_.icon, ink, 18, devicePixelRatioF()));
  p.setPen(ink);
  p.setFont(pixelFont(font(), 14, QFont::Medium));
  // Text starts at x = 42, past the icon's 12 + 18 and a 12 px gap.
  p.drawText(rect().adjusted(42, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}

DarkModeSwitch::DarkModeSwitch(QWidget* parent) : SidebarButton("Dark mode", 36, parent) {
  setText("Dark mode");
}

void DarkModeSwitch::paintEvent(QPaintEvent*) {
  const ThemePalette& roles = themePalette(dark());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintHover(p);
  p.setPen(roles.text);
  p.setFont(pixelFont(font(), 14, QFont::Medium));
  // The right 60 px are left free for the switch track.
  p.drawText(rect().adjusted(12, 0, -60, 0), Qt::AlignVCenter | Qt::AlignLeft, text());

  // A 36 x 20 track 12 px from the right edge; at width 200 it spans x 152 to 188.
  const QRectF track(width() - 12 - 36, (height() - 20) / 2.0, 36, 20);
  p.setPen(Qt::NoPen);
  const OffSwitchColors off = offSwitchColors(dark());
  // The switch reads on when the row is drawn dark, so its state is whatever theme the Sidebar
  // passes in through setDark.
  p.setBrush(dark() ? QColor(0x1e, 0x3a, 0x8a) : off.track);
  p.drawRoundedRect(track, 10, 10);
  if (!dark()) p.setPen(QPen(off.knobEdge, 1));
  p.setBrush(Qt::white);
  // A 16 px knob inset 2 px: against the right end when on, the left end when off.
  const double knobX = dark() ? track.right() - 2 - 16 : track.left() + 2;
  p.drawEllipse(QRectF(knobX, track.top() + 2, 16, 16));
}

ProfileRow::ProfileRow(QWidget* parent)
    : SidebarButton("Electro Engineer, Student: open settings", 48, parent) {}

void ProfileRow::paintEvent(QPaintEvent*) {
  const ThemePalette& roles = themePalette(dark());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paintHover(p);
  // The 32 px avatar is centred vertically: at height 48 it spans y 8 to 40.
  const QRectF avatar(12, (height() - 32) / 2.0, 32, 32);
  p.setPen(Qt::NoPen);
  p.setBrush(withAlpha(kAccent, 0.30));
  p.drawEllipse(avatar);
  p.setPen(dark() ? QColor(0x60, 0xa5, 0xfa) : kAccent);
  p.setFont(pixelFont(font(), 12, QFont::Bold));
  p.drawText(avatar, Qt::AlignCenter, "EE");

  // Name and role share one box, aligned to its top and bottom edges.
  const QRect textBox = rect().adjusted(54, 6, -8, -6);
  p.setPen(roles.heading);
  p.setFont(pixelFont(font(), 14, QFont::DemiBold));
  p.drawText(textBox, Qt::AlignTop | Qt::AlignLeft, "Electro Engineer");
  p.setPen(roles.muted);
  p.setFont(pixelFont(font(), 12, QFont::Normal));
  p.drawText(textBox, Qt::AlignBottom | Qt::AlignLeft, "Student");
}

Sidebar::Sidebar(QWidget* parent) : QWidget(parent) {
  setFixedWidth(kSidebarWidth);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 16, 13, 12);  // the right pixel is the border line
  layout->setSpacing(8);

  header_ = new QWidget(this);
  auto* headerLayout = new QHBoxLayout(header_);
  headerLayout->setContentsMargins(8, 0, 0, 8);
  headerLayout->setSpacing(10);
  auto* logo = new QLabel(header_);
  // The icon drawn for this size, not the large logo: decoding that one costs the start time.
  QPixmap logoImage(":/icon-64.png");
  // The logo is drawn into a transparent 64 px square clipped to rounded corners.
  QPixmap rounded(64, 64);
  rounded.fill(Qt::transparent);
  {
    QPainter p(&rounded);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, 64, 64), 14, 14);
    p.setClipPath(clip);
    p.drawPixmap(rounded.rect(), logoImage);
  }
  // A device pixel ratio of 2 makes the 64 px image take 32 logical pixels, the label's fixed
  // size, so it stays sharp on dense screens.
  rounded.setDevicePixelRatio(2.0);
  logo->setPixmap(rounded);
  logo->setFixedSize(32, 32);
  auto* glow = new QGraphicsDropShadowEffect(logo);
  glow->setBlurRadius(16);
  glow->setOffset(0, 2);
  glow->setColor(withAlpha(QColor(0x3b, 0x82, 0xf6), 0.45));
  logo->setGraphicsEffect(glow);
  name_ = new QLabel("Voltwright", header_);
  headerLayout->addWidget(logo);
  headerLayout->addWidget(name_, 1);
  layout->addWidget(header_);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The area, its viewport and the list are made transparent so the colour painted by
  // Sidebar::paintEvent shows through.
  scroll->setStyleSheet(
      "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  auto* list = new QWidget(scroll);
  list->setAutoFillBackground(false);
  auto* listLayout = new QVBoxLayout(list);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->setSpacing(4);
  for (const NavTarget& target : navTargets()) {
    auto* entry = new NavEntry(target, list);
    connect(entry, &QAbstractButton::clicked, this,
            [this, path = target.path] { emit navigateRequested(path); });
    listLayout->addWidget(entry);
    entries_.push_back(entry);
  }
  // The stretch keeps the entries packed at the top of the scroll area.
  listLayout->addStretch(1);
  scroll->setWidget(list);
  layout->addWidget(scroll, 1);

  profile_ = new ProfileRow(this);
  connect(profile_, &QAbstractButton::clicked, this,
          [this] { emit navigateRequested("/settings"); });
  darkSwitch_ = new DarkModeSwitch(this);
  // The switch only requests the opposite of the theme shown; the sidebar changes only when
  // setDark is called with the new flag.
  connect(darkSwitch_, &QAbstractButton::clicked, this, [this] { emit darkModeRequested(!dark_); });
  layout->addSpacing(8);  // room for the footer's border line
  layout->addWidget(profile_);
  layout->addWidget(darkSwitch_);
  // Brings every row and the name label into the dark theme that the dark_ defaults already
  // assume.
  setDark(true);
}

void Sidebar::setPath(const QString& path) {
  // Every entry is recomputed, so the previous route's highlight clears.
  for (NavEntry* entry : entries_) entry->setCurrent(isNavEntryCurrent(entry->target(), path));
}

void Sidebar::setDark(bool dark) {
  dark_ = dark;
  for (NavEntry* entry : entries_) entry->setDark(dark);
  profile_->setDark(dark);
  darkSwitch_->setDark(dark);
  // A style sheet, not the palette: the application's style sheet re-polishes palettes.
  name_->setStyleSheet(QString("color: %1; font-size: 20px; font-weight: 600;")
                           .arg(cssColor(themePalette(dark).heading)));
  // Repaints the sidebar's own background and border lines in the new palette.
  update();
}

void Sidebar::paintEvent(QPaintEvent*) {
  const ThemePalette& roles = themePalette(dark_);
  QPainter p(this);
  p.fillRect(rect(), roles.sidebar);
  // The rightmost pixel column is the border, kept free by the layout's 13 px right margin.
  p.fillRect(QRect(width() - 1, 0, 1, height()), roles.border);
  // Footer border line above the profile row.
  const int footerTop = profile_->geometry().top() - 8;
  p.fillRect(QRect(0, footerTop, width() - 1, 1), roles.border);
}

}  // namespace vw::app
