/*
 * Builds the six editor themes from one compile-time colour table and maps theme ids to them. Each
 * factory function runs build() once for its column, keeps the result in a static and returns a
 * copy. resolve() and scheme() both ask named() first, so a theme that has an id of its own
 * decides its colours and its window appearance by itself; the remaining ids are settled by the
 * caller's dark flag or by the id's text. The table, build() and the token kinds are tied together
 * by position alone, so a change of order in one has to be made in the others.
 */
#include "editor/theme.h"

#include <QFontDatabase>
#include <cstdint>

namespace oc::editor {
namespace {

// The built-in themes, one column each, one row per colour slot: background,
// foreground, gutter, gutterText, mark, findMatch, accent, the 16 token kinds
// in their order, then the 8 CSV column colours.
enum Column { Dark, Light, Midnight, Forest, Ocean, Sepia, ColumnCount };
// Seven single colours, 16 token kinds and 8 CSV colours make 31 rows. build() takes exactly that
// many, so a new colour needs a row here and a next() call at the same place there.
constexpr int slotCount = 7 + 16 + 8;
using Row = std::array<std::uint32_t, ColumnCount>;

// Rows are found by position; the notes at their ends are not checked by anything. A row too many
// fails to compile, but a missing one would be filled with zeros and come out black in all six
// themes.
constexpr std::array<Row, slotCount> palette = {{
    // dark     light     midnight  forest    ocean     sepia
    {0x1E1F22, 0xFFFFFF, 0x0F1419, 0x1B2420, 0x0B1F33, 0xF5ECD9},  // background
    {0xD4D4D4, 0x1F2328, 0xBFBDB6, 0xD3DCD0, 0xD6E4F0, 0x433422},  // foreground
    {0x1E1F22, 0xF6F8FA, 0x0F1419, 0x1B2420, 0x0B1F33, 0xEDE2CB},  // gutter
    {0x6E7681, 0x8C959F, 0x4D5566, 0x5F7366, 0x4F6B85, 0x9C8B70},  // gutterText
    {0x6B4E16, 0xFFE58F, 0x5A4A1A, 0x4E5A22, 0x5C4B12, 0xF2D27A},  // mark
    {0x264F78, 0xADD6FF, 0x253340, 0x2E4A3C, 0x1F4466, 0xE3C89A},  // findMatch
    {0xE5A50A, 0xB7791F, 0xFFB454, 0xA7C080, 0x5CC8FF, 0xB5651D},  // accent
    {0x6A9955, 0x6E7781, 0x5C6773, 0x7A8B7E, 0x6A8BA8, 0x9C8B70},  // comment
    {0xCE9178, 0x0A3069, 0xAAD94C, 0xA7C080, 0x9BE3A6, 0x5F7A2A},  // string
    {0xB5CEA8, 0x0550AE, 0xD2A6FF, 0xD699B6, 0xF7A072, 0x9A4E1C},  // number
    {0x4FC1FF, 0x0550AE, 0xD2A6FF, 0xD699B6, 0xF7A072, 0x9A4E1C},  // constant
    {0xC586C0, 0xCF222E, 0xFF8F40, 0xE67E80, 0xC792EA, 0xA2312A},  // keyword
    {0xD4D4D4, 0x1F2328, 0xF29668, 0xD3DCD0, 0x89DDFF, 0x433422},  // operator
    {0xDCDCAA, 0x8250DF, 0xFFB454, 0x83C092, 0x82AAFF, 0x2F5E8C},  // function
    {0x4EC9B0, 0x953800, 0x59C2FF, 0xDBBC7F, 0xFFCB6B, 0x8A5A00},  // type
    {0x569CD6, 0x116329, 0x39BAE6, 0x7FBBB3, 0xF07178, 0x2F6B5E},  // tag
    {0x9CDCFE, 0x0550AE, 0xFFB454, 0xDBBC7F, 0xFFCB6B, 0x8A5A00},  // attribute
    {0x9CDCFE, 0x953800, 0xBFBDB6, 0xD3DCD0, 0xD6E4F0, 0x433422},  // variable
    {0x569CD6, 0x0550AE, 0x59C2FF, 0x7FBBB3, 0x82AAFF, 0x2F5E8C},  // heading
    {0xD7BA7D, 0x953800, 0xE6B673, 0xE69875, 0xFFCB6B, 0x8A5A00},  // emphasis
    {0x4FC1FF, 0x0969DA, 0x39BAE6, 0x7FBBB3, 0x5CC8FF, 0x2F5E8C},  // link
    {0x6A9955, 0x116329, 0x7FD962, 0xA7C080, 0x9BE3A6, 0x5F7A2A},  // inserted
    {0xF14C4C, 0xCF222E, 0xF26D78, 0xE67E80, 0xF07178, 0xA2312A},  // deleted
    {0x4FC1FF, 0x0969DA, 0xFFB454, 0x83C092, 0x82AAFF, 0x2F5E8C},  // csv 0
    {0xE5A50A, 0xB7791F, 0xFF8F40, 0xE67E80, 0xC792EA, 0xA2312A},  // csv 1
    {0xC586C0, 0x8250DF, 0xAAD94C, 0xA7C080, 0x9BE3A6, 0x5F7A2A},  // csv 2
    {0x6A9955, 0x116329, 0xD2A6FF, 0xD699B6, 0xF7A072, 0x9A4E1C},  // csv 3
    {0xF48771, 0xCF222E, 0x59C2FF, 0xDBBC7F, 0xFFCB6B, 0x8A5A00},  // csv 4
    {0x4EC9B0, 0x1B7C83, 0x39BAE6, 0x7FBBB3, 0xF07178, 0x2F6B5E},  // csv 5
    {0xDCDCAA, 0x953800, 0x39BAE6, 0x7FBBB3, 0x5CC8FF, 0x2F5E8C},  // csv 6
    {0x9CDCFE, 0x6639BA, 0xE6B673, 0xE69875, 0xFFCB6B, 0x8A5A00},  // csv 7
}};

// Indexed by Column like the palette, so a new theme needs an entry here, in names and in each
// palette row.
constexpr std::array<bool, ColumnCount> darkColumns = {true, false, true, true, true, false};
constexpr std::array<const char *, ColumnCount> names = {"dark",   "light", "midnight",
                                                         "forest", "ocean", "sepia"};

// Guards the size of EditorTheme::tokens only. The 16 in slotCount is written out separately and
// has to follow by hand when a kind is added.
static_assert(std::tuple_size_v<decltype(EditorTheme::tokens)> ==
                  oc::EnumInfo<oc::TokenKind>::cases.size(),
              "one token colour per token kind");

// Walks down one column of the palette. The single colours take slots 0 to 6, the tokens 7 to 22
// and the CSV colours 23 to 30.
EditorTheme build(Column column) {
  int slot = 0;
  // Each call moves slot on by one, so the order of the assignments below is what pairs a field
  // with its row. The table holds no alpha: 0x1E1F22 becomes the opaque 0xFF1E1F22.
  const auto next = [&] { return QColor::fromRgb(QRgb(0xFF000000u | palette[slot++][column])); };
  EditorTheme t;
  t.background = next();
  t.foreground = next();
  t.gutter = next();
  t.gutterText = next();
  t.mark = next();
  t.findMatch = next();
  t.accent = next();
  for (QColor &c : t.tokens) c = next();
  for (QColor &c : t.csvColumns) c = next();
  t.isDark = darkColumns[column];
  t.name = QString::fromLatin1(names[column]);
  return t;
}

}  // namespace

// Function-local statics: built once, on first use, from any thread.
EditorTheme EditorTheme::dark() {
  static const EditorTheme t = build(Dark);
  return t;
}
EditorTheme EditorTheme::light() {
  static const EditorTheme t = build(Light);
  return t;
}
EditorTheme EditorTheme::midnight() {
  static const EditorTheme t = build(Midnight);
  return t;
}
EditorTheme EditorTheme::forest() {
  static const EditorTheme t = build(Forest);
  return t;
}
EditorTheme EditorTheme::ocean() {
  static const EditorTheme t = build(Ocean);
  return t;
}
EditorTheme EditorTheme::sepia() {
  static const EditorTheme t = build(Sepia);
  return t;
}

const QStringList &EditorTheme::themeIDs() {
  static const QStringList ids = {"system", "light", "dark", "midnight",
                                  "forest", "ocean", "sepia"};
  return ids;
}

// The comparison is case-sensitive, so "Forest" gives none.
std::optional<EditorTheme> EditorTheme::named(QStringView id) {
  if (id == u"midnight") return midnight();
  if (id == u"forest") return forest();
  if (id == u"ocean") return ocean();
  if (id == u"sepia") return sepia();
  return std::nullopt;
}

// For "light" and "dark" the id itself is not looked at: resolve(u"light", true) returns the dark
// theme. The flag therefore has to describe the window after scheme(id) has been applied.
EditorTheme EditorTheme::resolve(QStringView id, bool dark) {
  if (auto theme = named(id)) return *std::move(theme);
  return dark ? EditorTheme::dark() : EditorTheme::light();
}

// For the four named themes the answer comes from darkColumns by way of isDark: "sepia" gives
// Light, "ocean" gives Dark.
std::optional<ColorScheme> EditorTheme::scheme(QStringView id) {
  if (const auto theme = named(id)) return theme->isDark ? ColorScheme::Dark : ColorScheme::Light;
  if (id == u"light") return ColorScheme::Light;
  if (id == u"dark") return ColorScheme::Dark;
  return std::nullopt;
}

QFont EditorTheme::font(double size) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setWeight(QFont::Normal);
  // A size of 13 logical pixels becomes 13 * 0.75 = 9.75 points, hence the setter that takes
  // fractions.
  f.setPointSizeF(size * pointsPerPixel);
  return f;
}

// Kind 1 reads tokens[0], the palette's comment row, and kind 16 reads tokens[15]. Kind 0 gives
// index -1 and kind 17 gives 16, and both return none.
std::optional<QColor> tokenColour(const EditorTheme &theme, oc::TokenKind kind) {
  const int index = int(kind) - 1;
  if (index < 0 || index >= int(theme.tokens.size())) return std::nullopt;
  return theme.tokens[std::size_t(index)];
}

// Fixed for the whole application; unlike EditorTheme::accent it does not change with the theme.
QColor ocAccent() {
  static const QColor accent = QColor::fromRgbF(0.9f, 0.65f, 0.04f);
  return accent;
}

}  // namespace oc::editor
