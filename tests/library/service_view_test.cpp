// SPDX-License-Identifier: GPL-3.0-or-later
// The document viewer comes from its own library, loaded on first use: it is found, shows a
// page and reports each load; the program itself does not carry the web engine. On a real
// display, as the web engine needs OpenGL.
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <QtTest>

#include "library/library_catalogue.h"
#include "library/service_view.h"

using namespace vw;

class ServiceViewTest : public QObject {
  Q_OBJECT

 private slots:
  void theViewLoadsOnFirstUseAndReportsItsPages() {
    // Loaded with the first view, not with the program.
    QCOMPARE(mapped("libQt6WebEngineCore"), false);
    QWidget owner;
    int loads = 0;
    bool lastOk = false;
    QString error;
    QWidget* view = app::makeServiceView({&owner, &owner, app::isDocumentServiceUrl,
                                          [&](bool ok) {
                                            ++loads;
                                            lastOk = ok;
                                          }},
                                         &error);
    QVERIFY2(view, qPrintable(error));
    QVERIFY(mapped("libQt6WebEngineCore"));
    owner.resize(400, 300);
    view->resize(400, 300);
    owner.show();
    view->setProperty("url", QUrl("about:blank"));
    QTRY_COMPARE_WITH_TIMEOUT(loads, 1, 30000);
    QVERIFY(lastOk);
  }

 private:
  static bool mapped(const char* library) {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
  }
};

int main(int argc, char** argv) {
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QApplication app(argc, argv);
  ServiceViewTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "service_view_test.moc"
