// The light/dark provider against a system palette the test installs.
#include "editor/appearance.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include "model/prefs.h"
#include "test_support.h"

using oc::editor::Appearance;
using oc::editor::ColorScheme;
using oc::model::Prefs;
using OptScheme = std::optional<ColorScheme>;

// Lets the test data table store the optional scheme as a column. Qt requires this at global
// scope, outside the namespace below.
Q_DECLARE_METATYPE(OptScheme)

namespace {

QPalette darkSystemPalette() {
  QPalette p(QColor(0x30, 0x30, 0x30));  // a button colour gives a whole dark palette
  p.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
  return p;
}

QPalette lightSystemPalette() {
  QPalette p(QColor(0xEE, 0xEE, 0xEE));
  p.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
  return p;
}

// Lightness runs from 0 to 255, so 128 is the middle. The palettes above lie far from it, at 32
// and 240.
bool paletteIsDark() { return QApplication::palette().color(QPalette::Window).lightness() < 128; }

}  // namespace

// Checks that the provider follows the system palette or the forced theme and installs its own
// palette on top. The preferences, the provider and the application palette are shared by the test
// slots, so each slot first sets the theme it starts from. prefs is declared before provider and
// therefore outlives it.
class AppearanceTest : public oc::test::TestCase {
  Q_OBJECT

  Prefs prefs{oc::test::uniquePath(u".conf")};
  std::unique_ptr<Appearance> provider;

 private slots:
  void initTestCase() {
    prefs.setText(Prefs::theme, "system");
    provider = std::make_unique<Appearance>(prefs);
    // The expected palettes are those of the Fusion style, so a different style is reported here
    // first.
    QCOMPARE(QApplication::style()->name().toLower(), "fusion");
  }

  void cleanupTestCase() { provider.reset(); }

  void systemChangeIsFollowed() {
    prefs.setText(Prefs::theme, "system");
    QApplication::setPalette(lightSystemPalette());
    QVERIFY(!provider->effectiveDark());
    // Attached after the light palette is in place, so it counts the switch to dark alone. The
    // palette that the provider then installs itself must not be signalled as a second change.
    QSignalSpy changed(provider.get(), &Appearance::changed);
    QApplication::setPalette(darkSystemPalette());
    QVERIFY(provider->effectiveDark());
    QVERIFY(!provider->forcedScheme());
    QCOMPARE(changed.count(), 1);
    QVERIFY(paletteIsDark());
    // The accent colour is not set by darkSystemPalette, so finding it shows that the provider has
    // replaced the palette with its own.
    QCOMPARE(QApplication::palette().color(QPalette::Highlight), oc::editor::ocAccent());
  }

  void themeIdsForceTheirScheme_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<OptScheme>("forced");
    QTest::newRow("system follows the dark system") << "system" << true << OptScheme();
    QTest::newRow("light forces light") << "light" << false << OptScheme(ColorScheme::Light);
    QTest::newRow("ocean is dark") << "ocean" << true << OptScheme(ColorScheme::Dark);
    QTest::newRow("sepia forces light") << "sepia" << false << OptScheme(ColorScheme::Light);
    // Ids are case-sensitive: "Ocean" is not "ocean", so no scheme is forced and the dark system
    // decides.
    QTest::newRow("an unknown id follows the system") << "Ocean" << true << OptScheme();
  }

  void themeIdsForceTheirScheme() {
    QFETCH(QString, id);
    QFETCH(bool, dark);
    QFETCH(OptScheme, forced);
    // The row before may have left a forced theme. Going back to "system" first gives each row the
    // same start, and the dark system makes the light themes stand out.
    prefs.setText(Prefs::theme, "system");
    QApplication::setPalette(darkSystemPalette());
    prefs.setText(Prefs::theme, id);
    QCOMPARE(provider->effectiveDark(), dark);
    QCOMPARE(provider->forcedScheme(), forced);
    QCOMPARE(paletteIsDark(), dark);
    QCOMPARE(QApplication::palette().color(QPalette::Highlight), oc::editor::ocAccent());
  }

  void onlyRealChangesAreSignalled() {
    prefs.setText(Prefs::theme, "dark");
    QSignalSpy changed(provider.get(), &Appearance::changed);
    prefs.setText(Prefs::theme, "midnight");
    QVERIFY(changed.count() <= 1);
    QCOMPARE(changed.count(), 0);  // dark stays dark, forced stays forced
    prefs.setText(Prefs::theme, "sepia");
    // Going from forced dark to forced light changes the result, and it is signalled once although
    // both the scheme and the palette change.
    QCOMPARE(changed.count(), 1);
  }

  void aThemeChangeRecapturesThePlatformPalette() {
    prefs.setText(Prefs::theme, "system");
    QApplication::setPalette(darkSystemPalette());
    QVERIFY(provider->effectiveDark());
    // The platform's own palette (offscreen: Fusion's light one) is the
    // system's again, whatever the application palette held.
    QEvent themeChange(QEvent::ThemeChange);
    // sendEvent delivers at once, without the event loop, so the checks can follow directly, and
    // the event may live on the stack.
    QCoreApplication::sendEvent(qApp, &themeChange);
    QVERIFY(!provider->effectiveDark());
    QVERIFY(!paletteIsDark());
    QCOMPARE(QApplication::palette().color(QPalette::Highlight), oc::editor::ocAccent());
  }

  void ownPaletteIsNotTakenForTheSystems() {
    prefs.setText(Prefs::theme, "system");
    QApplication::setPalette(darkSystemPalette());
    prefs.setText(Prefs::theme, "light");  // the provider installs a light palette
    QVERIFY(!paletteIsDark());
    // If the light palette installed above had been recorded as the system's, this step would stay
    // light. The provider has to remember the dark one from before.
    prefs.setText(Prefs::theme, "system");
    QVERIFY(provider->effectiveDark());
    QVERIFY(paletteIsDark());
  }
};

// Creates the application object before the tests run. The moc file comes after the class because
// Q_OBJECT is used in this source file rather than in a header.
QTEST_MAIN(AppearanceTest)
#include "appearance_test.moc"
