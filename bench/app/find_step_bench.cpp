// Find Next on a 1 MB text with 100,000 matches: the first step (the text
// goes to the core and is searched) and repeated steps on the unchanged
// document (the match list is reused), against the core's findAll alone on
// text already converted (the floor of a fresh search).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <cstdlib>

#include "bench_core_app.h"
#include "core_client.h"
#include "model/core_text.h"
#include "model/editor_document.h"
#include "model/prefs.h"
#include "model/workspace.h"

namespace {

using oc::model::EditorDocument;
using oc::model::Workspace;

constexpr qsizetype kMatches = 100000;

// 1,000,000 UTF-16 units (and UTF-8 bytes): a match every 10 units.
const QString &text() {
  static const QString t = QStringLiteral("xy needle\n").repeated(kMatches);
  return t;
}

oc::model::Prefs &benchPrefs() {
  const char *work = std::getenv("OC_BENCH_WORK");
  const QString folder = QString::fromLocal8Bit(work ? work : "/tmp") + "/app_find";
  QDir().mkpath(folder);
  static oc::model::Prefs p(folder + "/prefs.ini");
  return p;
}

class BenchWorkspace : public Workspace {
 public:
  BenchWorkspace() : Workspace(config()) {
    doc = add(std::make_unique<EditorDocument>(std::nullopt, text(), QStringLiteral("UTF-8"), false,
                                               oc::LineEnding::Lf, QStringLiteral("Plain Text")));
    find()->setQuery(QStringLiteral("needle"));
  }
  EditorDocument *doc;

 private:
  static oc::model::WorkspaceConfig config() {
    oc::model::WorkspaceConfig c;
    c.prefs = &benchPrefs();
    return c;
  }
};

void BM_FindAllFloor(benchmark::State &state) {
  const std::string utf8 = oc::model::toCore(text());
  oc::SearchOptions options;
  options.pattern = "needle";
  for (auto _ : state) {
    // As the first steps below do: case-sensitive and not in turn.
    options.match_case = !options.match_case;
    const auto found = oc::client::findAll(utf8, options);
    if (found.size() != size_t(kMatches)) std::abort();
  }
}
BENCHMARK(BM_FindAllFloor)->Unit(benchmark::kMillisecond);

void BM_FindStepFirst(benchmark::State &state) {
  oc::bench::coreApplication();
  BenchWorkspace ws;
  bool matchCase = false;
  for (auto _ : state) {
    // Other options name another list: every step searches afresh (the
    // pattern being lower case, the matches are the same).
    matchCase = !matchCase;
    ws.find()->setMatchCase(matchCase);
    ws.findStep(true);
  }
  if (!ws.find()->status().endsWith(QStringLiteral("100000 matches"))) std::abort();
}
BENCHMARK(BM_FindStepFirst)->Unit(benchmark::kMillisecond);

void BM_FindStepRepeated(benchmark::State &state) {
  oc::bench::coreApplication();
  BenchWorkspace ws;
  ws.findStep(true);
  for (auto _ : state) ws.findStep(true);
  if (!ws.find()->status().endsWith(QStringLiteral("100000 matches"))) std::abort();
}
BENCHMARK(BM_FindStepRepeated)->Unit(benchmark::kMicrosecond);

}  // namespace
