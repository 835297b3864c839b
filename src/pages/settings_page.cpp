// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/settings_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <algorithm>

#include "library/library_folders_editor.h"
#include "library/local_library.h"
#include "model/board.h"
#include "model/number_text.h"
#include "navigation/shortcuts.h"
#include "pages/about_window.h"
#include "widgets/number_field.h"
#include "widgets/theme.h"
#include "widgets/ui_kit.h"

namespace vw::app {
namespace {

// The column's widest content width; the page's limit adds 64 pixels to it.
constexpr int kColumnWidth = 672;
// How long the "Saved" badge stays up after a reset.
constexpr int kSavedMs = 1600;
constexpr double kMinVolts = 0;
// The range is used twice: by the voltage field and to clamp whatever text it passes on.
constexpr double kMaxVolts = 24;
// The board id the lab reset returns to, also named on the reset button.
constexpr std::string_view kDefaultLabBoard = "standard-830";
// A stored role missing from this list is appended to the combo box by syncProfile.
const QStringList kRoles = {"Student", "Instructor", "Hobbyist", "Engineer"};

QLabel* hint(const QString& text, QWidget* parent) {
  QLabel* label = makeText(text, "muted", parent);
  label->setWordWrap(true);
  return label;
}

// "Automatic", "High", "Low": the stored names, capitalised.
QString renderQualityLabel(RenderQuality quality) {
  QString label = QString::fromStdString(std::string(renderQualityName(quality)));
  label[0] = label[0].toUpper();
  return label;
}

QLabel* fieldLabel(const QString& text, QWidget* parent) {
  QLabel* label = makeText(text, "body", parent);
  label->setStyleSheet("QLabel { font-weight: 600; }");
  return label;
}

}  // namespace

// ---- SwitchRow ---------------------------------------------------------------------------

SwitchRow::SwitchRow(const QString& label, const QString& description, QWidget* parent)
    : QAbstractButton(parent), description_(description) {
  setText(label);
  setAccessibleName(label);
  setAccessibleDescription(description);
  // Checkable, so clicked carries the new on or off state that addSwitch stores.
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SwitchRow::setDark(bool dark) {
  dark_ = dark;
  update();
}

QSize SwitchRow::sizeHint() const {
  QFont bold = font();
  bold.setPixelSize(14);
  const int labelWidth = QFontMetrics(bold).horizontalAdvance(text());
  // 80 pixels beyond the label make room for the 40-pixel track and its margins; a description
  // adds a second line, 58 pixels against 40.
  return {labelWidth + 80, description_.isEmpty() ? 40 : 58};
}

void SwitchRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the 1-pixel focus outline on pixel centres so it stays sharp.
  const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // The hover background also shows under keyboard focus; only focus adds the blue outline.
  if (hovered_ || hasFocus()) {
    painter.setPen(hasFocus() ? QPen(QColor(0x3b82f6), 1) : Qt::NoPen);
    painter.setBrush(workspaceColor(QColor(0x1e, 0x29, 0x3b, 153), ColorUse::HoverFill, dark_));
    painter.drawRoundedRect(area, 8, 8);
  }

  constexpr int kTrackWidth = 40;
  constexpr int kTrackHeight = 22;
  constexpr int kKnob = 16;
  constexpr int kInset = 3;
  // The track sits 10 pixels from the right edge, centred vertically.
  const QRectF track(width() - kTrackWidth - 10, (height() - kTrackHeight) / 2.0, kTrackWidth,
                     kTrackHeight);
  painter.setPen(Qt::NoPen);
  const OffSwitchColors off = offSwitchColors(dark_);
  painter.setBrush(isChecked() ? QColor(0x2563eb) : off.track);
  painter.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
  painter.setPen(isChecked() ? Qt::NoPen : QPen(off.knobEdge, 1));
  painter.setBrush(Qt::white);
  // The checked knob moves 18 pixels, 40 − 2 × 3 − 16, so it sits 3 pixels from either end of the
  // track.
  const double knobX = track.left() + kInset + (isChecked() ? 18 : 0);
  painter.drawEllipse(QRectF(knobX, track.top() + kInset, kKnob, kKnob));

  // The text runs from 10 pixels in to 10 pixels short of the track.
  const QRectF textArea(10, 0, track.left() - 20, height());
  QFont title = font();
  title.setPixelSize(14);
  title.setWeight(QFont::DemiBold);
  painter.setFont(title);
  painter.setPen(workspaceColor(QColor(0xe2e8f0), ColorUse::Text, dark_));
  if (description_.isEmpty()) {
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, text());
    return;
  }
  painter.drawText(textArea.adjusted(0, 9, 0, 0), Qt::AlignTop | Qt::AlignLeft, text());
  QFont small = font();
  small.setPixelSize(12);
  painter.setFont(small);
  painter.setPen(workspaceColor(QColor(0x94a3b8), ColorUse::Text, dark_));
  // The description is cut to one line with an ellipsis so it never runs under the switch.
  const QString line =
      QFontMetrics(small).elidedText(description_, Qt::ElideRight, int(textArea.width()));
  painter.drawText(textArea.adjusted(0, 31, 0, 0), Qt::AlignTop | Qt::AlignLeft, line);
}

void SwitchRow::keyPressEvent(QKeyEvent* event) {
  // Return and Enter toggle like a click; other keys, such as Space, go to the base class.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

// The hover flag only affects painting; update redraws with or without the highlight.
void SwitchRow::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void SwitchRow::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

// ---- SettingsPage ------------------------------------------------------------------------

SettingsPage::SettingsPage(PageContext& context, QWidget* parent)
    : WorkspacePage(context, "Settings", "Profile, appearance, lab defaults, and preferences.",
                    parent) {
  // Without app storage, settings go to an in-memory store the page owns, so they last only as
  // long as the page.
  if (context_.app.storage) {
    storage_ = context_.app.storage;
  } else {
    memoryStorage_ = std::make_unique<MemoryKeyValueStore>();
    storage_ = memoryStorage_.get();
  }

  // The settings read best as one narrow column in the middle of the page.
  setColumnMaxWidth(kColumnWidth + 64);

  saved_ = new QLabel("Saved", this);
  saved_->setStyleSheet(
      "QLabel { background: rgba(16, 185, 129, 0.15); color: #34d399; border-radius: 10px;"
      " padding: 4px 12px; font-size: 12px; font-weight: 600; }");
  saved_->hide();
  addHeaderAction(saved_);
  savedTimer_.setSingleShot(true);
  savedTimer_.setInterval(kSavedMs);
  // A second start before the timeout restarts the 1.6-second wait, so repeated resets keep the
  // badge up.
  connect(&savedTimer_, &QTimer::timeout, saved_, &QWidget::hide);

  // Each call to section points this at the new card's layout; the widgets after it are added to
  // that card.
  QVBoxLayout* content = nullptr;

  // Profile
  body()->addWidget(section("Profile", Icon::Person, &content));
  content->addWidget(fieldLabel("Display name", this));
  name_ = new QLineEdit(this);
  name_->setPlaceholderText("Your name");
  name_->setAccessibleName("Display name");
  // textEdited fires only on user typing, not on setText from syncProfile, so saving doesn't feed
  // back into itself.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    profile_.name = text.toStdString();
    saveProfile();
  });
  content->addWidget(name_);
  content->addWidget(fieldLabel("Role", this));
  role_ = new QComboBox(this);
  role_->setAccessibleName("Role");
  role_->addItems(kRoles);
  // activated fires only on a user choice, not when syncProfile sets the current text.
  connect(role_, &QComboBox::activated, this, [this](int index) {
    profile_.role = role_->itemText(index).toStdString();
    saveProfile();
  });
  content->addWidget(role_);
  content->addWidget(hint("Shown in the sidebar and used for default tooling hints.", this));

  // Appearance
  body()->addWidget(section("Appearance", Icon::Palette, &content));
  auto* darkButton = new ContentButton(ContentButton::Look::Row, this);
  darkButton->setAccessibleName("Dark mode");
  darkIcon_ = new QLabel(darkButton);
  darkButton->content()->addWidget(darkIcon_, 0, Qt::AlignVCenter);
  auto* darkTexts = new QVBoxLayout();
  darkTexts->setSpacing(2);
  darkTexts->addWidget(fieldLabel("Dark mode", darkButton));
  darkLine_ = makeText({}, "muted", darkButton);
  darkTexts->addWidget(darkLine_);
  darkButton->content()->addLayout(darkTexts, 1);
  darkState_ = makeText({}, "body", darkButton);
  darkButton->content()->addWidget(darkState_, 0, Qt::AlignVCenter);
  // The toggle goes through the workspace; its subscription then calls syncTheme to update the
  // row.
  connect(darkButton, &QPushButton::clicked, this,
          [this] { context_.app.workspace.toggleDarkMode(); });
  darkMode_ = darkButton;
  content->addWidget(darkButton);
  addSwitch(content, &Preferences::reducedMotion, "Reduce motion",
            "Minimize animations and transitions.");

  // Lab defaults
  body()->addWidget(section("Lab defaults", Icon::Flask, &content));
  content->addWidget(fieldLabel("Supply voltage (V)", this));
  auto* voltageRow = new QHBoxLayout();
  voltageRow->setSpacing(8);
  voltage_ = new NumberField(kMinVolts, kMaxVolts, 0.1, this);
  voltage_->setAccessibleName("Supply voltage (V)");
  // The number typed, kept to the field's range; 0 when the field holds no number.
  voltage_->bind(
      [this] { return std::optional<double>(context_.app.editor.state()->psuVoltage); },
      [this](const QString& text) {
        context_.app.editor.setVoltage(std::clamp(
            parseNumberText(text.toStdString()).value_or(0.0), kMinVolts, kMaxVolts));
      });
  voltageRow->addWidget(voltage_, 1);
  // Presets set the voltage directly; the editor subscription's syncLab then refreshes the field.
  for (double volts : {3.3, 5.0, 12.0}) {
    auto* preset =
        new PageButton(QString::number(volts) + "V", ButtonKind::Secondary, std::nullopt, this);
    preset->setAutoDefault(true);
    connect(preset, &QPushButton::clicked, this,
            [this, volts] { context_.app.editor.setVoltage(volts); });
    voltageRow->addWidget(preset);
  }
  content->addLayout(voltageRow);
  content->addWidget(
      hint("Live lab PSU voltage. Changing this updates the active board simulation.", this));
  content->addWidget(fieldLabel("Breadboard", this));
  board_ = new QComboBox(this);
  board_->setAccessibleName("Breadboard");
  for (const BoardPreset& preset : boardPresets())
    board_->addItem(QString::fromStdString(preset.label), QString::fromStdString(preset.id));
  connect(board_, &QComboBox::activated, this, [this](int index) {
    // The id comes from the item data, not the shown label.
    context_.app.editor.setBoard(board_->itemData(index).toString().toStdString());
    syncLab();  // a declined change leaves the old board showing
  });
  content->addWidget(board_);
  content->addWidget(hint(
      "Changing board size clears components and wires (you will be asked to confirm).", this));
  content->addWidget(fieldLabel("3D quality", this));
  quality_ = new QComboBox(this);
  quality_->setAccessibleName("3D quality");
  // Item data holds the enum as an int, which syncPreferences looks up with findData.
  for (RenderQuality q : {RenderQuality::Automatic, RenderQuality::High, RenderQuality::Low})
    quality_->addItem(renderQualityLabel(q), static_cast<int>(q));
  connect(quality_, &QComboBox::activated, this, [this](int index) {
    preferences_.renderQuality = static_cast<RenderQuality>(quality_->itemData(index).toInt());
    savePreferences();
  });
  content->addWidget(quality_);
  content->addWidget(hint("Automatic draws the bench more simply while frames are slow (as with "
                          "software OpenGL) and fully again when they are fast.",
                          this));
  // Each switch is tied to a bool member of Preferences; addSwitch stores the pair for later
  // syncing.
  addSwitch(content, &Preferences::showGrid, "Show grid",
            "Prefer showing the workbench grid (wire into canvas when ready).");
  addSwitch(content, &Preferences::snapToGrid, "Snap to grid",
            "Align components to the grid when placing.");
  addSwitch(content, &Preferences::autoSaveLab, "Auto-save lab",
            "Periodically save the active circuit into the project.");
  auto* resetLab =
      new PageButton("Reset to 5 V · standard-830", ButtonKind::Secondary, Icon::Refresh, this);
  resetLab->setAutoDefault(true);
  connect(resetLab, &QPushButton::clicked, this, &SettingsPage::resetLabDefaults);
  content->addWidget(resetLab, 0, Qt::AlignLeft);

  // Workspace
  body()->addWidget(section("Workspace", Icon::Database, &content));
  addSwitch(content, &Preferences::confirmDelete, "Confirm before delete",
            "Ask before removing projects, components, or wires.");
  auto* resetPrefs =
      new PageButton("Reset preferences", ButtonKind::Secondary, Icon::Refresh, this);
  resetPrefs->setAutoDefault(true);
  connect(resetPrefs, &QPushButton::clicked, this, &SettingsPage::resetPreferences);
  content->addWidget(resetPrefs, 0, Qt::AlignLeft);

  // The engineering library's folders
  body()->addWidget(section("Library folders", Icon::BookOpen, &content));
  // The editor is given the default library folder under the app's data folder.
  libraryFolders_ = new LibraryFoldersEditor(context_.app.dialogs,
                                             defaultLibraryFolder(context_.app.dataFolder), this);
  connect(libraryFolders_, &LibraryFoldersEditor::foldersChanged, this,
          [this](const QStringList& folders) {
            // The folder list is replaced as a whole by what the editor reports.
            preferences_.libraryFolders.clear();
            for (const QString& folder : folders)
              preferences_.libraryFolders.push_back(folder.toStdString());
            savePreferences();
          });
  content->addWidget(libraryFolders_);

  // Keyboard shortcuts
  body()->addWidget(section("Keyboard shortcuts", Icon::Keyboard, &content));
  QString where;
  for (const Shortcut& shortcut : shortcutTable()) {
    // A heading is added each time the group changes, so a group's shortcuts must follow one
    // another in the table, or its heading repeats; a first group with an empty name gets no
    // heading.
    if (shortcut.where != where) {
      where = shortcut.where;
      content->addWidget(makeText(where, "muted", this));
    }
    auto* row = new QHBoxLayout();
    row->addWidget(makeText(shortcut.action, "body", this), 1);
    row->addWidget(makeText(shortcut.keys, "key", this));
    content->addLayout(row);
  }

  // About
  body()->addWidget(section("About", Icon::Info, &content));
  auto* about = new QGridLayout();
  about->setHorizontalSpacing(16);
  about->setVerticalSpacing(8);
  about->addWidget(makeText("App", "muted", this), 0, 0);
  about->addWidget(makeText("Voltwright", "body", this), 0, 1, Qt::AlignRight);
  about->addWidget(makeText("Profile", "muted", this), 1, 0);
  aboutProfile_ = makeText({}, "body", this);
  about->addWidget(aboutProfile_, 1, 1, Qt::AlignRight);
  content->addLayout(about);
  // The documentation has no address yet; the link is there and goes nowhere.
  auto* documentation = new ContentButton(ContentButton::Look::Row, this);
  documentation->setAccessibleName("Documentation");
  documentation->content()->addWidget(makeText("Documentation", "body", documentation), 1);
  auto* chevron = new QLabel(documentation);
  chevron->setObjectName("chevron");
  documentation->content()->addWidget(chevron);
  content->addWidget(documentation);
  auto* aboutButton = new PageButton("About Voltwright", ButtonKind::Secondary, Icon::Info, this);
  aboutButton->setAutoDefault(true);
  connect(aboutButton, &QPushButton::clicked, this,
          [this] { showAboutWindow(window(), context_.app); });
  content->addWidget(aboutButton, 0, Qt::AlignLeft);

  // Both subscriptions are kept as members so the page keeps getting notified.
  workspaceSubscription_ = context_.app.workspace.subscribe([this] { syncTheme(); });
  editorSubscription_ = context_.app.editor.subscribe([this] { syncLab(); });
  loadStored();
  syncLab();
  // Theme colours are applied last, once the switches, library editor and chevron they touch
  // exist.
  themeChanged();
}

QWidget* SettingsPage::section(const QString& title, Icon icon, QVBoxLayout** content) {
  // The card is returned for the caller to place, and its inner layout is handed back through
  // content.
  auto* card = new Card({}, this);
  card->setProperty("kind", "section");
  auto* header = new QHBoxLayout();
  header->setSpacing(10);
  auto* badge = new QLabel(card);
  badge->setFixedSize(28, 28);
  badge->setAlignment(Qt::AlignCenter);
  badge->setPixmap(iconPixmap(icon, QColor(0x60a5fa), 16, badge->devicePixelRatioF()));
  badge->setStyleSheet("QLabel { background: rgba(37, 99, 235, 0.18); border-radius: 7px; }");
  header->addWidget(badge);
  header->addWidget(makeText(title, "title", card), 1);
  card->content()->addLayout(header);
  *content = card->content();
  return card;
}

SwitchRow* SettingsPage::addSwitch(QVBoxLayout* layout, bool Preferences::*field,
                                   const QString& label, const QString& description) {
  auto* row = new SwitchRow(label, description, this);
  // clicked passes the row's new checked state, which is written into the bound Preferences field.
  connect(row, &QAbstractButton::clicked, this, [this, field](bool on) {
    preferences_.*field = on;
    savePreferences();
  });
  layout->addWidget(row);
  // The pairs drive syncPreferences, themeChanged and switchFor.
  switches_.emplace_back(row, field);
  return row;
}

void SettingsPage::routeShown(const Route&) {
  // Stored values and the lab are read again each time the page is shown, so changes made
  // elsewhere appear.
  loadStored();
  syncLab();
}

void SettingsPage::themeChanged() {
  WorkspacePage::themeChanged();
  const bool isDark = dark();
  auto c = [isDark](QRgb rgb, ColorUse use) {
    return cssColor(workspaceColor(QColor::fromRgb(rgb), use, isDark));
  };
  // The section and key-cap rules are appended to the stylesheet the base class leaves.
  setStyleSheet(styleSheet() +
                QString("QFrame[kind=\"section\"] { background: %1; border: 1px solid %2;"
                        " border-radius: 12px; }"
                        "QLabel[role=\"key\"] { color: %3; background: %4; border: 1px solid %2;"
                        " border-radius: 6px; padding: 2px 8px; font-weight: 600; }")
                    .arg(c(0x0f172a, ColorUse::Background), c(0x1e293b, ColorUse::Border),
                         c(0xcbd5e1, ColorUse::Text), c(0x1e293b, ColorUse::Fill)));
  for (auto& [row, field] : switches_) row->setDark(isDark);
  libraryFolders_->setDark(isDark);
  // The chevron is found by its object name, as the constructor keeps no pointer to it.
  if (auto* chevron = findChild<QLabel*>("chevron"))
    chevron->setPixmap(iconPixmap(Icon::ChevronRight,
                                  workspaceColor(QColor(0x94a3b8), ColorUse::Text, isDark), 16,
                                  chevron->devicePixelRatioF()));
  syncTheme();
}

void SettingsPage::loadStored() {
  profile_ = loadProfile(*storage_);
  preferences_ = loadPreferences(*storage_);
  // Opening the page writes both back, so a damaged value is replaced by what is shown.
  saveProfile();
  // Each save also resyncs its widgets from the loaded values.
  savePreferences();
}

void SettingsPage::saveProfile() {
  // Qualified with vw:: to call the free function that writes the store, not this member.
  vw::saveProfile(*storage_, profile_);
  syncProfile();
}

void SettingsPage::savePreferences() {
  vw::savePreferences(*storage_, preferences_);
  syncPreferences();
}

void SettingsPage::syncProfile() {
  const QString name = QString::fromStdString(profile_.name);
  // Setting the text only when it differs keeps the cursor where it is while the user types.
  if (name_->text() != name) name_->setText(name);
  const QString role = QString::fromStdString(profile_.role);
  if (role_->findText(role) < 0) role_->addItem(role);  // a stored role of another name
  role_->setCurrentText(role);
  // The About row shows name and role joined, e.g. "Ada · Engineer".
  aboutProfile_->setText(name + " · " + role);
}

void SettingsPage::syncPreferences() {
  // setChecked doesn't emit clicked, so syncing doesn't save again.
  for (auto& [row, field] : switches_) row->setChecked(preferences_.*field);
  QStringList folders;
  for (const std::string& folder : preferences_.libraryFolders)
    folders << QString::fromStdString(folder);
  libraryFolders_->setFolders(folders);
  // A quality not found gives index −1, which leaves the combo box with no selection.
  quality_->setCurrentIndex(quality_->findData(static_cast<int>(preferences_.renderQuality)));
}

void SettingsPage::syncTheme() {
  const bool on = context_.app.workspace.darkMode();
  darkIcon_->setPixmap(iconPixmap(on ? Icon::Moon : Icon::Sun, QColor(0x60a5fa), 20,
                                  darkIcon_->devicePixelRatioF()));
  darkLine_->setText(on ? "Currently using dark theme" : "Currently using light theme");
  darkState_->setText(on ? "On" : "Off");
}

void SettingsPage::syncLab() {
  const auto state = context_.app.editor.state();
  voltage_->refresh();
  const int board = board_->findData(QString::fromStdString(state->boardId));
  // A board id not in the presets leaves the last selection showing.
  if (board >= 0) board_->setCurrentIndex(board);
}

void SettingsPage::showSaved() {
  saved_->show();
  savedTimer_.start();
}

// isHidden tells whether the badge is up even while the page itself is not shown.
bool SettingsPage::savedShown() const { return !saved_->isHidden(); }

// Linear search over the switches; nullptr for a field no switch was added for.
SwitchRow* SettingsPage::switchFor(bool Preferences::*field) const {
  for (const auto& [row, rowField] : switches_)
    if (rowField == field) return row;
  return nullptr;
}

void SettingsPage::resetLabDefaults() {
  context_.app.editor.setVoltage(5);
  // The board is set only when it differs, as a board change clears the circuit and may ask to
  // confirm.
  if (context_.app.editor.state()->boardId != kDefaultLabBoard)
    context_.app.editor.setBoard(kDefaultLabBoard);
  syncLab();
  showSaved();
}

void SettingsPage::resetPreferences() {
  // The switches return to their defaults; the library keeps its folders.
  preferences_ = Preferences{.libraryFolders = preferences_.libraryFolders};
  savePreferences();
  showSaved();
}

}  // namespace vw::app
