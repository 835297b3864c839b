#pragma once
// The content of the main window: the page of the current route.

#include <QString>
#include <QWidget>

namespace vw::app {

class AppFrame : public QWidget {
  Q_OBJECT

 public:
  explicit AppFrame(const QString& route, QWidget* parent = nullptr);

  const QString& route() const { return route_; }

 private:
  QString route_;
};

}  // namespace vw::app
