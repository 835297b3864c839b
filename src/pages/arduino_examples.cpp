// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/arduino_examples.h"

#include <QDir>
#include <QFile>

#include "model/project_file.h"
#include "model/workspace_store.h"

namespace vw::app {

// Built once, on the first call, from the JSON files in the resource folder, sorted by name. A
// file that cannot be opened, parsed or turned into a circuit is skipped without notice. A missing
// id or name falls back to the file name, for example "blink.json".
const std::vector<ArduinoExample>& arduinoExamples() {
  static const std::vector<ArduinoExample> examples = [] {
    std::vector<ArduinoExample> out;
    const QDir folder(":/examples");
    for (const QString& file : folder.entryList({"*.json"}, QDir::Files, QDir::Name)) {
      QFile in(folder.filePath(file));
      if (!in.open(QIODevice::ReadOnly)) continue;
      const QByteArray text = in.readAll();
      const auto json = parseUntrustedJson(std::string_view(text.constData(), std::size_t(text.size())),
                                           kMaxProjectFileBytes);
      if (!json) continue;
      auto parsed = circuitInputFromJson(*json);
      if (!parsedOk(parsed)) continue;
      auto& input = std::get<CircuitInput>(parsed);
      const auto description = json->value("description", std::string());
      out.push_back({QString::fromStdString(input.id.value_or(file.toStdString())),
                     QString::fromStdString(input.name.value_or(file.toStdString())),
                     QString::fromStdString(description), std::move(input.circuit)});
    }
    return out;
  }();
  return examples;
}

// Creates the project first, for its id, then saves a copy of the example's circuit into it; the
// shared example list is never changed.
std::string createProjectFromExample(WorkspaceStore& workspace, const ArduinoExample& example) {
  const std::string id = workspace.createProject(example.name.toStdString()).id;
  workspace.saveCircuit(id, example.circuit);
  return id;
}

}  // namespace vw::app
