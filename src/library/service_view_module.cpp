// SPDX-License-Identifier: GPL-3.0-or-later
// The document service's web view, built as a library of its own (see service_view.h).
#include <QDesktopServices>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "library/service_view.h"

namespace {

using vw::app::ServiceViewRequest;

// A page that knows the document service's addresses.
class ServiceAwarePage : public QWebEnginePage {
 public:
  ServiceAwarePage(QWebEngineProfile* profile, std::function<bool(const QUrl&)> isServiceUrl,
                   QObject* parent)
      : QWebEnginePage(profile, parent), isServiceUrl_(std::move(isServiceUrl)) {}

 protected:
  std::function<bool(const QUrl&)> isServiceUrl_;
};

// Links that ask for a new window go to the system's browser when they are on the service.
class ExternalWindowPage : public ServiceAwarePage {
 public:
  using ServiceAwarePage::ServiceAwarePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (isServiceUrl_(url)) QDesktopServices::openUrl(url);
    deleteLater();
    return false;
  }
};

// The page stays on the document service.
class ServicePage : public ServiceAwarePage {
 public:
  using ServiceAwarePage::ServiceAwarePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    return !isMainFrame || isServiceUrl_(url);
  }
  QWebEnginePage* createWindow(WebWindowType) override {
    return new ExternalWindowPage(profile(), isServiceUrl_, this);
  }
};

}  // namespace

extern "C" Q_DECL_EXPORT QWidget* voltwrightMakeServiceView(const ServiceViewRequest* request) {
  auto* profile = new QWebEngineProfile(request->owner);  // off the record: nothing kept on disk
  auto* view = new QWebEngineView(request->parent);
  auto* page = new ServicePage(profile, request->isServiceUrl, view);
  page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
  view->setPage(page);
  QObject::connect(view, &QWebEngineView::loadFinished, view, request->loaded);
  return view;
}
