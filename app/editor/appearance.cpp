/*
 * Owns the application palette and tells listeners when light or dark changes. Two inputs decide
 * the result, the scheme forced by the theme id and the last known system palette; setState()
 * stores both and emits changed(), then install() puts the matching palette in place. The
 * preference reaches them through apply(), changes from outside through the event filter on the
 * application. The installing_ flag separates the object's own palette changes from foreign ones
 * and has to be set around every setPalette() call here.
 */
#include "editor/appearance.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QStyleFactory>

#include "model/prefs.h"

namespace oc::editor {
namespace {

// The static's initialiser runs once per process, so further Appearance objects leave the style
// alone.
void useFusionOnce() {
  static const bool done = [] {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return true;
  }();
  (void)done;
}

// Lightness runs from 0 to 255. The dark scheme's window colour 2D2D30 comes to about 46 and
// counts as dark.
bool isDarkPalette(const QPalette &p) { return p.color(QPalette::Window).lightness() < 128; }

// The accent marks selections everywhere; dark text stays readable on it in
// both schemes.
QPalette withAccent(QPalette p) {
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Highlight, ocAccent());
    p.setColor(group, QPalette::HighlightedText, Qt::black);
  }
  p.setColor(QPalette::Disabled, QPalette::Highlight, ocAccent().darker(150));
  return p;
}

}  // namespace

Appearance &Appearance::instance() {
  // The object is a child of qApp and is deleted with it, while the static pointer stays set, so
  // the reference must not be used after the application is gone.
  static Appearance *const provider = new Appearance(oc::model::Prefs::instance(), qApp);
  return *provider;
}

Appearance::Appearance(oc::model::Prefs &prefs, QObject *parent) : QObject(parent) {
  // The order matters: the style is set first, then the palette is captured as the system's, and
  // only then does apply() cover it with ours.
  useFusionOnce();
  system_ = QApplication::palette();
  qApp->installEventFilter(this);
  connect(&prefs, &oc::model::Prefs::changed, this, [this, &prefs](const QString &key) {
    if (key == oc::model::Prefs::theme) apply(prefs.text(key));
  });
  apply(prefs.text(oc::model::Prefs::theme));
}

Appearance::~Appearance() {
  // As a child of the application this can be destroyed when qApp is already null.
  if (qApp) qApp->removeEventFilter(this);
}

bool Appearance::effectiveDark() const {
  if (forced_) return *forced_ == ColorScheme::Dark;
  return isDarkPalette(system_);
}

QPalette Appearance::lightPalette() {
  QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
  // The palette is a value and outlives the style object, which is created only to be asked for
  // it.
  const QPalette p = fusion->standardPalette();
  delete fusion;
  return withAccent(p);
}

QPalette Appearance::darkPalette() {
  const QColor window(0x2D, 0x2D, 0x30);
  const QColor base(0x1E, 0x1E, 0x1E);
  const QColor text(0xE6, 0xE6, 0xE6);
  const QColor muted(0x80, 0x80, 0x80);
  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, window);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, muted);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, QColor(0xFF, 0x55, 0x55));
  p.setColor(QPalette::Light, window.lighter(150));
  p.setColor(QPalette::Midlight, window.lighter(125));
  p.setColor(QPalette::Mid, window.darker(125));
  p.setColor(QPalette::Dark, window.darker(150));
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::Link, QColor(0x4F, 0xC1, 0xFF));
  p.setColor(QPalette::LinkVisited, QColor(0xC5, 0x86, 0xC0));
  // setColor without a group sets all groups, so the disabled colours must come after the general
  // ones.
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, muted);
  return withAccent(p);
}

void Appearance::apply(const QString &themeId) {
  // changed() goes out before install() runs, so a slot should ask effectiveDark() and not read
  // the application palette.
  setState(EditorTheme::scheme(themeId), system_);
  install();
}

void Appearance::setState(std::optional<ColorScheme> forced, const QPalette &system) {
  // Both old values are read before either member is replaced. Going from forced dark to following
  // a dark system leaves effectiveDark() true but still emits, because the forced scheme differs.
  const bool wasDark = effectiveDark();
  const auto wasForced = forced_;
  forced_ = forced;
  system_ = system;
  if (wasDark != effectiveDark() || wasForced != forced_) emit changed();
}

void Appearance::install() {
  QPalette p;
  if (!forced_)
    p = withAccent(system_);
  else
    p = *forced_ == ColorScheme::Dark ? darkPalette() : lightPalette();
  // setPalette() makes Qt send ApplicationPaletteChange. Without the flag the filter would store
  // our own palette as the system's and install again without end.
  installing_ = true;
  QApplication::setPalette(p);
  installing_ = false;
}

bool Appearance::eventFilter(QObject *watched, QEvent *event) {
  if (installing_) return QObject::eventFilter(watched, event);
  const auto type = event->type();
  if (type == QEvent::ApplicationPaletteChange && watched == qApp) {
    // Someone else set the application palette: that is the system's
    // appearance now, and ours goes back on top of it.
    setState(forced_, QApplication::palette());
    install();
  } else if (type == QEvent::ThemeChange && (watched == qApp || watched->isWindowType())) {
    // The platform's theme changed under our explicit palette, which Qt
    // keeps; the palette Qt resolves without ours is the new system one.
    installing_ = true;
    QApplication::setPalette(QPalette());
    const QPalette system = QApplication::palette();
    installing_ = false;
    setState(forced_, system);
    install();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace oc::editor
