/*
 * Gives the Qt application its names and builds the session file's path; the names must be set
 * first, as Qt puts them into AppDataLocation.
 */
#include "model/app_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace oc::model {

void applyApplicationNames() {
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
  QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName));
}

QString sessionFilePath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
      .filePath(QString::fromLatin1(kSessionFileName));
}

}  // namespace oc::model
