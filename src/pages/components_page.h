// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The component library: the part kinds the lab supports, filtered by category and search.
// Also the frame shared with "My Components": heading with "Open editor", search, category
// list with counts, summary line and a grid of glyph cards.

#include <QStringList>
#include <vector>

#include "navigation/page.h"
#include "widgets/choice_list.h"

class QBoxLayout;
class QLabel;

namespace vw::app {

class CardGrid;
class SearchField;

struct ComponentEntry {
  QString name;
  QString description;
  QString category;
  QString tool;
};
// The nineteen lab-supported kinds, in the library's order.
const std::vector<ComponentEntry>& componentEntries();
// The entry whose tool is the kind; nothing for a kind the lab does not know.
const ComponentEntry* findComponentEntry(const QString& kind);

// "All" and the library's categories, in the order the category list shows them.
const QStringList& componentCategories();
// The text a category is shown with ("Semiconductor" reads "Semiconductors").
QString categoryLabel(const QString& category);

struct ComponentCard {
  QString name;
  QString description;
  QString category;
  QString tool;
  QString glyph;           // the tool whose glyph the card shows; "?" for an unknown kind
  QString status;          // the green line at the card's bottom
  QStringList searchText;  // the texts the search looks in
};

// Shown when the category is "All" or the card's, and the trimmed, lower-cased search is
// empty or found in one of the card's texts.
bool cardShown(const ComponentCard& card, const QString& category, const QString& search);
// Each category with its count over all cards (before filtering); "All" counts every card.
std::vector<Choice> categoryChoices(const QStringList& categories,
                                    const std::vector<ComponentCard>& cards);

class ComponentGridPage : public WorkspacePage {
  Q_OBJECT

 protected:
  ComponentGridPage(PageContext& context, const QString& title, const QString& subtitle,
                    const QString& searchPlaceholder, QStringList categories,
                    QWidget* parent = nullptr);

  void setCards(std::vector<ComponentCard> cards);
  // The summary line's texts for this many shown cards.
  virtual QString summaryLeft(int shown) const = 0;
  virtual QString summaryRight() const { return {}; }
  // What the result area shows when no card is shown; nothing leaves the grid empty.
  virtual QWidget* emptyResult() { return nullptr; }

  void routeShown(const Route& route) override;
  void themeChanged() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refresh();
  QWidget* makeCard(const ComponentCard& card);

  QStringList categories_;
  std::vector<ComponentCard> cards_;
  QString category_ = "All";
  SearchField* search_ = nullptr;
  ChoiceList* categoryList_ = nullptr;
  QBoxLayout* split_ = nullptr;
  QLabel* summaryLeft_ = nullptr;
  QLabel* summaryRight_ = nullptr;
  CardGrid* grid_ = nullptr;
  QWidget* empty_ = nullptr;
};

class ComponentsPage : public ComponentGridPage {
  Q_OBJECT

 public:
  explicit ComponentsPage(PageContext& context, QWidget* parent = nullptr);

 protected:
  QString summaryLeft(int shown) const override;
};

}  // namespace vw::app
