// SPDX-License-Identifier: GPL-3.0-or-later
// Project files given to the program: imported and opened in the lab, or answered with the
// import message when unreadable; dropped files too, wherever they land in the window.

#include "shell/file_import.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "../malformed_inputs.h"
#include "../navigation/fake_dialogs.h"
#include "model/workspace_store.h"
#include "navigation/project_import.h"
#include "navigation/routes.h"

using namespace vw;

// Runs imports against a fresh WorkspaceStore and FakeDialogs, which records messages instead of
// showing them.
class FileImportTest : public QObject {
  Q_OBJECT

 private slots:
  void droppedFilesAreImportedAndOpened() {
    QTemporaryDir dir;
    const QString good = dir.filePath("my-bench.json");
    const QString bad = dir.filePath("notes.json");
    {
      QFile file(good);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(R"({"boardId":"standard-830","psuVoltage":9,"parts":[],"wires":[]})");
    }
    {
      QFile file(bad);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("not json");
    }

    WorkspaceStore workspace;
    app::FakeDialogs dialogs;
    app::Router router("/");
    shell::FileDropImporter importer(workspace, dialogs, router);
    // The filter is installed on the whole application, so a plain QObject can stand in as the
    // drop target.
    qApp->installEventFilter(&importer);  // as the program does: it sees every receiver's drops
    QObject target;

    auto drop = [&](const QString& path) {
      QMimeData mime;
      mime.setUrls({QUrl::fromLocalFile(path)});
      QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&target, &event);
      // The result shows whether the importer claimed the drop; a file that fails to parse is
      // still claimed.
      return event.isAccepted();
    };

    QVERIFY(drop(good));
    // QTRY polls until the import lands. The new project goes to the front of the list, its name
    // comes from the file's base name, and the router opens it in the editor.
    QTRY_COMPARE(workspace.projects().size(), std::size_t(5));
    const Project& imported = workspace.projects().front();
    QCOMPARE(imported.name, std::string("my-bench"));
    QCOMPARE(imported.circuit.psuVoltage, 9.0);
    QCOMPARE(router.path(), "/editor/" + QString::fromStdString(imported.id));
    QVERIFY(dialogs.messages.isEmpty());

    const std::size_t count = workspace.projects().size();
    // A file that is not JSON adds no project and gives one message: kImportFailedMessage, then a
    // blank line, then the reason. A missing file gives no project id.
    QVERIFY(drop(bad));
    QTRY_COMPARE(dialogs.messages.size(), 1);
    QCOMPARE(workspace.projects().size(), count);
    QCOMPARE(dialogs.messages[0],
             QString(app::kImportFailedMessage) + "\n\nThe text is not valid JSON.");
    QCOMPARE(app::importProjectFile(workspace, dir.filePath("missing.json")).projectId,
             std::nullopt);
  }

  // The files every command of the command line refuses, refused with the same message.
  void malformedFilesAreRefusedWithTheirReason() {
    // Each malformed circuit is wrapped as the circuit of a named project. It must be refused with
    // the shared message and its own reason, compared without regard to case. The project count is
    // checked once, after all the cases.
    QTemporaryDir dir;
    WorkspaceStore workspace;
    const std::size_t count = workspace.projects().size();
    for (const auto& c : testing::malformedInputs()) {
      const QString path = dir.filePath("bad.json");
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(QByteArray::fromStdString(R"({"name": "t", "circuit": )" + c.circuit + "}"));
      file.close();
      const auto outcome = app::importProjectFile(workspace, path);
      QVERIFY2(!outcome.projectId, c.name);
      QVERIFY2(outcome.message.startsWith(app::kImportFailedMessage), c.name);
      QVERIFY2(outcome.message.contains(QString::fromUtf8(c.message), Qt::CaseInsensitive),
               qPrintable(outcome.message));
    }
    QCOMPARE(workspace.projects().size(), count);
  }

  // A file whose parts the bench cannot all take is imported whole, and the user is told what
  // the bench leaves out.
  void whatTheBenchLeavesOutIsNamed() {
    // One part has an unknown kind and the other sits in Z9. Both parts are still imported, and a
    // single message names each problem.
    QTemporaryDir dir;
    const QString path = dir.filePath("odd.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(testing::partsFile(
        R"({"id": "q1", "kind": "flux-capacitor", "pins": {"a": "E5"}, "props": {}},
           {"id": "r1", "kind": "resistor", "pins": {"a": "E5", "b": "Z9"}, "props": {}})")));
    file.close();
    WorkspaceStore workspace;
    app::FakeDialogs dialogs;
    app::Router router("/");
    app::importAndOpen(workspace, dialogs, router, path);
    QTRY_COMPARE(dialogs.messages.size(), 1);
    QCOMPARE(workspace.projects().front().circuit.parts.size(), std::size_t(2));
    QCOMPARE(router.path(), "/editor/" + QString::fromStdString(workspace.projects().front().id));
    QVERIFY(dialogs.messages[0].contains("(\"flux-capacitor\")"));
    QVERIFY(dialogs.messages[0].contains("pin b sits in Z9"));
  }
};

QTEST_MAIN(FileImportTest)
#include "file_import_test.moc"
