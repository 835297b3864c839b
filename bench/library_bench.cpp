// SPDX-License-Identifier: GPL-3.0-or-later
// The engineering library over a folder of 2,000 PDF files in 20 subjects: listing the folder,
// building and first painting the page that lists them (with the 99 catalogue entries), and
// drawing one first-page thumbnail.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "editor/editor_store.h"
#include "fake_dialogs.h"
#include "library/library_page.h"
#include "library/local_library.h"
#include "library/pdf_thumbnails.h"
#include "model/key_value_store.h"
#include "model/workspace_store.h"

namespace {

using namespace vw;
using namespace vw::app;

constexpr int kFiles = 2000;
constexpr int kSubjects = 20;

// A data folder whose library holds kFiles copies of a one-page lecture handout.
struct Library {
  QTemporaryDir data;
  QString folder = defaultLibraryFolder(data.path());
  QString sample = data.filePath("sample.pdf");

  Library() {
    {
      QPdfWriter writer(sample);
      writer.setPageSize(QPageSize(QPageSize::A4));
      QPainter painter(&writer);
      painter.drawText(QRect(0, 0, 4000, 4000), "Kirchhoff's laws, nodal analysis, Thevenin.");
    }
    for (int i = 0; i < kFiles; ++i) {
      const QString subject = QString("Subject %1").arg(i % kSubjects);
      QDir(folder).mkpath(subject);
      QFile::copy(sample, QString("%1/%2/Lecture %3.pdf").arg(folder, subject).arg(i));
    }
  }
};

Library& library() {
  static Library instance;
  return instance;
}

void BM_ListFolder(benchmark::State& state) {
  for (auto _ : state) {
    const auto entries = scanLibraryFolder(library().folder);
    if (entries.size() != kFiles) state.SkipWithError("not every file was listed");
  }
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

void BM_ListPage(benchmark::State& state) {
  WorkspaceStore workspace;
  EditorStore editor;
  FakeDialogs dialogs;
  MemoryKeyValueStore storage;
  AppContext app{workspace, editor, dialogs, library().data.path(), &storage};
  Router router{"/library"};
  PageContext context{app, router};
  for (auto _ : state) {
    LibraryPage page(context);
    page.resize(1440, 900);
    page.show();
    QApplication::processEvents();  // laid out and painted once
    if (page.entries().size() != kFiles + 99) state.SkipWithError("not every file was listed");
  }
}
BENCHMARK(BM_ListPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RenderThumbnail(benchmark::State& state) {
  for (auto _ : state) {
    const PdfPreview preview = renderFirstPage(library().sample, QSize(112, 144));
    if (preview.image.isNull()) state.SkipWithError("no thumbnail");
  }
}
BENCHMARK(BM_RenderThumbnail)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  library();  // the folder is made before anything is timed
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
