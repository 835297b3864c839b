// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running program per data folder, so only one process ever writes its workspace. The
// first start holds a lock file in the folder and listens on a local socket of its own user;
// a later start on the same folder hands its request (a project file to import, a route) to it
// and ends. A lock left by a process that no longer runs is taken over.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace vw {
class WorkspaceStore;
}

namespace vw::app {
class Dialogs;
class Router;
}  // namespace vw::app

namespace vw::shell {

struct ShellOptions;

// What a later start asks the running program to do.
struct Handover {
  std::optional<QString> route;       // a page to show
  std::optional<QString> importFile;  // an absolute path of a project file to import and open
};

// The request of a start with these options and arguments: its project file (made absolute,
// since the running program has another working folder) and its route when one was given.
Handover handoverFrom(const ShellOptions& options, const QStringList& args);

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Role {
    Owner,     // this process holds the folder: it may write, and it takes handovers
    Other,     // another running process holds the folder
    Unlocked,  // no lock can be kept in the folder (it cannot be written); nothing is written there
  };

  explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
  ~SingleInstance() override;

  Role role() const { return role_; }
  // Where the folder's lock file lives.
  QString lockPath() const;

  // For Role::Other: gives the request to the running program; true once it confirmed.
  bool handOver(const Handover& request, int timeoutMs);

  // For Role::Owner: brings `window` to the front for every handover and acts on it.
  void answerHandovers(QWidget& window, WorkspaceStore& workspace, app::Dialogs& dialogs,
                       app::Router& router);

 signals:
  void handedOver(const Handover& request);

 private:
  void listen();
  void readRequest(QLocalSocket* socket);

  QString folder_;
  QString serverName_;
  QLockFile lock_;
  Role role_ = Role::Unlocked;
  QLocalServer* server_ = nullptr;
};

}  // namespace vw::shell
