// The colouring of one editor's text: requests are coalesced by a timer,
// the core runs on a worker (at most one job per document, the visible
// region first), and results are painted through a QSyntaxHighlighter so
// colours never become undo steps or text changes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTimer>
#include <memory>

#include "editor/colour_pass.h"
#include "model/utf16_range.h"

namespace oc::editor {

class CodeEditor;
class Highlighter;

// Paints the stored per-line colours and the marks of each block.
class ColourPainter final : public QSyntaxHighlighter {
 public:
  explicit ColourPainter(Highlighter &owner);
  int blocksRun = 0;  // highlightBlock calls so far (bench and tests)

 protected:
  void highlightBlock(const QString &text) override;

 private:
  Highlighter &owner_;
};

class Highlighter final : public QObject {
  Q_OBJECT

 public:
  Highlighter(CodeEditor &editor, QTextDocument &text);
  ~Highlighter() override;

  // The core's calls for every editor made after this; tests put a fake in.
  static void setBackend(std::shared_ptr<ColourBackend> backend);

  // Colour after delayMs; the last request of a burst wins.
  void rehighlight(int delayMs);

  quint64 generation() const { return generation_; }
  bool jobRunning() const { return running_; }
  // No job runs and every changed block has been re-run.
  bool settled() const { return !running_ && pending_.isEmpty(); }
  int paintedResults() const { return painted_; }
  int blocksRun() const { return painter_.blocksRun; }
  bool attached() const { return painter_.document() != nullptr; }

  // Drops every colour and stops painting (the read-only view).
  void clear();

  // The stored colours move with an edit until the next result.
  void shiftForEdit(int position, int removed, int added);

  // Accepts a result of a job (GUI thread).
  Q_INVOKABLE void accept(oc::editor::ColourResult result);

 private:
  friend class ColourPainter;
  void startJob();
  void runPending();
  qsizetype visibleEnd() const;

  CodeEditor &editor_;
  QTextDocument &text_;
  ColourPainter painter_;
  QTimer timer_;
  quint64 generation_ = 0;
  bool running_ = false;
  bool again_ = false;
  int painted_ = 0;
  bool anySpans_ = false;
  bool fullSeen_ = false;
  // The marks as of the last job, by location, with the running maximum
  // of their ends for the search.
  QList<oc::model::Utf16Range> marks_;
  QList<qsizetype> maxEnds_;
  QColor markColour_;
  QList<oc::model::Utf16Range> pendingMarks_;
  QColor pendingMarkColour_;
  qint64 lastRevision_ = -1;
  // Blocks whose colours changed, re-run a slice per event-loop turn.
  QList<QTextBlock> pending_;
  bool pendingScheduled_ = false;
  static constexpr qsizetype kBlocksPerTurn = 2000;
};

}  // namespace oc::editor

Q_DECLARE_METATYPE(oc::editor::ColourResult)
