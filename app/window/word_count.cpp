#include "window/word_count.h"

#include <QCoreApplication>
#include <QThreadPool>

#include "model/editor_document.h"

namespace oc::window {
namespace {

// One thread: counts never run side by side, and other background work
// (file lists, previews) keeps the global pool.
QThreadPool &countPool() {
  static QThreadPool *pool = [] {
    auto *p = new QThreadPool;
    p->setMaxThreadCount(1);
    p->setExpiryTimeout(5000);
    return p;
  }();
  return *pool;
}

}  // namespace

WordCount::WordCount(QObject *parent, Runner runner)
    : QObject(parent), runner_(runner ? std::move(runner) : Runner(&WordCount::runOnWorker)) {
  quiet_.setSingleShot(true);
  // A coarse timer may fire early, inside the pause it waits for.
  quiet_.setTimerType(Qt::PreciseTimer);
  quiet_.setInterval(kQuietMs);
  connect(&quiet_, &QTimer::timeout, this, &WordCount::due);
}

void WordCount::runOnWorker(QString snapshot, Done done) {
  countPool().start([snapshot = std::move(snapshot), done = std::move(done)]() mutable {
    // The shared text goes as soon as the UTF-8 copy exists: while it is
    // held, the next keystroke in the document copies all of it.
    const QByteArray utf8 = snapshot.toUtf8();
    snapshot = QString();
    oc::TextStats stats{};
    try {
      stats = oc::client::textStats(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    } catch (...) {
      return;  // the figures shown stay
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app, [done = std::move(done), stats] { done(stats); }, Qt::QueuedConnection);
  });
}

void WordCount::follow(oc::model::EditorDocument *document) {
  if (document == doc_ && document) return;
  disconnect(revisionConnection_);
  doc_ = document;
  if (!document) {
    quiet_.stop();
    queued_ = false;
    return;
  }
  revisionConnection_ =
      connect(document, &oc::model::EditorDocument::revisionChanged, this, &WordCount::keyChanged);
  keyChanged();
}

void WordCount::keyChanged() {
  if (!doc_) return;
  if (doc_->id() == keyId_ && doc_->revision() == keyRevision_) return;
  keyId_ = doc_->id();
  keyRevision_ = doc_->revision();
  // The waiting run's wait ends now and it counts the text as it is.
  if (quiet_.isActive() && doc_->text().size() < kPauseOnly) {
    quiet_.stop();
    due();
  }
  quiet_.start();
}

void WordCount::due() {
  if (inFlight_) {
    queued_ = true;
    return;
  }
  startCount();
}

void WordCount::startCount() {
  if (!doc_) return;
  inFlight_ = true;
  ++started_;
  const qint64 run = ++runs_;
  QPointer<WordCount> self(this);
  runner_(doc_->text(), [self, run](oc::TextStats stats) {
    if (self) self->finished(run, stats);
  });
}

void WordCount::finished(qint64 run, oc::TextStats stats) {
  if (run == runs_) inFlight_ = false;
  if (run > storedRun_) {
    storedRun_ = run;
    stats_ = stats;
    emit statsChanged();
  }
  if (queued_) {
    queued_ = false;
    startCount();
  }
}

}  // namespace oc::window
