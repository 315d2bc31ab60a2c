// The keyed background job: one run after a burst of key changes, none for
// an unchanged key, no stale result over a newer one, nothing for a
// deleted owner.
#include "viewers/keyed_job.h"

#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <memory>
#include <thread>

#include "test_support.h"

using namespace std::chrono_literals;
using Job = oc::viewers::KeyedJob<QString>;

namespace {

// Work that takes its text as the worker's UTF-8 copy and answers it.
Job::Step echo(QString text, std::atomic<int> &calls, std::chrono::milliseconds delay = 0ms) {
  return {std::nullopt, [text, &calls, delay]() mutable {
            const std::string utf8 = oc::viewers::takeUtf8(text);
            ++calls;
            std::this_thread::sleep_for(delay);
            return QString::fromStdString(utf8);
          }};
}

}  // namespace

class KeyedJobTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void burstRunsOnceAfterTheWait() {
    QObject owner;
    QStringList results;
    QElapsedTimer sinceLast;
    qint64 deliveredAfter = -1;
    std::atomic<int> calls = 0;
    Job job(&owner, 180ms, [&](QString r) {
      results << r;
      deliveredAfter = sinceLast.elapsed();
    });
    for (int i = 1; i <= 5; ++i) {
      const QString text = "text " + oc::test::decimal(i);
      job.restart("key " + oc::test::decimal(i), [&, text] { return echo(text, calls); });
      sinceLast.start();
      QTest::qWait(50);
    }
    QTRY_COMPARE_WITH_TIMEOUT(results, QStringList{"text 5"}, 5000);
    QTest::qWait(300);
    QCOMPARE(calls.load(), 1);
    QCOMPARE(results.size(), 1);
    QVERIFY2(deliveredAfter >= 180, qPrintable(oc::test::decimal(deliveredAfter)));
  }

  void unchangedKeyDoesNotRun() {
    QObject owner;
    QStringList results;
    std::atomic<int> calls = 0;
    Job job(&owner, 0ms, [&](QString r) { results << r; });
    job.restart("a", [&] { return echo("one", calls); });
    job.restart("a", [&] { return echo("two", calls); });
    QTRY_COMPARE_WITH_TIMEOUT(results, QStringList{"one"}, 5000);
    job.restart("b", [&] { return Job::Step{QStringLiteral("ready"), nullptr}; });
    QCOMPARE(results, (QStringList{"one", "ready"}));
    QCOMPARE(calls.load(), 1);
  }

  // A slow run still computing when a newer one starts never shows.
  void staleResultIsDropped() {
    QObject owner;
    QStringList results;
    std::atomic<int> calls = 0;
    Job job(&owner, 10ms, [&](QString r) { results << r; });
    job.restart("old", [&] { return echo("old", calls, 600ms); });
    QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 1, 5000);
    job.restart("new", [&] { return echo("new", calls); });
    QTRY_COMPARE_WITH_TIMEOUT(results, QStringList{"new"}, 5000);
    QTest::qWait(900);  // the old run has long finished by now
    QCOMPARE(results, QStringList{"new"});
  }

  void deletedOwnerReceivesNothing() {
    auto owner = std::make_unique<QObject>();
    int delivered = 0;
    std::atomic<int> calls = 0;
    auto job = std::make_unique<Job>(owner.get(), 0ms, [&](QString) { ++delivered; });
    job->restart("a", [&] { return echo("x", calls, 200ms); });
    QTRY_COMPARE_WITH_TIMEOUT(calls.load(), 1, 5000);
    job.reset();
    owner.reset();
    QTest::qWait(400);
    QCOMPARE(delivered, 0);
  }

  // The worker lets go of the shared text at once, so the view's next edit
  // does not copy the whole document.
  void workerDropsTheSharedText() {
    QObject owner;
    QString document(1000, QLatin1Char('x'));
    std::atomic<bool> released = false;
    Job job(&owner, 0ms, [](QString) {});
    job.restart("a", [&] {
      return Job::Step{std::nullopt, [text = document, &released]() mutable {
                         const std::string utf8 = oc::viewers::takeUtf8(text);
                         released = true;
                         std::this_thread::sleep_for(300ms);
                         return QString::fromStdString(utf8);
                       }};
    });
    QTRY_VERIFY_WITH_TIMEOUT(released.load(), 5000);
    QVERIFY(document.isDetached());  // no other holder left
  }
};

QTEST_GUILESS_MAIN(KeyedJobTest)
#include "keyed_job_test.moc"
