// Path rules on absolute POSIX paths held as text.
//
// Paths compare by exact code units: on Linux two names that differ only in
// Unicode normalisation are two different files.
//
// Not QDir::filePath (an absolute second argument replaces the first, so a
// name "/etc/x" would leave the folder) and not QFileInfo::fileName/suffix
// ("/x/dir/" gives "", ".profile" gives "profile").
#pragma once

#include <QString>

namespace oc::model {

// The last component; trailing "/" are ignored ("/a/b/" gives "b", "/" gives "/").
QString lastComponent(QStringView path);

// The path with name appended as a component, separators collapsed:
// "/a" + "b" = "/a/b", "/a/" + "/etc/x" = "/a/etc/x", "" + "b" = "b".
QString appendComponent(QStringView path, QStringView name);

// The path without its last component: "/a/b" gives "/a", "/a" gives "/",
// "/" gives "/", "b" gives "".
QString deleteLastComponent(QStringView path);

// The part of the last component after its last ".", or "" when there is
// none, the "." ends the name, or the only dots begin it (".profile").
QString extension(QStringView path);

}  // namespace oc::model
