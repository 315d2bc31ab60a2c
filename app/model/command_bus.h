// The application-wide command notification "oc.command": the menus post a
// command name, and the viewers that know the name act on it. Receivers
// connect with themselves as the context object (so the connection ends with
// them) and act only while they are visible; unknown names are ignored.
#pragma once

#include <QObject>
#include <QString>

namespace oc::model {

class CommandBus final : public QObject {
  Q_OBJECT

 public:
  static inline const QString name = QStringLiteral("oc.command");

  // The names that are posted.
  static inline const QString zoomIn = QStringLiteral("zoomIn");
  static inline const QString zoomOut = QStringLiteral("zoomOut");
  static inline const QString zoomReset = QStringLiteral("zoomReset");
  static inline const QString find = QStringLiteral("find");
  static inline const QString findNext = QStringLiteral("findNext");
  static inline const QString findPrev = QStringLiteral("findPrev");
  static inline const QString nextDiff = QStringLiteral("nextDiff");
  static inline const QString prevDiff = QStringLiteral("prevDiff");

  // The one bus of the process; used on the GUI thread.
  static CommandBus &instance();

  // Delivers the name to every receiver now, in connection order.
  void post(const QString &command);

 signals:
  void command(const QString &name);

 private:
  CommandBus() = default;
};

}  // namespace oc::model
