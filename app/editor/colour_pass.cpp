/*
 * Turns a captured text into per-line colour lists. The text is scanned once for line starts, the
 * backend reports spans in whole-text units, and splitByLine cuts these into pieces relative to
 * their lines. CSV and TSV texts are coloured by column, other languages by token kind. Results
 * leave through post, stamped with the job's generation and revision; a partial one may come
 * first, and exactly one full result ends each pass that runs through.
 */
#include "editor/colour_pass.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace oc::editor {

std::vector<oc::HighlightSpan> ColourBackend::highlight(std::string_view text, std::string_view language) {
  return oc::client::highlight(text, language);
}
std::string ColourBackend::detectCsvDelimiter(std::string_view text) {
  return oc::client::detectCsvDelimiter(text);
}
std::vector<oc::ColumnSpan> ColourBackend::csvColumnSpans(std::string_view text, std::string_view delimiter) {
  return oc::client::csvColumnSpans(text, delimiter);
}

namespace {

struct Lines {
  std::vector<qsizetype> starts;  // UTF-16 start of each line
  qsizetype length = 0;           // UTF-16 length of the text
};

Lines lineStarts(const QString &text) {
  Lines lines;
  lines.length = text.size();
  lines.starts.push_back(0);
  const QChar *data = text.constData();
  for (qsizetype i = 0; i < text.size(); ++i)
    if (data[i] == u'\n') lines.starts.push_back(i + 1);
  return lines;
}

// Spans in whole-text units, in text order, split at line ends; only the
// lines below lineLimit are kept.
struct Span {
  qsizetype start, end;
  QColor colour;
};

ColourResult splitByLine(const std::vector<Span> &spans, const Lines &lines, size_t lineLimit) {
  ColourResult result;
  // Lines without spans keep an empty entry, so an index in the result is the line number.
  result.lines.resize(std::min(lineLimit, lines.starts.size()));
  size_t line = 0;
  for (const Span &s : spans) {
    qsizetype start = std::max<qsizetype>(s.start, 0);
    const qsizetype end = std::min(s.end, lines.length);
    if (start >= end) continue;
    // Spans come in text order, so the line search only moves forward,
    // unless a span starts before the previous one.
    if (line < lines.starts.size() && lines.starts[line] > start) line = 0;
    while (start < end) {
      while (line + 1 < lines.starts.size() && lines.starts[line + 1] <= start) ++line;
      if (line >= result.lines.size()) break;
      const qsizetype lineEnd = line + 1 < lines.starts.size() ? lines.starts[line + 1] - 1 : lines.length;
      const qsizetype pieceEnd = std::min(end, lineEnd);
      if (pieceEnd > start)
        result.lines[line].spans.push_back(
            {int(start - lines.starts[line]), int(pieceEnd - start), s.colour});
      // Steps over the line end, so the loop advances even on an empty line, where no piece is
      // added.
      start = std::max(pieceEnd, lineEnd + 1);
    }
  }
  for (LineColours &l : result.lines) {
    // Seeding with the count gives a line without spans the hash 0, the same as a LineColours that
    // was never filled.
    size_t h = l.spans.size();
    for (const LineSpan &s : l.spans)
      h = qHashMulti(h, s.start, s.length, s.colour.rgba());
    l.hash = h;
  }
  return result;
}

std::vector<Span> tokenSpans(const std::vector<oc::HighlightSpan> &found, const EditorTheme &theme) {
  std::vector<Span> spans;
  spans.reserve(found.size());
  for (const auto &h : found)
    if (const auto colour = tokenColour(theme, h.kind)) spans.push_back({h.start, h.end, *colour});
  return spans;
}

// Counts whole graphemes, so the cut never splits a surrogate pair or a combined character; a text
// with fewer of them gives its full length.
qsizetype graphemePrefixEnd(const QString &text, qsizetype characters) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype counted = 0, pos = 0;
  while (counted < characters) {
    pos = finder.toNextBoundary();
    if (pos < 0) return text.size();
    ++counted;
  }
  return pos;
}

}  // namespace

void runColourPass(ColourJob job, ColourBackend &backend,
                   const std::function<void(ColourResult)> &post) {
  const Lines lines = lineStarts(job.text);
  const bool csv = job.language == u"CSV" || job.language == u"TSV";
  std::string delimiterSample;
  // Must be taken before job.text is dropped below. TSV needs no sample, its delimiter being
  // fixed.
  if (job.language == u"CSV" && lines.length < kMaxCsvColourUnits)
    delimiterSample = job.text.left(graphemePrefixEnd(job.text, kDelimiterSampleCharacters)).toStdString();
  const qsizetype visibleEnd = std::clamp<qsizetype>(job.visibleEnd, 0, lines.length);
  const std::string prefixUtf8 = job.text.left(visibleEnd).toStdString();
  const std::string utf8 = job.text.toStdString();
  // Holding the copy would make the next keystroke copy the whole text.
  job.text = QString();

  auto finish = [&](ColourResult r, bool partial) {
    r.generation = job.generation;
    r.revision = job.revision;
    r.partial = partial;
    post(std::move(r));
  };
  const size_t allLines = lines.starts.size();

  if (csv) {
    // Even a text too long to colour posts a full result, with no lines: the receiver reads that
    // as "clear the colours" and as the end of the pass.
    if (lines.length >= kMaxCsvColourUnits) return finish(ColourResult{}, false);
    const std::string delimiter =
        job.language == u"TSV" ? std::string("\t") : backend.detectCsvDelimiter(delimiterSample);
    std::vector<Span> spans;
    // The palette repeats: with n colours, column n takes the first one again.
    for (const auto &c : backend.csvColumnSpans(utf8, delimiter))
      spans.push_back({c.start, c.end, job.theme.csvColumns[c.column % job.theme.csvColumns.size()]});
    return finish(splitByLine(spans, lines, allLines), false);
  }
  if (utf8.size() > kMaxHighlightBytes) return finish(ColourResult{}, false);
  const std::string language = job.language.toStdString();
  if (utf8.size() >= kPartialPassMinBytes && visibleEnd < lines.length) {
    // A grammar's state depends only on earlier lines: the top's colours
    // equal those of the whole pass there.
    const auto upper = std::upper_bound(lines.starts.begin(), lines.starts.end(), visibleEnd);
    // Counts the line that holds visibleEnd: starts 0, 10, 20 with visibleEnd 19 give 2 lines,
    // both complete in the prefix.
    const size_t prefixLines = size_t(upper - lines.starts.begin());
    finish(splitByLine(tokenSpans(backend.highlight(prefixUtf8, language), job.theme), lines,
                       prefixLines),
           true);
  }
  // Colours the top again too, since the full result must cover every line.
  finish(splitByLine(tokenSpans(backend.highlight(utf8, language), job.theme), lines, allLines), false);
}

}  // namespace oc::editor
