// The worker half of the editor's colouring: from a captured text to
// per-line colour lists. Runs off the GUI thread; touches no widget.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core_client.h"
#include "editor/theme.h"

namespace oc::editor {

// The core's colouring calls, injectable so tests can record calls and the
// threads they run on. The default calls the core.
struct ColourBackend {
  virtual ~ColourBackend() = default;
  virtual std::vector<oc::HighlightSpan> highlight(std::string_view text, std::string_view language);
  virtual std::string detectCsvDelimiter(std::string_view text);
  virtual std::vector<oc::ColumnSpan> csvColumnSpans(std::string_view text, std::string_view delimiter);
};

// One coloured stretch of a line, in UTF-16 units from the line's start.
struct LineSpan {
  int start = 0;
  int length = 0;
  QColor colour;
  friend bool operator==(const LineSpan &, const LineSpan &) = default;
};

struct LineColours {
  QList<LineSpan> spans;
  size_t hash = 0;
};

// What one pass hands back: the lines from 0 up to lines.size(); a partial
// pass covers only the top of the text.
struct ColourResult {
  quint64 generation = 0;
  qint64 revision = 0;
  bool partial = false;
  std::vector<LineColours> lines;
};

struct ColourJob {
  QString text;  // dropped once the UTF-8 text is made
  QString language;
  EditorTheme theme;
  quint64 generation = 0;
  qint64 revision = 0;
  qsizetype visibleEnd = 0;  // UTF-16 end of the region to colour first
};

// Texts this long or longer in CSV or TSV get no column colours.
constexpr qsizetype kMaxCsvColourUnits = 2'000'000;
// The core colours at most this many UTF-8 bytes.
constexpr size_t kMaxHighlightBytes = 3'145'728;
// Texts shorter than this are coloured in one pass.
constexpr size_t kPartialPassMinBytes = 64 * 1024;
// The delimiter is guessed from this many characters of a CSV text.
constexpr qsizetype kDelimiterSampleCharacters = 4000;

// Colours the job's text, handing each result (the visible region first,
// then the whole) to post as soon as it is ready.
void runColourPass(ColourJob job, ColourBackend &backend,
                   const std::function<void(ColourResult)> &post);

}  // namespace oc::editor
