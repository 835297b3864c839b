// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "My Components": every distinct part variant placed across the workspace's projects, with
// how often it is placed and in how many projects.

#include <string>
#include <vector>

#include "model/number_text.h"
#include "model/workspace_store.h"
#include "pages/components_page.h"

namespace vw::app {

struct PartVariant {
  QString key;
  QString name;
  QString desc;
  QString type;  // category
  QString tool;  // the kind
  int instances = 0;
  int projects = 0;
};

// The kind and the identifying properties joined by "|"; equal keys are one variant.
QString variantKey(const Part& part);
// "220Ω", "1e-7 F · ceramic", "2N3904"; the kind and " used in project" when nothing shows.
QString variantDescription(const Part& part);
// Variants in order of first appearance, over every project's parts.
std::vector<PartVariant> collectVariants(const std::vector<Project>& projects);

class MyComponentsPage : public ComponentGridPage {
  Q_OBJECT

 public:
  explicit MyComponentsPage(PageContext& context, QWidget* parent = nullptr);

 protected:
  QString summaryLeft(int shown) const override;
  QString summaryRight() const override;
  QWidget* emptyResult() override;

 private:
  void rebuild();

  Subscription subscription_;
  int placements_ = 0;
  int projectCount_ = 0;
};

}  // namespace vw::app
