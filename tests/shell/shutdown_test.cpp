// SPDX-License-Identifier: GPL-3.0-or-later
// Every way out of the program stores the user's work first: the window closed through the
// window system, Ctrl+Q, SIGTERM and SIGINT, with an edit a moment old or made while the lab
// was still loading; and quitting while a project name is being typed neither crashes nor
// loses the name. Runs on a real display (the lab hosts the OpenGL stage).

#include <xcb/xcb.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include "../navigation/fake_dialogs.h"
#include "editor/editor_store.h"
#include "frame/app_frame.h"
#include "lab/inspector.h"
#include "lab/lab_page.h"
#include "lab/workbench.h"
#include "model/workspace_store.h"
#include "pages/page_factory.h"
#include "pages/projects_page.h"
#include "render/stage_widget.h"
#include "shell/clean_shutdown.h"
#include "shell/shell_window.h"

using namespace vw;

namespace {

// The program as the shell wires it, on a workspace kept in memory.
struct Program {
  MemoryKeyValueStore storage;
  WorkspaceStore workspace{&storage};
  app::FakeDialogs dialogs;
  EditorStore editor{[](const std::string&) { return true; }};
  app::AppContext context{workspace, editor, dialogs};
  app::AppFrame* frame = nullptr;
  std::unique_ptr<shell::ShellWindow> window;
  std::unique_ptr<shell::CleanShutdown> shutdown;

  explicit Program(const QString& route) {
    app::registerPageMaker(app::PageId::Editor,
                           [](app::PageContext& page, QWidget* parent) -> app::Page* {
                             return new lab::LabPage(page, parent);
                           });
    window = std::make_unique<shell::ShellWindow>();
    frame = new app::AppFrame(route, context, window.get());
    window->setContent(frame);
    shutdown = std::make_unique<shell::CleanShutdown>(*window, *frame);
    window->show();
    // Without a window manager nothing activates the window; shortcuts need an active one.
    QApplication::setActiveWindow(window.get());
    if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the window was never shown");
  }

  // What the next start would read.
  WorkspaceState stored() {
    return readPersistedWorkspace(storage.get(kWorkspaceKey).value_or(""), {}).state;
  }
  template <typename PageType>
  PageType* page() const {
    return qobject_cast<PageType*>(frame->currentPage());
  }

  // Runs the event loop until the program ends the way `leave` starts; false when it never did.
  bool runUntilQuit(const std::function<void()>& leave) {
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&timedOut] {
      timedOut = true;
      QCoreApplication::quit();
    });
    limit.start(10000);
    QTimer::singleShot(0, window.get(), leave);
    QCoreApplication::exec();
    return !timedOut;
  }
};

// Asks the window to close as a window manager does: WM_DELETE_WINDOW in a WM_PROTOCOLS message.
bool closeThroughTheWindowSystem(QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  xcb_connection_t* connection = x11->connection();
  auto atom = [connection](const char* name) {
    auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  };
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = xcb_window_t(window.winId());
  message.type = atom("WM_PROTOCOLS");
  message.data.data32[0] = atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
  return true;
}

}  // namespace

class ShutdownTest : public QObject {
  Q_OBJECT

 private slots:
  void everyWayOutSavesTheLatestEdit_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("whileLoading");
    for (const char* way : {"window system", "Ctrl+Q", "SIGTERM", "SIGINT"}) {
      QTest::addRow("%s", way) << way << false;
      QTest::addRow("%s while loading", way) << way << true;
    }
  }
  // Opening the lab from another page keeps the window: it is not made again for the 3D
  // view's OpenGL, which would leave it blank until the first 3D frame.
  void openingTheLabKeepsTheWindow() {
    Program program("/projects");
    const WId before = program.window->winId();
    program.frame->router().navigate("/editor/led-blink");
    auto* lab = program.page<lab::LabPage>();
    QVERIFY(lab && lab->workbench());
    QTRY_VERIFY(lab->workbench()->findChild<StageWidget*>());
    QTRY_VERIFY(lab->workbench()->findChild<StageWidget*>()->isValid());
    QCOMPARE(program.window->winId(), before);
  }
  void everyWayOutSavesTheLatestEdit() {
    QFETCH(QString, way);
    QFETCH(bool, whileLoading);
    Program program("/editor/rc-lpf");
    auto* lab = program.page<lab::LabPage>();
    QVERIFY(lab && lab->workbench());
    QTRY_VERIFY(!lab->loadingGuard());
    program.frame->router().navigate("/editor/led-blink");
    if (!whileLoading) QTRY_VERIFY(!lab->loadingGuard());
    // Typed into the label field of the selected LED, the last letter just now.
    const std::string led = program.editor.state()->parts[0].id;
    program.editor.select(led);
    auto* label = lab->workbench()->inspector()->findChild<QLineEdit*>();
    QVERIFY(label);
    label->setFocus();
    label->selectAll();
    QTest::keyClicks(label, "ABZ");
    QCOMPARE(lab->loadingGuard(), whileLoading);

    const bool ended = program.runUntilQuit([&] {
      if (way == "window system") {
        QVERIFY(closeThroughTheWindowSystem(*program.window));
      } else if (way == "Ctrl+Q") {
        QTest::keyClick(label, Qt::Key_Q, Qt::ControlModifier);
      } else {
        std::raise(way == "SIGTERM" ? SIGTERM : SIGINT);
      }
    });
    QVERIFY(ended);
    const auto stored = program.stored();
    const Project* blink = nullptr;
    for (const Project& project : stored.projects)
      if (project.id == "led-blink") blink = &project;
    QVERIFY(blink);
    const auto part = std::find_if(blink->circuit.parts.begin(), blink->circuit.parts.end(),
                                   [&](const Part& p) { return p.id == led; });
    QVERIFY(part != blink->circuit.parts.end());
    QCOMPARE(part->props.textOr("label", ""), std::string("ABZ"));
  }

  // The name being typed is saved when the program quits, and the page being destroyed with
  // the field still focused runs no handler.
  void quittingWhileRenamingKeepsTheNameAndDoesNotCrash() {
    Program program("/projects");
    auto* projects = program.page<app::ProjectsPage>();
    QVERIFY(projects);
    projects->startRename("rc-lpf");
    QLineEdit* field = projects->nameEditor();
    QVERIFY(field);
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, "Filter bank");
    QVERIFY(program.runUntilQuit([&] { QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier); }));
    program.window.reset();  // teardown after the quit, as the program's end does
    for (const Project& project : program.stored().projects)
      if (project.id == "rc-lpf") QCOMPARE(project.name, std::string("Filter bank"));
  }

  void destroyingTheWindowWhileRenamingRunsNoHandlerOnDeadPages() {
    Program program("/projects");
    auto* projects = program.page<app::ProjectsPage>();
    projects->startRename("battery");
    QTRY_VERIFY(projects->nameEditor() && projects->nameEditor()->hasFocus());
    QTest::keyClicks(projects->nameEditor(), "Charger");
    program.shutdown.reset();
    program.window.reset();  // no quit first: the pending name is applied or dropped, no crash
    const std::string name = program.workspace.getProject("battery")->name;
    QVERIFY2(name == "Charger" || name == "Battery Charger Circuit", name.c_str());
  }
};

QTEST_MAIN(ShutdownTest)
#include "shutdown_test.moc"
