/*
 * Lets a second launch hand its request to the instance already running, over a local socket.
 * claim takes a lock file and tries to connect, then either sends the request as one line of JSON
 * and waits for the answer, or clears the socket's path and listens there itself. On the serving
 * side accept collects a line, decodes it, answers and emits requestReceived. The encoder and
 * decoder share one format and have to change together.
 */
#include "window/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace oc::window {

namespace {

// Compared exactly by the decoder, so a message with another tag is refused whole.
constexpr char kVersionTag[] = "nerova-1";
constexpr char kAnswer[] = "ok\n";
// A client that never finishes its line is dropped.
constexpr int kReadLimitMs = 5000;

// A relative path would be resolved against the receiver's working folder, not the sender's, so it
// is dropped. A missing key is no string and gives nullopt too.
std::optional<QString> absolute(const QJsonValue &value) {
  if (!value.isString()) return std::nullopt;
  QString path = value.toString();
  if (!path.startsWith(u'/') || path.contains(QChar(0))) return std::nullopt;
  return path;
}

}  // namespace

QByteArray encodeInstanceMessage(const LaunchRequest &request) {
  QJsonObject object;
  object.insert("version", QString::fromLatin1(kVersionTag));
  if (request.openFolder) object.insert("openFolder", *request.openFolder);
  if (request.openFile) object.insert("openFile", *request.openFile);
  object.insert("paths", QJsonArray::fromStringList(request.paths));
  // JSON writes a line break inside a string as an escape, so the one raw newline marks the end of
  // the message.
  return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// A wrong size, syntax or tag refuses the whole message, but a bad entry in paths is left out by
// itself: of /a/x.txt and x.txt, the first is kept.
std::optional<LaunchRequest> decodeInstanceMessage(const QByteArray &message) {
  if (message.size() > InstanceServer::kMessageCap) return std::nullopt;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(message, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  if (object.value("version").toString() != QLatin1String(kVersionTag)) return std::nullopt;
  LaunchRequest request;
  request.openFolder = absolute(object.value("openFolder"));
  request.openFile = absolute(object.value("openFile"));
  for (const QJsonValue &value : object.value("paths").toArray())
    if (std::optional<QString> path = absolute(value)) request.paths.append(*path);
  return request;
}

QString InstanceServer::socketPath() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  // The same data folder leads to the same socket, another folder to another one. Sixteen hex
  // digits keep the name short, as local socket paths have a small length limit.
  const QByteArray hash = QCryptographicHash::hash(data.toUtf8(), QCryptographicHash::Sha256);
  // Qt makes the runtime folder private to the user (0700).
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/nerova-" +
         QString::fromLatin1(hash.toHex().left(16)) + ".sock";
}

InstanceServer::InstanceServer(QObject *parent) : QObject(parent) {}

InstanceServer::~InstanceServer() = default;

InstanceServer::Outcome InstanceServer::claim(const LaunchRequest &request, const QString &path) {
  QDir().mkpath(QFileInfo(path).path());
  // Held until claim returns, so that two launches at the same moment do not both find no server
  // and remove each other's socket.
  QLockFile lock(path + ".lock");
  // A lock left by a killed process is taken over after its owner is gone.
  if (!lock.tryLock(5000)) return Outcome::alone;

  QLocalSocket socket;
  socket.connectToServer(path);
  const bool running = socket.waitForConnected(500);
  if (running && request.newInstance) return Outcome::alone;
  if (running) {
    socket.write(encodeInstanceMessage(request));
    socket.waitForBytesWritten(kAnswerWaitMs);
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    // The answer may come in pieces, so reading goes on until the newline; a closed connection or
    // a timeout ends the loop with whatever has arrived.
    while (!answer.contains('\n') && clock.elapsed() < kAnswerWaitMs &&
           socket.waitForReadyRead(int(kAnswerWaitMs - clock.elapsed())))
      answer += socket.readAll();
    if (answer == kAnswer) return Outcome::forwarded;
    // It accepted but never answered: a hung or dying instance. Take over.
  }
  socket.abort();
  // A crashed process leaves its socket file behind, and listening on that path would fail until
  // it is removed.
  QLocalServer::removeServer(path);
  return listen(path) ? Outcome::serving : Outcome::alone;
}

bool InstanceServer::listen(const QString &path) {
  server_ = std::make_unique<QLocalServer>();
  // Has to be set before listen, which creates the socket with these access rights.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) {
    server_.reset();
    return false;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, &InstanceServer::accept);
  return true;
}

void InstanceServer::accept() {
  while (QLocalSocket *socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // The limit counts from the connection, not from the last read. With the socket as context,
    // the timer lapses if the socket is deleted sooner.
    QTimer::singleShot(kReadLimitMs, socket, [socket] { socket->abort(); });
    // A line may arrive over several reads, so the buffer lives as long as the handler that shares
    // it.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
      *buffer += socket->readAll();
      if (buffer->size() > kMessageCap) {
        socket->abort();
        return;
      }
      const qsizetype end = buffer->indexOf('\n');
      if (end < 0) return;
      const std::optional<LaunchRequest> request = decodeInstanceMessage(buffer->left(end));
      if (!request) {
        socket->abort();
        return;
      }
      // Answered before the request is applied: opening a large file may
      // take longer than the sender waits.
      socket->write(kAnswer);
      // Pushes the answer out now, because whoever handles the signal may keep the event loop
      // busy, and a sender left without an answer takes over the socket.
      socket->flush();
      socket->disconnectFromServer();
      emit requestReceived(*request);
    });
  }
}

}  // namespace oc::window
