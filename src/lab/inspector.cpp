// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/inspector.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/editor_store.h"
#include "lab/lab_style.h"
#include "lab/readout_format.h"
#include "lab/time_bar_text.h"
#include "model/catalogue.h"
#include "model/inductance.h"
#include "model/number_text.h"
#include "sim/kit_devices.h"
#include "sim/number_format.h"
#include "widgets/bound_field.h"
#include "widgets/number_field.h"
#include "widgets/slider_field.h"
#include "widgets/ui_kit.h"

namespace vw::lab {
namespace {

// Converts the model layer's std::string text to QString; nearly every label, item and property
// name in this panel goes through it.
QString qs(const std::string& text) { return QString::fromStdString(text); }

// Section captions are small upper-case words; cell titles keep their own spelling ("τ = L/R").
QLabel* caption(const QString& text, QWidget* parent, bool upper = true) {
  // Only section captions are upper-cased; cells pass upper=false so titles like "τ = L/R" keep
  // their case. The "kind" dynamic property lets a style sheet select these labels.
  auto* label = new QLabel(upper ? text.toUpper() : text, parent);
  label->setProperty("kind", "caption");
  return label;
}

QLabel* note(const QString& html, QWidget* parent) {
  auto* label = new QLabel(html, parent);
  // Rich text makes the <sub> and <sup> tags in the callers' notes render. Word wrap keeps long
  // notes inside the fixed panel width.
  label->setWordWrap(true);
  label->setTextFormat(Qt::RichText);
  label->setStyleSheet("color: #94a3b8; font-size: 11px;");
  return label;
}

QLabel* mono(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text shows ids and hole names literally, even when they hold '<' or '&'. Mouse selection
  // lets the user copy a value.
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QString("font-family: '%1'; color: #e2e8f0;").arg(monoFamily()));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// A small framed cell: a caption over a monospaced value.
QFrame* cell(const QString& title, QLabel** value, QWidget* parent) {
  // The value label is handed back through the out-pointer, so the caller can keep it and set its
  // text later, for example from a refresh closure.
  auto* frame = new QFrame(parent);
  frame->setProperty("kind", "cell");
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(8, 6, 8, 6);
  column->setSpacing(2);
  column->addWidget(caption(title, frame, false));
  *value = mono({}, frame);
  column->addWidget(*value);
  return frame;
}

// A row of cells whose values the section fills in as the circuit changes.
QHBoxLayout* readoutRow(std::initializer_list<std::pair<QString, QLabel**>> cells,
                        QWidget* parent) {
  auto* row = new QHBoxLayout();
  row->setSpacing(6);
  // Stretch factor 1 on every cell splits the row width evenly: three cells each get a third.
  for (const auto& [title, value] : cells) row->addWidget(cell(title, value, parent), 1);
  return row;
}

// Builds cells whose text is set once at build time. The value pointer stays local because nothing
// refreshes these cells.
QHBoxLayout* cellRow(std::initializer_list<std::pair<QString, QString>> cells, QWidget* parent) {
  auto* row = new QHBoxLayout();
  row->setSpacing(6);
  for (const auto& [title, text] : cells) {
    QLabel* value = nullptr;
    row->addWidget(cell(title, &value, parent), 1);
    value->setText(text);
  }
  return row;
}

// A caption over a drop-down list.
QComboBox* choice(const QString& title, QVBoxLayout* column, QWidget* parent) {
  // The caption is upper-cased, but the accessible name keeps the title as the caller spelled it.
  column->addWidget(caption(title, parent));
  auto* box = new QComboBox(parent);
  box->setAccessibleName(title);
  box->setFocusPolicy(Qt::StrongFocus);
  column->addWidget(box);
  return box;
}

// Selects the entry holding the value; an unlisted value is shown as an extra entry.
void selectData(QComboBox* box, const QVariant& value, const QString& unlistedText) {
  // The blocker keeps setCurrentIndex from emitting index-change signals while the box is synced
  // to the model. Edits are taken only from `activated`, which fires on user choice.
  QSignalBlocker block(box);
  for (int i = 0; i < box->count(); ++i) {
    const QVariant data = box->itemData(i);
    // Doubles match within 1e-9 × max(1, |value|), so a stored 1000 matches an entry of
    // 1000.0000004 (difference 4e-7 ≤ 1e-6). Other types, such as the QString ids, must compare
    // exactly equal.
    const bool same = value.typeId() == QMetaType::Double
                          ? std::fabs(data.toDouble() - value.toDouble()) <=
                                1e-9 * std::max(1.0, std::fabs(value.toDouble()))
                          : data == value;
    if (same) {
      box->setCurrentIndex(i);
      return;
    }
  }
  // The first refresh with an unlisted value appends it and selects it. Later refreshes with the
  // same value find that entry, so it is not added twice.
  box->addItem(unlistedText, value);
  box->setCurrentIndex(box->count() - 1);
}

double voltageAt(const SimulationResult* sim, const std::string& hole) {
  // With no simulation result or an unconnected pin (empty hole name), the reading is 0 V.
  if (!sim || hole.empty()) return 0;
  // A hole missing from the simulation's voltage map also reads as 0 V.
  return sim->voltages.find(hole).value_or(0);
}

// The resistor body with its four colour bands.
class ColorCodeStrip : public QWidget {
 public:
  // The height is fixed; the width follows the panel, and all painting scales with width().
  explicit ColorCodeStrip(QWidget* parent) : QWidget(parent) { setFixedHeight(34); }
  void setBands(const std::array<std::string, 4>& bands) {
    bands_ = bands;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#d8bd8b"));
    // The backdrop is inset 4 px top and bottom. The body spans 18% to 82% of the width; for
    // example, at 200 px wide it starts at x = 36 and is 128 px wide.
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 4, 0, -4), 6, 6);
    const QRectF body(width() * 0.18, 8, width() * 0.64, height() - 16);
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.setBrush(QColor("#d9bd8a"));
    p.drawRoundedRect(body, 8, 8);
    p.setPen(Qt::NoPen);
    // Band centres sit at these fractions of the body width; the fourth stands apart from the
    // first three. At 128 px the first centre is 36 + 20.48 = 56.48, so that 8 px band is drawn
    // from 52.48.
    const double xs[4] = {0.16, 0.32, 0.48, 0.78};
    for (int i = 0; i < 4; ++i) {
      // Each band string is handed straight to QColor, so band colours must be names or hex
      // strings that QColor parses.
      p.setBrush(QColor(qs(bands_[i])));
      p.drawRect(QRectF(body.left() + body.width() * xs[i] - 4, body.top(), 8, body.height()));
    }
  }

 private:
  // The strings stay empty until setBands is first called.
  std::array<std::string, 4> bands_;
};

// A colour choice button: square, focusable, marked when it is the current choice.
class ColorChoice : public QAbstractButton {
 public:
  // Holds the colour and the current flag shared by both colour buttons; each subclass paints its
  // own look. The name doubles as tooltip and accessible name.
  ColorChoice(const QColor& color, const QString& name, int side, QWidget* parent)
      : QAbstractButton(parent), color_(color) {
    setToolTip(name);
    setAccessibleName(name);
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }
  // Repaints at once, because the current mark is drawn only in paintEvent.
  void setCurrent(bool on) {
    current_ = on;
    update();
  }

 protected:
  QColor color_;
  bool current_ = false;
};

// A round colour swatch; the current colour has a white ring.
class Swatch : public ColorChoice {
 public:
  Swatch(const QColor& color, const QString& name, QWidget* parent)
      : ColorChoice(color, name, 28, parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A ring shows when the swatch is current or focused. When both hold, it is white, not the
    // blue focus colour.
    if (current_ || hasFocus()) {
      p.setPen(QPen(current_ ? QColor(Qt::white) : QColor("#60a5fa"), 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(color_);
    // The 5 px inset leaves room inside the 28 px square for the ring drawn at 1 px.
    p.drawEllipse(QRectF(rect()).adjusted(5, 5, -5, -5));
  }
};

// An LED colour choice: a dark square with a glowing dot, framed in its colour when chosen.
class LedColorButton : public ColorChoice {
 public:
  LedColorButton(const QColor& color, const QString& name, QWidget* parent)
      : ColorChoice(color, name, 40, parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The border is the LED's own colour at 2 px when chosen; otherwise it is 1 px, blue when
    // focused and dark slate when not.
    p.setPen(QPen(current_ ? color_ : (hasFocus() ? QColor("#60a5fa") : QColor("#1e293b")),
                  current_ ? 2 : 1));
    p.setBrush(QColor("#0b1321"));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
    // The glow has radius 12 and fades from the colour at alpha 110 to transparent. A solid dot of
    // radius 5 is drawn over its centre.
    QRadialGradient glow(QRectF(rect()).center(), 12);
    QColor halo = color_;
    halo.setAlpha(110);
    glow.setColorAt(0, halo);
    glow.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QRectF(rect()).center(), 12, 12);
    p.setBrush(color_);
    p.drawEllipse(QRectF(rect()).center(), 5, 5);
  }
};

// The wire colour "white" is painted as a light grey. Every other wire colour name goes to QColor
// unchanged.
QColor swatchColor(const std::string& name) {
  if (name == "white") return QColor("#e5e7eb");
  return QColor(qs(name));
}

}  // namespace

// The panel has a fixed width, with a scroll area around content_. Every section is added to
// column_, the layout of content_.
Inspector::Inspector(EditorStore& editor, QWidget* parent) : QFrame(parent), editor_(editor) {
  setObjectName("inspector");
  setProperty("kind", "panel");
  setFixedWidth(kWidth);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  // Resizable content and no horizontal bar make sections wrap to the panel width instead of
  // scrolling sideways.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet("QScrollArea { background: transparent; border: none; }");
  outer->addWidget(scroll);
  content_ = new QWidget(scroll);
  content_->setObjectName("inspectorContent");
  content_->setStyleSheet("QWidget#inspectorContent { background: transparent; }");
  column_ = new QVBoxLayout(content_);
  column_->setContentsMargins(16, 14, 16, 16);
  column_->setSpacing(8);
  scroll->setWidget(content_);
  // With the viewport not filling and both style sheets transparent, the panel's own background
  // shows behind the content.
  scroll->viewport()->setAutoFillBackground(false);
}

// The key names what is shown. For a part it holds both id and kind, so a kind change under the
// same id also rebuilds; for example, selecting R1 gives "part:R1:resistor". A selected id
// matching no part or wire gives an empty key, like no selection.
void Inspector::showState(const EditorState& state) {
  std::string key;
  if (state.selectedId) {
    if (const Part* part = state.parts.find(*state.selectedId))
      key = "part:" + part->id + ":" + part->kind;
    else if (state.wires.find(*state.selectedId))
      key = "wire:" + *state.selectedId;
  }
  // Only a new key rebuilds the widgets. Otherwise the existing widgets are updated in place, so a
  // field being typed into is not destroyed mid-edit.
  if (key != shownKey_) {
    // The key is stored before rebuild, because rebuild picks the wire or part layout from
    // shownKey_.
    shownKey_ = key;
    rebuild(state);
    return;
  }
  // Runs each stored refresh against the new state, in the order the sections registered them.
  for (const Refresh& refresh : refreshes_) refresh(state);
}

// Runs the refresh once against the build-time state so its widgets start filled, then keeps it
// for later states.
void Inspector::onRefresh(Refresh refresh, const EditorState& state) {
  refresh(state);
  refreshes_.push_back(std::move(refresh));
}

void Inspector::rebuild(const EditorState& state) {
  // Old refreshes are dropped first, because they capture widgets of the layout cleared on the
  // next line.
  refreshes_.clear();
  app::clearLayout(column_);
  if (shownKey_.rfind("wire:", 0) == 0)
    buildWire(state);
  else if (!shownKey_.empty())
    buildPart(state);
  // The trailing stretch holds the sections at the top of the scroll area. With an empty key, only
  // this stretch remains.
  column_->addStretch(1);
}

void Inspector::buildWire(const EditorState& state) {
  setAccessibleName("Wire inspector");
  // The wire is copied, so the fixed cells show its values at build time. The swatch refresh looks
  // the wire up again in each new state.
  const Wire wire = *state.wires.find(*state.selectedId);
  column_->addWidget(caption("Wire", content_));
  auto* title = new QLabel("Jumper Wire", content_);
  title->setProperty("kind", "heading");
  column_->addWidget(title);
  column_->addWidget(mono("ID: " + qs(wire.id), content_));

  column_->addWidget(caption("Identity", content_));
  column_->addLayout(cellRow({{"Wire ID", qs(wire.id)}}, content_));
  column_->addLayout(cellRow({{"FROM", qs(wire.a)}, {"TO", qs(wire.b)}}, content_));

  column_->addWidget(caption("Appearance", content_));
  auto* swatches = new QHBoxLayout();
  swatches->setSpacing(4);
  std::vector<std::pair<std::string, Swatch*>> all;
  // One swatch per entry of wireColors(). A click sends the colour name to the editor, and `all`
  // keeps name–swatch pairs for the refresh.
  for (const WireColor& color : wireColors()) {
    auto* swatch = new Swatch(swatchColor(color.name), qs(color.name), content_);
    connect(swatch, &QAbstractButton::clicked, this,
            [this, name = color.name] { editor_.setWireColor(name); });
    swatches->addWidget(swatch);
    all.emplace_back(color.name, swatch);
  }
  swatches->addStretch(1);
  column_->addLayout(swatches);
  // If the selected wire is gone from the state, no swatch is marked current.
  onRefresh(
      [all](const EditorState& s) {
        const Wire* w = s.selectedId ? s.wires.find(*s.selectedId) : nullptr;
        for (const auto& [name, swatch] : all) swatch->setCurrent(w && w->color == name);
      },
      state);
}

void Inspector::buildPart(const EditorState& state) {
  setAccessibleName("Component inspector");
  // The part is copied. Later closures read the live state through selectedPart() rather than this
  // copy.
  const Part part = *state.selectedPart();
  const std::string id = part.id;
  column_->addWidget(caption("Component", content_));
  auto* titleRow = new QHBoxLayout();
  auto* title = new QLabel(content_);
  title->setProperty("kind", "heading");
  title->setTextFormat(Qt::PlainText);
  title->setWordWrap(true);
  titleRow->addWidget(title, 1);
  // The OVERLOAD badge is built visible here, but its visibility is set by the refresh below. It
  // shows only while the simulation lists this part's id as burned.
  auto* overload = new QLabel("OVERLOAD", content_);
  overload->setStyleSheet(
      "background: #dc2626; color: white; font-weight: 700; font-size: 10px; border-radius: 4px;"
      "padding: 2px 6px;");
  titleRow->addWidget(overload, 0, Qt::AlignTop);
  column_->addLayout(titleRow);
  // The subtitle reads "kind · id", for example "resistor · R1".
  auto* sub = mono(qs(part.kind) + QString::fromUtf8(" \u00b7 ") + qs(id), content_);
  // The colour and size are appended, not substituted, so the monospaced font family from mono()
  // stays.
  sub->setStyleSheet(sub->styleSheet() + "color: #64748b; font-size: 11px;");
  column_->addWidget(sub);

  column_->addWidget(caption("Identity", content_));
  column_->addWidget(caption("Label", content_));
  auto* label = new QLineEdit(content_);
  label->setPlaceholderText("R1 / LED1 / C1");
  label->setAccessibleName("Label");
  // One binding object is shared by the edit handler and the refresh closure. Its getter reads the
  // selected part's label ("" when unset), and its setter writes the line edit.
  auto labelBinding = std::make_shared<app::BoundField<std::string>>(
      [this]() -> std::optional<std::string> {
        const Part* p = editor_.state()->selectedPart();
        if (!p) return std::nullopt;
        return p->props.textOr("label", "");
      },
      [label](const std::string& text) { label->setText(qs(text)); });
  // textEdited fires only on user edits, not on setText, so the refresh writing the field does not
  // send the text back to the editor.
  connect(label, &QLineEdit::textEdited, this, [this, labelBinding](const QString& text) {
    labelBinding->typed([&] {
      // Edits are grouped under a typing key such as "label:R1". The key is closed by endTyping
      // when editing finishes.
      editor_.typed(typingField("label"), [&] { editor_.setSelectedLabel(text.toStdString()); });
    });
  });
  connect(label, &QLineEdit::editingFinished, this, [this] { editor_.endTyping(); });
  column_->addWidget(label);

  onRefresh(
      [title, overload, labelBinding, kind = part.kind](const EditorState& s) {
        const Part* p = s.selectedPart();
        if (!p) return;
        const auto text = p->props.text("label");
        title->setText(text && !text->empty() ? qs(*text) : qs(kind));
        overload->setVisible(s.sim && s.sim->burned.contains(p->id));
        labelBinding->refresh();
      },
      state);

  // Kind-specific sections come next, and the pin table follows only for the "mcu" kind.
  buildKindSection(part.kind);
  if (part.kind == "mcu") buildPinTable();
  // The kind sections read the state through their own refreshes.
  for (const Refresh& refresh : refreshes_) refresh(state);
  // buildRatings adds no refreshes and buildConnections fills itself through onRefresh, so both
  // come after the loop above.
  buildRatings(part.kind);
  buildConnections(state);
}

// Joins the field and the selected id; for example "resistance" with R1 selected gives
// "resistance:R1", and with no selection gives "resistance:".
std::string Inspector::typingField(std::string_view field) const {
  return std::string(field) + ":" + editor_.state()->selectedId.value_or("");
}

// The order of checks matters: chip kinds, then built-in kinds, then kit kinds, then model-based
// kinds. A kind none of them knows adds no section. These branches push to refreshes_ directly, so
// buildPart's loop fills them.
void Inspector::buildKindSection(const std::string& kind) {
  QWidget* host = content_;
  auto sectionCaption = [&](const QString& text) { column_->addWidget(caption(text, host)); };
  auto selected = [](const EditorState& s) { return s.selectedPart(); };
  if (buildChipSection(kind)) return;

  if (kind == "resistor" || kind == "pot") {
    const bool pot = kind == "pot";
    sectionCaption(pot ? "Potentiometer" : "Resistor");
    column_->addWidget(caption(pot ? "Total resistance" : "Resistance", host));
    auto* row = new QHBoxLayout();
    // The field accepts 1 to 1e12 ohms.
    auto* field = new app::NumberField(1, 1e12, 1, host);
    field->setAccessibleName(pot ? "Total resistance" : "Resistance");
    field->bind(
        [this, pot]() -> std::optional<double> {
          const EditorState& s = *editor_.state();
          const Part* p = s.selectedPart();
          if (!p) return std::nullopt;
          // A pot without its own value shows the editor's resistorValue. A resistor defaults to
          // 1000 Ω, and any value below 1 shows as 1.
          if (pot) return p->props.numberOr("resistance", s.resistorValue);
          return std::max(1.0, p->props.numberOr("resistance", 1000));
        },
        [this](const QString& text) {
          editor_.typed(typingField("resistance"), [&] {
            editor_.setSelectedResistance(resistanceFromField(text.toStdString()));
          });
        });
    connect(field, &QAbstractSpinBox::editingFinished, this, [this] { editor_.endTyping(); });
    row->addWidget(field, 1);
    row->addWidget(new QLabel(QString::fromUtf8("\u03a9"), host));
    column_->addLayout(row);
    if (pot) {
      column_->addWidget(note(QString::fromUtf8("Pins: A \u00b7 Wiper \u00b7 B"), host));
      // A pot only refreshes its number field and returns before the colour code, ratings and live
      // cells.
      refreshes_.push_back([field](const EditorState&) { field->refresh(); });
      return;
    }
    column_->addWidget(caption(QString::fromUtf8("Color code \u00b7 4 band"), host));
    auto* strip = new ColorCodeStrip(host);
    column_->addWidget(strip);
    auto* codeText = mono({}, host);
    column_->addWidget(codeText);

    auto* tolerance = choice("Tolerance", column_, host);
    for (const LabelledValue& row2 : toleranceChoices())
      tolerance->addItem(qs(row2.label), row2.value);
    auto* power = choice("Power rating", column_, host);
    for (double w : powerRatingChoices()) power->addItem(qs(numberText(w)) + " W", w);
    auto* voltage = choice("Voltage rating", column_, host);
    for (double v : resistorVoltageRatingChoices()) voltage->addItem(qs(numberText(v)) + " V", v);
    // Each entry pairs a drop-down with the prop it writes. The init-captures copy the structured
    // bindings into each handler.
    const std::pair<QComboBox*, const char*> props[] = {
        {tolerance, "tolerance"}, {power, "powerRating"}, {voltage, "voltageRating"}};
    for (const auto& [box, name] : props)
      connect(box, &QComboBox::activated, this, [this, box = box, name = name](int index) {
        // Stores the chosen entry's double data, so an unlisted value added by selectData can also
        // be picked again.
        editor_.setSelectedProp(name, box->itemData(index).toDouble());
      });

    QLabel* live = nullptr;
    QLabel* dissipation = nullptr;
    auto* cells = new QHBoxLayout();
    cells->setSpacing(6);
    cells->addWidget(cell("LIVE CURRENT", &live, host), 1);
    QFrame* heat = cell("DISSIPATION", &dissipation, host);
    heat->setObjectName("heatCell");
    cells->addWidget(heat, 1);
    column_->addLayout(cells);

    // Defaults: 1000 Ω (at least 1), 5 % tolerance, 0.25 W power rating and 200 V voltage rating.
    // Power is i²·r; for example, 10 mA through 1000 Ω is 0.1 W and stays normal, while 20 mA
    // gives 0.4 W > 0.25 and marks the cell hot.
    refreshes_.push_back([=](const EditorState& s) {
      const Part* p = selected(s);
      if (!p) return;
      const double r = std::max(1.0, p->props.numberOr("resistance", 1000));
      const double tol = p->props.numberOr("tolerance", 5);
      const double rating = p->props.numberOr("powerRating", 0.25);
      field->refresh();
      strip->setBands(resistorBandColors(r, tol));
      codeText->setText(qs(formatResistance(r) + " · ±" + numberText(tol) + "%"));
      selectData(tolerance, tol, QString::fromUtf8("\u00b1") + qs(numberText(tol)) + "%");
      selectData(power, rating, qs(numberText(rating)) + " W");
      const double vr = p->props.numberOr("voltageRating", 200);
      selectData(voltage, vr, qs(numberText(vr)) + " V");
      // Without a simulation or a current for this part, the current reads 0 and so does the
      // dissipation.
      const double* current = s.sim ? s.sim->currents.find(p->id) : nullptr;
      const double i = current ? std::fabs(*current) : 0;
      const double watts = i * i * r;
      live->setText(qs(formatProbeCurrent(i)));
      dissipation->setText(qs(formatDissipation(watts)));
      const bool hot = watts > rating;
      // The red style applies only while hot; an empty sheet drops it again. The "hot" property
      // records the same state on the widget.
      heat->setStyleSheet(
          hot ? "QFrame#heatCell { background: rgba(220, 38, 38, 0.22); border-color: #dc2626; }"
              : QString());
      heat->setProperty("hot", hot);
    });
    return;
  }

  if (kind == "capacitor") {
    sectionCaption("Capacitor");
    auto* value = choice("Capacitance", column_, host);
    for (const LabelledValue& v : capacitorValues()) value->addItem(qs(v.label), v.value);
    // A choice sets the selected part's capacitance and also the editor's capacitorValue, which
    // the refresh below uses as the fallback.
    connect(value, &QComboBox::activated, this, [this, value](int index) {
      const double farads = value->itemData(index).toDouble();
      editor_.setSelectedCapacitance(farads);
      editor_.setCapacitorValue(farads);
    });
    auto* type = choice("TYPE", column_, host);
    for (const TextChoice& c : capacitorTypes()) type->addItem(qs(c.label), qs(c.value));
    connect(type, &QComboBox::activated, this, [this, type](int index) {
      editor_.setSelectedProp("capacitorType", type->itemData(index).toString().toStdString());
    });
    auto* rating = choice("VOLTAGE", column_, host);
    for (double v : capacitorVoltageRatingChoices()) rating->addItem(qs(numberText(v)) + " V", v);
    connect(rating, &QComboBox::activated, this, [this, rating](int index) {
      editor_.setSelectedProp("voltageRating", rating->itemData(index).toDouble());
    });
    auto* across = mono({}, host);
    column_->addWidget(across);
    refreshes_.push_back([=](const EditorState& s) {
      const Part* p = selected(s);
      if (!p) return;
      // A capacitor with no own value shows the editor's capacitorValue. The type defaults to
      // "ceramic" and the voltage rating to 16 V.
      const double farads = p->props.numberOr("capacitance", s.capacitorValue);
      selectData(value, farads, qs(numberText(farads)) + " F");
      const QString t = qs(p->props.textOr("capacitorType", "ceramic"));
      selectData(type, t, t);
      const double vr = p->props.numberOr("voltageRating", 16);
      selectData(rating, vr, qs(numberText(vr)) + " V");
      const SimulationResult* sim = s.sim.get();
      // The reading is the magnitude of V(a) − V(b), so a at 5 V and b at 0 V gives 5 V either way
      // round. An unconnected pin counts as 0 V.
      const double v =
          std::fabs(voltageAt(sim, p->pins.hole("a")) - voltageAt(sim, p->pins.hole("b")));
      across->setText(qs("V = " + formatProbeVoltage(v)));
    });
    return;
  }

  if (kind == "led") {
    sectionCaption("LED");
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    // Each button is kept with its colour value so the refresh can mark the chosen one.
    std::vector<std::pair<std::string, LedColorButton*>> buttons;
    for (const LedColor& c : ledColors()) {
      auto* button = new LedColorButton(QColor(qs(c.swatchHex)), qs(c.label), host);
      connect(button, &QAbstractButton::clicked, this,
              [this, value = c.value] { editor_.setSelectedLedColor(value); });
      row->addWidget(button);
      buttons.emplace_back(c.value, button);
    }
    row->addStretch(1);
    column_->addLayout(row);
    QLabel* forward = nullptr;
    QLabel* max = nullptr;
    auto* cells = new QHBoxLayout();
    cells->addWidget(cell("FORWARD V", &forward, host), 1);
    cells->addWidget(cell("MAX CURRENT", &max, host), 1);
    column_->addLayout(cells);
    // MAX CURRENT is fixed text; only FORWARD V changes with the colour.
    max->setText("20 mA");
    refreshes_.push_back([=](const EditorState& s) {
      const Part* p = selected(s);
      if (!p) return;
      const std::string color = p->props.textOr("ledColor", "red");
      for (const auto& [value, button] : buttons) button->setCurrent(value == color);
      // 1.9 V is shown when the part's colour is not in ledColors(). Otherwise the forward voltage
      // of the matching entry is shown, and the last match wins.
      double volts = 1.9;
      for (const LedColor& c : ledColors())
        if (c.value == color) volts = c.inspectorForwardVoltage;
      forward->setText(qs(formatProbeVoltage(volts)));
    });
    return;
  }

  if (kind == "diode") {
    sectionCaption("Diode");
    auto* type = choice("MODEL TYPE", column_, host);
    for (const TextChoice& c : diodeTypes()) type->addItem(qs(c.label), qs(c.value));
    connect(type, &QComboBox::activated, this, [this, type](int index) {
      editor_.setSelectedProp("diodeType", type->itemData(index).toString().toStdString());
    });
    // The anode and cathode cells are fixed text and have no refresh.
    column_->addLayout(cellRow({{"ANODE", QString::fromUtf8("A \u00b7 +")},
                                {"CATHODE", QString::fromUtf8("K \u00b7 \u2212")}},
                               host));
    refreshes_.push_back([=](const EditorState& s) {
      if (const Part* p = selected(s)) {
        const QString t = qs(p->props.textOr("diodeType", "silicon"));
        selectData(type, t, t);
      }
    });
    return;
  }

  if (kind == "inductor") {
    sectionCaption("Inductor");
    auto* value = choice("Inductance", column_, host);
    for (const LabelledValue& v : inductorValues()) value->addItem(qs(v.label), v.value);
    connect(value, &QComboBox::activated, this, [this, value](int index) {
      editor_.setSelectedProp("inductance", value->itemData(index).toDouble());
    });
    refreshes_.push_back([=](const EditorState& s) {
      if (const Part* p = selected(s)) {
        // An inductor with no own value shows kDefaultInductance.
        const double henries = p->props.numberOr("inductance", kDefaultInductance);
        selectData(value, henries, qs(numberText(henries)) + " H");
      }
    });
    return;
  }

  // Kit kinds are tried before the model-based group, which handles the kinds that remain.
  if (buildKitSection(kind)) return;

  // The gate-triggered and motor kinds: a model choice, pin cells and a note.
  struct ModelRow {
    // Each model row keeps the id stored on the part and the label shown in the drop-down.
    std::string id;
    std::string label;
  };
  std::vector<ModelRow> models;
  std::string prop, title, modelCaption;
  // `fallback` gives the editor's current model for the kind, and `choose` sends a picked id to
  // the editor. Each branch below fills these, the models and the optional pins and note.
  std::function<std::string(const EditorState&)> fallback;
  std::function<void(const std::string&)> choose;
  QString noteHtml;
  std::vector<std::pair<QString, QString>> pins;
  if (kind == "transistor") {
    title = "Transistor";
    prop = "transistorModel";
    for (const auto& m : transistorModels()) models.push_back({m.id, m.choiceLabel});
    fallback = [](const EditorState& s) { return s.transistorModel; };
    choose = [this](const std::string& id) { editor_.setSelectedTransistorModel(id); };
    pins = {{"Base", "B"}, {"Emitter", "E"}, {"Collector", "C"}};
  } else if (kind == "thyristor") {
    title = "Thyristor (SCR)";
    prop = "thyristorModel";
    for (const auto& m : thyristorModels()) models.push_back({m.id, m.choiceLabel});
    fallback = [](const EditorState& s) { return s.thyristorModel; };
    choose = [this](const std::string& id) { editor_.setSelectedThyristorModel(id); };
    pins = {{"Cathode", "K"}, {"Anode", "A"}, {"Gate", "G"}};
    noteHtml = QString::fromUtf8(
        "Gate trigger (V<sub>GK</sub> \u2265 0.7 V) while anode is forward. Latches if "
        "I<sub>A</sub> \u2265 I<sub>L</sub> (~6 mA); stays on after gate release while "
        "I<sub>A</sub> \u2265 I<sub>H</sub> (~2 mA).");
  } else if (kind == "triac") {
    title = "TRIAC";
    prop = "triacModel";
    for (const auto& m : triacModels()) models.push_back({m.id, m.choiceLabel});
    fallback = [](const EditorState& s) { return s.triacModel; };
    choose = [this](const std::string& id) { editor_.setSelectedTriacModel(id); };
    pins = {{"Main 1", "MT1"}, {"Gate", "G"}, {"Main 2", "MT2"}};
    noteHtml = QString::fromUtf8(
        "Bidirectional. Gate pulse latches if I \u2265 I<sub>L</sub> (~15 mA); stays on after "
        "gate release while I \u2265 I<sub>H</sub> (~5 mA).");
  } else if (kind == "diac") {
    title = "DIAC";
    prop = "diacModel";
    for (const auto& m : diacModels()) models.push_back({m.id, m.choiceLabel});
    fallback = [](const EditorState& s) { return s.diacModel; };
    choose = [this](const std::string& id) { editor_.setSelectedDiacModel(id); };
    noteHtml = QString::fromUtf8(
        "Breaks over at \u00b1V<sub>BO</sub> and conducts briefly \u2014 classic TRIAC gate "
        "trigger in dimmer circuits.");
  } else if (kind == "motor") {
    title = "DC Motor";
    prop = "motorModel";
    for (const auto& m : motorModels()) models.push_back({m.id, motorChoiceLabel(m)});
    fallback = [](const EditorState& s) { return s.motorModel; };
    choose = [this](const std::string& id) { editor_.setSelectedMotorModel(id); };
    noteHtml = QString::fromUtf8(
        "Speed \u2248 |V| / V<sub>rated</sub>. Current ramps with \u03c4 = L/R<sub>a</sub> "
        "(first-order).");
  } else {
    // Any other kind ends here with no section.
    return;
  }

  // From here one shared layout serves all five kinds, using whatever the chosen branch filled in.
  sectionCaption(qs(title));
  auto* model = new QComboBox(host);
  model->setAccessibleName(qs(title) + " model");
  for (const ModelRow& m : models) model->addItem(qs(m.label), qs(m.id));
  column_->addWidget(model);
  // `choose` is copied into the handler and called with the picked entry's id.
  connect(model, &QComboBox::activated, this,
          [model, choose](int index) { choose(model->itemData(index).toString().toStdString()); });
  if (!pins.empty()) {
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    for (const auto& [name, pin] : pins) {
      QLabel* value = nullptr;
      row->addWidget(cell(name, &value, host), 1);
      value->setText(pin);
    }
    column_->addLayout(row);
  }
  // These cells exist only for the motor; other kinds leave them null and the refresh skips them.
  std::array<QLabel*, 4> motorCells{};
  if (kind == "motor") {
    auto* grid = new QGridLayout();
    grid->setSpacing(6);
    const QString titles[4] = {"RATED V", "MODEL R", "INDUCTANCE L",
                               QString::fromUtf8("\u03c4 = L/R")};
    for (int i = 0; i < 4; ++i)
      grid->addWidget(cell(titles[i], &motorCells[i], host), i / 2, i % 2);
    column_->addLayout(grid);
  }
  if (!noteHtml.isEmpty()) column_->addWidget(note(noteHtml, host));

  refreshes_.push_back([=](const EditorState& s) {
    const Part* p = selected(s);
    if (!p) return;
    // The part's own model id is used, or else the editor's current one. A motor id unknown to
    // findMotorModel becomes "5v" before motorModel is read.
    std::string id = p->props.textOr(prop, fallback(s));
    if (kind == "motor" && !findMotorModel(id)) id = "5v";
    // An id missing from the list is appended and shown as the bare id.
    selectData(model, qs(id), qs(id));
    if (kind == "motor") {
      const MotorModel& m = motorModel(id);
      char text[64];
      motorCells[0]->setText(qs(numberText(m.ratedVoltage)) + " V");
      motorCells[1]->setText(qs(numberText(m.resistance)) + QString::fromUtf8(" \u03a9"));
      // Henries are scaled to millihenries, one decimal, in a 64-byte buffer.
      std::snprintf(text, sizeof text, "%.1f mH", m.inductance * 1e3);
      motorCells[2]->setText(text);
      // τ = L / R in ms; for example L = 0.002 H and R = 4 Ω gives "0.50 ms". A resistance of 0 or
      // less shows "0.00 ms".
      std::snprintf(text, sizeof text, "%.2f ms",
                    m.resistance > 0 ? m.inductance / m.resistance * 1e3 : 0.0);
      motorCells[3]->setText(text);
    }
  });
}

// Returns true when the kind is one of its three chips. Each chip shows simulation readouts, with
// a dash while the part has no record or there is no simulation.
bool Inspector::buildChipSection(const std::string& kind) {
  if (kind == "opamp") {
    column_->addWidget(caption("Op-amp (LM358)", content_));
    std::array<QLabel*, 2> outputs{};
    column_->addLayout(
        readoutRow({{"AMPLIFIER A", &outputs[0]}, {"AMPLIFIER B", &outputs[1]}}, content_));
    column_->addWidget(note(QString::fromUtf8(
                                "Non-inverting gain 1 + R<sub>f</sub>/R<sub>g</sub>; inverting "
                                "\u2212R<sub>f</sub>/R<sub>in</sub>. The output reaches 0 V to "
                                "V<sub>CC</sub> \u2212 1.5 V and slews at 0.3 V/\u00b5s."),
                            content_));
    // The label pointers are captured by value. Each unit shows "voltage · mode" from the op-amp
    // record.
    refreshes_.push_back([outputs](const EditorState& s) {
      const Part* p = s.selectedPart();
      const OpAmpRecord* amp = p && s.sim ? s.sim->opamps.find(p->id) : nullptr;
      for (std::size_t unit = 0; unit < outputs.size(); ++unit)
        outputs[unit]->setText(amp ? qs(formatProbeVoltage(amp->outputs[unit])) + " \u00b7 " +
                                         qs(amp->modes[unit])
                                   : QString::fromUtf8("\u2014"));
    });
    return true;
  }
  if (kind == "shift-register") {
    column_->addWidget(caption("Shift register (74HC595)", content_));
    QLabel* outputs = nullptr;
    QLabel* stage = nullptr;
    column_->addLayout(
        readoutRow({{"OUTPUTS Q7\u2026Q0", &outputs}, {"SHIFT STAGE", &stage}}, content_));
    column_->addWidget(note(QString::fromUtf8(
                                "SHCP\u2019s rising edge shifts DS in at Q0\u2019s end; "
                                "STCP\u2019s rising edge copies the eight bits to the outputs "
                                "(shiftOut, then a pulse on the latch pin). MR low clears, OE "
                                "high floats Q0\u2013Q7."),
                            content_));
    refreshes_.push_back([outputs, stage](const EditorState& s) {
      const Part* p = s.selectedPart();
      const ShiftRegisterRecord* reg = p && s.sim ? s.sim->shiftRegisters.find(p->id) : nullptr;
      // Formats the byte most significant bit first, matching the Q7…Q0 order; for example 5
      // becomes "00000101".
      auto bits = [](int byte) {
        QString text;
        for (int bit = 7; bit >= 0; --bit) text += (byte >> bit) & 1 ? '1' : '0';
        return text;
      };
      // No record gives a dash; outputs disabled give "OFF (OE high)"; otherwise the output bits.
      // The shift stage shows its bits whenever a record exists.
      outputs->setText(!reg            ? QString::fromUtf8("\u2014")
                       : reg->enabled ? bits(reg->outputs)
                                      : QStringLiteral("OFF (OE high)"));
      stage->setText(reg ? bits(reg->shiftStage) : QString::fromUtf8("\u2014"));
    });
    return true;
  }
  // Any other kind returns false, so buildKindSection goes on to its own checks.
  if (kind != "timer555") return false;
  column_->addWidget(caption("555 timer", content_));
  QLabel* output = nullptr;
  QLabel* discharge = nullptr;
  column_->addLayout(readoutRow({{"OUTPUT", &output}, {"DISCHARGE", &discharge}}, content_));
  column_->addWidget(note(QString::fromUtf8(
                              "Astable: f = 1.44 / ((R1 + 2\u00b7R2)\u00b7C), high for "
                              "(R1 + R2) / (R1 + 2\u00b7R2) of each cycle. Monostable: "
                              "t = 1.1\u00b7R\u00b7C after TRIG dips below V<sub>CC</sub>/3."),
                          content_));
  // Both cells fall back to a dash when the timer has no record or there is no simulation.
  refreshes_.push_back([output, discharge](const EditorState& s) {
    const Part* p = s.selectedPart();
    const TimerRecord* timer = p && s.sim ? s.sim->timers.find(p->id) : nullptr;
    if (!timer) {
      output->setText(QString::fromUtf8("\u2014"));
      discharge->setText(QString::fromUtf8("\u2014"));
      return;
    }
    output->setText((timer->high ? QStringLiteral("HIGH ") : QStringLiteral("LOW ")) +
                    qs(formatProbeVoltage(timer->output)));
    discharge->setText(timer->discharging ? QStringLiteral("ON") : QStringLiteral("OFF"));
  });
  return true;
}

// Adds a slider for a numeric prop on a linear or log scale. It reads the prop or the fallback,
// writes under a typing key per prop, and ends typing when the slider is released; `text` formats
// the shown value.
void Inspector::addPropSlider(const QString& title, const std::string& prop, double minimum,
                              double maximum, bool logarithmic, double fallback,
                              const std::function<QString(double)>& text) {
  column_->addWidget(caption(title, content_));
  auto* slider = new app::SliderField(
      minimum, maximum,
      logarithmic ? app::SliderField::Scale::Logarithmic : app::SliderField::Scale::Linear,
      content_);
  slider->slider()->setAccessibleName(title);
  slider->bind(
      [this, prop, fallback]() -> std::optional<double> {
        const Part* p = editor_.state()->selectedPart();
        if (!p) return std::nullopt;
        return p->props.numberOr(prop, fallback);
      },
      [this, prop](double value) {
        editor_.typed(typingField(prop), [&] { editor_.setSelectedProp(prop, value); });
      },
      text);
  connect(slider, &app::SliderField::released, this, [this] { editor_.endTyping(); });
  column_->addWidget(slider);
  refreshes_.push_back([slider](const EditorState&) { slider->refresh(); });
}

// Adds a number field for a numeric prop. Typed text that does not parse is ignored; parsed values
// are clamped to the range, so Beta (1…100000) stores 100000 when 200000 is typed.
void Inspector::addPropNumber(const QString& title, const std::string& prop, double minimum,
                              double maximum, double fallback, const QString& unit) {
  column_->addWidget(caption(title, content_));
  auto* row = new QHBoxLayout();
  auto* field = new app::NumberField(minimum, maximum, 1, content_);
  field->setAccessibleName(title);
  field->bind(
      [this, prop, fallback]() -> std::optional<double> {
        const Part* p = editor_.state()->selectedPart();
        if (!p) return std::nullopt;
        return p->props.numberOr(prop, fallback);
      },
      [this, prop, minimum, maximum](const QString& text) {
        const auto value = parseNumberText(text.toStdString());
        if (!value) return;
        editor_.typed(typingField(prop), [&] {
          editor_.setSelectedProp(prop, std::clamp(*value, minimum, maximum));
        });
      });
  connect(field, &QAbstractSpinBox::editingFinished, this, [this] { editor_.endTyping(); });
  row->addWidget(field, 1);
  if (!unit.isEmpty()) row->addWidget(new QLabel(unit, content_));
  column_->addLayout(row);
  refreshes_.push_back([field](const EditorState&) { field->refresh(); });
}

// Toggling writes the flag at once, without a typing session.
void Inspector::addPropFlag(const QString& title, const std::string& prop) {
  auto* box = new QCheckBox(title, content_);
  box->setAccessibleName(title);
  connect(box, &QCheckBox::toggled, this,
          [this, prop](bool on) { editor_.setSelectedProp(prop, on); });
  column_->addWidget(box);
  // toggled also fires on setChecked, so the refresh blocks signals to keep syncing from writing
  // the flag back.
  refreshes_.push_back([box, prop](const EditorState& s) {
    if (const Part* p = s.selectedPart()) {
      const QSignalBlocker block(box);
      box->setChecked(p->props.flagOr(prop, false));
    }
  });
}

// Returns true when it built a kit section. These kinds mostly use the addProp helpers, which push
// their own refreshes.
bool Inspector::buildKitSection(const std::string& kind) {
  QWidget* host = content_;
  // Formats ohms with formatResistance for the LDR and thermistor resistance cells.
  auto ohmsText = [](double ohms) { return qs(formatResistance(ohms)); };
  if (kind == "rgb-led") {
    column_->addWidget(caption("RGB LED", host));
    addPropFlag("Common anode", "commonAnode");
    std::array<QLabel*, 3> currents{};
    column_->addLayout(
        readoutRow({{"RED", &currents[0]}, {"GREEN", &currents[1]}, {"BLUE", &currents[2]}}, host));
    column_->addWidget(note(QString::fromUtf8(
        "Forward voltages: red 1.9 V, green and blue 3.0 V. Each die needs its own series "
        "resistor; the lens shows the mix of the three."), host));
    refreshes_.push_back([currents](const EditorState& s) {
      const Part* p = s.selectedPart();
      if (!p) return;
      for (std::size_t i = 0; i < 3; ++i) {
        // Each die's LED record is looked up by the part id and that die's pin. A missing record
        // shows 0 current.
        const LedRecord* r =
            s.sim ? s.sim->leds.find(ledElementId(p->id, rgbDies()[i].pin)) : nullptr;
        currents[i]->setText(qs(formatProbeCurrent(r ? r->current : 0)));
      }
    });
    return true;
  }
  if (kind == "servo") {
    column_->addWidget(caption("Servo", host));
    QLabel* angle = nullptr;
    QLabel* target = nullptr;
    column_->addLayout(readoutRow({{"ANGLE", &angle}, {"TARGET", &target}}, host));
    column_->addWidget(note(QString::fromUtf8(
        "A 544\u20132400 \u00b5s pulse every 20 ms (Servo.write) sets 0\u2013180\u00b0; "
        "the horn turns 60\u00b0 in 0.1 s and holds its angle between pulses. Power it from "
        "the 5 V rail: it draws about 220 mA while it turns."), host));
    refreshes_.push_back([angle, target](const EditorState& s) {
      const Part* p = s.selectedPart();
      const ServoRecord* servo = p && s.sim ? s.sim->servos.find(p->id) : nullptr;
      auto degrees = [](double value) {
        return QString::number(value, 'f', 0) + QString::fromUtf8("\u00b0");
      };
      angle->setText(servo ? degrees(servo->angle) + (servo->turning ? " \u00b7 turning" : "")
                           : QString::fromUtf8("\u2014"));
      target->setText(servo ? degrees(servo->target) : QString::fromUtf8("\u2014"));
    });
    return true;
  }
  if (kind == "seven-segment") {
    column_->addWidget(caption("7-segment digit", host));
    addPropFlag("Common anode", "commonAnode");
    QLabel* lit = nullptr;
    QLabel* total = nullptr;
    column_->addLayout(readoutRow({{"LIT SEGMENTS", &lit}, {"CURRENT", &total}}, host));
    column_->addWidget(note(QString::fromUtf8(
        "Red segments, 1.8 V each. COM1 and COM2 are joined inside. Feed every segment "
        "through its own resistor."), host));
    refreshes_.push_back([lit, total](const EditorState& s) {
      const Part* p = s.selectedPart();
      if (!p) return;
      QString names;
      double amps = 0;
      // Only segments whose record is on count. Their names are joined by spaces in segmentPins()
      // order, and their currents are summed.
      for (std::string_view pin : segmentPins()) {
        const LedRecord* r = s.sim ? s.sim->leds.find(ledElementId(p->id, pin)) : nullptr;
        if (!r || !r->on) continue;
        names += (names.isEmpty() ? "" : " ") + qs(std::string(pin));
        amps += r->current;
      }
      lit->setText(names.isEmpty() ? QString::fromUtf8("\u2014") : names);
      total->setText(qs(formatProbeCurrent(amps)));
    });
    return true;
  }
  if (kind == "ldr") {
    column_->addWidget(caption("Photoresistor", host));
    addPropSlider("Light level", "lightLevel", kLeastLightLevel, kMostLightLevel, true,
                  kDefaultLightLevel, [](double lux) {
                    // Below 10 lux one decimal is kept, so 3.46 shows "3.5 lux"; from 10 up it
                    // rounds to whole lux, so 123.6 shows "124 lux".
                    return QString::fromStdString(numberText(lux < 10 ? std::round(lux * 10) / 10
                                                                      : std::round(lux))) +
                           " lux";
                  });
    QLabel* ohms = nullptr;
    column_->addWidget(cell("RESISTANCE", &ohms, host));
    column_->addWidget(note(QString::fromUtf8(
        "10 k\u03a9 at 10 lux, falling as lux<sup>\u22120.7</sup> (100 \u03a9 \u2026 1 M\u03a9)."),
        host));
    refreshes_.push_back([ohms, ohmsText](const EditorState& s) {
      // The resistance is worked out from the part itself by photoresistorOhms, not read from the
      // simulation.
      if (const Part* p = s.selectedPart()) ohms->setText(ohmsText(photoresistorOhms(*p)));
    });
    return true;
  }
  if (kind == "thermistor") {
    column_->addWidget(caption("NTC thermistor", host));
    addPropNumber(QString::fromUtf8("R25 (at 25 \u00b0C)"), "resistance", 1, 1e9,
                  kDefaultThermistorR25, QString::fromUtf8("\u03a9"));
    addPropNumber(QString::fromUtf8("Beta (\u03b2)"), "beta", 1, 100000, kDefaultThermistorBeta,
                  "K");
    addPropSlider("Temperature", "temperature", kLeastThermistorCelsius, kMostThermistorCelsius,
                  false, kDefaultThermistorCelsius, [](double celsius) {
                    return QString::number(celsius, 'f', 1) + QString::fromUtf8(" \u00b0C");
                  });
    QLabel* ohms = nullptr;
    column_->addWidget(cell("RESISTANCE", &ohms, host));
    refreshes_.push_back([ohms, ohmsText](const EditorState& s) {
      if (const Part* p = s.selectedPart()) ohms->setText(ohmsText(thermistorOhms(*p)));
    });
    return true;
  }
  if (kind == "siggen") {
    column_->addWidget(caption("Signal generator", host));
    auto* wave = choice("Waveform", column_, host);
    for (const TextChoice& c : signalWaveforms()) wave->addItem(qs(c.label), qs(c.value));
    connect(wave, &QComboBox::activated, this, [this, wave](int index) {
      editor_.setSelectedProp("waveform", wave->itemData(index).toString().toStdString());
    });
    refreshes_.push_back([wave](const EditorState& s) {
      if (const Part* p = s.selectedPart()) {
        // The waveform comes through signalGeneratorSettings, so a part without its own setting
        // still shows that function's value.
        const QString w = qs(signalGeneratorSettings(*p).waveform);
        selectData(wave, w, w);
      }
    });
    // A default-constructed settings value gives the fallback frequency, amplitude and offset for
    // the fields below.
    const SignalGeneratorSettings d;
    addPropNumber("Frequency", "frequency", kLeastSignalFrequency, kMostSignalFrequency,
                  d.frequency, "Hz");
    addPropNumber("Amplitude", "amplitude", 0, 100, d.amplitude, "V peak");
    addPropNumber("Offset", "offset", -100, 100, d.offset, "V");
    column_->addWidget(note(QString::fromUtf8(
        "50 \u03a9 output. Join COM to the circuit's ground. Without time (the operating "
        "point) the output is its offset."), host));
    return true;
  }
  return false;
}

// Ratings appear only for the kinds listed here, and only when ratingSummary has an entry for the
// kind.
void Inspector::buildRatings(const std::string& kind) {
  static const std::vector<std::string> kinds = {
      "switch", "button", "inductor", "buzzer", "speaker", "relay", "motor", "lcd", "oled", "mcu",
      "timer555", "opamp", "shift-register", "servo"};
  if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) return;
  const RatingSummary* rating = ratingSummary(kind);
  if (!rating) return;
  column_->addWidget(caption("Electrical rating", content_));
  auto* grid = new QGridLayout();
  grid->setSpacing(6);
  int at = 0;
  // Cells go two per row: the first at (0,0) and the second at (0,1).
  auto add = [&](const QString& title, const std::string& text) {
    QLabel* value = nullptr;
    grid->addWidget(cell(title, &value, content_), at / 2, at % 2);
    value->setText(qs(text));
    value->setWordWrap(true);
    ++at;
  };
  if (!rating->voltage.empty()) add("VOLTAGE", rating->voltage);
  if (rating->current) add("CURRENT", *rating->current);
  column_->addLayout(grid);
  // The note is HTML-escaped because note() renders rich text, so characters such as '<' show as
  // written.
  column_->addWidget(note(qs(rating->note).toHtmlEscaped(), content_));
}

// Builds one row per Arduino pin up front. The refresh hides rows and shows the waiting note
// according to the chip activity held in chips_.
void Inspector::buildPinTable() {
  column_->addWidget(caption("Pins", content_));
  auto* waiting = note("The pins show here while the sketch runs on the powered bench.", content_);
  column_->addWidget(waiting);
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(2);
  struct Row {
    QLabel* name;
    QLabel* mode;
    QLabel* activity;
  };
  std::vector<Row> rows;
  for (int pin = 0; pin < firmware::kArduinoPinCount; ++pin) {
    Row row{mono(qs(std::string(firmware::arduinoPinName(pin))), content_), mono({}, content_),
            mono({}, content_)};
    row.name->setStyleSheet(row.name->styleSheet() + "color: #94a3b8;");
    // Each activity label is named after its pin, as "pinActivity-" plus the pin name.
    row.activity->setObjectName("pinActivity-" + row.name->text());
    grid->addWidget(row.name, pin, 0);
    grid->addWidget(row.mode, pin, 1);
    grid->addWidget(row.activity, pin, 2);
    rows.push_back(row);
  }
  grid->setColumnStretch(2, 1);
  column_->addLayout(grid);
  // `this` is captured so chips_ is read at refresh time, not build time. If several entries carry
  // the selected id, the last one wins.
  refreshes_.push_back([this, rows, waiting](const EditorState& s) {
    const Part* part = s.selectedPart();
    const live::ChipActivity* chip = nullptr;
    for (const auto& c : chips_)
      if (part && c.id == part->id) chip = &c;
    waiting->setVisible(!chip);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Row i reads the i-th pin record of the chip. Without a chip every row is hidden and the
      // waiting note shows.
      const live::PinActivity* pin = chip ? &chip->pins[i] : nullptr;
      // A pin shows while something is wired to it or the sketch drives it.
      const bool shown = pin && (!part->pins.hole(pin->pin).empty() || pin->mode != "INPUT");
      for (QLabel* label : {rows[i].name, rows[i].mode, rows[i].activity}) label->setVisible(shown);
      if (!shown) continue;
      rows[i].mode->setText(qs(pin->mode));
      rows[i].activity->setText(qs(pinActivityText(*pin)));
    }
  });
}

void Inspector::buildConnections(const EditorState& state) {
  column_->addWidget(caption("Connections", content_));
  std::vector<std::pair<std::string, QLabel*>> rows;
  // The pin names are fixed when the section is built. Only the hole text beside each pin changes
  // on refresh.
  for (const auto& [pin, hole] : state.selectedPart()->pins.entries()) {
    auto* row = new QHBoxLayout();
    auto* name = mono(qs(pin), content_);
    name->setStyleSheet(name->styleSheet() + "color: #94a3b8;");
    row->addWidget(name);
    row->addStretch(1);
    auto* where = mono({}, content_);
    where->setObjectName("pin-" + qs(pin));
    row->addWidget(where);
    column_->addLayout(row);
    rows.emplace_back(pin, where);
  }
  // Rotating swaps the holes under the same pins.
  onRefresh(
      [rows](const EditorState& s) {
        if (const Part* p = s.selectedPart())
          for (const auto& [pin, where] : rows) where->setText(qs(p->pins.hole(pin)));
      },
      state);
}

}  // namespace vw::lab
