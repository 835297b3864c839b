// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: renders an SVG into square PNGs of the given sizes (the logo and the icons).
// usage: render_svg IN.svg OUT_PREFIX SIZE...   writes OUT_PREFIX-SIZE.png for each size

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: render_svg IN.svg OUT_PREFIX SIZE...\n");
    return 2;
  }
  QSvgRenderer renderer{QString::fromLocal8Bit(argv[1])};
  if (!renderer.isValid()) {
    std::fprintf(stderr, "render_svg: cannot read %s\n", argv[1]);
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const int size = QByteArray(argv[i]).toInt();
    if (size <= 0) return 2;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    const QString out = QString::fromLocal8Bit(argv[2]) + "-" + QString::number(size) + ".png";
    if (!image.save(out)) {
      std::fprintf(stderr, "render_svg: cannot write %s\n", qPrintable(out));
      return 1;
    }
  }
  return 0;
}
