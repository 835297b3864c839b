// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/text_picture_image.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace vw {

// Fills the whole image with the background colour, then draws either the pixel grid or the text
// in the text colour, never both.
QImage paintTextPicture(const TextPicture& picture) {
  QImage image(picture.width, picture.height, QImage::Format_RGBA8888);
  image.fill(QColor(picture.background.r, picture.background.g, picture.background.b));
  QPainter painter(&image);
  const QColor ink(picture.textColor.r, picture.textColor.g, picture.textColor.b);
  // A non-empty grid replaces the text: each '#' cell fills a rectangle of width/columns by
  // height/rows, with the column count taken from the first row. For example, a 64-pixel-wide
  // image with 8 columns gets 8-pixel-wide cells.
  if (!picture.pixels.empty()) {
    const double rows = double(picture.pixels.size());
    const double columns = double(picture.pixels.front().size());
    for (std::size_t y = 0; y < picture.pixels.size(); ++y)
      for (std::size_t x = 0; x < picture.pixels[y].size(); ++x)
        if (picture.pixels[y][x] == '#')
          painter.fillRect(QRectF(x * picture.width / columns, y * picture.height / rows,
                                  picture.width / columns, picture.height / rows),
                           ink);
    // Returning here leaves the text and font settings unused.
    return image;
  }
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font(QString::fromStdString(picture.fontFamily));
  font.setStyleHint(QFont::Monospace);
  // The monospace family is listed after the picture's own, so it is used only when that face is
  // missing.
  font.setFamilies({QString::fromStdString(picture.fontFamily), QStringLiteral("monospace")});
  font.setPixelSize(picture.fontPixelSize);
  font.setWeight(static_cast<QFont::Weight>(picture.fontWeight));
  painter.setFont(font);
  painter.setPen(ink);
  const QString text = QString::fromStdString(picture.text);
  // baselineX is the centre of the text, not its start. For example, text 40 pixels wide with
  // baselineX 50 starts at x 30.
  const double width = QFontMetricsF(font).horizontalAdvance(text);
  painter.drawText(QPointF(picture.baselineX - width / 2, picture.baselineY), text);
  return image;
}

}  // namespace vw
