/*
 * Reads and writes typed settings through QSettings, with a table of defaults behind the readers.
 * A reader checks the type of the stored QVariant before converting it, since a value set in this
 * process keeps its type while one loaded from the INI file may come back as a string. The setters
 * share write(), which stores, syncs and then emits changed, so a slot reading the key gets the
 * new value; remove() keeps the same order.
 */
#include "model/prefs.h"

#include <QCoreApplication>
#include <QHash>
#include <cmath>

namespace oc::model {
namespace {

// The defaults of the keys whose default is not the type's empty value.
const QHash<QString, QVariant> &defaults() {
  static const QHash<QString, QVariant> table{
      {Prefs::uiLanguage, QStringLiteral("system")},
      {Prefs::theme, QStringLiteral("system")},
      {Prefs::fontSize, 13.0},
      {Prefs::wordWrap, false},
      {Prefs::csvHeader, true},
      {Prefs::readerScale, 1.0},
  };
  return table;
}

bool isNumber(const QVariant &v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
      return true;
    default:
      return false;
  }
}

}  // namespace

Prefs &Prefs::instance() {
  Q_ASSERT_X(!QCoreApplication::organizationName().isEmpty(), "Prefs::instance",
             "the application's names are set before the first preference is read");
  // Built on the first call, which is when the names choose the file; changing them later has no
  // effect on this object.
  static Prefs prefs;
  return prefs;
}

Prefs::Prefs()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                QCoreApplication::applicationName()) {}

Prefs::Prefs(const QString &file, QObject *parent)
    : QObject(parent), settings_(file, QSettings::NativeFormat) {}

QString Prefs::text(const QString &key) const {
  const QVariant v = settings_.value(key);
  // An unquoted comma in a hand-edited INI value makes QSettings load a string list, which falls
  // through to the default.
  if (v.typeId() == QMetaType::QString) return v.toString();
  return defaults().value(key).toString();
}

double Prefs::real(const QString &key) const {
  const QVariant v = settings_.value(key);
  bool ok = false;
  const double d = isNumber(v) ? v.toDouble(&ok) : 0.0;
  // Text such as "inf" or "nan" converts with ok set, so finiteness is checked too: a font size of
  // "inf" reads as 13.0.
  if (ok && std::isfinite(d)) return d;
  return defaults().value(key, 0.0).toDouble();
}

bool Prefs::flag(const QString &key) const {
  const QVariant v = settings_.value(key);
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  // The INI file writes Booleans as these two words.
  if (v.typeId() == QMetaType::QString) {
    if (v.toString() == u"true") return true;
    if (v.toString() == u"false") return false;
  }
  return defaults().value(key, false).toBool();
}

QStringList Prefs::list(const QString &key) const {
  const QVariant v = settings_.value(key);
  if (v.typeId() == QMetaType::QStringList) return v.toStringList();
  // The INI file writes a one-item list as a plain value.
  if (v.typeId() == QMetaType::QString) return {v.toString()};
  return {};
}

std::optional<QByteArray> Prefs::bytes(const QString &key) const {
  const QVariant v = settings_.value(key);
  // An empty array that was stored is returned as such, distinct from the nullopt of an absent
  // key.
  if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
  return std::nullopt;
}

void Prefs::setText(const QString &key, const QString &value) { write(key, value); }
void Prefs::setReal(const QString &key, double value) { write(key, value); }
void Prefs::setFlag(const QString &key, bool value) { write(key, value); }
void Prefs::setList(const QString &key, const QStringList &value) { write(key, value); }
void Prefs::setBytes(const QString &key, const QByteArray &value) { write(key, value); }

void Prefs::remove(const QString &key) {
  settings_.remove(key);
  settings_.sync();
  emit changed(key);
}

// Equal values are not filtered out: storing the same value again still syncs and signals.
void Prefs::write(const QString &key, const QVariant &value) {
  settings_.setValue(key, value);
  // Written through at once: a crash must not lose a setting already shown.
  settings_.sync();
  emit changed(key);
}

}  // namespace oc::model
