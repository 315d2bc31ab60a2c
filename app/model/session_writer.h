// Writes the working state off the GUI thread. The GUI thread hands over a
// snapshot of plain QString copies; one writer thread converts and writes
// them in order. A snapshot not yet started is replaced by a newer one, so
// an older state never lands after a newer one, and typing never waits for
// a 50 MB conversion. Each outcome comes back queued on the GUI thread.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core_client.h"

namespace oc::model {

struct SessionSnapshot {
  struct Tab {
    QString path;  // "" for an untitled tab
    QString title;
    std::optional<QString> unsavedText;
    QString encoding;
    bool hasBom = false;
    oc::LineEnding eol = oc::LineEnding::Lf;
    QString language;
    qint64 cursor = 0;
  };
  QString file;  // where it goes
  std::vector<Tab> tabs;
  qint64 activeIndex = 0;
  std::optional<QString> rootFolder;
  QStringList recentFolders;
};

oc::Session toCoreSession(const SessionSnapshot &snapshot);

class SessionWriter : public QObject {
  Q_OBJECT
 public:
  explicit SessionWriter(QObject *parent = nullptr);
  // Lets the write in progress finish; a queued one is dropped.
  ~SessionWriter() override;

  // Queues the snapshot, replacing one that has not started.
  void submit(SessionSnapshot snapshot);
  // Drops the queued snapshot, waits for the write in progress, then writes
  // this one on the calling thread. Returns the failure's message, if any.
  std::optional<QString> writeNow(const SessionSnapshot &snapshot);

 signals:
  // On the writer's own thread (the GUI thread): the outcome of one write,
  // in the order written. message: none on success.
  void written(std::optional<QString> message);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<SessionSnapshot> queued_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace oc::model
