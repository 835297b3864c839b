// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings page at "/settings": the profile, the theme, the lab's supply voltage and board,
// the stored preferences, the keyboard shortcuts and the about box.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <memory>

#include "editor/editor_store.h"
#include "model/profile.h"
#include "model/workspace_store.h"
#include "navigation/page.h"
#include "widgets/icons.h"

namespace vw::app {

class NumberField;

// A preference switch: the whole row is the button, with its label and description at the
// left and a sliding toggle at the right.
class SwitchRow : public QAbstractButton {
  Q_OBJECT

 public:
  SwitchRow(const QString& label, const QString& description, QWidget* parent = nullptr);
  void setDark(bool dark);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QString description_;
  bool dark_ = true;
  bool hovered_ = false;
};

class LibraryFoldersEditor;

class SettingsPage : public WorkspacePage {
  Q_OBJECT

 public:
  SettingsPage(PageContext& context, QWidget* parent = nullptr);

  const Profile& profile() const { return profile_; }
  const Preferences& preferences() const { return preferences_; }
  bool savedShown() const;
  NumberField* voltageField() const { return voltage_; }
  QLineEdit* nameField() const { return name_; }
  QComboBox* roleChoice() const { return role_; }
  QComboBox* boardChoice() const { return board_; }
  QComboBox* qualityChoice() const { return quality_; }
  QAbstractButton* darkModeButton() const { return darkMode_; }
  QLabel* aboutProfile() const { return aboutProfile_; }
  LibraryFoldersEditor* libraryFolders() const { return libraryFolders_; }
  SwitchRow* switchFor(bool Preferences::*field) const;

  void resetLabDefaults();
  void resetPreferences();

 protected:
  void routeShown(const Route& route) override;
  void themeChanged() override;

 private:
  QWidget* section(const QString& title, Icon icon, QVBoxLayout** content);
  SwitchRow* addSwitch(QVBoxLayout* layout, bool Preferences::*field, const QString& label,
                       const QString& description);
  void loadStored();
  void saveProfile();
  void savePreferences();
  void showSaved();
  void syncProfile();
  void syncPreferences();
  void syncTheme();
  void syncLab();

  KeyValueStore* storage_ = nullptr;
  std::unique_ptr<KeyValueStore> memoryStorage_;  // when the program has no persistent store
  Profile profile_;
  Preferences preferences_;
  Subscription workspaceSubscription_;
  Subscription editorSubscription_;

  QLabel* saved_ = nullptr;
  QTimer savedTimer_;
  QLineEdit* name_ = nullptr;
  QComboBox* role_ = nullptr;
  QAbstractButton* darkMode_ = nullptr;
  QLabel* darkIcon_ = nullptr;
  QLabel* darkLine_ = nullptr;
  QLabel* darkState_ = nullptr;
  NumberField* voltage_ = nullptr;
  QComboBox* board_ = nullptr;
  QComboBox* quality_ = nullptr;
  std::vector<std::pair<SwitchRow*, bool Preferences::*>> switches_;
  QLabel* aboutProfile_ = nullptr;
  LibraryFoldersEditor* libraryFolders_ = nullptr;
};

}  // namespace vw::app
