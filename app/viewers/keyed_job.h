// A view's background job keyed by its inputs. restart() with a new key
// cancels the run still waiting, waits, then prepares the work on the main
// thread and runs it on the thread pool. The result comes back through a
// watcher the owner holds, so a deleted owner receives nothing; and only
// the newest run delivers, so a slow older run never replaces a newer
// result. A core call already running is not interrupted: its result is
// dropped.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtConcurrent>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "model/core_text.h"

namespace oc::viewers {

// The worker's copy of a text: converted to UTF-8 at once and the shared
// QString let go, since while the worker holds it the next keystroke would
// copy the whole document.
inline std::string takeUtf8(QString &text) {
  std::string utf8 = oc::model::toCore(text);
  text = QString();
  return utf8;
}

template <typename Result>
class KeyedJob {
 public:
  // What a run does after its wait, on the main thread: either a result at
  // once or work for the thread pool.
  struct Step {
    std::optional<Result> ready;
    std::function<Result()> work;
  };
  using Prepare = std::function<Step()>;
  using Deliver = std::function<void(Result)>;

  KeyedJob(QObject *owner, std::chrono::milliseconds wait, Deliver deliver)
      : owner_(owner), deliver_(std::move(deliver)) {
    timer_ = new QTimer(owner);
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5% early, inside the pause
    timer_->setInterval(wait);
    QObject::connect(timer_, &QTimer::timeout, owner, [this] { begin(); });
  }

  // Starts a run unless key equals the key of the last one.
  void restart(const QString &key, Prepare prepare) {
    if (key_ && *key_ == key) return;
    key_ = key;
    ++generation_;
    prepare_ = std::move(prepare);
    if (timer_->interval() > 0)
      timer_->start();
    else
      begin();
  }

  // Forgets the key, so the next restart() runs even with the same one.
  void reset() {
    key_.reset();
    ++generation_;
    timer_->stop();
  }

  // Runs whose work went to the pool (for tests and benchmarks).
  int workStarted() const { return started_; }

 private:
  void begin() {
    if (!prepare_) return;
    const int generation = generation_;
    Step step = std::exchange(prepare_, nullptr)();
    if (step.ready) {
      deliver_(std::move(*step.ready));
      return;
    }
    if (!step.work) return;
    ++started_;
    auto *watcher = new QFutureWatcher<Result>(owner_);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, owner_, [this, watcher, generation] {
      watcher->deleteLater();
      if (generation != generation_) return;
      std::optional<Result> result;
      try {
        result = watcher->future().result();
      } catch (...) {
        return;  // the core's failure leaves the shown result in place
      }
      deliver_(std::move(*result));
    });
    watcher->setFuture(QtConcurrent::run(std::move(step.work)));
  }

  QObject *owner_;
  Deliver deliver_;
  QTimer *timer_ = nullptr;
  std::optional<QString> key_;
  Prepare prepare_;
  int generation_ = 0;
  int started_ = 0;
};

}  // namespace oc::viewers
