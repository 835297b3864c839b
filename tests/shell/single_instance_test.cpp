// SPDX-License-Identifier: GPL-3.0-or-later
// One program per data folder, tried with real processes: a later start hands its project file
// to the running program and ends with success; runs that would write their own results are
// refused with status 3; another folder is independent; a killed program's lock is taken over
// and its workspace opens with every save it confirmed.

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "model/workspace_store.h"
#include "storage/sqlite_key_value_store.h"

using namespace vw;

namespace {

constexpr int kRunTimeoutMs = 60000;

struct Run {
  int status = -1;
  QString errors;
};

Run runProgram(const QStringList& args) {
  QProcess process;
  process.start(VOLTWRIGHT_APP, args);
  if (!process.waitForFinished(kRunTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardError())};
}

// The workspace as the next start would read it.
WorkspaceReading storedWorkspace(const QString& folder) {
  SqliteKeyValueStore storage(folder.toStdString());
  return readPersistedWorkspace(storage.get(kWorkspaceKey).value_or(""), {});
}

QStringList projectNames(const QString& folder) {
  QStringList names;
  for (const Project& project : storedWorkspace(folder).state.projects)
    names << QString::fromStdString(project.name);
  return names;
}

QString projectFile(const QTemporaryDir& dir, const QString& name) {
  const QString path = dir.filePath(name + ".json");
  QFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(R"({"boardId":"standard-830","psuVoltage":9,"parts":[],"wires":[]})");
  return path;
}

// The first program on `folder`, started and answering later starts.
class FirstProgram {
 public:
  explicit FirstProgram(const QString& folder) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(VOLTWRIGHT_APP, {"--data-dir", folder, "--route", "/projects"});
  }
  ~FirstProgram() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished();
  }
  QProcess& process() { return process_; }
  // Started and holding the folder.
  bool holds(const QString& folder) {
    if (!process_.waitForStarted()) return false;
    const QString lock = QDir(folder).filePath("voltwright.lock");
    for (int waited = 0; waited < kRunTimeoutMs && !QFile::exists(lock); waited += 50)
      QTest::qWait(50);
    return QFile::exists(lock);
  }

 private:
  QProcess process_;
};

}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void laterStartsHandOverAndWritingRunsAreRefused() {
    QTemporaryDir data, other, files;
    FirstProgram first(data.path());
    QVERIFY(first.holds(data.path()));

    const Run handed = runProgram({"--data-dir", data.path(), projectFile(files, "bench-notes")});
    QCOMPARE(handed.status, 0);
    QCOMPARE(projectNames(data.path()).value(0), QString("bench-notes"));
    QCOMPARE(runProgram({"--data-dir", data.path(), "--route", "/simulations"}).status, 0);

    const QString picture = files.filePath("held.png");
    const Run screenshot = runProgram({"--data-dir", data.path(), "--screenshot", picture});
    QCOMPARE(screenshot.status, 3);
    QVERIFY2(screenshot.errors.contains("in use by another running Voltwright"),
             qPrintable(screenshot.errors));
    QVERIFY(!QFile::exists(picture));
    QCOMPARE(runProgram({"--data-dir", data.path(), "--route", "/editor/led-blink",
                         "--bench-frames", "3"})
                 .status,
             3);

    const QString elsewhere = files.filePath("elsewhere.png");
    QCOMPARE(runProgram({"--data-dir", other.path(), "--screenshot", elsewhere}).status, 0);
    QVERIFY(QFile::exists(elsewhere));

    // SIGTERM ends the first program cleanly and frees the folder.
    first.process().terminate();
    QVERIFY(first.process().waitForFinished(kRunTimeoutMs));
    QCOMPARE(first.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.process().exitCode(), 0);
    QVERIFY(!QFile::exists(QDir(data.path()).filePath("voltwright.lock")));
    QCOMPARE(projectNames(data.path()).value(0), QString("bench-notes"));
  }

  void aKilledProgramLeavesEveryConfirmedSave() {
    QTemporaryDir data, files;
    FirstProgram first(data.path());
    QVERIFY(first.holds(data.path()));
    int confirmed = 0;
    for (int i = 1; i <= 4; ++i) {
      QCOMPARE(runProgram({"--data-dir", data.path(), projectFile(files, QString("save %1").arg(i))})
                   .status,
               0);
      confirmed = i;
    }
    ::kill(pid_t(first.process().processId()), SIGKILL);
    QVERIFY(first.process().waitForFinished(kRunTimeoutMs));
    QVERIFY(QFile::exists(QDir(data.path()).filePath("voltwright.lock")));  // left behind

    // The next start takes the stale lock over and reads every save it was told of.
    const QString picture = files.filePath("after.png");
    const Run again = runProgram({"--data-dir", data.path(), "--screenshot", picture});
    QCOMPARE(again.status, 0);
    const WorkspaceReading stored = storedWorkspace(data.path());
    QCOMPARE(stored.outcome, WorkspaceReading::Outcome::Complete);
    const QStringList names = projectNames(data.path());
    QCOMPARE(names.value(0), QString("save %1").arg(confirmed));
    for (int i = 1; i <= confirmed; ++i) QVERIFY(names.contains(QString("save %1").arg(i)));
  }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
