// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options.h"

#include <QtTest>

#include "shell/process_age.h"
#include "shell/shell_help.h"

using vw::shell::OptionsError;
using vw::shell::parseShellOptions;
using vw::shell::ShellOptions;

class OptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void readsEveryOption() {
    auto parsed = parseShellOptions({"--route", "/projects", "--screenshot=out.png", "--now",
                                     "1700000000000", "--data-dir", "/tmp/x", "-platform", "xcb"});
    QVERIFY(std::holds_alternative<ShellOptions>(parsed));
    const auto& o = std::get<ShellOptions>(parsed);
    QCOMPARE(o.route, QString("/projects"));
    QCOMPARE(*o.screenshotPath, QString("out.png"));
    QCOMPARE(*o.now, 1700000000000LL);
    QCOMPARE(*o.dataDir, QString("/tmp/x"));
    QVERIFY(!o.showVersion);
  }

  void rejectsBadValues_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("missing route") << QStringList{"--route"};
    QTest::newRow("relative route") << QStringList{"--route", "projects"};
    QTest::newRow("bad clock") << QStringList{"--now", "yesterday"};
    QTest::newRow("empty screenshot") << QStringList{"--screenshot="};
    QTest::newRow("unknown") << QStringList{"--frobnicate"};
    QTest::newRow("frames of no lab") << QStringList{"--bench-frames", "3"};
    QTest::newRow("orbit without frames") << QStringList{"--bench-orbit", "circuit.json"};
  }
  void rejectsBadValues() {
    QFETCH(QStringList, args);
    QVERIFY(std::holds_alternative<OptionsError>(parseShellOptions(args)));
  }

  // Frames are measured in a lab: a project's route, or the lab an imported file opens.
  void benchFramesNeedALab() {
    for (const QStringList& args :
         {QStringList{"--bench-frames", "3", "--route", "/editor/led-blink"},
          QStringList{"--bench-frames", "3", "circuit.json"}})
      QVERIFY(std::holds_alternative<ShellOptions>(parseShellOptions(args)));
  }

  // The help table and the reader agree: every option --help lists is read (a value may
  // still be refused), and the usage lists each of them.
  void readsEveryDocumentedOption() {
    const QString usage = vw::shell::usageText();
    for (const auto& option : vw::shell::shellProgramHelp().options) {
      const QString name = QString::fromStdString(option.name);
      QStringList args{name};
      if (!option.value.empty()) args << "1";
      auto parsed = parseShellOptions(args);
      if (auto* error = std::get_if<OptionsError>(&parsed))
        QVERIFY2(!error->message.startsWith("unknown option"), qPrintable(name));
      QVERIFY2(usage.contains(name), qPrintable(name));
    }
  }

  // The age that --bench-frames reports runs from the process's start, not from main().
  void processAgeRunsFromTheStart() {
    const std::optional<double> first = vw::shell::processAgeMs();
    QVERIFY(first.has_value());
    QVERIFY(*first >= 0 && *first < 10 * 60 * 1000);
    QTest::qSleep(30);
    const std::optional<double> later = vw::shell::processAgeMs();
    QVERIFY(later.has_value());
    QVERIFY(*later - *first >= 25);
  }
};

QTEST_GUILESS_MAIN(OptionsTest)
#include "options_test.moc"
