// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reader's view of a document on the document service: a web view that stays on the
// service. The web engine behind it is larger than the rest of the program, so it lives in a
// library of its own (`voltwright-service-view`), loaded the first time a document opens rather
// than with every start.

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace vw::app {

struct ServiceViewRequest {
  QWidget* owner = nullptr;   // keeps the web engine's session; outlives the view
  QWidget* parent = nullptr;  // holds the view
  std::function<bool(const QUrl&)> isServiceUrl;
  std::function<void(bool ok)> loaded;  // each page load's outcome
};

// The entry point the library exports, and its type.
inline constexpr char kServiceViewEntry[] = "voltwrightMakeServiceView";
using MakeServiceView = QWidget* (*)(const ServiceViewRequest* request);

// A new view, or none with the reason in `error` when the library cannot be loaded. The view
// takes a page to show through its "url" property.
QWidget* makeServiceView(const ServiceViewRequest& request, QString* error);

}  // namespace vw::app
