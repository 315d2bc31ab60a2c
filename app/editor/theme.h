// The editor's colour themes: six built-in palettes for the text view, the
// gutter, the syntax token kinds and the CSV column cycle, and the rules that
// turn the theme preference ("oc.theme") into a theme and a window scheme.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "olmaris_code/records.h"

namespace oc::editor {

// The window appearance a theme id forces; none follows the system.
enum class ColorScheme { Light, Dark };

struct EditorTheme {
  QColor background;  // text view
  QColor foreground;  // default text colour, laid under the token colours
  QColor gutter;      // line-number gutter fill
  QColor gutterText;  // line numbers
  QColor mark;        // background of the document's marked ranges
  QColor findMatch;   // background of selected text
  QColor accent;      // caret
  // One colour per token kind, in the kinds' order; read through
  // tokenColour(), since the kinds count from 1.
  std::array<QColor, 16> tokens;
  // Column c of a CSV or TSV text takes csvColumns[c % 8].
  std::array<QColor, 8> csvColumns;
  bool isDark = false;
  QString name;  // the theme id; a change of name is a change of theme

  // Built once on first use (thread-safe: the colouring worker reads them
  // too); each call hands out a copy.
  static EditorTheme dark();
  static EditorTheme light();
  static EditorTheme midnight();
  static EditorTheme forest();
  static EditorTheme ocean();
  static EditorTheme sepia();

  // The seven ids of the preference, in the order the settings list them.
  static const QStringList &themeIDs();
  // The theme of one of the four ids that name their own theme, compared
  // exactly; none for "system", "light", "dark" and anything else.
  static std::optional<EditorTheme> named(QStringView id);
  // named(id), or else dark or light by the window's appearance.
  static EditorTheme resolve(QStringView id, bool dark);
  // The appearance the id forces on the window; none follows the system.
  static std::optional<ColorScheme> scheme(QStringView id);
  // The editor's monospaced font at a size given in logical pixels.
  static QFont font(double size);

  friend bool operator==(const EditorTheme &, const EditorTheme &) = default;
};

// The theme's colour for a token kind; none for a value outside the kinds.
std::optional<QColor> tokenColour(const EditorTheme &theme, oc::TokenKind kind);

// The application's accent: highlights and the window tint.
QColor ocAccent();

// Sizes are given in logical pixels; Qt's fonts take points (1/72 inch at
// 96 logical pixels per inch).
constexpr double pointsPerPixel = 0.75;

}  // namespace oc::editor
