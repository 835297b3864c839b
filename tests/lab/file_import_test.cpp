// SPDX-License-Identifier: GPL-3.0-or-later
// Project files given to the program: imported and opened in the lab, or answered with the
// import message when unreadable; dropped files too, wherever they land in the window.

#include "shell/file_import.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "../navigation/fake_dialogs.h"
#include "model/workspace_store.h"
#include "navigation/project_import.h"
#include "navigation/routes.h"

using namespace vw;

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
    qApp->installEventFilter(&importer);  // as the program does: it sees every receiver's drops
    QObject target;

    auto drop = [&](const QString& path) {
      QMimeData mime;
      mime.setUrls({QUrl::fromLocalFile(path)});
      QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&target, &event);
      return event.isAccepted();
    };

    QVERIFY(drop(good));
    const Project& imported = workspace.projects().front();
    QCOMPARE(imported.name, std::string("my-bench"));
    QCOMPARE(imported.circuit.psuVoltage, 9.0);
    QCOMPARE(router.path(), "/editor/" + QString::fromStdString(imported.id));
    QVERIFY(dialogs.messages.isEmpty());

    const std::size_t count = workspace.projects().size();
    QVERIFY(drop(bad));
    QCOMPARE(workspace.projects().size(), count);
    QCOMPARE(dialogs.messages, QStringList{app::kImportFailedMessage});
    QCOMPARE(app::importProjectFile(workspace, dir.filePath("missing.json")), std::nullopt);
  }
};

QTEST_MAIN(FileImportTest)
#include "file_import_test.moc"
