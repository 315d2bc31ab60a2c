// The two-language string table: every text the interface shows by a short
// key, in English or Vietnamese. The texts are data (strings.json, compiled
// in as a resource) and are parsed once on the first lookup.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace oc::model {

class L {
 public:
  // The text of key in the current language; the key itself when the table
  // lacks it (keys compare exactly, case included).
  static QString t(QStringView key);

  // Whether lookups answer in Vietnamese: "oc.uiLanguage" "vi" or "en"
  // decides; any other value (or none) leaves it to the system's first
  // preferred language ("vi…"; "C" or no language means English).
  // Read anew on every lookup, so a change applies at the next one.
  static bool vietnamese();

  // t(key) with "%d" replaced by the number and "%@" by the text. Plain
  // replacement: neither printf (locale, mismatched arguments) nor
  // QString::arg (which would also expand "%1" inside the inserted text).
  static QString format(QStringView key, int number);
  static QString format(QStringView key, const QString &text);

  // The system's preferred languages as L sees them. QLocale::system() is
  // fixed when the process starts, so tests put their own list here;
  // std::nullopt goes back to the system's.
  static void overrideSystemLanguages(std::optional<QStringList> languages);

  L() = delete;
};

}  // namespace oc::model
