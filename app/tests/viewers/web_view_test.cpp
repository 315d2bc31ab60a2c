// The script-free web page view: what it loads, what it refuses to run or
// follow, and that big pages and declared charsets do not fool it.
#include "viewers/web_view.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include "test_support.h"
#include "web_view_setup.h"

using oc::viewers::WebPreview;

namespace {

// Shows html and waits until the engine has finished with it.
bool showAndWait(WebPreview &view, const QString &html) {
  // wait() runs the event loop until loadFinished arrives and gives false after 10 s. The signal's
  // own success flag is not looked at, so true means the load ended, not that it succeeded.
  QSignalSpy finished(&view, &QWebEngineView::loadFinished);
  view.showPage(html);
  return finished.wait(10000);
}

using oc::test::evaluate;

// A page whose whole body is one link.
QString linkPage(const QString &href, const QString &attributes = {}) {
  // href lands inside single quotes, so it must not hold one itself; attributes go in as they are
  // and bring their own quotes, as target='_blank' does. The link fills the viewport, so a click
  // anywhere in the view hits it.
  return "<html><body style='margin:0'><a id='mark' " + attributes + " href='" + href +
         "' style='display:block;width:100vw;height:100vh'>go</a></body></html>";
}

}  // namespace

class WebViewTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // The first view of a process starts the engine, which reports once that
  // the offscreen platform has no GPU; that is not the code under test.
  void initTestCase() {
    WebPreview warmUp;
    // When this fails, Qt Test runs none of the cases below.
    QVERIFY(showAndWait(warmUp, "<p>ready</p>"));
  }

  // A text is compared with the one shown last, not with all earlier ones: A, B, A makes three
  // loads, while A, A makes one. An empty first text still counts as a change.
  void loadsOnlyChangedText_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("loads");
    QTest::newRow("empty first text loads") << QStringList{""} << 1;
    QTest::newRow("A, A") << QStringList{"<p>A</p>", "<p>A</p>"} << 1;
    QTest::newRow("A, B, A") << QStringList{"<p>A</p>", "<p>B</p>", "<p>A</p>"} << 3;
  }
  void loadsOnlyChangedText() {
    QFETCH(QStringList, texts);
    QFETCH(int, loads);
    WebPreview view;
    QSignalSpy started(&view, &QWebEngineView::loadStarted);
    for (const QString &text : texts) {
      // loads() rises within showPage() when the text is taken. For a repeated text no
      // loadFinished follows, so waiting regardless would run into the 10 s limit and fail the
      // case.
      const int before = view.loads();
      QSignalSpy finished(&view, &QWebEngineView::loadFinished);
      view.showPage(text);
      if (view.loads() != before) QVERIFY(finished.wait(10000));
    }
    QCOMPARE(view.loads(), loads);
    // The view's own count and the engine's loadStarted signals must agree, so a skipped text does
    // not reach the engine either.
    QCOMPARE(started.size(), loads);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, "document.body ? document.body.innerHTML : ''").toString(),
                              texts.last(), 10000);
  }

  void pageScriptsDoNotRun() {
    WebPreview view;
    // Two ways for a page to run code: an inline script, and an error handler on an image that
    // cannot load. Each would leave its own attribute on the body.
    QVERIFY(showAndWait(view,
                        "<html><body><p>x</p><script>document.body.setAttribute('data-ran', '1');"
                        "</script><img src='x' onerror=\"document.body.setAttribute('data-err','1')\">"
                        "</body></html>"));
    // getAttribute() gives null for an attribute that was never set, which arrives as an empty
    // QVariant. The "no answer" text that evaluate() returns on a timeout would fail the
    // comparison too.
    QCOMPARE(evaluate(view, "document.body.getAttribute('data-ran')"), QVariant());
    QCOMPARE(evaluate(view, "document.body.getAttribute('data-err')"), QVariant());
    // Shows that the page is there and answers scripts, so the two empty results above do not come
    // from a blank page.
    QCOMPARE(evaluate(view, "document.body.firstChild.textContent").toString(), QStringLiteral("x"));
  }

  void eachViewHasItsOwnMemoryProfile() {
    WebPreview a, b;
    QVERIFY(a.pageProfile() != b.pageProfile());
    QVERIFY(a.pageProfile()->isOffTheRecord());
    QVERIFY(b.pageProfile()->isOffTheRecord());
    // The page must really use the view's profile, not the engine's default one.
    QCOMPARE(a.page()->profile(), a.pageProfile());
  }

  // setHtml shows nothing above about 2 MB; the served page arrives whole.
  void bigPageArrivesWhole() {
    WebPreview view;
    // 3 * 1024 * 1024 gives 3145728 characters, and the é behind them makes 3145729. A cut-off
    // page would count fewer; an é whose two UTF-8 bytes were read one by one would count 3145730.
    const QString text(3 * 1024 * 1024, QLatin1Char('x'));
    QVERIFY(showAndWait(view, "<html><body><pre id='t'>" + text + "é</pre></body></html>"));
    QCOMPARE(evaluate(view, "document.getElementById('t').textContent.length").toInt(), text.size() + 1);
  }

  void relativeReferencesResolveNowhere() {
    WebPreview view;
    QVERIFY(showAndWait(view, "<html><body><img id='i' src='picture.png'></body></html>"));
    // complete also turns true when an image fails, so it only marks the end of the attempt; the
    // natural width of 0 then tells that no picture came.
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, "document.getElementById('i').complete").toBool(), true, 5000);
    QCOMPARE(evaluate(view, "document.getElementById('i').naturalWidth").toInt(), 0);
  }

  // The served charset wins over the page's own declaration.
  void servedCharsetWins() {
    WebPreview view;
    QVERIFY(showAndWait(view, "<html><head><meta charset='windows-1252'></head>"
                              "<body><p id='p'>é</p></body></html>"));
    // The two UTF-8 bytes of é read as windows-1252 would show as "Ã©".
    QCOMPARE(evaluate(view, "document.getElementById('p').textContent").toString(), QStringLiteral("é"));
  }

  // opened is the address the link opener must receive; empty means it must not be called at all.
  // Only http, https and mailto links get through, with or without a new window.
  void linksAndRefreshes_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("opened");
    QTest::newRow("http link opens outside") << linkPage("http://127.0.0.1:9/link") << true
                                             << "http://127.0.0.1:9/link";
    QTest::newRow("mailto link opens outside") << linkPage("mailto:a@example.org") << true
                                               << "mailto:a@example.org";
    QTest::newRow("new-window link opens outside, no window")
        << linkPage("https://127.0.0.1:9/blank", "target='_blank'") << true << "https://127.0.0.1:9/blank";
    QTest::newRow("new-window file link does nothing")
        << linkPage("file:///etc/hostname", "target='_blank'") << true << "";
    QTest::newRow("file link does nothing") << linkPage("file:///etc/hostname") << true << "";
    QTest::newRow("other scheme does nothing") << linkPage("ftp://127.0.0.1/x") << true << "";
    QTest::newRow("meta refresh does nothing")
        << "<html><head><meta http-equiv='refresh' content='0;url=http://127.0.0.1:9/refresh'>"
           "</head><body id='mark'>stay</body></html>"
        << false << "";
    QTest::newRow("meta refresh of the page itself does nothing")
        << "<html><head><meta http-equiv='refresh' content='0'></head><body id='mark'>stay</body></html>"
        << false << "";
    QTest::newRow("form post does nothing")
        << "<html><body style='margin:0'><form method='post'><button id='mark' "
           "style='width:100vw;height:100vh'>send</button></form></body></html>"
        << true << "";
    QTest::newRow("form to a server does nothing")
        << "<html><body style='margin:0'><form action='http://127.0.0.1:9/form'><button id='mark' "
           "style='width:100vw;height:100vh'>send</button></form></body></html>"
        << true << "";
  }
  void linksAndRefreshes() {
    QFETCH(QString, html);
    QFETCH(bool, click);
    QFETCH(QString, opened);
    WebPreview view;
    QStringList urls;
    // Collects the addresses in place of opening them, so the test can compare them.
    view.setLinkOpener([&](const QUrl &url) { urls << url.toString(); });
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(showAndWait(view, html));
    const QUrl page = view.url();
    if (click) {
      // The engine takes input in a child widget that it sets as the view's focus proxy, so the
      // click goes there when there is one.
      QWidget *target = view.focusProxy() ? view.focusProxy() : &view;
      // The engine needs a moment before it routes input to a fresh page.
      QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, "document.readyState").toString() == u"complete", 5000);
      QTest::qWait(200);
      QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(100, 100));
    }
    if (opened.isEmpty()) {
      // There is no signal to wait for when nothing should happen, so a fixed pause gives a wrong
      // navigation the time to show itself.
      QTest::qWait(800);
      QCOMPARE(urls, QStringList());
    } else {
      QTRY_COMPARE_WITH_TIMEOUT(urls, QStringList{opened}, 5000);
    }
    // Whether the address went to the opener or was refused, the view itself stays on the page it
    // had before the click.
    QCOMPARE(view.url(), page);
    QCOMPARE(view.loads(), 1);
    // The engine reports a refused navigation as a started load; the page
    // itself must be the one shown.
    QCOMPARE(evaluate(view, "document.getElementById('mark') !== null").toBool(), true);
  }
};

QTEST_MAIN(WebViewTest)
#include "web_view_test.moc"
