/*
 * Keeps the colours of one editor's text up to date. A timer starts a job that captures the
 * model's text on the GUI thread, runColourPass works on it in a pool, and accept receives the
 * results back on the GUI thread. Accepted spans are stored as user data on the text blocks, from
 * which the painter formats a block whenever it is re-run. Generation and revision tell whether a
 * result still matches the text; until a new one arrives, shiftForEdit moves the stored spans
 * along with typing.
 */
#include "editor/highlighter.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QTextDocument>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "editor/code_editor.h"

namespace oc::editor {

namespace {

// Spans count from the block's start, so edits in other blocks leave them valid. The block owns
// this object once it is passed to setUserData.
class BlockColours final : public QTextBlockUserData {
 public:
  QList<LineSpan> spans;
  size_t hash = 0;
};

// Shared by all highlighters and never destroyed, because ~QThreadPool would wait for running
// passes at exit.
QThreadPool &colourPool() {
  static QThreadPool *pool = [] {
    auto *p = new QThreadPool;
    p->setMaxThreadCount(2);
    return p;
  }();
  return *pool;
}

QMutex backendMutex;
std::shared_ptr<ColourBackend> &backendSlot() {
  static std::shared_ptr<ColourBackend> backend = std::make_shared<ColourBackend>();
  return backend;
}

// Returns a shared copy, so a pass under way keeps its backend alive when setBackend replaces it.
std::shared_ptr<ColourBackend> currentBackend() {
  QMutexLocker lock(&backendMutex);
  return backendSlot();
}

// Lines this far below the last visible one are coloured with it.
constexpr int kLinesBelowView = 100;

}  // namespace

// Starts without a document; accept attaches one when there is something to paint.
ColourPainter::ColourPainter(Highlighter &owner) : QSyntaxHighlighter(static_cast<QObject *>(nullptr)), owner_(owner) {}

// Parses nothing: the formats come from the stored spans and the marks, and text only supplies the
// length.
void ColourPainter::highlightBlock(const QString &text) {
  ++blocksRun;
  const int length = int(text.size());
  if (const auto *data = static_cast<BlockColours *>(currentBlockUserData())) {
    for (const LineSpan &s : data->spans) {
      // The block may have become shorter than its spans: a span of 5 at 8 in a block of 10 units
      // is painted as 8..10.
      const int start = std::clamp(s.start, 0, length);
      const int end = std::clamp(s.start + s.length, start, length);
      if (end > start) setFormat(start, end - start, s.colour);
    }
  }
  const auto &marks = owner_.marks_;
  if (marks.isEmpty()) return;
  const qsizetype blockStart = currentBlock().position();
  const qsizetype blockEnd = blockStart + length;
  // characterCount includes the final block separator, which is not part of the text.
  const qsizetype docEnd = owner_.text_.characterCount() - 1;
  // Marks are sorted by location; maxEnds_ is the running maximum of their
  // ends, so the backward walk stops once no earlier mark can reach here.
  auto it = std::upper_bound(marks.begin(), marks.end(), blockEnd,
                             [](qsizetype pos, const oc::model::Utf16Range &m) { return pos < m.location; });
  // With marks 0..50, 10..12 and 60..61, maxEnds_ is 50, 50, 61. For a block at 20..30 the walk
  // starts at the second mark, which ends too early and paints nothing, but its 50 keeps the walk
  // going to the first mark, which covers the block.
  for (qsizetype i = qsizetype(it - marks.begin()) - 1; i >= 0 && owner_.maxEnds_[i] > blockStart; --i) {
    const auto &m = marks[i];
    // Marks keep the positions of the last accepted result, so after a deletion one can reach past
    // the end of the text; it is then skipped whole.
    if (m.end() > docEnd || m.length == 0) continue;
    const int from = int(std::max(m.location, blockStart) - blockStart);
    const int to = int(std::min(m.end(), blockEnd) - blockStart);
    // Keep each run's token colour under the mark's background.
    for (int run = from; run < to;) {
      const QTextCharFormat f = format(run);
      int next = run + 1;
      while (next < to && format(next) == f) ++next;
      QTextCharFormat marked = f;
      marked.setBackground(owner_.markColour_);
      setFormat(run, next - run, marked);
      run = next;
    }
  }
}

Highlighter::Highlighter(CodeEditor &editor, QTextDocument &text)
    : editor_(editor), text_(text), painter_(*this) {
  qRegisterMetaType<ColourResult>();
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (running_)
      again_ = true;
    else
      startJob();
  });
  // Connected before the painter attaches, so the stored colours have moved
  // when it re-runs the edited block.
  connect(&text_, &QTextDocument::contentsChange, this, &Highlighter::shiftForEdit);
  // Gives shiftForEdit its starting point, so that only later revisions count as edits.
  if (editor_.model()) lastRevision_ = editor_.model()->revision();
}

// Detaches the painter while the marks that highlightBlock reads still exist.
Highlighter::~Highlighter() { painter_.setDocument(nullptr); }

void Highlighter::setBackend(std::shared_ptr<ColourBackend> backend) {
  QMutexLocker lock(&backendMutex);
  backendSlot() = backend ? std::move(backend) : std::make_shared<ColourBackend>();
}

// The generation rises at once, not when the timer fires, so results of a pass already under way
// are refused from here on. Restarting the timer merges a burst of calls into one job.
void Highlighter::rehighlight(int delayMs) {
  ++generation_;
  timer_.start(std::max(delayMs, 0));
}

// With block 39 last in view this is the end of block 139, or of the last block in a shorter text.
// The block's separator is left out.
qsizetype Highlighter::visibleEnd() const {
  const QTextBlock last = editor_.cursorForPosition(QPoint(0, std::max(0, editor_.viewport()->height() - 1))).block();
  QTextBlock end = text_.findBlockByNumber(std::min(last.blockNumber() + kLinesBelowView, text_.blockCount() - 1));
  if (!end.isValid()) end = text_.lastBlock();
  return end.position() + end.length() - 1;
}

// Everything the worker needs is copied into the job here, on the GUI thread, so the pass never
// reads the model or the editor.
void Highlighter::startJob() {
  auto *doc = editor_.model();
  if (!doc || editor_.readOnlyView()) return;
  again_ = false;
  running_ = true;
  ColourJob job;
  job.text = doc->text();
  job.language = doc->language();
  job.theme = editor_.theme();
  job.generation = generation_;
  job.revision = doc->revision();
  job.visibleEnd = visibleEnd();
  QList<oc::model::Utf16Range> marks = doc->marks();
  // highlightBlock's binary search and maxEnds_ both rely on this order.
  std::stable_sort(marks.begin(), marks.end(),
                   [](const auto &a, const auto &b) { return a.location < b.location; });
  // Held back until accept, so the painter does not mix new marks with the running maximum of the
  // old ones.
  pendingMarks_ = std::move(marks);
  pendingMarkColour_ = job.theme.mark;
  QPointer<Highlighter> self(this);
  auto backend = currentBackend();
  (void)QtConcurrent::run(&colourPool(), [job = std::move(job), backend, self]() mutable {
    runColourPass(std::move(job), *backend, [&self](ColourResult result) {
      // Checked on the GUI thread: a closed editor's results go nowhere.
      QCoreApplication *app = QCoreApplication::instance();
      if (!app) return;  // the application is shutting down
      // The application is the context object because the highlighter may be gone by now; self is
      // only tested once the call runs.
      QMetaObject::invokeMethod(
          app,
          [self, result = std::move(result)]() mutable {
            if (self) self->accept(std::move(result));
          },
          Qt::QueuedConnection);
    });
  });
}

void Highlighter::accept(ColourResult result) {
  // Comes before the checks for stale results: a refused full result must still end the job, or
  // running_ would stay true and no further job could start.
  if (!result.partial) {
    running_ = false;
    if (again_) {
      QTimer::singleShot(0, this, [this] {
        // The timer may have started a job in the meantime.
        if (!running_) startJob();
      });
    }
  }
  auto *doc = editor_.model();
  if (!doc || result.generation != generation_ || result.revision != doc->revision()) return;
  // A result that no longer fits the text is dropped whole.
  if (result.lines.size() > size_t(text_.blockCount()) ||
      (!result.partial && !result.lines.empty() && result.lines.size() != size_t(text_.blockCount())))
    return;

  // A partial result already installs the marks, so the full result of the same pass normally
  // finds them unchanged and re-runs only the changed blocks.
  const bool marksChanged = pendingMarks_ != marks_ || pendingMarkColour_ != markColour_;
  marks_ = pendingMarks_;
  markColour_ = pendingMarkColour_;
  maxEnds_.resize(marks_.size());
  qsizetype maxEnd = 0;
  for (qsizetype i = 0; i < marks_.size(); ++i) maxEnds_[i] = maxEnd = std::max(maxEnd, marks_[i].end());

  QList<QTextBlock> changed;
  bool any = false;
  QTextBlock block = text_.begin();
  for (size_t i = 0; block.isValid(); block = block.next(), ++i) {
    auto *data = static_cast<BlockColours *>(block.userData());
    if (i >= result.lines.size()) {
      // Lines below a partial result keep what they have; an empty full
      // result clears them.
      if (!result.partial && data && !data->spans.isEmpty()) {
        data->spans.clear();
        data->hash = 0;
        changed.append(block);
      }
      if (data && !data->spans.isEmpty()) any = true;
      continue;
    }
    LineColours &line = result.lines[i];
    if (!line.spans.isEmpty()) any = true;
    // The hash settles most differences cheaply; the lists are compared only when it matches.
    // Unchanged blocks are not re-run.
    if (data && data->hash == line.hash && data->spans == line.spans) continue;
    if (!data) {
      if (line.spans.isEmpty()) continue;
      data = new BlockColours;
      block.setUserData(data);
    }
    data->spans = std::move(line.spans);
    data->hash = line.hash;
    changed.append(block);
  }
  ++painted_;

  // The painter stays attached only while there are colours or marks, so plain text causes no
  // highlighting work on edits. Attaching runs every block, which makes the waiting list
  // redundant.
  const bool wanted = any || !marks_.isEmpty();
  if (!wanted || !attached()) pending_.clear();
  if (!wanted) {
    if (attached()) painter_.setDocument(nullptr);
  } else if (!attached()) {
    painter_.setDocument(&text_);  // runs every block
  } else if (marksChanged) {
    pending_.clear();
    painter_.rehighlight();
  } else {
    pending_ += changed;
    // When a turn is already scheduled the blocks just join the queue. One may be queued twice;
    // both runs read the spans stored at that time.
    if (!pendingScheduled_) runPending();
  }
  editor_.viewport()->update();
}

void Highlighter::runPending() {
  pendingScheduled_ = false;
  // Re-running every changed block at once would stall the window on a
  // big text; a slice per turn keeps typing and scrolling live.
  const qsizetype n = std::min<qsizetype>(pending_.size(), kBlocksPerTurn);
  // Between turns an edit may have removed a block, or the painter may have been detached, so both
  // are tested for each block.
  for (qsizetype i = 0; i < n; ++i)
    if (pending_[i].isValid() && attached()) painter_.rehighlightBlock(pending_[i]);
  pending_.remove(0, n);
  if (!pending_.isEmpty()) {
    pendingScheduled_ = true;
    QTimer::singleShot(0, this, &Highlighter::runPending);
  }
}

void Highlighter::clear() {
  // A pass still running cannot bring the colours back: accept refuses its old generation, yet
  // still clears running_.
  ++generation_;
  pending_.clear();
  timer_.stop();
  if (attached()) painter_.setDocument(nullptr);
  for (QTextBlock b = text_.begin(); b.isValid(); b = b.next()) b.setUserData(nullptr);
  marks_.clear();
  maxEnds_.clear();
}

// Relies on the model having taken the edit before this slot runs, as an unmoved revision means no
// edit. Only the block at position is adjusted. Replacing 1 unit at 6 by 3 splits a span 4..9 into
// 4..6 and 9..11.
void Highlighter::shiftForEdit(int position, int removed, int added) {
  auto *doc = editor_.model();
  // A recolouring reports its stretch as changed; only real edits move
  // the model's revision.
  if (!doc || doc->revision() == lastRevision_) return;
  lastRevision_ = doc->revision();
  const QTextBlock block = text_.findBlock(position);
  auto *data = block.isValid() ? static_cast<BlockColours *>(block.userData()) : nullptr;
  if (!data) return;
  const int p = position - block.position();
  const int delta = added - removed;
  QList<LineSpan> moved;
  for (const LineSpan &s : std::as_const(data->spans)) {
    const int end = s.start + s.length;
    if (end <= p) {
      moved.append(s);
    } else if (s.start >= p + removed) {
      moved.append({s.start + delta, s.length, s.colour});
    } else {
      // The span meets the edit: its untouched ends keep their colour,
      // the typed characters take the foreground until the next result.
      if (s.start < p) moved.append({s.start, p - s.start, s.colour});
      if (end > p + removed) moved.append({p + added, end - (p + removed), s.colour});
    }
  }
  data->spans = std::move(moved);
  // The old hash no longer describes the moved spans. With 0 the next result for a coloured line
  // counts as different and replaces them.
  data->hash = 0;
}

}  // namespace oc::editor
