// The status bar's word count of one document, counted by the core off the
// GUI thread. Each change of (document, revision) ends the run still
// waiting at once, which then counts the text of that moment, and starts a
// new run that counts once more after 250 ms of quiet. At most one count is
// in flight: a run due during a count waits for it and then counts the
// newest text once, so typing in a big text never holds several copies of
// it. A result is stored only when no later run has stored one, so a slow
// old count never replaces a newer figure.
//
// A count shares the document's text until its worker has converted it,
// and a keystroke meanwhile copies the whole text. From kPauseOnly units
// that copy costs more than a frame, so a change only restarts the wait:
// such a text is counted once typing pauses.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <functional>

#include "core_client.h"

namespace oc::model {
class EditorDocument;
}

namespace oc::window {

class WordCount final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kQuietMs = 250;
  static constexpr qsizetype kPauseOnly = qsizetype(4) << 20;
  // Counts a snapshot of a text off the GUI thread and hands the figures
  // to `done` on the GUI thread. The snapshot shares the document's text:
  // the runner lets go of it as soon as it has its own copy.
  using Done = std::function<void(oc::TextStats)>;
  using Runner = std::function<void(QString snapshot, Done done)>;

  // No runner: the core's textStats on a worker thread of our own.
  explicit WordCount(QObject *parent = nullptr, Runner runner = {});

  // The document whose text is counted (none: counting stops); a new one
  // counts like a new revision.
  void follow(oc::model::EditorDocument *document);
  // The last stored figures, kept across documents; zero before the first.
  oc::TextStats stats() const { return stats_; }

  // For tests and the benchmark.
  bool inFlight() const { return inFlight_; }
  bool waiting() const { return quiet_.isActive(); }
  int countsStarted() const { return started_; }

  // The runner the class uses without one: UTF-8 conversion and count on
  // a one-thread pool.
  static void runOnWorker(QString snapshot, Done done);

 signals:
  void statsChanged();

 private:
  void keyChanged();
  // A run whose wait is over asks for a count.
  void due();
  void startCount();
  void finished(qint64 run, oc::TextStats stats);

  Runner runner_;
  QPointer<oc::model::EditorDocument> doc_;
  QMetaObject::Connection revisionConnection_;
  QUuid keyId_;
  qint64 keyRevision_ = -1;
  QTimer quiet_;
  bool inFlight_ = false;
  // A run came due during the count in flight.
  bool queued_ = false;
  qint64 runs_ = 0;       // counts started, numbering them
  qint64 storedRun_ = 0;  // the run whose result stats_ holds
  int started_ = 0;
  oc::TextStats stats_{};
};

}  // namespace oc::window
