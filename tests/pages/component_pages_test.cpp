// SPDX-License-Identifier: GPL-3.0-or-later
// The component library and "My Components": filters, category counts, variants and their
// descriptions, and the summary lines.

#include <QtTest>

#include "../navigation/fake_dialogs.h"
#include "editor/editor_store.h"
#include "model/workspace_store.h"
#include "pages/components_page.h"
#include "pages/my_components_page.h"
#include "widgets/card_grid.h"
#include "widgets/choice_list.h"
#include "widgets/glyphs.h"
#include "widgets/ui_kit.h"

using namespace vw;
using namespace vw::app;

namespace {

// Members are built in declaration order. app binds workspace, editor and dialogs, and context
// binds app and router, so moving a member below its user would bind a reference to an unbuilt
// object.
struct Fixture {
  WorkspaceStore workspace;
  FakeDialogs dialogs;
  EditorStore editor;
  AppContext app{workspace, editor, dialogs};
  Router router{"/components"};
  PageContext context{app, router};
};

// Card titles carry the object name "cardName". The result is the shown entries in the order
// findChildren returns them.
QStringList shownNames(QWidget* page) {
  QStringList names;
  for (auto* label : page->findChildren<QLabel*>("cardName")) names << label->text();
  return names;
}

// Looks up a label by object name and returns its current text.
QString text(QWidget* page, const char* name) { return page->findChild<QLabel*>(name)->text(); }

// Clicks the category's button, as a user would, so the page's own selection handling runs.
void chooseCategory(QWidget* page, const QString& category) {
  page->findChild<ChoiceList*>("categoryList")->button(category)->click();
}

// The part's id is "<kind>_1", and its third member is left empty.
Part part(std::string kind, Props props) { return Part{kind + "_1", kind, {}, std::move(props)}; }

// Deletes the front project until none remain, re-reading the list each time because every delete
// changes it.
void clearWorkspace(WorkspaceStore& workspace) {
  while (!workspace.projects().empty()) workspace.deleteProject(workspace.projects().front().id);
}

// Creates a project, which lands at the front, then saves a circuit holding only the given parts.
std::string addProject(WorkspaceStore& workspace, std::vector<Part> parts) {
  const std::string id = workspace.createProject().id;
  CircuitRecord circuit;
  circuit.parts = std::move(parts);
  workspace.saveCircuit(id, circuit);
  return id;
}

}  // namespace

class ComponentPagesTest : public QObject {
  Q_OBJECT

 private slots:
  // Category counts cover the whole list and ignore the search text. After typing "led" they still
  // read 28 for All, which is 6+8+6+5+3.
  void libraryCategoryCountsAreOverTheWholeList() {
    Fixture f;
    ComponentsPage page(f.context);
    auto* list = page.findChild<ChoiceList*>("categoryList");
    const QList<QPair<QString, int>> expected = {{"All", 28},
                                                 {"Passive", 6},
                                                 {"Semiconductor", 8},
                                                 {"Integrated Circuits", 6},
                                                 {"Electromechanical", 5},
                                                 {"Sources", 3}};
    QTest::keyClicks(page.findChild<SearchField*>("componentSearch"), "led");
    for (const auto& [category, count] : expected) {
      QVERIFY(list->button(category));
      QCOMPARE(list->button(category)->choice().count, count);
    }
    // The button is keyed by "Semiconductor" but shows the label "Semiconductors".
    QCOMPARE(list->button("Semiconductor")->choice().label, QString("Semiconductors"));
  }

  // Search matches the name, the category text (trimmed and case-insensitive, so "  SOURCES "
  // finds the Sources entries) and the description ("hd44780" finds the LCD). A chosen category
  // and a search narrow the list together.
  void libraryFiltersByCategoryAndSearch_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("name") << "All"
                          << "scr" << QStringList{"Thyristor (SCR)"};
    QTest::newRow("category text") << "All"
                                   << "  SOURCES " << QStringList{"Buzzer", "Speaker", "Signal generator"};
    QTest::newRow("description") << "All"
                                 << "hd44780" << QStringList{"LCD 16\u00d72"};
    QTest::newRow("category") << "Integrated Circuits"
                              << "" << QStringList{"MCU", "LCD 16\u00d72", "OLED", "555 timer",
                                                   "Op-amp (LM358)",
                                                   "Shift register (74HC595)"};
    QTest::newRow("both") << "Passive"
                          << "divider" << QStringList{"Potentiometer"};
    QTest::newRow("nothing") << "Sources"
                             << "resistor" << QStringList{};
  }
  void libraryFiltersByCategoryAndSearch() {
    QFETCH(QString, category);
    QFETCH(QString, search);
    QFETCH(QStringList, names);
    Fixture f;
    ComponentsPage page(f.context);
    // The page is given a size so its cards are laid out before being read.
    page.resize(1440, 900);
    chooseCategory(&page, category);
    QTest::keyClicks(page.findChild<SearchField*>("componentSearch"), search);
    QCOMPARE(shownNames(&page), names);
    // The summary counts only the cards shown after filtering.
    QCOMPARE(text(&page, "summary"),
             QString::number(names.size()) + " components \u00b7 lab-supported parts");
  }

  // Every library entry must have a glyph that draws something: at least one pixel with alpha
  // above 128 when rendered in white. An unknown tool reports no glyph.
  void everyKindHasItsGlyphAndUnknownKindsAQuestionMark() {
    for (const ComponentEntry& entry : componentEntries()) {
      QVERIFY2(hasGlyph(entry.tool), qPrintable(entry.tool));
      const QImage image = glyphPixmap(entry.tool, Qt::white).toImage();
      bool inked = false;
      for (int y = 0; y < image.height() && !inked; ++y)
        for (int x = 0; x < image.width() && !inked; ++x) inked = qAlpha(image.pixel(x, y)) > 128;
      QVERIFY2(inked, qPrintable(entry.tool));
    }
    QVERIFY(!hasGlyph("flux-capacitor"));
  }

  // Plain decimals are used from 1e-6 up to below 1e21. So 0.000001 stays plain, 1e-7 switches to
  // exponent form, 1e20 is written out in full, and 1.5e21 becomes 1.5e+21 with an explicit plus.
  void numbersReadAsAScriptPrintsThem_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("integer") << 220.0 << "220";
    QTest::newRow("fraction") << 4700.5 << "4700.5";
    QTest::newRow("small plain") << 0.0001 << "0.0001";
    QTest::newRow("smallest plain") << 0.000001 << "0.000001";
    QTest::newRow("exponent below 1e-6") << 1e-7 << "1e-7";
    QTest::newRow("exponent with digits") << 2.2e-9 << "2.2e-9";
    QTest::newRow("large plain") << 1e20 << "100000000000000000000";
    QTest::newRow("large exponent") << 1.5e21 << "1.5e+21";
    QTest::newRow("negative") << -0.5 << "-0.5";
  }
  void numbersReadAsAScriptPrintsThem() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(numberText(value)), expected);
  }

  // Texts are joined with " · ": the model in upper case, the value with its unit, the type, then
  // the label unless it repeats what is already there. Empty texts are dropped, and if nothing
  // remains the text is "<kind> used in project".
  void variantDescriptions_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("row");
    QTest::newRow("label repeats the value") << "resistor"
                                             << "220\u03a9" << 0;
    QTest::newRow("model in upper case, label not repeated") << "transistor"
                                                             << "2N3904" << 1;
    QTest::newRow("capacitance in exponent form") << "capacitor"
                                                  << "1e-7 F \u00b7 ceramic" << 2;
    QTest::newRow("nothing to say") << "inductor"
                                    << "inductor used in project" << 3;
    QTest::newRow("model and a different label") << "thyristor"
                                                 << "2N5060 \u00b7 2N5060 SCR" << 4;
    QTest::newRow("empty texts are skipped") << "led"
                                             << "green" << 5;
  }
  // The kind column is not fetched here. The row picks the part, and expected is its full
  // description.
  void variantDescriptions() {
    QFETCH(QString, expected);
    QFETCH(int, row);
    const std::vector<Part> parts = {
        part("resistor", {{"resistance", 220.0}, {"label", std::string("220\u03a9")}}),
        part("transistor",
             {{"transistorModel", std::string("2n3904")}, {"label", std::string("2N3904")}}),
        part("capacitor", {{"capacitance", 1e-7}, {"capacitorType", std::string("ceramic")}}),
        part("inductor", {}),
        part("thyristor",
             {{"thyristorModel", std::string("2n5060")}, {"label", std::string("2N5060 SCR")}}),
        part("led", {{"ledColor", std::string("green")}, {"label", std::string("")}}),
    };
    QCOMPARE(variantDescription(parts[static_cast<std::size_t>(row)]), expected);
  }

  // Variants group placements by kind and properties. The labelled and plain 220 Ω resistors are
  // separate variants with different keys, although their descriptions may match.
  void variantsCountPlacementsAndProjects() {
    Fixture f;
    clearWorkspace(f.workspace);
    const Part labelled =
        part("resistor", {{"resistance", 220.0}, {"label", std::string("220\u03a9")}});
    const Part plain = part("resistor", {{"resistance", 220.0}});
    addProject(f.workspace, {labelled});
    addProject(f.workspace, {labelled, plain, part("flux", {})});

    // The labelled resistor appears once in each project, so it counts 2 instances in 2 projects.
    // The plain one counts 1. The unknown kind "flux" becomes "Unknown component" of type "Other".
    const auto variants = collectVariants(f.workspace.projects());
    QCOMPARE(variants.size(), std::size_t{3});
    // Store order is newest first: the second project's parts come first.
    QCOMPARE(variants[0].desc, QString("220\u03a9"));
    QCOMPARE(variants[0].instances, 2);
    QCOMPARE(variants[0].projects, 2);
    QCOMPARE(variants[1].desc, QString("220\u03a9"));
    QCOMPARE(variants[1].instances, 1);
    QVERIFY(variants[0].key != variants[1].key);
    QCOMPARE(variants[2].name, QString("Unknown component"));
    QCOMPARE(variants[2].type, QString("Other"));

    MyComponentsPage page(f.context);
    page.resize(1440, 900);
    // Total placements are 1 + 3 = 4 across the two projects, and that total stays 4 when a
    // category hides some cards.
    QCOMPARE(text(&page, "summary"), QString("3 component variants \u00b7 4 total placements"));
    QCOMPARE(text(&page, "summaryRight"), QString("2 projects scanned"));
    QCOMPARE(page.findChild<ChoiceList*>("categoryList")->button("Other")->choice().count, 1);
    chooseCategory(&page, "Other");
    QCOMPARE(shownNames(&page), QStringList{"Unknown component"});
    // The total counts every placement, not only the shown ones.
    QCOMPARE(text(&page, "summary"), QString("1 component variants \u00b7 4 total placements"));
  }

  // The page follows workspace changes without being rebuilt. Clearing shows the empty box and
  // zero counts. Adding one project removes the box and switches to the singular "project".
  void myComponentsFollowTheWorkspace() {
    Fixture f;
    MyComponentsPage page(f.context);
    page.resize(1440, 900);
    QVERIFY(page.findChild<QFrame*>("emptyBox") == nullptr);
    clearWorkspace(f.workspace);
    QCOMPARE(text(&page, "summary"), QString("0 component variants \u00b7 0 total placements"));
    QCOMPARE(text(&page, "summaryRight"), QString("0 projects scanned"));
    QVERIFY(page.findChild<QFrame*>("emptyBox"));

    addProject(f.workspace, {part("led", {{"ledColor", std::string("red")}})});
    QVERIFY(page.findChild<QFrame*>("emptyBox") == nullptr);
    QCOMPARE(text(&page, "summaryRight"), QString("1 project scanned"));
    QCOMPARE(shownNames(&page), QStringList{"LED"});
  }

  // In the smallest window, 1100 px minus the 224 px sidebar still gives three columns. Each
  // card's "Use in editor" button must be at least as wide as its size hint, lie inside the card
  // and not overlap the "used" label.
  void narrowCardsKeepTheirLinkWhole() {
    Fixture f;
    clearWorkspace(f.workspace);
    addProject(f.workspace, {part("motor", {})});
    // The page beside the sidebar in the smallest window, whose width still gives three columns.
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacing(224);
    auto* page = new MyComponentsPage(f.context);
    row->addWidget(page, 1);
    window.resize(1100, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(page->findChild<CardGrid*>()->columns(), 3);
    for (QWidget* card : page->findChildren<QWidget*>("componentCard")) {
      QPushButton* use = nullptr;
      for (auto* button : card->findChildren<QPushButton*>())
        if (button->text() == "Use in editor") use = button;
      QVERIFY(use);
      QVERIFY(use->width() >= use->sizeHint().width());
      const QRect link(use->mapTo(card, QPoint()), use->size());
      QVERIFY(card->rect().contains(link));
      for (auto* label : card->findChildren<QLabel*>())
        if (label->text().contains("used"))
          QVERIFY(!QRect(label->mapTo(card, QPoint()), label->size()).intersects(link));
    }
  }

  // Showing the route again resets the search and the category, so every library entry is listed
  // again.
  void reopeningStartsUnfiltered() {
    Fixture f;
    ComponentsPage page(f.context);
    chooseCategory(&page, "Sources");
    QTest::keyClicks(page.findChild<SearchField*>("componentSearch"), "buzz");
    QCOMPARE(shownNames(&page).size(), 1);
    page.showRoute(Route{PageId::Components, {}, {}});
    QCOMPARE(shownNames(&page).size(), static_cast<int>(componentEntries().size()));
    QVERIFY(page.findChild<SearchField*>("componentSearch")->text().isEmpty());
    QCOMPARE(page.findChild<ChoiceList*>("categoryList")->selected(), QString("All"));
  }

  // Clicking "Use in editor" routes to the new-board editor with the card's tool in the query. The
  // first such button under Sources belongs to the buzzer.
  void useInEditorOpensTheLabWithTheTool() {
    Fixture f;
    ComponentsPage page(f.context);
    chooseCategory(&page, "Sources");
    QPushButton* use = nullptr;
    for (auto* button : page.findChildren<QPushButton*>())
      if (button->text() == "Use in editor" && !use) use = button;
    QVERIFY(use);
    use->click();
    QCOMPARE(f.router.path(), QString("/editor/new?tool=buzzer"));
  }
};

// QTEST_MAIN builds the application and runs each private slot in turn. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ComponentPagesTest)
#include "component_pages_test.moc"
