// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "model/workspace_store.h"
#include "navigation/app_context.h"
#include "navigation/project_import.h"
#include "navigation/routes.h"
#include "shell/options.h"

namespace vw::shell {
namespace {

constexpr quint32 kRequestMagic = 0x56574831;  // "VWH1"
constexpr char kConfirmation = 'k';
constexpr qint64 kMaxRequestBytes = 64 * 1024;
constexpr int kRetryPauseMs = 100;

// The socket of the program holding `folder`: under the user's runtime folder, named after
// the folder so that other data folders run their own programs.
QString serverNameFor(const QString& folder) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  const QByteArray digest =
      QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/voltwright-" +
         QString::fromLatin1(digest);
}

void writeOptional(QDataStream& out, const std::optional<QString>& value) {
  out << value.has_value() << value.value_or(QString());
}

std::optional<QString> readOptional(QDataStream& in) {
  bool present = false;
  QString value;
  in >> present >> value;
  if (!present) return std::nullopt;
  return value;
}

}  // namespace

Handover handoverFrom(const ShellOptions& options, const QStringList& args) {
  Handover request;
  if (options.importFile) request.importFile = QFileInfo(*options.importFile).absoluteFilePath();
  for (const QString& arg : args)
    if (arg == "--route" || arg.startsWith("--route=")) request.route = options.route;
  return request;
}

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), folder_(dataFolder), lock_(QDir(dataFolder).filePath("voltwright.lock")) {
  // The lock is never stale by age: a program may run for days. It is stale only when the
  // process that wrote it is gone, which QLockFile checks by itself.
  lock_.setStaleLockTime(0);
  if (!QDir().mkpath(folder_)) return;
  serverName_ = serverNameFor(folder_);
  if (lock_.tryLock(0)) {
    role_ = Role::Owner;
    listen();
  } else if (lock_.error() == QLockFile::LockFailedError) {
    role_ = Role::Other;
  }
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath() const { return QDir(folder_).filePath("voltwright.lock"); }

void SingleInstance::listen() {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // The lock is ours, so a socket left under this name belongs to a process that is gone.
  QLocalServer::removeServer(serverName_);
  if (!server_->listen(serverName_)) {
    std::fprintf(stderr, "voltwright: cannot take requests from later starts: %s\n",
                 qPrintable(server_->errorString()));
    return;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
      if (socket->bytesAvailable() > 0) readRequest(socket);
    }
  });
}

void SingleInstance::readRequest(QLocalSocket* socket) {
  if (socket->bytesAvailable() > kMaxRequestBytes) {
    socket->abort();
    return;
  }
  QDataStream in(socket);
  in.startTransaction();
  quint32 magic = 0;
  in >> magic;
  Handover request;
  request.route = readOptional(in);
  request.importFile = readOptional(in);
  if (!in.commitTransaction()) return;  // the rest is still on its way
  if (magic != kRequestMagic) {
    socket->abort();
    return;
  }
  // Confirmed once acted on: a later start that ends with success leaves its import stored.
  emit handedOver(request);
  socket->write(&kConfirmation, 1);
  socket->flush();
  socket->disconnectFromServer();
}

bool SingleInstance::handOver(const Handover& request, int timeoutMs) {
  if (role_ != Role::Other) return false;
  QByteArray payload;
  {
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << kRequestMagic;
    writeOptional(out, request.route);
    writeOptional(out, request.importFile);
  }
  // The running program may still be starting: try again until the deadline.
  const QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
      socket.write(payload);
      socket.flush();
      while (socket.bytesToWrite() > 0 &&
             socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())))) {
      }
      // Once connected the request is given: it is not sent twice, whatever the answer.
      char answer = 0;
      while (socket.bytesAvailable() < 1 &&
             socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) {
      }
      return socket.read(&answer, 1) == 1 && answer == kConfirmation;
    }
    QThread::msleep(kRetryPauseMs);
  }
  return false;
}

void SingleInstance::answerHandovers(QWidget& window, WorkspaceStore& workspace,
                                     app::Dialogs& dialogs, app::Router& router) {
  connect(this, &SingleInstance::handedOver, &window,
          [&window, &workspace, &dialogs, &router](const Handover& request) {
            if (window.isMinimized()) window.showNormal();
            window.raise();
            window.activateWindow();
            if (!request.importFile) {
              if (request.route) router.navigate(*request.route);
              return;
            }
            // The later start waits for the import, not for the user to answer a box: its
            // confirmation promises the project is stored.
            const auto outcome = app::importProjectFile(workspace, *request.importFile);
            if (outcome.projectId)
              router.navigate("/editor/" + QString::fromStdString(*outcome.projectId));
            if (!outcome.message.isEmpty())
              QTimer::singleShot(0, &window, [&dialogs, message = outcome.message] {
                dialogs.inform(message);
              });
          });
}

}  // namespace vw::shell
