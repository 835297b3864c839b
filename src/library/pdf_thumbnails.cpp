// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/pdf_thumbnails.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QSaveFile>
#include <cmath>

namespace vw::app {
namespace {

// The PDF header may follow up to a kilobyte of other bytes.
constexpr qint64 kHeaderWindow = 1024;

// Checks the file before the PDF engine sees it. A file that exists but cannot be opened counts as
// Missing, just like an absent one, and a zero-length file is Empty. Otherwise only the first
// kHeaderWindow bytes are read, so a "%PDF-" marker starting at offset 1020 or later is not found
// and the file is called NotPdf.
PdfProblem headerProblem(const QString& path) {
  QFile file(path);
  if (!file.exists()) return PdfProblem::Missing;
  if (!file.open(QIODevice::ReadOnly)) return PdfProblem::Missing;
  if (file.size() == 0) return PdfProblem::Empty;
  return file.read(kHeaderWindow).contains("%PDF-") ? PdfProblem::None : PdfProblem::NotPdf;
}

// Maps the engine's load error to a problem. Both password errors become Encrypted, and every
// error not listed becomes Damaged.
PdfProblem loadProblem(QPdfDocument::Error error) {
  switch (error) {
    case QPdfDocument::Error::None:
      return PdfProblem::None;
    case QPdfDocument::Error::FileNotFound:
      return PdfProblem::Missing;
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
      return PdfProblem::Encrypted;
    default:
      return PdfProblem::Damaged;
  }
}

// These names are written to ".problem" cache files and read back by problemNamed. Renaming one
// makes cache entries written under the old name read back as Damaged.
const char* problemName(PdfProblem problem) {
  switch (problem) {
    case PdfProblem::None:
      return "none";
    case PdfProblem::Missing:
      return "missing";
    case PdfProblem::Empty:
      return "empty";
    case PdfProblem::NotPdf:
      return "not-pdf";
    case PdfProblem::Encrypted:
      return "encrypted";
    case PdfProblem::Damaged:
      return "damaged";
  }
  // Reached only for a value outside the listed enumerators, which is then named as damaged.
  return "damaged";
}

// Turns the text of a cached ".problem" file back into a problem. None is not in the list, so
// "none", an empty file or any unknown text all read back as Damaged. trimmed lets a trailing
// newline pass.
PdfProblem problemNamed(const QByteArray& name) {
  for (PdfProblem p : {PdfProblem::Missing, PdfProblem::Empty, PdfProblem::NotPdf,
                       PdfProblem::Encrypted, PdfProblem::Damaged})
    if (name.trimmed() == problemName(p)) return p;
  return PdfProblem::Damaged;
}

// QSaveFile writes to a temporary file and commit moves it into place, so a reader of the cache
// never sees a half-written file. After a failed open or a short write, commit is skipped and the
// temporary is discarded when `file` is destroyed.
void writeAtomically(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) file.commit();
}

}  // namespace

// Three checks run in order. The header check comes first so non-PDFs are named precisely, then
// the engine's own load, then the first page. A document that loads but reports no pages, or a
// first page without area, is Damaged.
PdfProblem loadPdf(QPdfDocument& document, const QString& path) {
  if (const PdfProblem problem = headerProblem(path); problem != PdfProblem::None) return problem;
  if (const PdfProblem problem = loadProblem(document.load(path)); problem != PdfProblem::None)
    return problem;
  const QSizeF page = document.pagePointSize(0);
  if (document.pageCount() < 1 || page.width() <= 0 || page.height() <= 0)
    return PdfProblem::Damaged;
  return PdfProblem::None;
}

PdfPreview renderFirstPage(const QString& path, QSize pixelSize) {
  QPdfDocument document;
  if (const PdfProblem problem = loadPdf(document, path); problem != PdfProblem::None)
    return {{}, problem};
  const QSizeF page = document.pagePointSize(0);
  // Cover the card's box; the card crops what stands over.
  const double scale =
      std::max(pixelSize.width() / page.width(), pixelSize.height() / page.height());
  // ceil keeps rounding from leaving the image a pixel short of the box, and max(1, ...) keeps
  // each side at least one pixel for a very small scale.
  const QSize size(std::max(1, static_cast<int>(std::ceil(page.width() * scale))),
                   std::max(1, static_cast<int>(std::ceil(page.height() * scale))));
  QImage rendered = document.render(0, size);
  if (rendered.isNull()) return {{}, PdfProblem::Damaged};
  // Pages draw on paper: fill what the document leaves transparent.
  QImage paper(rendered.size(), QImage::Format_RGB32);
  paper.fill(Qt::white);
  // The temporary QPainter ends at the semicolon, so the drawing is finished before `paper` is
  // returned.
  QPainter(&paper).drawImage(0, 0, rendered);
  return {paper, PdfProblem::None};
}

PdfThumbnailer::PdfThumbnailer(QString cacheFolder, QObject* parent)
    : QObject(parent), cacheFolder_(std::move(cacheFolder)) {
  // Registering the type lets `ready` carry a PdfPreview through queued connections across
  // threads.
  qRegisterMetaType<PdfPreview>();
  // One reader at a time: the PDF engine serialises its work anyway, and the interface keeps
  // the other core.
  pool_.setMaxThreadCount(1);
  // If the folder cannot be made, the later cache reads and writes fail, and thumbnails are simply
  // rendered each time.
  if (!cacheFolder_.isEmpty()) QDir().mkpath(cacheFolder_);
}

// clear drops the tasks not yet started, and waitForDone lets the running one finish, so no task
// touches `this` after destruction. That last task's queued answer goes with the object it was
// queued to.
PdfThumbnailer::~PdfThumbnailer() {
  pool_.clear();
  pool_.waitForDone();
}

// The key is the SHA-256 hex of the absolute path, byte size, modification time in milliseconds
// and pixel size, one per line. A change in any of them gives a new name, and the old entry is no
// longer read.
QString PdfThumbnailer::cacheKey(const QFileInfo& file, QSize pixelSize) {
  const QString identity = QString("%1\n%2\n%3\n%4x%5")
                               .arg(file.absoluteFilePath())
                               .arg(file.size())
                               .arg(file.lastModified().toMSecsSinceEpoch())
                               .arg(pixelSize.width())
                               .arg(pixelSize.height());
  return QString::fromLatin1(
      QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void PdfThumbnailer::request(const QString& path, QSize pixelSize) {
  // busy_ is only touched on this object's thread, here and in the queued lambda. A second request
  // for the same path before `ready` is dropped, even if it asks for another size.
  if (busy_.contains(path)) return;
  busy_.insert(path);
  pool_.start([this, path, pixelSize] {
    const PdfPreview preview = cachedOrRendered(path, pixelSize);
    // Queued to this object's thread, so busy_ is cleared and `ready` is emitted there rather than
    // on the pool thread.
    QMetaObject::invokeMethod(
        this,
        [this, path, preview] {
          busy_.remove(path);
          emit ready(path, preview);
        },
        Qt::QueuedConnection);
  });
}

void PdfThumbnailer::waitForIdle() { pool_.waitForDone(); }

PdfPreview PdfThumbnailer::cachedOrRendered(const QString& path, QSize pixelSize) const {
  const QFileInfo file(path);
  // Checked before any key is built, because the key needs the size and time of an existing file.
  if (!file.isFile()) return {{}, PdfProblem::Missing};
  if (cacheFolder_.isEmpty()) return renderFirstPage(path, pixelSize);
  const QString stem = QDir(cacheFolder_).filePath(cacheKey(file, pixelSize));
  // A readable PNG wins. An absent or unreadable one falls through to the remembered problem, then
  // to rendering.
  if (QImage image(stem + ".png"); !image.isNull()) return {image, PdfProblem::None};
  if (QFile failure(stem + ".problem"); failure.open(QIODevice::ReadOnly))
    return {{}, problemNamed(failure.readAll())};
  const PdfPreview preview = renderFirstPage(path, pixelSize);
  if (preview.problem == PdfProblem::Missing) return preview;  // may appear later
  // Failures other than Missing are remembered by name, so a damaged file is not parsed again
  // until it changes and gets a new key.
  if (preview.image.isNull()) {
    writeAtomically(stem + ".problem", problemName(preview.problem));
  } else {
    QSaveFile out(stem + ".png");
    // The PNG is written through QSaveFile too, and is only committed when the whole image was
    // saved.
    if (out.open(QIODevice::WriteOnly) && preview.image.save(&out, "PNG")) out.commit();
  }
  return preview;
}

}  // namespace vw::app
