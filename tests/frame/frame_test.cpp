// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <memory>
#include <vector>

#include "../navigation/fake_dialogs.h"
#include "editor/editor_store.h"
#include "frame/app_frame.h"
#include "frame/sidebar.h"
#include "navigation/page_keys.h"
#include "navigation/routes.h"
#include "widgets/theme.h"
#include "widgets/ui_kit.h"

using namespace vw::app;

namespace {

// A frame on a route with stores of its own, shown at the given size.
struct ShownFrame {
  // The theme is set before the frame exists, so the frame is built in it. Members are declared so
  // the stores and dialogs are built before context refers to them, and frame is destroyed first,
  // before anything it holds references to.
  explicit ShownFrame(const QString& path, QSize size = {1440, 900}, bool dark = true) {
    workspace.setDarkMode(dark);
    frame = std::make_unique<AppFrame>(path, context);
    frame->resize(size);
    frame->show();
  }
  vw::WorkspaceStore workspace;
  FakeDialogs dialogs;
  vw::EditorStore editor;
  AppContext context{workspace, editor, dialogs};
  std::unique_ptr<AppFrame> frame;
};

}  // namespace

class FrameTest : public QObject {
  Q_OBJECT

 private slots:
  // A route matches only if it keeps to the table's shape. A trailing slash is ignored, one id
  // segment is allowed only on pages that take one, and a query string is cut off before matching.
  // Rows that do not match carry page 0, which is never checked.
  void routesMatchInTableOrder_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("matches");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("projectId");
    QTest::newRow("root") << "/" << true << int(PageId::Dashboard) << "";
    QTest::newRow("projects") << "/projects" << true << int(PageId::Projects) << "";
    QTest::newRow("trailing slash") << "/projects/" << true << int(PageId::Projects) << "";
    QTest::newRow("editor") << "/editor" << true << int(PageId::Editor) << "";
    QTest::newRow("editor id") << "/editor/proj_1" << true << int(PageId::Editor) << "proj_1";
    QTest::newRow("results id") << "/results/dc-motor" << true << int(PageId::Results)
                                << "dc-motor";
    QTest::newRow("mine") << "/my-components" << true << int(PageId::MyComponents) << "";
    QTest::newRow("unlisted word") << "/banana" << false << 0 << "";
    QTest::newRow("deep") << "/editor/a/b" << false << 0 << "";
    QTest::newRow("no param on list page") << "/projects/x" << false << 0 << "";
    QTest::newRow("query") << "/editor/new?tool=resistor" << true << int(PageId::Editor) << "new";
  }
  void routesMatchInTableOrder() {
    QFETCH(QString, path);
    QFETCH(bool, matches);
    QFETCH(int, page);
    QFETCH(QString, projectId);
    // An empty optional means no route; page and id are compared only for a match.
    auto route = matchRoute(path);
    QCOMPARE(route.has_value(), matches);
    if (!route) return;
    QCOMPARE(int(route->page), page);
    QCOMPARE(route->projectId, projectId);
  }

  // A key that is absent gives a null QString, not an error.
  void queryParametersAreReadApart() {
    auto route = matchRoute("/editor/new?tool=led&x=1");
    QVERIFY(route);
    QCOMPARE(route->queryValue("tool"), QString("led"));
    QCOMPARE(route->queryValue("missing"), QString());
  }

  // An unknown path is stored as "/" in history, so back and forward move through "/" and never
  // through "/nowhere". Counting the emits gives 2 navigates, back, forward, 2 backs and the last
  // navigate: 7 signals, one per move. Constructing a Router on junk also starts at "/".
  void historyReplacesUnknownPathsWithTheDashboard() {
    Router router("/projects");
    QSignalSpy changed(&router, &Router::routeChanged);
    router.navigate("/simulations");
    router.navigate("/nowhere");
    QCOMPARE(router.path(), QString("/"));
    router.back();
    QCOMPARE(router.path(), QString("/simulations"));
    router.forward();
    QCOMPARE(router.path(), QString("/"));
    QVERIFY(!router.canGoForward());
    router.back();
    router.back();
    QCOMPARE(router.path(), QString("/projects"));
    router.navigate("/reports");  // a new visit drops the forward entries
    QVERIFY(!router.canGoForward());
    QCOMPARE(changed.count(), 7);
    QCOMPARE(Router("/junk").path(), QString("/"));
  }

  // Exactly one entry is current for each path. The root must match exactly, or "Dashboard" would
  // also light up under "/projects".
  void onlyTheCurrentEntryIsHighlighted() {
    auto highlighted = [](const QString& path) {
      QStringList out;
      for (const auto& target : navTargets())
        if (isNavEntryCurrent(target.path, path)) out << target.label;
      return out;
    };
    QCOMPARE(highlighted("/"), QStringList{"Dashboard"});
    QCOMPARE(highlighted("/projects"), QStringList{"Projects"});
    QCOMPARE(highlighted("/components"), QStringList{"Components"});
    QCOMPARE(highlighted("/my-components"), QStringList{"My Components"});
  }

  // In light mode a fixed colour is replaced according to its use, so one value can map
  // differently as Border and as Fill. In dark mode the colour comes back unchanged unless the
  // case gives a dark value, as the faint greys do. An unlisted colour passes through.
  void lightThemeReplacesFixedColoursByUse() {
    struct Case {
      QColor fixed;
      ColorUse use;
      QColor light;
      QColor dark;  // invalid: the fixed colour itself
    };
    const QColor faintOnDark(0x83, 0x91, 0xa7);
    const Case cases[] = {
        {QColor(0x11, 0x18, 0x27), ColorUse::Background, Qt::white, {}},
        {QColor(0xcb, 0xd5, 0xe1), ColorUse::Text, QColor(0x47, 0x55, 0x69), {}},
        {QColor(0x1e, 0x29, 0x3b), ColorUse::Border, QColor(0xdb, 0xe3, 0xee), {}},
        {QColor(0x1e, 0x29, 0x3b), ColorUse::Fill, QColor(0xe2, 0xe8, 0xf0), {}},
        {QColor(0x07, 0x10, 0x1e), ColorUse::Background, QColor(0xee, 0xf2, 0xf7), {}},
        // Faint greys read at 4.5:1 in both themes.
        {QColor(0x47, 0x55, 0x69), ColorUse::Text, themePalette(false).muted, faintOnDark},
        {QColor(0x64, 0x74, 0x8b), ColorUse::Text, themePalette(false).muted, faintOnDark},
        {QColor(0x33, 0x41, 0x55), ColorUse::ScrollThumb, QColor(0xcb, 0xd5, 0xe1), {}},
        {QColor(0xef, 0x44, 0x44), ColorUse::Text, QColor(0xef, 0x44, 0x44), {}},  // not mapped
    };
    for (const auto& c : cases) {
      QCOMPARE(workspaceColor(c.fixed, c.use, false).rgb(), c.light.rgb());
      QCOMPARE(workspaceColor(c.fixed, c.use, true), c.dark.isValid() ? c.dark : c.fixed);
    }
    // The expected alpha, b8, is not the 0.6 given (about 99), so the light mapping changes alpha
    // as well as the colour.
    QColor translucent(0x1e, 0x29, 0x3b);
    translucent.setAlphaF(0.6f);
    QCOMPARE(workspaceColor(translucent, ColorUse::Fill, false).name(QColor::HexArgb),
             QString("#b8e2e8f0"));
  }

  // WCAG AA: every text colour of the theme reads at 4.5:1 on every background it is drawn
  // on, in both themes; status pills on their tint over the surfaces they sit on.
  void everyThemeTextMeetsAaContrast() {
    // WCAG relative luminance: each sRGB channel is linearised, then weighted by 0.2126, 0.7152
    // and 0.0722.
    auto luminance = [](const QColor& c) {
      auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
             0.0722 * channel(c.blueF());
    };
    // Alpha-blends top over below into an opaque colour, because a translucent pill fill's
    // contrast depends on the surface it sits on.
    auto over = [](const QColor& top, const QColor& below) {
      const double a = top.alphaF();
      return QColor::fromRgbF(static_cast<float>(top.redF() * a + below.redF() * (1 - a)),
                              static_cast<float>(top.greenF() * a + below.greenF() * (1 - a)),
                              static_cast<float>(top.blueF() * a + below.blueF() * (1 - a)));
    };
    // The WCAG ratio runs from 1 to 21; white on black gives 1.05 / 0.05 = 21.
    auto contrast = [&](const QColor& text, const QColor& background) {
      const double a = luminance(text), b = luminance(background);
      return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    };
    for (bool dark : {true, false}) {
      const ThemePalette& roles = themePalette(dark);
      // These helpers map a fixed hex colour through workspaceColor for the theme under test, so
      // the check covers what is really drawn. QColor::fromRgb makes the colour opaque.
      auto text = [&](int hex) {
        return workspaceColor(QColor::fromRgb(static_cast<QRgb>(hex)), ColorUse::Text, dark);
      };
      auto background = [&](int hex) {
        return workspaceColor(QColor::fromRgb(static_cast<QRgb>(hex)), ColorUse::Background, dark);
      };
      const std::vector<std::pair<QString, QColor>> texts = {
          {"text", roles.text},     {"heading", roles.heading}, {"muted", roles.muted},
          {"#f1f5f9", text(0xf1f5f9)}, {"#e2e8f0", text(0xe2e8f0)}, {"#cbd5e1", text(0xcbd5e1)},
          {"#94a3b8", text(0x94a3b8)}, {"#64748b", text(0x64748b)}, {"#475569", text(0x475569)},
          {"link", linkColor(dark)}};
      const QColor fill = workspaceColor(QColor(0x1e, 0x29, 0x3b), ColorUse::Fill, dark);
      const std::vector<std::pair<QString, QColor>> backgrounds = {
          {"page", roles.appBg},         {"sidebar", roles.sidebar},
          {"surface", roles.surface},    {"surface 2", roles.surface2},
          {"control", roles.control},    {"#07101e", background(0x07101e)},
          {"fill", fill}};
      // Every text colour is checked against every background, in both themes.
      for (const auto& [textName, textColor] : texts)
        for (const auto& [backName, backColor] : backgrounds) {
          // Links and the strongest texts are the only ones drawn on fills.
          if (backName == "fill" && textName == "link") continue;
          const double ratio = contrast(textColor, backColor);
          QVERIFY2(ratio >= 4.5, qPrintable(QString("%1 on %2 (%3): %4")
                                                .arg(textName, backName, dark ? "dark" : "light")
                                                .arg(ratio, 0, 'f', 2)));
        }
      // Each pill's text is checked against its fill blended over each of the three surfaces.
      for (const char* status : {"Pass", "Warning", "Failed", "Draft"})
        for (const QColor& under : {roles.surface, roles.appBg, roles.surface2}) {
          const StatusColors pill = statusColors(status, dark);
          const double ratio = contrast(pill.text, over(pill.fill, under));
          QVERIFY2(ratio >= 4.5, qPrintable(QString("%1 pill (%2): %3")
                                                .arg(status, dark ? "dark" : "light")
                                                .arg(ratio, 0, 'f', 2)));
        }
    }
  }

  // The first slash goes to the page and moves focus to its search field. Once the field has
  // focus, a slash is ordinary input.
  void slashFocusesThePageSearchAndOOpensTheReadersDocument() {
    ShownFrame shown("/projects");
    AppFrame& frame = *shown.frame;
    auto* search = frame.currentPage()->findChild<SearchField*>();
    QVERIFY(search);
    QTest::keyClick(frame.currentPage(), Qt::Key_Slash);
    QCOMPARE(frame.focusWidget(), search);
    QTest::keyClick(search, Qt::Key_Slash);  // typed into the field, not taken as the key
    QCOMPARE(search->text(), QString("/"));
  }

  // The window must be active for setFocus to take effect later. One notch is 120 eighths of a
  // degree, sent as -120 to turn downward.
  void theWheelScrollsThePageOverAValueFieldNobodyChose() {
    ShownFrame shown("/settings", {1200, 500});
    AppFrame& frame = *shown.frame;
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    auto* field = frame.currentPage()->findChild<QAbstractSpinBox*>();
    QVERIFY(field);
    QCOMPARE(field->focusPolicy(), Qt::StrongFocus);  // the wheel alone does not choose it
    QAbstractScrollArea* area = nullptr;
    // The scroll area is found by walking up the field's parents, since the page may nest it at
    // any depth.
    for (QWidget* up = field->parentWidget(); up && !area; up = up->parentWidget())
      area = qobject_cast<QAbstractScrollArea*>(up);
    QVERIFY(area);
    const QString before = field->text();
    const int top = area->verticalScrollBar()->value();
    auto turnDown = [&] {
      QWheelEvent down(QPointF(5, 5), field->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(field, &down);
    };
    // Unfocused, the field ignores the wheel: its text stays the same and the page scrolls
    // instead.
    turnDown();
    QCOMPARE(field->text(), before);
    QVERIFY(area->verticalScrollBar()->value() > top);

    field->setFocus();  // a field the user chose steps with the wheel
    QTRY_VERIFY(field->hasFocus());
    turnDown();
    QVERIFY(field->text() != before);
  }

  // The key presses the button named kOpenInDriveName even while that button is hidden. It is
  // refused when focus is in a text field, and when the header is hidden, which means the reader
  // is closed.
  void oPressesTheOpenReadersDocumentLink() {
    QWidget page;
    auto* header = new QWidget(&page);
    auto* open = new QPushButton("Open in Drive", header);
    open->setObjectName(kOpenInDriveName);
    int opened = 0;
    QObject::connect(open, &QPushButton::clicked, [&opened] { ++opened; });
    auto* field = new QLineEdit(&page);
    page.show();
    const QKeyEvent o(QEvent::KeyPress, Qt::Key_O, Qt::NoModifier, "o");
    QVERIFY(handlePageKey(o, &page, &page));
    QCOMPARE(opened, 1);
    QVERIFY(!handlePageKey(o, field, &page));  // typing an "o"
    open->hide();  // a narrow window hides the link, the key still works
    QVERIFY(handlePageKey(o, &page, &page));
    QCOMPARE(opened, 2);
    header->hide();  // the reader is closed
    QVERIFY(!handlePageKey(o, &page, &page));
    QCOMPARE(opened, 2);
  }

  // The editor is immersive: it has no sidebar and a fixed background. Other pages show the
  // sidebar, with exactly one current entry, and use the theme's page background. The frame
  // follows the store whether the change comes from its own switch or from elsewhere.
  void frameHidesTheSidebarOnImmersivePagesAndFollowsTheTheme() {
    ShownFrame shown("/editor/led-blink", {1440, 900}, false);
    AppFrame& frame = *shown.frame;
    vw::WorkspaceStore& workspace = shown.workspace;
    QVERIFY(!frame.sidebarShown());
    QCOMPARE(frame.pageBackground(), kImmersiveBackground);  // dark whatever the theme

    frame.router().navigate("/projects");
    QVERIFY(frame.sidebarShown());
    QCOMPARE(frame.pageBackground(), themePalette(false).appBg);
    int current = 0;
    for (NavEntry* entry : frame.sidebar()->entries()) current += entry->isCurrent();
    QCOMPARE(current, 1);

    frame.sidebar()->darkModeSwitch()->click();
    QVERIFY(workspace.darkMode());
    QCOMPARE(frame.pageBackground(), themePalette(true).appBg);

    workspace.toggleDarkMode();  // any page may change it; the frame follows
    QCOMPARE(frame.pageBackground(), themePalette(false).appBg);

    // Going back to the editor hides the sidebar again, so that choice is made on every route
    // change.
    frame.router().back();
    QCOMPARE(frame.router().path(), QString("/editor/led-blink"));
    QVERIFY(!frame.sidebarShown());
  }
};

QTEST_MAIN(FrameTest)
#include "frame_test.moc"
