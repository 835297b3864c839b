// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/workspace_notices.h"

#include <QTimer>

#include "model/clock.h"
#include "navigation/app_context.h"
#include "storage/unreadable_copy.h"

namespace vw::shell {

UnreadableKeeper unreadableCopyKeeper(const QString& dataFolder) {
  const std::filesystem::path folder = dataFolder.toStdString();
  // The folder is captured by value, so the keeper stays usable after dataFolder is gone. It
  // returns the kept copy's path as text, or none when keepUnreadableWorkspace kept nothing.
  return [folder](std::string_view text) -> std::optional<std::string> {
    auto kept = keepUnreadableWorkspace(folder, text, nowMs());
    if (!kept) return std::nullopt;
    return kept->string();
  };
}

WorkspaceNotices::WorkspaceNotices(WorkspaceStore& workspace, app::Dialogs& dialogs,
                                   QObject* parent)
    : QObject(parent), dialogs_(dialogs) {
  // The workspace is loaded here, and a notice about that one load is told at most once.
  if (auto notice = workspaceLoadNotice(workspace.load()))
    tell(QString::fromStdString(*notice));
  refusals_ = workspace.subscribeRefusals(
      [this] { tell(QString::fromUtf8(kWorkspaceFullMessage.data(), kWorkspaceFullMessage.size())); });
}

void WorkspaceNotices::tell(const QString& message) {
  // A message already queued is dropped. It leaves open_ only after dialogs_.inform returns, so
  // until then a repeat is not queued again.
  if (open_.contains(message)) return;
  open_ << message;
  QTimer::singleShot(0, this, [this, message] {
    dialogs_.inform(message);
    open_.removeOne(message);
  });
}

}  // namespace vw::shell
