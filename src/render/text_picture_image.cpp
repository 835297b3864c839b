// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/text_picture_image.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace vw {

QImage paintTextPicture(const TextPicture& picture) {
  QImage image(picture.width, picture.height, QImage::Format_RGBA8888);
  image.fill(QColor(picture.background.r, picture.background.g, picture.background.b));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font(QString::fromStdString(picture.fontFamily));
  font.setStyleHint(QFont::Monospace);
  font.setFamilies({QString::fromStdString(picture.fontFamily), QStringLiteral("monospace")});
  font.setPixelSize(picture.fontPixelSize);
  font.setWeight(static_cast<QFont::Weight>(picture.fontWeight));
  painter.setFont(font);
  painter.setPen(QColor(picture.textColor.r, picture.textColor.g, picture.textColor.b));
  const QString text = QString::fromStdString(picture.text);
  const double width = QFontMetricsF(font).horizontalAdvance(text);
  painter.drawText(QPointF(picture.baselineX - width / 2, picture.baselineY), text);
  return image;
}

}  // namespace vw
