// The Markdown reader on a 5 MB document: the time from a keystroke to the
// new page handed to the web view, and the longest main-thread stall in
// that time and the 300 ms after it (the page load), seen by a 1 ms ticker.
// Goal: no stall over 30 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "editor/appearance.h"
#include "model/editor_document.h"
#include "model/prefs.h"
#include "viewers/md_reader.h"

#include "bench_app.h"

namespace {

void BM_ReaderPage5MB(benchmark::State &state) {
  oc::bench::application();
  oc::model::Prefs prefs(QDir::tempPath() + "/app_bench_reader_prefs.conf");
  oc::editor::Appearance appearance(prefs);
  oc::model::EditorDocument doc(std::nullopt, oc::bench::markdown(5 << 20), "UTF-8", false, oc::LineEnding::Lf,
                                QStringLiteral("Markdown"));
  oc::viewers::MarkdownReaderView reader(&doc, prefs, appearance);
  reader.resize(1200, 800);
  reader.show();
  while (reader.pageText().isEmpty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  qsizetype before = reader.pageText().size();
  oc::bench::measureKeystrokes(state, doc, [&] {
    if (reader.pageText().size() == before) return false;
    before = reader.pageText().size();
    return true;
  });
}

}  // namespace

BENCHMARK(BM_ReaderPage5MB)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
