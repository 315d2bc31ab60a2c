/*
 * Splits and joins paths purely as text, without asking the file system, so "." and ".." are
 * ordinary components. Splitting first drops trailing separators but keeps a lone "/", and paths
 * built here have repeated separators collapsed.
 */
#include "model/paths.h"

namespace oc::model {
namespace {

constexpr QChar kSep = u'/';

QStringView withoutTrailingSeparators(QStringView path) {
  while (path.size() > 1 && path.endsWith(kSep)) path.chop(1);
  return path;
}

QString collapseSeparators(QStringView path) {
  QString out;
  out.reserve(path.size());
  for (const QChar c : path)
    if (c != kSep || !out.endsWith(kSep)) out.append(c);
  if (out.size() > 1 && out.endsWith(kSep)) out.chop(1);
  return out;
}

}  // namespace

QString lastComponent(QStringView path) {
  const QStringView trimmed = withoutTrailingSeparators(path);
  if (trimmed == u"/") return QStringLiteral("/");
  // With no separator lastIndexOf gives -1, so the slice starts at 0 and takes the whole text.
  return trimmed.sliced(trimmed.lastIndexOf(kSep) + 1).toString();
}

QString appendComponent(QStringView path, QStringView name) {
  if (path.isEmpty()) return collapseSeparators(name);
  QString joined;
  joined.reserve(path.size() + 1 + name.size());
  joined.append(path).append(kSep).append(name);
  return collapseSeparators(joined);
}

QString deleteLastComponent(QStringView path) {
  const QStringView trimmed = withoutTrailingSeparators(path);
  if (trimmed == u"/") return QStringLiteral("/");
  const qsizetype sep = trimmed.lastIndexOf(kSep);
  if (sep < 0) return QString();
  QStringView parent = trimmed.first(sep);
  while (parent.endsWith(kSep)) parent.chop(1);
  // An empty rest after a separator was found means the root: "/a" and "//a" both end here.
  if (parent.isEmpty()) return QStringLiteral("/");
  return collapseSeparators(parent);
}

QString extension(QStringView path) {
  const QString name = lastComponent(path);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0 || dot == name.size() - 1) return QString();
  // Counts the leading dots. In ".profile" the last dot is one of them, so there is no extension;
  // in ".a.b" stem stops at 1, the last dot is at 2, and the result is "b".
  qsizetype stem = 0;
  while (stem < dot && name[stem] == u'.') ++stem;
  if (stem == dot) return QString();
  return name.sliced(dot + 1);
}

}  // namespace oc::model
