// Light or dark, for the whole program. Qt 6.4 has no colour-scheme API, so
// one process-wide object owns the application palette: it keeps the
// system's palette as it was before the program set one of its own, puts
// the palette of the theme preference's scheme in place, and says whether
// the window is effectively dark. Every view that picks colours by light or
// dark (editor area, previews, readers, compare views, web pages) asks this
// object and nothing else.
#pragma once

#include <QObject>
#include <QPalette>
#include <QString>
#include <optional>

#include "editor/theme.h"

namespace oc::model {
class Prefs;
}

namespace oc::editor {

class Appearance final : public QObject {
  Q_OBJECT

 public:
  // The program's provider over its own preferences; made on first use,
  // after the QApplication.
  static Appearance &instance();

  // A provider that follows "oc.theme" of prefs. The first one made in the
  // process sets the Fusion style; each one captures the application's
  // palette as the system's when it is made, so it must be made before
  // anything else sets a palette.
  explicit Appearance(oc::model::Prefs &prefs, QObject *parent = nullptr);
  ~Appearance() override;

  // The forced scheme when there is one, else whether the system's palette
  // is a dark one.
  bool effectiveDark() const;
  // The scheme the current theme id forces; none follows the system.
  std::optional<ColorScheme> forcedScheme() const { return forced_; }

  // Puts the palette of the id's scheme in place: the system's, Fusion's
  // standard one or the dark one, each with the accent as highlight.
  void apply(const QString &themeId);

  // The palettes of the two forced schemes.
  static QPalette lightPalette();
  static QPalette darkPalette();

 signals:
  // effectiveDark() or forcedScheme() has changed.
  void changed();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void install();
  void setState(std::optional<ColorScheme> forced, const QPalette &system);

  QPalette system_;
  std::optional<ColorScheme> forced_;
  bool installing_ = false;  // the palette change under way is our own
};

}  // namespace oc::editor
