// The settings form over the application's preferences: what it shows for
// stored values (none, odd and out of range), that opening and closing
// write nothing, that each control writes at once, and that it follows
// changes made elsewhere, relabelling itself for the interface language.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "core_client.h"
#include "model/prefs.h"
#include "test_files.h"
#include "quiet_size_hints.h"
#include "test_support.h"
#include "window/settings_view.h"

using oc::model::Prefs;
using oc::window::SettingsView;
using oc::window::SettingsWindow;

namespace {

// The path comes from a default-constructed QSettings, so it follows the application and
// organisation names in force at the call.
QString settingsFile() { return QSettings().fileName(); }

// The settings file's bytes and time, "none" when there is none.
QByteArray fileState() {
  // The modification time, to the millisecond, is joined to the bytes so that a rewrite with
  // identical contents still counts as a change.
  const QFileInfo info(settingsFile());
  if (!info.exists()) return "none";
  return oc::test::read(settingsFile()) + "@" +
         info.lastModified().toString(Qt::ISODateWithMs).toUtf8();
}

// Opens the file by path and takes the value as text, past the typed setters of Prefs, so a
// comparison sees the stored form: "true" for a flag, "12.7" for a size. A missing key gives an
// empty string.
QString storedRaw(const QString &key) {
  return QSettings(settingsFile(), QSettings::NativeFormat).value(key).toString();
}

// The visible labels in order; these change with the interface language.
QStringList itemTexts(const QComboBox *box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts.append(box->itemText(i));
  return texts;
}

// The keys behind the labels, which are what gets stored and do not depend on the interface
// language.
QStringList itemData(const QComboBox *box) {
  QStringList data;
  for (int i = 0; i < box->count(); ++i) data.append(box->itemData(i).toString());
  return data;
}

}  // namespace

class SettingsTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void initTestCase() { oc::test::dropSizeHintWarnings(); }

  // Qt Test runs this before each test function and each data row, so no row sees a preference
  // left by the one before.
  void init() {
    TestCase::init();
    QFile::remove(settingsFile());
    // Lets QSettings notice that the file is gone, so values it holds from the deleted file do not
    // linger.
    QSettings().sync();
    // Removing the keys through the shared Prefs object also tells whoever listens to it.
    for (const QString &key : {Prefs::theme, Prefs::fontSize, Prefs::wordWrap, Prefs::uiLanguage})
      Prefs::instance().remove(key);
    // The removals above may have written the file again, so it is deleted a second time and the
    // test starts without one.
    QFile::remove(settingsFile());
  }

  void emptyPreferencesShowTheDefaultsAndWriteNothing() {
    // Taken before the window exists, so that the comparison at the end covers building, showing,
    // raising and closing it.
    const QByteArray before = fileState();
    QWidget owner;
    owner.resize(900, 700);
    owner.show();
    // The message has to be announced before the call that causes it, and Qt Test fails the test
    // if an announced message never comes.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
    // The QPointer turns null when the window is destroyed, which is how the closing step below
    // can see the deletion.
    QPointer<SettingsWindow> window = SettingsWindow::present(Prefs::instance(), owner);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    SettingsView *view = window->view();
    QCOMPARE(window->windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(window->size(), QSize(420, 340));
    QVERIFY(!window->isModal());
    // Keys and labels are compared in order, so the two lists also pin which label belongs to
    // which key.
    QCOMPARE(itemData(view->themeBox()), (QStringList{"system", "light", "dark", "midnight",
                                                      "forest", "ocean", "sepia"}));
    QCOMPARE(itemTexts(view->themeBox()), (QStringList{"System", "Light", "Dark", "Midnight",
                                                       "Forest", "Ocean", "Sepia"}));
    QCOMPARE(view->themeBox()->currentText(), QStringLiteral("System"));
    // With no stored size the form shows 13, the same start value that the "larger from none" row
    // steps from.
    QCOMPARE(view->fontSizeLabel()->text(), QStringLiteral("Font size: 13"));
    QVERIFY(!view->wrapBox()->isChecked());
    QCOMPARE(view->wrapBox()->text(), QStringLiteral("Word wrap"));
    QCOMPARE(itemData(view->languageBox()), (QStringList{"system", "vi", "en"}));
    QCOMPARE(view->languageBox()->currentText(), QStringLiteral("System"));
    QCOMPARE(view->coreVersionLabel()->text(),
             QString::fromStdString(oc::client::coreVersion()));
    // A second request raises the same window.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
    QCOMPARE(SettingsWindow::present(Prefs::instance(), owner), window.data());
    // The Manhattan length adds the horizontal and vertical offsets, so together they may come to
    // 4 pixels, which leaves room for rounding in the centring.
    QVERIFY((window->geometry().center() - owner.geometry().center()).manhattanLength() <= 4);
    // OK closes (and so deletes) the window and nothing else.
    QTest::mouseClick(view->okButton(), Qt::LeftButton);
    // The deletion may arrive with a later event, so the check keeps processing events until the
    // pointer is null or the time runs out.
    QTRY_VERIFY(!window);
    QVERIFY(owner.isVisible());
    QCOMPARE(fileState(), before);
  }

  // Each control writes its preference at once, exactly as shown.
  void controlsWrite_data() {
    QTest::addColumn<QString>("stored");  // a font size written first; "" for none
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sepia") << "" << "theme:sepia" << Prefs::theme << "sepia";
    QTest::newRow("midnight") << "" << "theme:midnight" << Prefs::theme << "midnight";
    QTest::newRow("english") << "" << "language:en" << Prefs::uiLanguage << "en";
    QTest::newRow("wrap on") << "" << "wrap" << Prefs::wordWrap << "true";
    QTest::newRow("larger from none") << "" << "+" << Prefs::fontSize << "14";
    // The size rows fit a step of 1 held to the range 9 to 32: 40 gives 39, which is brought down
    // to 32.
    QTest::newRow("smaller from 40") << "40" << "-" << Prefs::fontSize << "32";
    // At the limit the value stays 32, yet the click still has to write once, since the test
    // expects one change signal for this row too.
    QTest::newRow("larger at 32") << "32" << "+" << Prefs::fontSize << "32";
    QTest::newRow("larger from 8") << "8" << "+" << Prefs::fontSize << "9";
    // The lower limit mirrors the upper one: 9 less 1 is 8, which is brought back to 9.
    QTest::newRow("smaller at 9") << "9" << "-" << Prefs::fontSize << "9";
    // The step keeps the fraction, although the label shows whole sizes.
    QTest::newRow("smaller from 13.7") << "13.7" << "-" << Prefs::fontSize << "12.7";
    // Text that is no number counts as the default 13, so one step up gives 14.
    QTest::newRow("larger from text") << "big" << "+" << Prefs::fontSize << "14";
  }

  void controlsWrite() {
    QFETCH(QString, stored);
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    if (stored == "big")
      Prefs::instance().setText(Prefs::fontSize, stored);
    else if (!stored.isEmpty())
      Prefs::instance().setReal(Prefs::fontSize, stored.toDouble());
    SettingsView view(Prefs::instance());
    view.show();
    // Created after the stored size is written and the view is built, so that it counts the
    // control's own write and not the preparation.
    QSignalSpy writes(&Prefs::instance(), &Prefs::changed);
    if (control.startsWith("theme:")) {
      // mid(6) drops the six characters of "theme:", and the entry is found by its key, whatever
      // its label says.
      view.themeBox()->setCurrentIndex(view.themeBox()->findData(control.mid(6)));
    } else if (control.startsWith("language:")) {
      view.languageBox()->setCurrentIndex(view.languageBox()->findData(control.mid(9)));
    } else if (control == "wrap") {
      // The preference was removed in init(), so the box starts unchecked and one click turns it
      // on.
      view.wrapBox()->click();
    } else {
      QTest::mouseClick(control == "+" ? view.largerButton() : view.smallerButton(),
                        Qt::LeftButton);
    }
    // One signal rules out both a missing write and an echo, where the form reacts to its own
    // change by writing again.
    QCOMPARE(writes.count(), 1);
    QCOMPARE(writes.first().first().toString(), key);
    QCOMPARE(storedRaw(key), expected);
  }

  void vietnameseRelabelsAndKeepsTheLanguageNames() {
    SettingsView view(Prefs::instance());
    view.show();
    // Selecting the entry writes the preference and relabels the form before the call returns; no
    // events are processed before the checks.
    view.languageBox()->setCurrentIndex(view.languageBox()->findData("vi"));
    QCOMPARE(storedRaw(Prefs::uiLanguage), QStringLiteral("vi"));
    QCOMPARE(view.windowTitle(), QStringLiteral("Cài đặt"));
    QCOMPARE(view.fontSizeLabel()->text(), QStringLiteral("Cỡ chữ: 13"));
    QCOMPARE(view.wrapBox()->text(), QStringLiteral("Tự xuống dòng"));
    // The "System" entry is translated, while each language keeps its own name, so a reader can
    // find it from any interface language.
    QCOMPARE(itemTexts(view.languageBox()),
             (QStringList{"Theo hệ thống", "Tiếng Việt", "English"}));
    // Relabelling must not move the selection.
    QCOMPARE(view.languageBox()->currentData().toString(), QStringLiteral("vi"));
    // Index 6 is sepia, the last key in the theme list.
    QCOMPARE(view.themeBox()->itemText(6), QStringLiteral("Nâu cổ điển"));
    // And back, from elsewhere.
    Prefs::instance().setText(Prefs::uiLanguage, "en");
    QCOMPARE(view.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(view.languageBox()->currentText(), QStringLiteral("English"));
  }

  // Values stored from elsewhere are shown as stored, and showing them
  // writes nothing back.
  void followsOtherWriters_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    // The label cuts the fraction off: 13.7 rounded would read 14.
    QTest::newRow("fraction") << Prefs::fontSize << "13.7" << "Font size: 13";
    // The limits of the buttons do not apply to display, so 40 and 8 appear unchanged.
    QTest::newRow("above the stepper") << Prefs::fontSize << "40" << "Font size: 40";
    QTest::newRow("below the stepper") << Prefs::fontSize << "8" << "Font size: 8";
    // Cutting goes toward zero and leaves no minus sign; rounding down would give -1.
    QTest::newRow("negative fraction") << Prefs::fontSize << "-0.5" << "Font size: 0";
    // 1e20 is beyond a 64-bit integer, whose largest signed value is about 9.2e18, so the label
    // cannot be made by converting to one.
    QTest::newRow("huge") << Prefs::fontSize << "1e20" << "Font size: 100000000000000000000";
    QTest::newRow("not a number") << Prefs::fontSize << "big" << "Font size: 13";
    QTest::newRow("theme") << Prefs::theme << "ocean" << "Ocean";
    // An unknown key falls back to the first entry on screen; the one expected change signal shows
    // that the stored value is not corrected.
    QTest::newRow("unknown theme") << Prefs::theme << "bogus" << "System";
    QTest::newRow("unknown language") << Prefs::uiLanguage << "fr" << "System";
    // The word "on" is a mere description: this row is checked through the box's state, and its
    // value is written as a flag.
    QTest::newRow("wrap") << Prefs::wordWrap << "true" << "on";
  }

  void followsOtherWriters() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    SettingsView view(Prefs::instance());
    view.show();
    // The view already exists here, so the count covers the write made below plus anything the
    // view writes in response.
    QSignalSpy writes(&Prefs::instance(), &Prefs::changed);
    bool number = false;
    const double size = value.toDouble(&number);
    if (key == Prefs::fontSize && number)
      Prefs::instance().setReal(key, size);
    else if (key == Prefs::wordWrap)
      Prefs::instance().setFlag(key, true);
    else
      Prefs::instance().setText(key, value);
    // The one change is the test's own write, so the view has added none.
    QCOMPARE(writes.count(), 1);
    if (key == Prefs::fontSize)
      QCOMPARE(view.fontSizeLabel()->text(), shown);
    else if (key == Prefs::theme)
      QCOMPARE(view.themeBox()->currentText(), shown);
    else if (key == Prefs::uiLanguage)
      QCOMPARE(view.languageBox()->currentText(), shown);
    else
      QVERIFY(view.wrapBox()->isChecked());
    // A form built afresh shows the same.
    SettingsView again(Prefs::instance());
    // The fresh form's text is compared for font sizes; for the other keys, building it serves the
    // count below.
    if (key == Prefs::fontSize) QCOMPARE(again.fontSizeLabel()->text(), shown);
    QCOMPARE(writes.count(), 1);
  }
};

QTEST_MAIN(SettingsTest)
#include "window_settings_test.moc"
