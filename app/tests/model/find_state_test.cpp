// The find panel's state: initial values, change signals, the derived core
// records, the tab table and the remembered patterns.
#include "model/find_state.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "model/core_text.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "test_support.h"

using oc::model::FindState;
using oc::model::FindTab;
using oc::model::Prefs;
namespace find_tab = oc::model::find_tab;

// Lets tabs_data() use FindTab as a data column, which QTest stores in a QVariant.
Q_DECLARE_METATYPE(FindTab)

class FindStateTest : public oc::test::TestCase {
  Q_OBJECT

  QTemporaryDir dir_;
  // Tests pass different names, so a pattern remembered in one doesn't turn up in another's
  // history. The folder lasts as long as the test object.
  QString prefsFile(const char *name) const { return dir_.filePath(name); }

 private slots:
  // tabs() changes the language in the shared Prefs::instance(), which outlives the test's own
  // objects, so it has to be undone here.
  void cleanup() { Prefs::instance().remove(Prefs::uiLanguage); }

  // The settings file is new, so these are the built-in values. Of the switches, only wrap and
  // respectGitignore start on.
  void initialValues() {
    Prefs prefs(prefsFile("initial.ini"));
    FindState f(prefs);
    QCOMPARE(f.visible(), false);
    QCOMPARE(f.tab(), FindTab::find);
    QCOMPARE(f.query(), QString());
    QCOMPARE(f.replacement(), QString());
    QCOMPARE(f.mode(), oc::SearchMode::Normal);
    QCOMPARE(f.matchCase(), false);
    QCOMPARE(f.wholeWord(), false);
    QCOMPARE(f.wrap(), true);
    QCOMPARE(f.inSelection(), false);
    QCOMPARE(f.dotNewline(), false);
    QCOMPARE(f.include(), QString());
    QCOMPARE(f.exclude(), QString());
    QCOMPARE(f.respectGitignore(), true);
    QCOMPARE(f.includeHidden(), false);
    QCOMPARE(f.status(), QString());
    QVERIFY(!f.folderReport());
    QCOMPARE(f.searching(), false);
    QCOMPARE(f.history(), QStringList());
  }

  // Each property's signal fires on every assignment, the value already
  // held too: the find strip refocuses on each visible = true.
  void everyAssignmentSignals() {
    // Goes through the meta-object, so a newly added property is tested without a line of its own.
    // It must then be writable, have a notify signal and be added to the list of names at the end.
    Prefs prefs(prefsFile("signals.ini"));
    FindState f(prefs);
    const QMetaObject *meta = f.metaObject();
    QStringList names;
    // Starting at propertyOffset() leaves out properties inherited from the base class, such as
    // QObject's objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
      const QMetaProperty p = meta->property(i);
      names.append(QString::fromLatin1(p.name()));
      QVERIFY2(p.hasNotifySignal(), p.name());
      QSignalSpy spy(&f, p.notifySignal());
      const QVariant held = p.read(&f);
      // Writes back the value just read, twice. A setter with the usual "return if equal" check
      // would give a count of 0 and fail.
      QVERIFY2(p.write(&f, held), p.name());
      QVERIFY2(p.write(&f, held), p.name());
      QVERIFY2(spy.count() == 2, p.name());
    }
    // The names come in order of declaration, so moving a property fails here as well.
    QCOMPARE(names, (QStringList{"visible", "tab", "query", "replacement", "mode", "matchCase",
                                 "wholeWord", "wrap", "inSelection", "dotNewline", "include",
                                 "exclude", "respectGitignore", "includeHidden", "status",
                                 "folderReport", "searching", "history"}));
  }

  void derivedRecords() {
    Prefs prefs(prefsFile("derived.ini"));
    FindState f(prefs);
    f.setQuery(QStringLiteral("tiếng"));
    f.setMode(oc::SearchMode::Regex);
    f.setMatchCase(true);
    f.setWholeWord(true);
    f.setDotNewline(true);
    f.setInclude(QStringLiteral("src/**"));
    f.setExclude(QStringLiteral("*.log"));
    f.setRespectGitignore(false);
    f.setIncludeHidden(true);
    // The query reaches the core as UTF-8: "ế" is U+1EBF, the three bytes e1 ba bf.
    QCOMPARE(f.options(),
             (oc::SearchOptions{"ti\xe1\xba\xbfng", oc::SearchMode::Regex, true, true, true}));
    // The two switches have opposite values, so swapping them in the record would show.
    QCOMPARE(f.filter(), (oc::FolderFilter{"src/**", "*.log", false, true}));
    // With these two off while matchCase stays on, a record that took either of them from
    // matchCase would fail.
    f.setDotNewline(false);
    f.setWholeWord(false);
    QCOMPARE(f.options(),
             (oc::SearchOptions{"ti\xe1\xba\xbfng", oc::SearchMode::Regex, true, false, false}));
  }

  void tabs_data() {
    QTest::addColumn<FindTab>("tab");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("vietnamese");
    QTest::newRow("find") << FindTab::find << "find"
                          << "Find"
                          << "Tìm";
    QTest::newRow("replace") << FindTab::replace << "replace"
                             << "Replace"
                             << "Thay thế";
    QTest::newRow("inFolder") << FindTab::inFolder << "inFolder"
                              << "In Folder"
                              << "Trong thư mục";
    QTest::newRow("mark") << FindTab::mark << "mark"
                          << "Mark"
                          << "Đánh dấu";
  }
  // The raw name is the same in both languages and converts back to its tab. The label is looked
  // up at each call, so it follows a language change at once.
  void tabs() {
    QFETCH(FindTab, tab);
    QFETCH(QString, raw);
    QFETCH(QString, english);
    QFETCH(QString, vietnamese);
    QCOMPARE(find_tab::rawValue(tab), raw);
    QCOMPARE(find_tab::id(tab), raw);
    QCOMPARE(find_tab::fromRaw(raw), std::optional(tab));
    Prefs::instance().setText(Prefs::uiLanguage, QStringLiteral("en"));
    QCOMPARE(find_tab::label(tab), english);
    Prefs::instance().setText(Prefs::uiLanguage, QStringLiteral("vi"));
    QCOMPARE(find_tab::label(tab), vietnamese);
  }

  // Raw names match exactly: a different case or a space at either end gives no tab, not a default
  // one.
  void tabOrderAndUnknownRaw() {
    QCOMPARE(find_tab::allCases.size(), size_t(4));
    QCOMPARE(find_tab::allCases[0], FindTab::find);
    QCOMPARE(find_tab::allCases[1], FindTab::replace);
    QCOMPARE(find_tab::allCases[2], FindTab::inFolder);
    QCOMPARE(find_tab::allCases[3], FindTab::mark);
    for (const char *other : {"", "Find", "infolder", " find", "find "})
      QVERIFY2(!find_tab::fromRaw(QString::fromUtf8(other)), other);
  }

  // After 21 patterns the list runs from q21 down to q2. The oldest, q1, falls off the end, both
  // in memory and in the store.
  void historyKeepsTheNewestTwenty() {
    Prefs prefs(prefsFile("cap.ini"));
    FindState f(prefs);
    QSignalSpy history(&f, &FindState::historyChanged);
    QStringList expected;
    for (int i = 1; i <= 21; ++i) {
      f.setQuery("q" + oc::test::decimal(i));
      f.remember();
      expected.prepend("q" + oc::test::decimal(i));
    }
    expected.removeLast();
    QCOMPARE(f.history(), expected);
    QCOMPARE(history.count(), 21);  // one assignment per remember
    QCOMPARE(prefs.list(Prefs::findHistory), expected);
  }

  void historyMovesARepeatToTheFront_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("repeat") << QStringList{"a", "b", "c"} << "b" << QStringList{"b", "a", "c"};
    QTest::newRow("already first") << QStringList{"a", "b"} << "a" << QStringList{"a", "b"};
    // Both spellings of "café" are canonically equal, so they count as one entry. The newly
    // entered form is the one kept.
    QTest::newRow("NFD of an NFC entry")
        << QStringList{"x", "caf\u00e9"} << "cafe\u0301" << QStringList{"cafe\u0301", "x"};
    QTest::newRow("case is not a duplicate")
        << QStringList{"Ab"} << "ab" << QStringList{"ab", "Ab"};
    QTest::newRow("empty query changes nothing") << QStringList{"a"} << "" << QStringList{"a"};
  }
  void historyMovesARepeatToTheFront() {
    QFETCH(QStringList, before);
    QFETCH(QString, query);
    QFETCH(QStringList, after);
    Prefs prefs(prefsFile("repeat.ini"));
    // The list has to be stored before FindState is built, which reads it then. The rows share one
    // file, and this also overwrites what the last row left.
    prefs.setList(Prefs::findHistory, before);
    FindState f(prefs);
    QCOMPARE(f.history(), before);
    QSignalSpy history(&f, &FindState::historyChanged);
    QSignalSpy stored(&prefs, &Prefs::changed);
    f.setQuery(query);
    f.remember();
    QCOMPARE(f.history(), after);
    QCOMPARE(prefs.list(Prefs::findHistory), after);
    // A query that is already first still signals once although the list stays equal; only the
    // empty query returns before the assignment.
    QCOMPARE(history.count(), query.isEmpty() ? 0 : 1);
    // The store writes its file at once: an unchanged list is not rewritten.
    QCOMPARE(stored.count(), after == before ? 0 : 1);
  }

  void aNewStateReadsTheStoredList() {
    const QString file = prefsFile("stored.ini");
    {
      Prefs prefs(file);
      FindState f(prefs);
      for (const char *q : {"one", "two", "thứ ba"}) {
        f.setQuery(QString::fromUtf8(q));
        f.remember();
      }
    }
    Prefs again(file);
    FindState f(again);
    QCOMPARE(f.history(), (QStringList{"thứ ba", "two", "one"}));
  }
};

QTEST_GUILESS_MAIN(FindStateTest)
#include "find_state_test.moc"
