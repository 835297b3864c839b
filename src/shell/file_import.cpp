// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/file_import.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "navigation/project_import.h"

namespace vw::shell {
namespace {

// The first URL that names a local file, skipping any others; none for a null payload, one without
// URLs, or one whose URLs are all remote. No file type is checked here.
std::optional<QString> droppedFile(const QMimeData* mime) {
  if (!mime || !mime->hasUrls()) return std::nullopt;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return std::nullopt;
}

}  // namespace

FileDropImporter::FileDropImporter(WorkspaceStore& workspace, app::Dialogs& dialogs,
                                   app::Router& router, QObject* parent)
    : QObject(parent), workspace_(workspace), dialogs_(dialogs), router_(router) {}

// Returning true stops the event at this filter, so a page's own drop handling never sees a drag
// that carries a local file; any other drag or event returns false and goes on as usual.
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
      app::importAndOpen(workspace_, dialogs_, router_, *path);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vw::shell
