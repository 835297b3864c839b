#pragma once

#include "app/page.h"

namespace vw::app {

// The page object for a route's page; the frame creates each one on its first visit.
Page* createPage(PageId id, PageContext& context, QWidget* parent);

}  // namespace vw::app
