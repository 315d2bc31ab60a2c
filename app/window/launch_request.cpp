/*
 * Turns the raw argument list into a LaunchRequest in one left-to-right pass, sending positional
 * paths and option values alike through absoluteLaunchPath before they are stored. Nothing here
 * looks at the disk or prints: unknown options are collected and flags are only set, so acting on
 * them is left to the caller.
 */
#include "window/launch_request.h"

namespace oc::window {

QString absoluteLaunchPath(const QString &value, const QString &workingFolder) {
  const QString joined = value.startsWith(u'/') ? value : workingFolder + u'/' + value;
  // The split drops empty parts and the loop drops ".", so "a//./b/" under "/home/u" becomes
  // "/home/u/a/b", while "/" leaves the list empty and comes back as "/".
  QStringList kept;
  for (const QString &part : joined.split(u'/', Qt::SkipEmptyParts))
    if (part != u".") kept.append(part);
  return u'/' + kept.join(u'/');
}

LaunchRequest parseLaunchArguments(const QStringList &arguments, const QString &workingFolder) {
  LaunchRequest request;
  bool optionsEnded = false;
  bool folderSeen = false;
  bool fileSeen = false;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString &argument = arguments[i];
    // An empty argument counts as a path and resolves to the working folder; a lone "-" ends among
    // the unknown options.
    if (optionsEnded || !argument.startsWith(u'-')) {
      request.paths.append(absoluteLaunchPath(argument, workingFolder));
      continue;
    }
    if (argument == u"--") {
      optionsEnded = true;
    } else if (argument == u"-openFolder" || argument == u"-openFile") {
      const bool folder = argument == u"-openFolder";
      bool &seen = folder ? folderSeen : fileSeen;
      // The value is the next argument whatever it is; a later occurrence
      // still takes its value along, so it is never read as a path.
      if (i + 1 >= arguments.size()) break;
      const QString value = arguments[++i];
      // The first occurrence wins: "-openFile a -openFile b" keeps a.
      if (seen) continue;
      seen = true;
      (folder ? request.openFolder : request.openFile) = absoluteLaunchPath(value, workingFolder);
    } else if (argument == u"--new-instance") {
      request.newInstance = true;
    } else if (argument == u"--help") {
      request.help = true;
    } else if (argument == u"--version") {
      request.version = true;
    } else {
      request.unknownOptions.append(argument);
    }
  }
  return request;
}

QString launchUsage() {
  return QStringLiteral(
      "Usage: nerova [options] [paths…]\n"
      "Opens the paths (folders become the workspace folder) on top of the\n"
      "working state of the last run, in the running window when there is one.\n"
      "\n"
      "  -openFolder PATH   open PATH as the workspace folder\n"
      "  -openFile PATH     open the file PATH\n"
      "  --new-instance     start a separate window instead of using the running one\n"
      "  --help             show this text\n"
      "  --version          show the version\n"
      "  --                 treat every later argument as a path\n");
}

}  // namespace oc::window
