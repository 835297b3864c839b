// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/project_import.h"

#include <malloc.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>

#include "model/board.h"
#include "model/workspace_store.h"
#include "navigation/app_context.h"
#include "navigation/routes.h"
#include "sim/breadboard_checks.h"

namespace vw::app {
namespace {

// Handed to setMinimumDuration, so the progress box appears only when reading takes longer than
// 500 ms; quick imports never flash a box.
constexpr int kProgressAfterMs = 500;

// Upper-cases a leading ASCII letter a to z and adds a full stop, so "the file cannot be opened"
// becomes "The file cannot be opened."; an empty text gives ".".
QString sentence(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
  return QString::fromStdString(text) + ".";
}

// The file's text and its parse are freed by now, but glibc keeps freed memory for the process
// unless asked: a 10,000-part file would leave some 50 MB behind for good.
void releaseFreedMemory() {
#ifdef __GLIBC__
  // Passing 0 keeps no spare padding at the top of the heap; where glibc is absent the function
  // compiles to nothing.
  malloc_trim(0);
#endif
}

}  // namespace

// The name is set before the file is opened, so a failed read still carries one; each failure
// returns no content and a message of the fixed failure text, a blank line and the reason.
ImportRead readImportFile(const QString& path) {
  ImportRead read;
  read.name = importNameFromFileName(QFileInfo(path).fileName().toStdString());
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    read.message = QString(kImportFailedMessage) + "\n\n" + sentence("the file cannot be opened");
    return read;
  }
  // A file larger than any project file is refused by the reader; no need to load it whole.
  const QByteArray text = file.read(qint64(kMaxProjectFileBytes) + 1);
  // The read was capped at one byte past the limit, so an oversized file still reaches the reader
  // as too long and is refused, instead of being cut to a size that could pass.
  auto content = readCircuitInput(std::string_view(text.constData(), std::size_t(text.size())));
  if (auto* error = std::get_if<JsonError>(&content)) {
    read.message = QString(kImportFailedMessage) + "\n\n" + sentence(error->message);
    return read;
  }
  read.content = std::move(std::get<CircuitInput>(content));
  const CircuitRecord& circuit = read.content->circuit;
  // A notice from checking the circuit against its board preset becomes the whole message, with no
  // failure prefix, and the content stays set, so the import still goes ahead.
  if (auto notice = importNotice(Board::forPreset(circuit.boardId), circuit))
    read.message = QString::fromStdString(*notice);
  return read;
}

// With no content the read's message passes straight through and no project is made. Memory is
// released only after importCircuit has taken the moved content.
ImportOutcome importRead(WorkspaceStore& workspace, ImportRead read) {
  if (!read.content) return {std::nullopt, read.message};
  const auto project = workspace.importCircuit(std::move(*read.content), std::move(read.name));
  releaseFreedMemory();
  if (!project) return {};  // refused for its size: the workspace's refusal notice tells
  return {project->id, read.message};
}

// Blocks the caller for the whole read.
ImportOutcome importProjectFile(WorkspaceStore& workspace, const QString& path) {
  return importRead(workspace, readImportFile(path));
}

void importAndOpen(WorkspaceStore& workspace, Dialogs& dialogs, Router& router,
                   const QString& path, std::function<void(const ImportOutcome&)> opened) {
  // Parented to the application object, so the watcher outlives this call; it deletes itself once
  // its result is used.
  auto* watcher = new QFutureWatcher<ImportRead>(qApp);
  QPointer<QProgressDialog> progress =
      new QProgressDialog("Importing " + QFileInfo(path).fileName() + "…", QString(), 0, 0,
                          QApplication::activeWindow());
  progress->setWindowModality(Qt::WindowModal);
  progress->setMinimumDuration(kProgressAfterMs);
  // The watcher is the context object, so the lambda runs on the main thread. Only readImportFile
  // runs on the worker. The workspace, dialogs and router are captured by reference and must
  // outlive the read.
  QObject::connect(watcher, &QFutureWatcher<ImportRead>::finished, watcher,
                   [watcher, progress, &workspace, &dialogs, &router, opened = std::move(opened)] {
                     // The QPointer turns into null if the box's parent window has already gone,
                     // and deleting null does nothing.
                     delete progress.data();
                     const ImportOutcome outcome = importRead(workspace, watcher->result());
                     watcher->deleteLater();
                     // The new project is opened before `opened` runs, and the notice is shown
                     // last, so it appears over the project.
                     if (outcome.projectId)
                       router.navigate("/editor/" + QString::fromStdString(*outcome.projectId));
                     if (opened) opened(outcome);
                     if (!outcome.message.isEmpty()) dialogs.inform(outcome.message);
                   });
  // The connection is made before the future is set, so `finished` cannot fire unobserved. `path`
  // is copied into the task because the task outlives this call.
  watcher->setFuture(QtConcurrent::run([path] { return readImportFile(path); }));
}

}  // namespace vw::app
