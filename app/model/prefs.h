// The application's stored preferences: one process-wide object over
// QSettings (an INI file, ~/.config/Brovane/OlmarisCode.conf). Every write
// goes through it, because QSettings itself has no change signal.
//
// An INI file keeps no types: a value of another type than its key's reads
// as the key's default, so a hand-edited file never breaks a setting.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <optional>

namespace oc::model {

class Prefs final : public QObject {
  Q_OBJECT

 public:
  static inline const QString uiLanguage = QStringLiteral("oc.uiLanguage");    // text, "system"
  static inline const QString theme = QStringLiteral("oc.theme");              // text, "system"
  static inline const QString fontSize = QStringLiteral("oc.fontSize");        // real, 13.0
  static inline const QString wordWrap = QStringLiteral("oc.wordWrap");        // flag, false
  static inline const QString csvHeader = QStringLiteral("oc.csvHeader");      // flag, true
  static inline const QString readerScale = QStringLiteral("oc.readerScale");  // real, 1.0
  static inline const QString findHistory = QStringLiteral("oc.findHistory");  // list, empty
  // The open folder's absolute path as UTF-8 bytes; absent when none is open.
  static inline const QString rootBookmark = QStringLiteral("oc.rootBookmark");

  // The application's own store; the application's names must be set first.
  static Prefs &instance();

  // A store over another settings file (tests read back what was written).
  explicit Prefs(const QString &file, QObject *parent = nullptr);

  // Typed readers: the stored value, or the key's default when it is absent
  // or of another type.
  QString text(const QString &key) const;
  double real(const QString &key) const;
  bool flag(const QString &key) const;
  QStringList list(const QString &key) const;
  std::optional<QByteArray> bytes(const QString &key) const;

  // Writers store the value and emit changed(key) once.
  void setText(const QString &key, const QString &value);
  void setReal(const QString &key, double value);
  void setFlag(const QString &key, bool value);
  void setList(const QString &key, const QStringList &value);
  void setBytes(const QString &key, const QByteArray &value);
  void remove(const QString &key);

 signals:
  void changed(const QString &key);

 private:
  Prefs();
  void write(const QString &key, const QVariant &value);

  QSettings settings_;
};

}  // namespace oc::model
