// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The schematic of the editor store's circuit: the topology view of the lab page's 2D mode,
// or the simple fallback drawing shown when the 3D workbench cannot be drawn. It follows the
// store, scrolls both ways, centres its drawing and selects a part when its symbol is clicked.

#include <QScrollArea>
#include <functional>
#include <memory>
#include <optional>

#include "editor/editor_state.h"
#include "model/notifier.h"
#include "schematic/drawing.h"
#include "schematic/topology_schematic.h"

namespace vw {

class EditorStore;
class SchematicCanvas;

class SchematicView : public QScrollArea {
  Q_OBJECT

 public:
  enum class Mode { Topology, Fallback };

  // Asks where to save, starting from a suggested file name; nothing when cancelled.
  using ChooseSaveFile = std::function<std::optional<QString>(const QString& suggestedName)>;

  explicit SchematicView(EditorStore& store, Mode mode = Mode::Topology, QWidget* parent = nullptr);
  ~SchematicView() override;

  Mode mode() const { return mode_; }
  const Drawing& drawing() const { return drawing_; }
  // The drawing area inside the scroll area.
  QWidget* canvas() const;

  // "Export schematic": saves the drawing as SVG, or PNG when the chosen name ends in ".png".
  // False when cancelled or the file cannot be written.
  bool exportSchematic(const ChooseSaveFile& chooseFile);

 private:
  void refresh();

  EditorStore& store_;
  Mode mode_;
  Subscription subscription_;
  TopologySchematic topology_;
  std::shared_ptr<const EditorState> laidOut_;  // the state the topology was built from
  Drawing drawing_;
  SchematicCanvas* canvas_;
};

}  // namespace vw
