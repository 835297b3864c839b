// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Learn: the guided labs, each opening its prepared circuit in the Circuit Lab.

#include <vector>

#include "navigation/page.h"

namespace vw::app {

struct GuidedLab {
  QString id;  // the sample project the lab opens
  QString title;
  QString level;
  int minutes = 0;
  QString summary;
};
const std::vector<GuidedLab>& guidedLabs();

class LearnPage : public WorkspacePage {
  Q_OBJECT

 public:
  explicit LearnPage(PageContext& context, QWidget* parent = nullptr);
};

}  // namespace vw::app
