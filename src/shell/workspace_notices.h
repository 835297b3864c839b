// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user is told about the stored workspace: once after start when it could not be read
// in full (and where the copy of it is kept), and whenever an action was refused because the
// workspace would grow past what can be stored.

#include <QObject>
#include <QString>
#include <QStringList>

#include "model/notifier.h"
#include "model/workspace_store.h"

namespace vw::app {
class Dialogs;
}

namespace vw::shell {

// Keeps an incompletely read workspace as workspace-unreadable-<ms>.json in the data folder.
UnreadableKeeper unreadableCopyKeeper(const QString& dataFolder);

class WorkspaceNotices : public QObject {
  Q_OBJECT

 public:
  WorkspaceNotices(WorkspaceStore& workspace, app::Dialogs& dialogs, QObject* parent = nullptr);

 private:
  // Shown from the event loop, never inside the action that caused it; a message already
  // waiting or shown is not repeated on top of itself.
  void tell(const QString& message);

  app::Dialogs& dialogs_;
  Subscription refusals_;
  QStringList open_;
};

}  // namespace vw::shell
