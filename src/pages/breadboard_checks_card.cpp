// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/breadboard_checks_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "model/board.h"
#include "sim/breadboard_checks.h"
#include "widgets/ui_kit.h"

namespace vw::app {

// Without a simulation result lintCircuit is not called, and the card shows the no-mistakes line.
// Findings appear in the order lintCircuit returns them.
Card* breadboardChecksCard(const EditorState& state, QWidget* parent) {
  auto* card = new Card("Breadboard checks", parent);
  card->setObjectName("breadboardChecks");
  const std::vector<Finding> findings =
      state.sim ? lintCircuit(Board::forPreset(state.boardId), state.circuit(), *state.sim)
                : std::vector<Finding>{};
  if (findings.empty()) {
    auto* line = makeText("✓  No breadboard mistakes found.", "body", card);
    line->setStyleSheet("color: #34d399;");
    card->content()->addWidget(line);
    return card;
  }
  for (const Finding& finding : findings) {
    // Error and Info get their own symbol and colour; any other severity is shown as a warning in
    // amber.
    const bool error = finding.severity == Severity::Error;
    const bool info = finding.severity == Severity::Info;
    auto* line = makeText(QString(error ? "✕  " : info ? "ℹ  " : "⚠  ") +
                              QString::fromStdString(finding.message),
                          "body", card);
    line->setWordWrap(true);
    // Keeps the finding's code as a dynamic property, so other code can find a line by its code
    // rather than by its wording.
    line->setProperty("code", QString::fromStdString(finding.code));
    line->setStyleSheet(
        QString("color: %1;").arg(error ? "#f87171" : info ? "#60a5fa" : "#fbbf24"));
    card->content()->addWidget(line);
  }
  return card;
}

}  // namespace vw::app
