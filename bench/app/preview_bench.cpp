// The live preview on big documents, measured as a user feels it: the time
// from the last keystroke to the result handed to the view (the 180 ms
// typing pause included) and the longest stall of the main thread in that
// time and the 300 ms after it, seen by a 1 ms ticker. Goal: no stall over 30 ms. Then the CSV
// sort over the 5000 rows a table holds, by a numeric and by a text column;
// goal under 50 ms each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <numeric>

#include "editor/appearance.h"
#include "model/core_text.h"
#include "model/csv_sort.h"
#include "model/editor_document.h"
#include "model/prefs.h"
#include "viewers/csv_table_model.h"
#include "viewers/csv_table_view.h"
#include "viewers/document_preview.h"

#include "bench_app.h"

namespace {

QString csv(int lines) {
  QString text;
  for (int i = 0; i < lines; ++i)
    text += QStringLiteral("row") + oc::viewers::decimalText(i) + QStringLiteral(",") +
            oc::viewers::decimalText((i * 7919) % 100000) + QStringLiteral(",File") +
            oc::viewers::decimalText((i * 31) % 977) + QStringLiteral(",some text here\n");
  return text;
}

struct Setup {
  std::unique_ptr<oc::model::Prefs> prefs;
  std::unique_ptr<oc::editor::Appearance> appearance;
  Setup() {
    oc::bench::application();
    prefs = std::make_unique<oc::model::Prefs>(QDir::tempPath() + "/app_bench_prefs.conf");
    appearance = std::make_unique<oc::editor::Appearance>(*prefs);
  }
};

void BM_Preview_Markdown10MB(benchmark::State &state) {
  Setup s;
  oc::model::EditorDocument doc(std::nullopt, oc::bench::markdown(10 << 20), "UTF-8", false, oc::LineEnding::Lf,
                                QStringLiteral("Markdown"));
  oc::viewers::DocumentPreview preview(&doc, *s.prefs, *s.appearance);
  QString shown;
  while (preview.pageText().isEmpty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  shown = preview.pageText();
  oc::bench::measureKeystrokes(state, doc, [&] {
    if (preview.pageText().size() == shown.size() && preview.pageText() == shown) return false;
    shown = preview.pageText();
    return true;
  });
}

void BM_Preview_Csv200kLines(benchmark::State &state) {
  Setup s;
  oc::model::EditorDocument doc(std::nullopt, csv(200000), "UTF-8", false, oc::LineEnding::Lf,
                                QStringLiteral("CSV"));
  oc::viewers::DocumentPreview preview(&doc, *s.prefs, *s.appearance);
  auto *model = preview.tableView()->model();
  int resets = 0;
  QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  while (resets == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  oc::bench::measureKeystrokes(state, doc, [&, seen = resets]() mutable {
    if (resets == seen) return false;
    seen = resets;
    return true;
  });
}

oc::CsvTable sortTable() {
  oc::CsvTable t;
  for (int i = 0; i < 5000; ++i) {
    t.rows.push_back({oc::model::toCore(oc::viewers::decimalText((i * 7919) % 100003)),
                      oc::model::toCore(QStringLiteral("file") + oc::viewers::decimalText((i * 31) % 977) + QStringLiteral(" name"))});
    t.row_lines.push_back(uint32_t(i + 1));
  }
  return t;
}

void BM_CsvSort5000(benchmark::State &state) {
  const oc::CsvTable t = sortTable();
  std::vector<uint32_t> rows(t.rows.size());
  std::iota(rows.begin(), rows.end(), 0u);
  for (auto _ : state) benchmark::DoNotOptimize(oc::model::sortCsvRows(t, rows, std::size_t(state.range(0)), true));
}

}  // namespace

BENCHMARK(BM_Preview_Markdown10MB)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Preview_Csv200kLines)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvSort5000)->ArgName("column")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
