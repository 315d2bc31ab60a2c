// What one start of the program asks for, read from its arguments: the
// folder and file options, the paths given on their own, and the flags
// answered before any window exists. A pure function of the arguments and
// the shell's working folder, so a forwarded request and a first launch
// read alike.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace oc::window {

struct LaunchRequest {
  std::optional<QString> openFolder;  // absolute
  std::optional<QString> openFile;    // absolute
  QStringList paths;                  // absolute, in the order given
  bool newInstance = false;
  bool help = false;
  bool version = false;
  QStringList unknownOptions;  // each reported once on stderr, then ignored
};

inline constexpr char kVersionLine[] = "nerova 0.1.0";

// arguments: the program's own path first, as the process got them.
LaunchRequest parseLaunchArguments(const QStringList &arguments, const QString &workingFolder);

// An absolute path from a value as the user typed it: a relative one joins
// the working folder; "." components and repeated or trailing "/" go,
// ".." stays (it may cross a symbolic link), "~" is a name like any other.
QString absoluteLaunchPath(const QString &value, const QString &workingFolder);

// The text of --help.
QString launchUsage();

}  // namespace oc::window
