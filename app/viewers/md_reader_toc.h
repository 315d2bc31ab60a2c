// The Markdown reader's heading list: one row per heading, keyed by its
// anchor, indented by level, at most two lines of the heading's plain text.
// A click reports the anchor and changes nothing else.
#pragma once

#include <QList>
#include <QListWidget>
#include <QString>

namespace oc::viewers {

struct ReaderHeading {
  int level = 1;  // 1 to 6
  QString text;   // plain text, shown as it is
  QString anchor;
  friend bool operator==(const ReaderHeading &, const ReaderHeading &) = default;
};

class ReaderHeadingList final : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int anchorRole = Qt::UserRole;
  static constexpr int levelRole = Qt::UserRole + 1;

  explicit ReaderHeadingList(QWidget *parent = nullptr);

  void setHeadings(const QList<ReaderHeading> &headings);
  const QList<ReaderHeading> &headings() const { return headings_; }

 signals:
  void headingClicked(const QString &anchor);

 private:
  QList<ReaderHeading> headings_;
};

}  // namespace oc::viewers
