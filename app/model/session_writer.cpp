/*
 * Converts a snapshot to the core's session form and saves it, on a background thread or on the
 * caller's. submit() fills a one-place queue that run() empties, while writeNow() and the
 * destructor steer that loop through the shared mutex and flags. The lock is released during a
 * background write but held during a synchronous one, so the two never overlap.
 */
#include "model/session_writer.h"

#include <QMetaObject>

#include "model/core_text.h"

namespace oc::model {

namespace {

// Turns a standard exception into a message, because one escaping run() would end the process.
std::optional<QString> write(const SessionSnapshot &snapshot) {
  try {
    oc::client::saveSession(toCore(snapshot.file), toCoreSession(snapshot));
    return std::nullopt;
  } catch (const std::exception &error) {
    return errorText(error);
  }
}

// Clamps before narrowing: -1 becomes 0, and 5000000000 becomes 4294967295 instead of wrapping to
// 705032704.
uint32_t clampU32(qint64 value) {
  return uint32_t(std::clamp<qint64>(value, 0, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

oc::Session toCoreSession(const SessionSnapshot &snapshot) {
  oc::Session session;
  session.root_folder = optionalToCore(snapshot.rootFolder);
  session.active_index = clampU32(snapshot.activeIndex);
  for (const QString &folder : snapshot.recentFolders) session.recent_folders.push_back(toCore(folder));
  session.tabs.reserve(snapshot.tabs.size());
  for (const SessionSnapshot::Tab &tab : snapshot.tabs) {
    oc::SessionTab out;
    out.path = toCore(tab.path);
    out.title = toCore(tab.title);
    out.unsaved_text = optionalToCore(tab.unsavedText);
    out.encoding = toCore(tab.encoding);
    out.has_bom = tab.hasBom;
    out.eol = tab.eol;
    out.language = toCore(tab.language);
    out.cursor = clampU32(tab.cursor);
    session.tabs.push_back(std::move(out));
  }
  return session;
}

// The thread starts here, so thread_ must stay the last member: run() uses the mutex, conditions
// and flags at once.
SessionWriter::SessionWriter(QObject *parent) : QObject(parent), thread_([this] { run(); }) {}

SessionWriter::~SessionWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queued_.reset();
  }
  wake_.notify_all();
  thread_.join();
}

void SessionWriter::submit(SessionSnapshot snapshot) {
  {
    std::lock_guard lock(mutex_);
    queued_ = std::move(snapshot);
  }
  wake_.notify_one();
}

std::optional<QString> SessionWriter::writeNow(const SessionSnapshot &snapshot) {
  std::unique_lock lock(mutex_);
  queued_.reset();
  idle_.wait(lock, [this] { return !busy_; });
  // Held through the write: the thread cannot start another one meanwhile.
  return write(snapshot);
}

void SessionWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || queued_; });
    if (stopping_) return;
    SessionSnapshot snapshot = std::move(*queued_);
    // A moved-from optional still holds a value; without the reset the wait would pass again at
    // once.
    queued_.reset();
    // Set under the same lock that emptied the queue, so writeNow() cannot mistake the gap for
    // idleness.
    busy_ = true;
    lock.unlock();
    std::optional<QString> message = write(snapshot);
    // Queued before busy_ clears: a synchronous write that follows reports
    // after this one, so outcomes arrive in the order written.
    QMetaObject::invokeMethod(
        this, [this, message = std::move(message)] { emit written(message); },
        Qt::QueuedConnection);
    lock.lock();
    busy_ = false;
    idle_.notify_all();
  }
}

}  // namespace oc::model
