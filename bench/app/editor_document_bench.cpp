// Typing into a big document: the editor's incremental change report
// (insert a character, delete one, paste 1 KB) at 1, 10 and 50 MB of ASCII,
// Vietnamese NFC and Vietnamese NFD text, against a bare QString::replace of
// the same edits (the floor: the text itself has to move). Each change is
// timed alone; the median and p99 per change are the counters.
#include <benchmark/benchmark.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "model/editor_document.h"

namespace {

enum Script { Ascii, VietNfc, VietNfd };
enum Edit { Insert, Delete, Paste };

QString line(Script script) {
  if (script == Ascii)
    return QStringLiteral(
        "The quick brown fox jumps over the lazy dog; pack my box with five dozen jugs.\n");
  const QString vi = QString::fromUtf8(
                         "Tiếng Việt là ngôn ngữ có dấu: sắc, huyền, hỏi, ngã, nặng; "
                         "những chữ ư, ơ, ê, ô, â, ă, đ xuất hiện khắp nơi trong văn bản.\n")
                         .normalized(QString::NormalizationForm_C);
  return script == VietNfc ? vi : vi.normalized(QString::NormalizationForm_D);
}

// About `megabytes` MB of UTF-16, line by line (Qt's normaliser is slow on
// long decomposed text).
const QString &text(Script script, int megabytes) {
  static std::map<std::pair<int, int>, QString> cache;
  QString &t = cache[{script, megabytes}];
  if (t.isEmpty()) {
    const QString piece = line(script);
    const qsizetype lines = qsizetype(megabytes) * 1024 * 1024 / 2 / piece.size();
    t.reserve(lines * piece.size());
    for (qsizetype i = 0; i < lines; ++i) t += piece;
  }
  return t;
}

QString typed(Script script, Edit edit) {
  if (edit == Delete) return {};
  if (edit == Paste) {
    QString chunk;
    const QString piece = line(script);
    while (chunk.size() < 512) chunk += piece;  // 1 KB of UTF-16
    return chunk.first(512);
  }
  if (script == Ascii) return QStringLiteral("x");
  const QString letter = QStringLiteral("\u1ec7");
  return script == VietNfc ? letter : letter.normalized(QString::NormalizationForm_D);
}

// The i-th change of a run: typing goes forward from the middle,
// backspacing backward from it.
struct Step {
  qsizetype position;
  qsizetype removed;
};

Step step(Edit edit, qsizetype middle, qsizetype i, qsizetype addedLength) {
  if (edit == Delete) return {middle - i - 1, 1};
  return {middle + i * addedLength, 0};
}

void report(benchmark::State &state, std::vector<double> &micros) {
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

template <class Apply>
void run(benchmark::State &state, Edit edit, qsizetype middle, qsizetype addedLength, Apply apply) {
  std::vector<double> micros;
  qsizetype i = 0;
  for (auto _ : state) {
    const Step s = step(edit, middle, i++, addedLength);
    const auto start = std::chrono::steady_clock::now();
    apply(s.position, s.removed);
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  report(state, micros);
}

void BM_EditorDidChange(benchmark::State &state) {
  const auto script = Script(state.range(0));
  const int mb = int(state.range(1));
  const auto edit = Edit(state.range(2));
  const QString &base = text(script, mb);
  const QString added = typed(script, edit);
  // A text of its own, as one decoded from a file is.
  auto doc = std::make_unique<oc::model::EditorDocument>(
      std::nullopt, QString(base.constData(), base.size()), QStringLiteral("UTF-8"), false,
      oc::LineEnding::Lf, QStringLiteral("Plain Text"));
  run(state, edit, base.size() / 2, added.size(),
      [&](qsizetype pos, qsizetype removed) { doc->editorDidChange(pos, removed, added); });
  if (doc->isDirty() != true) state.SkipWithError("the document should be dirty");
}

void BM_QStringReplace(benchmark::State &state) {
  const auto script = Script(state.range(0));
  const int mb = int(state.range(1));
  const auto edit = Edit(state.range(2));
  const QString &base = text(script, mb);
  const QString added = typed(script, edit);
  QString copy(base.constData(), base.size());
  run(state, edit, base.size() / 2, added.size(), [&](qsizetype pos, qsizetype removed) {
    copy.replace(pos, removed, added.constData(), added.size());
  });
  benchmark::DoNotOptimize(copy.constData());
}

void changes(benchmark::internal::Benchmark *b) {
  for (int script : {Ascii, VietNfc, VietNfd})
    for (int mb : {1, 10, 50})
      for (int edit : {Insert, Delete, Paste}) b->Args({script, mb, edit});
  b->ArgNames({"script", "mb", "edit"});
  b->Iterations(300);
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_EditorDidChange)->Apply(changes);
BENCHMARK(BM_QStringReplace)->Apply(changes);
