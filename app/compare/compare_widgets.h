// Small pieces both compare views build their headers and content from.
#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QToolButton>
#include <QWidget>

namespace oc::compare {

// A borderless header button showing a symbol (a glyph when the icon theme
// has none), with a tooltip.
QToolButton *symbolButton(QWidget *parent, const QString &symbol, const QString &glyph,
                          const QString &tip, bool checkable = false);

// A symbol drawn as a small label (the glyph when the theme has none).
QLabel *symbolLabel(QWidget *parent, const QString &symbol, const QString &glyph,
                    const QColor &colour);

// A dot in `colour` at 0.7 and a path's last component in medium weight;
// the full path as tooltip. setPath() changes both.
class PathLabel final : public QWidget {
  Q_OBJECT

 public:
  PathLabel(const QColor &colour, QWidget *parent = nullptr);
  // A folder label: the folder symbol in place of the dot.
  static PathLabel *folder(QWidget *parent);
  void setPath(const QString &path);
  QString text() const { return name_->text(); }
  QLabel *mark() const { return mark_; }

 private:
  explicit PathLabel(QWidget *parent);
  QLabel *mark_ = nullptr;
  QLabel *name_ = nullptr;
};

// The view shown in place of content: a symbol over a title, centred.
class Placeholder final : public QWidget {
  Q_OBJECT

 public:
  Placeholder(const QString &symbol, const QString &glyph, QWidget *parent = nullptr);
  void setTitle(const QString &title) { title_->setText(title); }
  QString title() const { return title_->text(); }

 private:
  QLabel *title_;
};

// A thin line between the parts of a view, across (HLine) or upright (VLine).
QFrame *rule(QWidget *parent, QFrame::Shape shape = QFrame::HLine);

// An indeterminate busy indicator filling its space, with an optional label.
QWidget *busyIndicator(QWidget *parent, const QString &label = {});

}  // namespace oc::compare
