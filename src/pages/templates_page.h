// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Templates: known circuit patterns and a blank board, each starting a new project.

#include <string>
#include <vector>

#include "navigation/page.h"

namespace vw {
class WorkspaceStore;
}

namespace vw::app {

struct CircuitTemplate {
  QString id;  // the sample project whose circuit it copies; "blank" for the empty board
  QString name;
  QString description;
};
const std::vector<CircuitTemplate>& circuitTemplates();

// Creates the template's project (a copy of its circuit, or the empty board named
// "Blank Breadboard") and returns its id.
std::string createProjectFromTemplate(WorkspaceStore& workspace, const QString& templateId);

class TemplatesPage : public WorkspacePage {
  Q_OBJECT

 public:
  explicit TemplatesPage(PageContext& context, QWidget* parent = nullptr);
};

}  // namespace vw::app
