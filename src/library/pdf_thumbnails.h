// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// First-page thumbnails of local PDF files, drawn off the interface thread and kept on disk
// under a key made of the file's path, size and modification time (and the image's size), so
// a changed file is drawn again and an unchanged one is read back from the cache.

#include <QFileInfo>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>

#include "library/local_library.h"

class QPdfDocument;

namespace vw::app {

struct PdfPreview {
  QImage image;  // null when the document cannot be shown
  PdfProblem problem = PdfProblem::None;
};

// Loads a document after checking that the file holds one; the reason when it does not.
PdfProblem loadPdf(QPdfDocument& document, const QString& path);

// The first page drawn to cover `pixelSize` (cropped by the card), or why it cannot be drawn.
// Reads the file: call it off the interface thread.
PdfPreview renderFirstPage(const QString& path, QSize pixelSize);

class PdfThumbnailer : public QObject {
  Q_OBJECT

 public:
  // Without a cache folder nothing is kept on disk.
  explicit PdfThumbnailer(QString cacheFolder, QObject* parent = nullptr);
  ~PdfThumbnailer() override;

  // Asks for a thumbnail; `ready` follows on this object's thread. A path already asked for
  // and not yet answered is not asked again.
  void request(const QString& path, QSize pixelSize);
  // The cache file's name without its suffix, for this state of the file.
  static QString cacheKey(const QFileInfo& file, QSize pixelSize);
  // Waits for the thumbnails asked for so far (tests and measurements).
  void waitForIdle();

 signals:
  void ready(const QString& path, const vw::app::PdfPreview& preview);

 private:
  PdfPreview cachedOrRendered(const QString& path, QSize pixelSize) const;

  QString cacheFolder_;
  QThreadPool pool_;
  QSet<QString> busy_;
};

}  // namespace vw::app

Q_DECLARE_METATYPE(vw::app::PdfPreview)
