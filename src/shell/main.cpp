// SPDX-License-Identifier: GPL-3.0-or-later
// Voltwright: the desktop program. Creates the one window, shows the application frame in it
// and runs the event loop until the window is closed.

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "editor/editor_store.h"
#include "frame/app_frame.h"
#include "lab/lab_page.h"
#include "model/clock.h"
#include "model/workspace_store.h"
#include "navigation/project_import.h"
#include "pages/page_factory.h"
#include "shell/clean_shutdown.h"
#include "shell/file_import.h"
#include "shell/fonts.h"
#include "shell/native_dialogs.h"
#include "shell/options.h"
#include "shell/screenshot.h"
#include "shell/shell_window.h"
#include "shell/single_instance.h"
#include "shell/stage_bench.h"
#include "shell/workspace_notices.h"
#include "storage/sqlite_key_value_store.h"
#include "widgets/theme.h"

namespace {

constexpr int kExposeTimeoutMs = 15000;
constexpr int kHandoverTimeoutMs = 30000;  // the running program may be busy preparing a view
constexpr int kFolderInUseStatus = 3;

void failStart(const QString& cause) {
  std::fprintf(stderr, "error while running Voltwright: %s\n", qPrintable(cause));
  std::fflush(stderr);
  std::_Exit(1);
}

// Qt reports a platform that cannot start (no display, no plugin) as a fatal message; the
// program answers it with its own one-line failure and a non-zero exit, never a dialog.
QString gLastPlatformWarning;
QtMessageHandler gDefaultHandler = nullptr;

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    QString cause = message.section('\n', 0, 0).trimmed();
    if (!gLastPlatformWarning.isEmpty()) cause = gLastPlatformWarning + " (" + cause + ")";
    failStart(cause);
  }
  if (type == QtWarningMsg && context.category && QByteArray(context.category).startsWith("qt.qpa"))
    gLastPlatformWarning = message.trimmed();
  gDefaultHandler(type, context, message);
}

QString dataFolder(const vw::shell::ShellOptions& options) {
  if (options.dataDir) return QDir(*options.dataDir).absolutePath();
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" +
         VOLTWRIGHT_APP_ID;
}

void scheduleScreenshot(vw::shell::ShellWindow& window, const QString& path, int delayMs) {
  auto* poll = new QTimer(&window);
  poll->setInterval(20);
  auto waited = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, path, delayMs, waited] {
    *waited += poll->interval();
    if (*waited > kExposeTimeoutMs) failStart("the window was never shown on the screen");
    if (!window.windowHandle() || !window.windowHandle()->isExposed()) return;
    poll->stop();
    QTimer::singleShot(delayMs, &window, [&window, path] {
      if (!vw::shell::captureWindow(window).save(path, "PNG")) {
        std::fprintf(stderr, "voltwright: cannot write %s\n", qPrintable(path));
        QCoreApplication::exit(1);
        return;
      }
      QCoreApplication::exit(0);
    });
  });
  poll->start();
}

// A start on a data folder that another running program holds: its request goes to that
// program; runs that would write their own results there are refused.
int startOnHeldFolder(vw::shell::SingleInstance& instance, const vw::shell::ShellOptions& options,
                      const QStringList& args, const QString& folder) {
  if (options.screenshotPath || options.benchFrames) {
    std::fprintf(stderr,
                 "voltwright: the data folder %s is in use by another running Voltwright; give "
                 "--screenshot and --bench-frames a folder of their own with --data-dir\n",
                 qPrintable(folder));
    return kFolderInUseStatus;
  }
  if (instance.handOver(vw::shell::handoverFrom(options, args), kHandoverTimeoutMs)) return 0;
  std::fprintf(stderr,
               "voltwright: the data folder %s is in use by another Voltwright, which does not "
               "answer; nothing was changed\n",
               qPrintable(folder));
  return kFolderInUseStatus;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  auto parsed = vw::shell::parseShellOptions(args);
  if (auto* error = std::get_if<vw::shell::OptionsError>(&parsed)) {
    std::fprintf(stderr, "voltwright: %s\n%s", qPrintable(error->message),
                 qPrintable(vw::shell::usageText()));
    return 2;
  }
  const auto& options = std::get<vw::shell::ShellOptions>(parsed);
  if (options.showHelp) {
    std::printf("%s", qPrintable(vw::shell::usageText()));
    return 0;
  }
  if (options.showVersion) {
    std::printf("Voltwright %s\n", VOLTWRIGHT_VERSION);
    return 0;
  }
  if (options.now) vw::fixClock(*options.now);

  gDefaultHandler = qInstallMessageHandler(messageHandler);
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication::setApplicationName("Voltwright");
  QApplication::setApplicationVersion(VOLTWRIGHT_VERSION);
  QApplication::setDesktopFileName("voltwright");
  // The embedded web view's sandbox cannot start for the root user.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QApplication app(argc, argv);

  vw::shell::installFonts(app);
  vw::app::applyStartupTheme(app);

  // One program per data folder writes its workspace; a later start hands its request over.
  const QString folder = dataFolder(options);
  vw::shell::SingleInstance instance(folder);
  if (instance.role() == vw::shell::SingleInstance::Role::Other)
    return startOnHeldFolder(instance, options, args, folder);

  // The workspace is read before anything is drawn, so the first page already has its theme.
  vw::SqliteKeyValueStore storage(folder.toStdString());
  vw::WorkspaceStore workspace(&storage, vw::shell::unreadableCopyKeeper(folder));
  vw::app::applyTheme(app, workspace.darkMode());
  vw::shell::NativeDialogs dialogs;
  vw::EditorStore editor([&dialogs](const std::string& question) {
    return dialogs.confirm(QString::fromStdString(question));
  });
  vw::app::AppContext context{workspace, editor, dialogs, folder, &storage};
  vw::app::registerPageMaker(vw::app::PageId::Editor,
                             [](vw::app::PageContext& page, QWidget* parent) -> vw::app::Page* {
                               return new vw::lab::LabPage(page, parent);
                             });

  // Told once the window is up: a workspace not read in full, an action refused for its size.
  vw::shell::WorkspaceNotices notices(workspace, dialogs);

  const QString& route = options.route;
  vw::shell::ShellWindow window;
  auto* frame = new vw::app::AppFrame(route, context, &window);
  window.setContent(frame);
  dialogs.setWindow(&window);
  vw::shell::FileDropImporter dropImporter(workspace, dialogs, frame->router());
  app.installEventFilter(&dropImporter);
  vw::shell::CleanShutdown shutdown(window, *frame);
  instance.answerHandovers(window, workspace, dialogs, frame->router());
  window.show();
  // What the start asked of the lab waits for the lab: a file given to import opens it once
  // read (on a worker, with a progress box for a large one).
  std::unique_ptr<vw::shell::StageBench> bench;
  const auto labReady = [&](bool labOpen) {
    if (options.powerOn && labOpen)
      QTimer::singleShot(0, &window, [&editor] {
        if (!editor.state()->powerOn) editor.togglePower();
      });
    if (options.benchFrames)
      bench = std::make_unique<vw::shell::StageBench>(window, *options.benchFrames,
                                                       options.benchOrbit);
    if (options.screenshotPath)
      scheduleScreenshot(window, *options.screenshotPath, options.screenshotDelayMs);
  };
  if (options.importFile)
    vw::app::importAndOpen(workspace, dialogs, frame->router(), *options.importFile,
                           [&labReady](const vw::app::ImportOutcome& outcome) {
                             labReady(outcome.projectId.has_value());
                           });
  else
    labReady(route.startsWith("/editor"));

  const int status = app.exec();
  if (status != 0 && !options.screenshotPath) failStart("the event loop ended with an error");
  return status;
}
