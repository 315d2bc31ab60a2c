// Find All along the application's path (controller, face, streaming core
// call, results model) on the core benchmark's trees, against the core's
// searchFolder alone. Prints one line per figure for bench/peers/app_find.sh,
// which adds ripgrep's times and the ratios:
//   <case> core_ms <ms> app_ms <ms> first_rows_ms <ms> stall_ms <ms> matches <n>
//   supersede_ms <ms>
// Usage: find_bench <work folder> (holding search-tree and list-tree).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "find/find_controller.h"
#include "model/core_text.h"
#include "model/find_state.h"
#include "model/prefs.h"
#include "model/workspace.h"

namespace {

using oc::find::FindController;
using oc::model::Workspace;

struct Case {
  const char *name;
  const char *tree;
  const char *pattern;
  oc::SearchMode mode;
};

const Case kCases[] = {
    {"literal_5000_files_100MB", "search-tree", "quokka", oc::SearchMode::Normal},
    {"regex_5000_files_100MB", "search-tree", "quo[a-z]+a\\b", oc::SearchMode::Regex},
    {"literal_50000_files", "list-tree", "quokka", oc::SearchMode::Normal},
    {"regex_50000_files", "list-tree", "quo[a-z]+a\\b", oc::SearchMode::Regex},
};

void waitUntil(const std::function<bool()> &done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

oc::SearchOptions options(const Case &c) {
  oc::SearchOptions o;
  o.pattern = c.pattern;
  o.mode = c.mode;
  return o;
}

// The best of five runs of the core call alone, in ms.
double coreMs(const QString &root, const Case &c, const oc::FolderFilter &filter) {
  double best = 1e18;
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer t;
    t.start();
    auto r = oc::client::searchFolder(oc::model::toCore(root), options(c), filter);
    best = std::min(best, t.nsecsElapsed() / 1e6);
    (void)r;
  }
  return best;
}

struct AppRun {
  double total = 0, firstRows = -1, stall = 0;
  uint32_t matches = 0;
};

AppRun appRun(Workspace &ws, FindController &c, const Case &cs) {
  ws.find()->setQuery(QString::fromUtf8(cs.pattern));
  ws.find()->setMode(cs.mode);
  AppRun run;
  QElapsedTimer clock;
  // A 1 ms timer: the longest gap between its ticks is the longest time
  // the main thread did not get back to its event loop.
  QTimer ticker;
  ticker.setInterval(1);
  ticker.setTimerType(Qt::PreciseTimer);
  qint64 last = 0;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    run.stall = std::max(run.stall, (now - last) / 1e6);
    last = now;
  });
  auto first = QObject::connect(&c.results(), &QAbstractItemModel::rowsInserted, [&] {
    if (run.firstRows < 0) run.firstRows = clock.nsecsElapsed() / 1e6;
  });
  clock.start();
  ticker.start();
  c.searchFolder();
  waitUntil([&] { return !ws.find()->searching(); });
  run.total = clock.nsecsElapsed() / 1e6;
  ticker.stop();
  QObject::disconnect(first);
  run.matches = ws.find()->folderReport() ? ws.find()->folderReport()->total_matches : 0;
  return run;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: find_bench <work folder>\n");
    return 2;
  }
  const QDir work(QString::fromLocal8Bit(argv[1]));
  QDir prefsDir(work.filePath(QStringLiteral("find-bench-prefs")));
  prefsDir.mkpath(QStringLiteral("."));
  oc::model::Prefs prefs(prefsDir.filePath(QStringLiteral("prefs.ini")));
  for (const Case &cs : kCases) {
    const QString root = work.filePath(QString::fromLatin1(cs.tree));
    if (!QDir(root).exists()) {
      std::printf("%s missing (run core_bench first)\n", cs.tree);
      continue;
    }
    oc::model::WorkspaceConfig config;
    config.prefs = &prefs;
    Workspace ws(config);
    ws.openFolder(root);
    // The file list walked on opening would share the cores with the search.
    waitUntil([&] { return ws.fileListCache().has_value(); });
    FindController &c = FindController::of(ws);
    ws.find()->setRespectGitignore(true);
    const double core = coreMs(root, cs, ws.find()->filter());
    AppRun best;
    best.total = 1e18;
    for (int i = 0; i < 5; ++i) {
      AppRun r = appRun(ws, c, cs);
      if (r.total < best.total) best = r;
    }
    std::printf("%s core_ms %.3f app_ms %.3f first_rows_ms %.3f stall_ms %.3f matches %u\n", cs.name,
                core, best.total, best.firstRows, best.stall, best.matches);
    std::fflush(stdout);
  }

  // Supersede: a second Find All while the first runs; how long until the
  // first has stopped.
  const QString root = work.filePath(QStringLiteral("search-tree"));
  if (QDir(root).exists()) {
    oc::model::WorkspaceConfig config;
    config.prefs = &prefs;
    Workspace ws(config);
    ws.openFolder(root);
    waitUntil([&] { return ws.fileListCache().has_value(); });
    FindController &c = FindController::of(ws);
    double worst = 0;
    for (int i = 0; i < 5; ++i) {
      ws.find()->setQuery(QStringLiteral("[a-z]+okka\\b"));
      ws.find()->setMode(oc::SearchMode::Regex);
      c.searchFolder();
      // Let the first search get under way.
      QElapsedTimer wait;
      wait.start();
      waitUntil([&] { return wait.elapsed() >= 60; });
      ws.find()->setQuery(QStringLiteral("quokka"));
      ws.find()->setMode(oc::SearchMode::Normal);
      QElapsedTimer t;
      t.start();
      c.searchFolder();
      double stopped = -1;
      waitUntil([&] {
        if (stopped < 0 && c.folderTaskCount() < 2) stopped = t.nsecsElapsed() / 1e6;
        return !ws.find()->searching();
      });
      worst = std::max(worst, stopped);
    }
    std::printf("supersede_ms %.3f\n", worst);
  }
  return 0;
}
