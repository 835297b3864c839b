/*
 * Builds a centred splash view in one vertical layout: the logo scaled to fit 160 × 160 pixels
 * with its aspect ratio kept and smoothed, the product name in large bold type, and a muted motto
 * below. The widget paints its own background, and the route it is given is only stored.
 */
#include "app/app_frame.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace vw::app {

AppFrame::AppFrame(const QString& route, QWidget* parent) : QWidget(parent), route_(route) {
  // Lets the palette's window colour show behind the labels instead of the parent's painting.
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setAlignment(Qt::AlignCenter);
  layout->setSpacing(12);

  auto* logo = new QLabel(this);
  logo->setPixmap(QPixmap(":/logo-1254.png")
                      .scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  logo->setAlignment(Qt::AlignCenter);

  auto* name = new QLabel("Voltwright", this);
  QFont nameFont = name->font();
  nameFont.setPixelSize(36);
  nameFont.setWeight(QFont::Bold);
  name->setFont(nameFont);
  name->setAlignment(Qt::AlignCenter);

  auto* motto = new QLabel("Design. Simulate. Innovate.", this);
  QFont mottoFont = motto->font();
  mottoFont.setPixelSize(16);
  motto->setFont(mottoFont);
  motto->setStyleSheet("color: #94a3b8;");
  motto->setAlignment(Qt::AlignCenter);

  layout->addWidget(logo);
  layout->addWidget(name);
  layout->addWidget(motto);
}

}  // namespace vw::app
