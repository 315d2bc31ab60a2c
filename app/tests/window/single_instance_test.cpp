// One instance per user: a later launch hands its request over; garbage,
// oversized messages and relative paths are dropped; a stale socket is
// taken over. The instance runs on a thread of its own here, as it would in
// another process.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "test_support.h"
#include "window/single_instance.h"

using oc::window::decodeInstanceMessage;
using oc::window::encodeInstanceMessage;
using oc::window::InstanceServer;
using oc::window::LaunchRequest;
using Outcome = oc::window::InstanceServer::Outcome;
using Maybe = std::optional<QString>;

// The request crosses from the instance's thread to the test's by signal, and a queued connection
// can only copy argument types known as meta types.
Q_DECLARE_METATYPE(oc::window::LaunchRequest)

namespace {

// The instance's side, on its own event loop.
struct RunningInstance {
  QThread thread;
  // Created without a parent, since a QObject that has one cannot be moved to another thread. The
  // destructor below has to delete it.
  InstanceServer *server = new InstanceServer;
  QList<LaunchRequest> received;
  // Stays in the test's thread, so a signal emitted on the instance's thread is queued and
  // received is only touched here, without a lock. The price is that received grows only while the
  // test's event loop runs, hence the QTRY_COMPARE checks.
  QObject receiver;
  Outcome outcome = Outcome::alone;

  explicit RunningInstance(const QString &path) {
    server->moveToThread(&thread);
    QObject::connect(server, &InstanceServer::requestReceived, &receiver,
                     [this](const LaunchRequest &r) { received.append(r); });
    thread.start();
    // Blocks until claim has returned on the other thread. After the constructor the outcome is
    // settled and can be read without a race.
    QMetaObject::invokeMethod(
        server, [this, path] { outcome = server->claim(LaunchRequest{}, path); },
        Qt::BlockingQueuedConnection);
  }
  ~RunningInstance() {
    // The server is deleted on the thread it lives on, and before quit, because the blocking call
    // needs that event loop still running.
    QMetaObject::invokeMethod(server, [this] { delete server; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
  }
};

// Sends bytes as they are, past the encoder, and returns whatever came back until the peer hung up
// or was silent for a second. A failed connection has its own text, so it cannot pass for a
// dropped message, which gives an empty answer.
QByteArray sendRaw(const QString &path, const QByteArray &bytes) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(1000)) return "<no connection>";
  socket.write(bytes);
  socket.waitForBytesWritten(1000);
  QByteArray answer;
  while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(1000))
    answer += socket.readAll();
  // Bytes that arrived together with the hang-up are still buffered when the loop ends.
  return answer + socket.readAll();
}

}  // namespace

class SingleInstanceTest : public oc::test::TestCase {
  Q_OBJECT

  QString path(const char *name) { return oc::test::homeFolder() + "/runtime/" + name; }

 private slots:
  void socketInThePrivateRuntimeFolder() {
    QVERIFY(InstanceServer::socketPath().startsWith(oc::test::homeFolder() + "/runtime/nerova-"));
  }

  void forwarded() {
    RunningInstance instance(path("a.sock"));
    QCOMPARE(instance.outcome, Outcome::serving);
    LaunchRequest request;
    request.openFolder = "/tmp/p";
    request.paths = {"/x/a.txt", "/x/b.txt"};
    InstanceServer second;
    QCOMPARE(second.claim(request, path("a.sock")), Outcome::forwarded);
    QTRY_COMPARE(instance.received.size(), 1);
    QCOMPARE(instance.received[0].openFolder, Maybe("/tmp/p"));
    QCOMPARE(instance.received[0].paths, request.paths);
    // --new-instance never forwards and never takes the socket over.
    request.newInstance = true;
    QCOMPARE(second.claim(request, path("a.sock")), Outcome::alone);
    QCOMPARE(InstanceServer().claim({}, path("a.sock")), Outcome::forwarded);
    // Two and not three: the claim that came back as alone sent nothing, while the empty request
    // after it did arrive.
    QTRY_COMPARE(instance.received.size(), 2);
  }

  void garbageDropped() {
    RunningInstance instance(path("b.sock"));
    QCOMPARE(sendRaw(path("b.sock"), "not json\n"), QByteArray());
    QCOMPARE(sendRaw(path("b.sock"), "{\"version\":\"nerova-0\",\"paths\":[]}\n"), QByteArray());
    // Over the cap by 4096 bytes and without a line end, so the size alone has to get it dropped.
    QCOMPARE(sendRaw(path("b.sock"), QByteArray(InstanceServer::kMessageCap + 4096, 'x')),
             QByteArray());
    // The instance still serves.
    QCOMPARE(sendRaw(path("b.sock"), encodeInstanceMessage({})), QByteArray("ok\n"));
    QTRY_COMPARE(instance.received.size(), 1);
  }

  void messages_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<Maybe>("file");
    // Only "/a" is absolute. The other two paths and openFile are dropped one by one, yet the
    // message as a whole is accepted.
    QTest::newRow("relative paths dropped")
        << QByteArray(R"({"version":"nerova-1","paths":["/a","b","./c"],"openFile":"rel"})") << true
        << QStringList{"/a"} << Maybe();
    QTest::newRow("wrong types ignored")
        << QByteArray(R"({"version":"nerova-1","paths":"/a","openFile":3})") << true
        << QStringList{} << Maybe();
    QTest::newRow("no version") << QByteArray(R"({"paths":["/a"]})") << false << QStringList{}
                                << Maybe();
    QTest::newRow("not an object") << QByteArray(R"(["nerova-1"])") << false << QStringList{}
                                   << Maybe();
  }
  void messages() {
    QFETCH(QByteArray, message);
    const std::optional<LaunchRequest> request = decodeInstanceMessage(message);
    QTEST(request.has_value(), "accepted");
    if (!request) return;
    QTEST(request->paths, "paths");
    QTEST(request->openFile, "file");
  }

  void roundTrip() {
    LaunchRequest request;
    // The line break in the name is the hard part: messages are sent with a line end after them,
    // so it must come through the encoding intact.
    request.openFile = "/f \u00E9\n.txt";
    request.paths = {"/a"};
    const std::optional<LaunchRequest> back =
        decodeInstanceMessage(encodeInstanceMessage(request).chopped(1));
    QVERIFY(back);
    QCOMPARE(back->openFile, request.openFile);
    QCOMPARE(back->paths, request.paths);
  }

  // A socket file left by a killed instance: nobody answers, so the next
  // launch becomes the instance.
  void staleSocketTakenOver() {
    const QByteArray stale = QFile::encodeName(path("c.sock"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed first, because the memcpy below copies the path without its terminating null.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, stale.constData(), size_t(stale.size()));
    // bind creates the socket file and closing the descriptor does not remove it, which leaves the
    // same trace as a killed process.
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFile::exists(path("c.sock")));
    RunningInstance instance(path("c.sock"));
    QCOMPARE(instance.outcome, Outcome::serving);
    QCOMPARE(sendRaw(path("c.sock"), encodeInstanceMessage({})), QByteArray("ok\n"));
  }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
