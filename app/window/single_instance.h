// One window per user: the first launch listens on a local socket in the
// user's runtime folder (named from the data folder, so a test with its own
// home never meets the user's window); a later launch hands its request to
// it and exits. The check and the listen happen under a lock file, so two
// launches at once cannot both become the instance.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "window/launch_request.h"

class QLocalServer;

namespace oc::window {

// One request as sent: a version tag and absolute paths, one JSON line.
QByteArray encodeInstanceMessage(const LaunchRequest &request);
// None when malformed, of another version, or over the cap; relative paths
// are dropped.
std::optional<LaunchRequest> decodeInstanceMessage(const QByteArray &message);

class InstanceServer : public QObject {
  Q_OBJECT
 public:
  static constexpr qsizetype kMessageCap = qsizetype(1) << 20;
  static constexpr int kAnswerWaitMs = 2000;

  enum class Outcome {
    forwarded,  // the running instance took the request: exit 0
    serving,    // this process is the instance now
    alone,      // --new-instance beside a running one, or no socket: no forwarding
  };

  // The socket's path for the current user and data folder.
  static QString socketPath();

  explicit InstanceServer(QObject *parent = nullptr);
  ~InstanceServer() override;

  // Forwards the request to a running instance or becomes the instance.
  Outcome claim(const LaunchRequest &request, const QString &path = socketPath());

 signals:
  // A request from a later launch, already answered.
  void requestReceived(const oc::window::LaunchRequest &request);

 private:
  bool listen(const QString &path);
  void accept();

  std::unique_ptr<QLocalServer> server_;
};

}  // namespace oc::window
