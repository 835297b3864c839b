// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/file_import.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "app/app_context.h"
#include "app/routes.h"
#include "model/project_file.h"
#include "model/workspace_store.h"

namespace vw::shell {
namespace {

std::optional<QString> droppedFile(const QMimeData* mime) {
  if (!mime || !mime->hasUrls()) return std::nullopt;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return std::nullopt;
}

}  // namespace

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

FileDropImporter::FileDropImporter(WorkspaceStore& workspace, app::Dialogs& dialogs,
                                   app::Router& router, QObject* parent)
    : QObject(parent), workspace_(workspace), dialogs_(dialogs), router_(router) {}

bool FileDropImporter::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!droppedFile(drag->mimeData())) return false;
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const auto path = droppedFile(drop->mimeData());
      if (!path) return false;
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      if (const auto id = importProjectFile(workspace_, *path))
        router_.navigate("/editor/" + QString::fromStdString(*id));
      else
        dialogs_.inform(kImportFailedMessage);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vw::shell
