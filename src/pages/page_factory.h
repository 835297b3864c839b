// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "navigation/page.h"

namespace vw::app {

// The page object for a route's page; the frame creates each one on its first visit.
Page* createPage(PageId id, PageContext& context, QWidget* parent);

// Pages built in modules above this one (the Circuit Lab) are made by a maker that the
// program registers at start-up; without one the page shows only its heading.
using PageMaker = std::function<Page*(PageContext& context, QWidget* parent)>;
void registerPageMaker(PageId id, PageMaker maker);

}  // namespace vw::app
