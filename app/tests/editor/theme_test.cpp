// The built-in themes' colours and the rules from a theme id to a theme and
// a window scheme.
#include "editor/theme.h"

#include <QTest>

#include "test_support.h"

using oc::editor::ColorScheme;
using oc::editor::EditorTheme;
using OptScheme = std::optional<ColorScheme>;

// Checks how a theme id leads to a theme and a window scheme, and pins sample colours, token
// lookups, the accent and the font. Each slot ending in _data fills a table, and QTest runs the
// slot of the same name once per row, which fetches the columns by name. The two metatype
// declarations let a row carry an optional scheme and a whole theme inside a QVariant. The slots
// share no state, so their order does not matter.
Q_DECLARE_METATYPE(OptScheme)
Q_DECLARE_METATYPE(EditorTheme)

namespace {

// QColor::name gives lower-case digits, so they are raised to match the tables. HexRgb leaves
// alpha out, which is why colours() checks the tokens' alpha separately.
QString hex(const QColor &c) { return c.name(QColor::HexRgb).toUpper(); }

}  // namespace

class ThemeTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // Three lookups are kept apart here: named() knows an id or gives nothing, resolve() falls back
  // on the dark flag when named() gives nothing, and scheme() may have an answer even where
  // named() has none.
  void idRules_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("named");     // "" for none
    QTest::addColumn<QString>("resolved");  // the theme's name
    QTest::addColumn<OptScheme>("scheme");
    // Ids are case-sensitive: with the capital M no theme is named, so the false flag gives light,
    // and no scheme is forced.
    QTest::newRow("Midnight is not midnight") << "Midnight" << false << ""
                                              << "light" << OptScheme();
    QTest::newRow("a trailing space names nothing") << "midnight " << true << ""
                                                    << "dark" << OptScheme();
    QTest::newRow("midnight") << "midnight" << false << "midnight"
                              << "midnight" << OptScheme(ColorScheme::Dark);
    // The id and the flag disagree on purpose. resolve() follows the flag and gives dark, while
    // scheme() follows the id and gives Light.
    QTest::newRow("light follows the dark flag") << "light" << true << ""
                                                 << "dark" << OptScheme(ColorScheme::Light);
    QTest::newRow("dark follows the flag too") << "dark" << false << ""
                                               << "light" << OptScheme(ColorScheme::Dark);
    // The true flag has no effect here, because a named theme wins over it.
    QTest::newRow("sepia is a light scheme") << "sepia" << true << "sepia"
                                             << "sepia" << OptScheme(ColorScheme::Light);
    QTest::newRow("ocean is a dark scheme") << "ocean" << false << "ocean"
                                            << "ocean" << OptScheme(ColorScheme::Dark);
    QTest::newRow("forest") << "forest" << false << "forest"
                            << "forest" << OptScheme(ColorScheme::Dark);
    QTest::newRow("empty id") << "" << true << ""
                              << "dark" << OptScheme();
    // Two rows with opposite flags show that system leaves the choice to the window and asks for
    // no scheme.
    QTest::newRow("system, light window") << "system" << false << ""
                                          << "light" << OptScheme();
    QTest::newRow("system, dark window") << "system" << true << ""
                                         << "dark" << OptScheme();
    QTest::newRow("unknown id") << "solarized" << false << ""
                                << "light" << OptScheme();
  }

  // A missing theme is turned into a null QString, which compares equal to the "" in the tables.
  void idRules() {
    QFETCH(QString, id);
    QFETCH(bool, dark);
    QFETCH(QString, named);
    QFETCH(QString, resolved);
    QFETCH(OptScheme, scheme);
    const auto theme = EditorTheme::named(id);
    QCOMPARE(theme ? theme->name : QString(), named);
    QCOMPARE(EditorTheme::resolve(id, dark).name, resolved);
    QCOMPARE(EditorTheme::scheme(id), scheme);
  }

  void themeIDsInSettingsOrder() {
    QCOMPARE(EditorTheme::themeIDs(),
             QStringList({"system", "light", "dark", "midnight", "forest", "ocean", "sepia"}));
  }

  // The entries in each list must stand in the same order as the list built in colours(), since
  // the two are compared by position.
  void colours_data() {
    QTest::addColumn<EditorTheme>("theme");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isDark");
    // background, gutterText, accent, comment, operator, deleted, csv 0, csv 7
    QTest::addColumn<QStringList>("colours");
    QTest::newRow("dark") << EditorTheme::dark() << "dark" << true
                          << QStringList{"#1E1F22", "#6E7681", "#E5A50A", "#6A9955",
                                         "#D4D4D4", "#F14C4C", "#4FC1FF", "#9CDCFE"};
    QTest::newRow("light") << EditorTheme::light() << "light" << false
                           << QStringList{"#FFFFFF", "#8C959F", "#B7791F", "#6E7781",
                                          "#1F2328", "#CF222E", "#0969DA", "#6639BA"};
    QTest::newRow("midnight") << EditorTheme::midnight() << "midnight" << true
                              << QStringList{"#0F1419", "#4D5566", "#FFB454", "#5C6773",
                                             "#F29668", "#F26D78", "#FFB454", "#E6B673"};
    QTest::newRow("forest") << EditorTheme::forest() << "forest" << true
                            << QStringList{"#1B2420", "#5F7366", "#A7C080", "#7A8B7E",
                                           "#D3DCD0", "#E67E80", "#83C092", "#E69875"};
    QTest::newRow("ocean") << EditorTheme::ocean() << "ocean" << true
                           << QStringList{"#0B1F33", "#4F6B85", "#5CC8FF", "#6A8BA8",
                                          "#89DDFF", "#F07178", "#82AAFF", "#FFCB6B"};
    // Gutter text and comment share #9C8B70 in this theme, so the repeated entry is intended.
    QTest::newRow("sepia") << EditorTheme::sepia() << "sepia" << false
                           << QStringList{"#F5ECD9", "#9C8B70", "#B5651D", "#9C8B70",
                                          "#433422", "#A2312A", "#2F5E8C", "#8A5A00"};
  }

  void colours() {
    QFETCH(EditorTheme, theme);
    QFETCH(QString, name);
    QFETCH(bool, isDark);
    QFETCH(QStringList, colours);
    QCOMPARE(theme.name, name);
    QCOMPARE(theme.isDark, isDark);
    const QStringList actual = {hex(theme.background),
                                hex(theme.gutterText),
                                hex(theme.accent),
                                hex(*tokenColour(theme, oc::TokenKind::Comment)),
                                hex(*tokenColour(theme, oc::TokenKind::Operator)),
                                hex(*tokenColour(theme, oc::TokenKind::Deleted)),
                                hex(theme.csvColumns[0]),
                                hex(theme.csvColumns[7])};
    QCOMPARE(actual, colours);
    // All tokens are covered here, not just the three sampled above. The spec matters because
    // QColor's equality also compares it: the same colour held as HSV would be unequal.
    for (const QColor &c : theme.tokens) {
      QCOMPARE(c.alpha(), 255);
      QCOMPARE(c.spec(), QColor::Rgb);
    }
  }

  void tokenColourOutsideTheKinds() {
    QVERIFY(!tokenColour(EditorTheme::dark(), oc::TokenKind(0)));
    QVERIFY(!tokenColour(EditorTheme::dark(), oc::TokenKind(17)));
    // A kind that has a colour, as a control: a lookup that returned nothing for any kind would
    // pass the two checks above.
    QCOMPARE(hex(*tokenColour(EditorTheme::dark(), oc::TokenKind::String)), "#CE9178");
  }

  // The tolerance is wide enough for 16-bit rounding, about 0.000015 a step, yet narrow enough to
  // tell the two accents apart. The dark theme's #E5A50A has red 229/255, about 0.898, which
  // misses 0.9 by 0.002.
  void accentIsNotTheDarkThemesCaret() {
    const QColor accent = oc::editor::ocAccent();
    // QColor keeps 16 bits a component.
    QVERIFY(qAbs(accent.redF() - 0.9f) < 1e-4f);
    QVERIFY(qAbs(accent.greenF() - 0.65f) < 1e-4f);
    QVERIFY(qAbs(accent.blueF() - 0.04f) < 1e-4f);
    QCOMPARE(accent.alpha(), 255);
    QVERIFY(accent != EditorTheme::dark().accent);
  }

  void fontIsMonospacedInPoints() {
    const QFont f = EditorTheme::font(16);
    // An argument of 16 becomes 12 points, a ratio of 3/4. pointSizeF() gives -1 for a font sized
    // in pixels, so this also proves the unit.
    QCOMPARE(f.pointSizeF(), 12.0);
    QCOMPARE(f.weight(), QFont::Normal);
    // QFontInfo describes the font the machine really found, which need not be monospaced if none
    // is installed. The other tests look at the request itself, and one of the four is enough.
    QVERIFY(QFontInfo(f).fixedPitch() || f.fixedPitch() || f.styleHint() == QFont::Monospace ||
            f.styleHint() == QFont::TypeWriter);
  }
};

// Fonts need a GUI application, so the guiless main would not do. The .moc include below is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
