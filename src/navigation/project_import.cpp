// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/project_import.h"

#include <QFile>
#include <QFileInfo>

#include "model/project_file.h"
#include "model/workspace_store.h"
#include "navigation/app_context.h"
#include "navigation/routes.h"

namespace vw::app {

std::optional<std::string> importProjectFile(WorkspaceStore& workspace, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // A file larger than any project file is refused by the reader; no need to load it whole.
  const QByteArray text = file.read(qint64(kMaxProjectFileBytes) + 1);
  const auto project =
      workspace.importCircuit(std::string_view(text.constData(), std::size_t(text.size())),
                              importNameFromFileName(QFileInfo(path).fileName().toStdString()));
  if (!project) return std::nullopt;
  return project->id;
}

void importAndOpen(WorkspaceStore& workspace, Dialogs& dialogs, Router& router,
                   const QString& path) {
  if (const auto id = importProjectFile(workspace, path))
    router.navigate("/editor/" + QString::fromStdString(*id));
  else if (!workspace.lastActionRefused())
    dialogs.inform(kImportFailedMessage);
}

}  // namespace vw::app
