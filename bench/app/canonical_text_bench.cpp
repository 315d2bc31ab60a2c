// Canonical comparison of document-size Vietnamese text (the dirty check on
// a whole document) and the NFC check one keystroke costs, against memcmp of
// the same bytes: the floor any comparison pays.
#include <benchmark/benchmark.h>

#include <QString>
#include <cstring>

#include "model/canonical_text.h"

namespace {

// Vietnamese prose with every tone mark, about `megabytes` MB of UTF-16,
// in NFC or NFD. Built line by line: Qt's own normaliser is slow on long
// decomposed text.
QString vietnamese(int megabytes, QString::NormalizationForm form) {
  const QString line = QString::fromUtf8(
                           "Tiếng Việt là ngôn ngữ có dấu: sắc, huyền, hỏi, ngã, nặng; "
                           "những chữ ư, ơ, ê, ô, â, ă, đ xuất hiện khắp nơi trong văn bản.\n")
                           .normalized(QString::NormalizationForm_C);
  const qsizetype lines = qsizetype(megabytes) * 1024 * 1024 / 2 / line.size();
  const QString piece = line.normalized(form);
  QString text;
  text.reserve(lines * piece.size());
  for (qsizetype i = 0; i < lines; ++i) text += piece;
  return text;
}

const QString &nfcText(int mb) {
  static QString one = vietnamese(1, QString::NormalizationForm_C);
  static QString fifty = vietnamese(50, QString::NormalizationForm_C);
  return mb == 1 ? one : fifty;
}

const QString &nfdText(int mb) {
  static QString one = vietnamese(1, QString::NormalizationForm_D);
  static QString fifty = vietnamese(50, QString::NormalizationForm_D);
  return mb == 1 ? one : fifty;
}

void setBytes(benchmark::State &state, const QString &text) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()) * 2);
}

void BM_Memcmp(benchmark::State &state) {
  const QString &a = nfcText(int(state.range(0)));
  const QString copy(a.constData(), a.size());  // a deep copy: both are read
  for (auto _ : state)
    benchmark::DoNotOptimize(std::memcmp(a.constData(), copy.constData(), size_t(a.size()) * 2));
  setBytes(state, a);
}

void BM_CanonicallyEqual_SameNfc(benchmark::State &state) {
  const QString &a = nfcText(int(state.range(0)));
  const QString b(a.constData(), a.size());
  for (auto _ : state) benchmark::DoNotOptimize(oc::model::canonicallyEqual(a, b));
  setBytes(state, a);
}

void BM_CanonicallyEqual_NfcVsNfd(benchmark::State &state) {
  const int mb = int(state.range(0));
  const QString &a = nfcText(mb);
  const QString &b = nfdText(mb);
  for (auto _ : state) benchmark::DoNotOptimize(oc::model::canonicallyEqual(a, b));
  setBytes(state, a);
}

void BM_CanonicallyEqual_ChangeAtEnd(benchmark::State &state) {
  const QString &a = nfcText(int(state.range(0)));
  QString b(a.constData(), a.size());
  b[b.size() - 2] = u'ế';
  for (auto _ : state) benchmark::DoNotOptimize(oc::model::canonicallyEqual(a, b));
  setBytes(state, a);
}

// One keystroke in the middle of the text: a letter typed, then the check.
void BM_IsNfcAround_Keystroke(benchmark::State &state) {
  QString text = nfcText(int(state.range(0)));
  const qsizetype pos = text.size() / 2;
  text.insert(pos, u'ặ');
  for (auto _ : state) benchmark::DoNotOptimize(oc::model::isNfcAround(text, pos, 1));
}

}  // namespace

BENCHMARK(BM_Memcmp)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CanonicallyEqual_SameNfc)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CanonicallyEqual_NfcVsNfd)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanonicallyEqual_ChangeAtEnd)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsNfcAround_Keystroke)->Arg(1)->Arg(50)->Unit(benchmark::kNanosecond);
