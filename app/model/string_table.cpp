/*
 * Loads the bilingual texts into a hash once and answers lookups from it, choosing the language at
 * each call. format() builds on t() and fills the placeholder afterwards, so inserted text never
 * affects which entry is found.
 */
#include "model/string_table.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <charconv>

#include "model/prefs.h"

namespace oc::model {
namespace {

struct Texts {
  QString en;
  QString vi;
};

using Table = QHash<QString, Texts>;

// An unreadable or malformed resource ends the process through qFatal. When a key occurs twice,
// the later row replaces the earlier one.
Table load() {
  QFile file(QStringLiteral(":/model/strings.json"));
  if (!file.open(QIODevice::ReadOnly)) qFatal("the string table resource is missing");
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isArray())
    qFatal("the string table resource is not a JSON array: %s", qPrintable(error.errorString()));
  Table table;
  const QJsonArray rows = doc.array();
  table.reserve(rows.size());
  for (const QJsonValue &row : rows) {
    const QJsonObject o = row.toObject();
    table.insert(o.value(u"key").toString(),
                 {o.value(u"en").toString(), o.value(u"vi").toString()});
  }
  return table;
}

// The local static is initialised on first use, and only once even if threads race to it.
const Table &table() {
  static const Table instance = load();
  return instance;
}

std::optional<QStringList> &languageOverride() {
  static std::optional<QStringList> languages;
  return languages;
}

// Gives plain digits without grouping, so 12345 stays "12345". Sixteen characters hold any 32-bit
// int, and since to_chars writes no terminator the length is passed on.
QString decimal(int number) {
  char buf[16];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, number);
  return QString::fromLatin1(buf, end - buf);
}

}  // namespace

QString L::t(QStringView key) {
  const auto it = table().constFind(key.toString());
  if (it == table().cend()) return key.toString();
  // A row that lacks this language's text gives an empty string, not the key.
  return vietnamese() ? it->vi : it->en;
}

bool L::vietnamese() {
  const QString chosen = Prefs::instance().text(Prefs::uiLanguage);
  if (chosen == u"vi") return true;
  if (chosen == u"en") return false;
  const QStringList system = languageOverride().value_or(QLocale::system().uiLanguages());
  // A prefix test, so "vi-VN" counts as well as "vi".
  return !system.isEmpty() && system.first().startsWith(u"vi");
}

QString L::format(QStringView key, int number) {
  return t(key).replace(QStringLiteral("%d"), decimal(number));
}

QString L::format(QStringView key, const QString &text) {
  return t(key).replace(QStringLiteral("%@"), text);
}

void L::overrideSystemLanguages(std::optional<QStringList> languages) {
  languageOverride() = std::move(languages);
}

}  // namespace oc::model
