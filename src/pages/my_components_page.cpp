// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/my_components_page.h"

#include <QLabel>
#include <QSet>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>

#include "widgets/theme.h"
#include "widgets/ui_kit.h"

namespace vw::app {
namespace {

// Two parts of the same kind share a card only when every property listed here reads the same;
// this order also fixes the field order of the variant key.
constexpr const char* kVariantProps[] = {
    "resistance", "capacitance", "ledColor", "diodeType",     "transistorModel", "thyristorModel",
    "triacModel", "diacModel",   "mcuModel", "capacitorType", "label",
};

// The count is always shown with the chosen word: 1 gives "1 project", 0 and 2 give "0 projects"
// and "2 projects".
QString plural(int count, const char* one, const char* many) {
  return QString::number(count) + (count == 1 ? one : many);
}

// Numbers go through numberText and booleans read "true" or "false"; any other value is taken as
// the string alternative.
QString valueText(const PropValue& value) {
  if (const auto* number = std::get_if<double>(&value))
    return QString::fromStdString(numberText(*number));
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  return QString::fromStdString(std::get<std::string>(value));
}

// A missing property yields an empty text, so in the key an absent property and an empty string
// look the same.
QString propText(const Part& part, const char* name) {
  const PropValue* value = part.props.find(name);
  return value ? valueText(*value) : QString();
}

// "Other" follows the library's categories because collectVariants files parts of unknown kinds
// there.
QStringList categoriesWithOther() {
  QStringList categories = componentCategories();
  categories << "Other";
  return categories;
}

}  // namespace

// The key is the kind followed by one field per listed property, joined with '|'; a part of kind k
// with only a resistance of 220 gives "k|220" followed by ten empty fields.
QString variantKey(const Part& part) {
  QStringList fields{QString::fromStdString(part.kind)};
  for (const char* name : kVariantProps) fields << propText(part, name);
  return fields.join('|');
}

QString variantDescription(const Part& part) {
  QStringList collected;
  auto collect = [&collected](const QString& text) {
    if (!text.isEmpty()) collected << text;
  };
  // Resistance and capacitance get units appended, and only when the property is present, so an
  // absent value never shows a lone unit.
  if (part.props.has("resistance")) collected << propText(part, "resistance") + QString("\u03a9");
  if (part.props.has("capacitance")) collected << propText(part, "capacitance") + " F";
  collect(propText(part, "ledColor"));
  collect(propText(part, "diodeType"));
  for (const char* model : {"transistorModel", "thyristorModel", "triacModel", "diacModel"})
    collect(propText(part, model).toUpper());
  collect(propText(part, "mcuModel"));
  collect(propText(part, "capacitorType"));
  const QString label = propText(part, "label");
  // The label is left out when it repeats a text already collected, for instance a label equal to
  // the LED colour.
  if (!collected.contains(label)) collect(label);
  // A part with none of these properties reads "<kind> used in project".
  if (collected.isEmpty()) return QString::fromStdString(part.kind) + " used in project";
  return collected.join(QString(" \u00b7 "));
}

// Variants are matched by a linear search, so they keep the order in which they were first met
// across projects and parts; projectSets runs parallel to variants by index.
std::vector<PartVariant> collectVariants(const std::vector<Project>& projects) {
  std::vector<PartVariant> variants;
  std::vector<QSet<QString>> projectSets;
  for (const Project& project : projects) {
    const QString projectId = QString::fromStdString(project.id);
    for (const Part& part : project.circuit.parts) {
      const QString key = variantKey(part);
      auto it = std::find_if(variants.begin(), variants.end(),
                             [&key](const PartVariant& v) { return v.key == key; });
      if (it == variants.end()) {
        const QString kind = QString::fromStdString(part.kind);
        const ComponentEntry* entry = findComponentEntry(kind);
        // Kinds the library does not know are named "Unknown component" and filed under "Other";
        // both counts start at zero and are raised just below.
        variants.push_back({key, entry ? entry->name : QString("Unknown component"),
                            variantDescription(part), entry ? entry->category : QString("Other"),
                            kind, 0, 0});
        projectSets.emplace_back();
        it = variants.end() - 1;
      }
      const auto index = static_cast<std::size_t>(it - variants.begin());
      ++it->instances;
      // The set counts each project once, so a project holding three identical parts adds three
      // instances but one project.
      projectSets[index].insert(projectId);
      it->projects = static_cast<int>(projectSets[index].size());
    }
  }
  return variants;
}

MyComponentsPage::MyComponentsPage(PageContext& context, QWidget* parent)
    : ComponentGridPage(
          context, "My Components", "Components currently used across your saved projects.",
          "Search components used in your projects...", categoriesWithOther(), parent) {
  // Cards are rebuilt from scratch on every workspace change, as well as once at construction.
  subscription_ = context_.app.workspace.subscribe([this] { rebuild(); });
  rebuild();
}

void MyComponentsPage::rebuild() {
  const auto& projects = context_.app.workspace.projects();
  std::vector<ComponentCard> cards;
  // Reset here so repeated rebuilds do not keep adding to the previous total.
  placements_ = 0;
  for (const PartVariant& variant : collectVariants(projects)) {
    placements_ += variant.instances;
    // An unknown tool gets the "?" glyph; the status reads like "● 3 used · 2 projects", and the
    // search looks in name, description, category and tool.
    cards.push_back({variant.name,
                     variant.desc,
                     variant.type,
                     variant.tool,
                     findComponentEntry(variant.tool) ? variant.tool : QString("?"),
                     QString("\u25cf ") + QString::number(variant.instances) + " used \u00b7 " +
                         plural(variant.projects, " project", " projects"),
                     {variant.name, variant.desc, variant.type, variant.tool}});
  }
  // Every project counts as scanned, including ones without any parts.
  projectCount_ = static_cast<int>(projects.size());
  // Both counters are already current when the new cards are handed over.
  setCards(std::move(cards));
}

QString MyComponentsPage::summaryLeft(int shown) const {
  // placements_ covers all variants while shown reflects the filter, so showing 2 of 5 variants
  // still reports the full placement total.
  return QString::number(shown) + " component variants \u00b7 " + QString::number(placements_) +
         " total placements";
}

QString MyComponentsPage::summaryRight() const {
  return plural(projectCount_, " project", " projects") + " scanned";
}

QWidget* MyComponentsPage::emptyResult() {
  // The box is built anew on each call, so its dashed border takes the colour for the dark setting
  // current at that moment.
  auto* box = new QFrame();
  box->setObjectName("emptyBox");
  box->setStyleSheet(
      QString("QFrame#emptyBox { border: 1px dashed %1; border-radius: 12px; }")
          .arg(cssColor(workspaceColor(QColor(0x33, 0x41, 0x55), ColorUse::Border, dark()))));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(24, 36, 24, 36);
  layout->setSpacing(6);
  auto* title = makeText("No project components found", "title", box);
  title->setAlignment(Qt::AlignCenter);
  auto* hint = makeText(
      "Add components to a project in the circuit editor and they will appear here "
      "automatically.",
      "muted", box);
  hint->setAlignment(Qt::AlignCenter);
  hint->setWordWrap(true);
  layout->addWidget(title);
  layout->addWidget(hint);
  return box;
}

}  // namespace vw::app
