/*
 * Shows folder search results as a tree whose files are expanded as they arrive, and opens the
 * match the user picks. The delegate does not draw the model's display text; it reads the
 * FileMatches and LineMatch records behind an index and draws a file row or a match row
 * accordingly. Up and Down go through stepMatch, which walks from match to match across files and
 * skips the file rows. Clicks and the Return, Enter and Space keys end in open, which hands path,
 * line and range to the workspace.
 */
#include "find/results_view.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include "editor/theme.h"
#include "find/results_highlight.h"
#include "find/results_model.h"
#include "model/core_text.h"
#include "model/number_text.h"
#include "model/workspace.h"
#include "window/file_icons.h"

namespace oc::find {

namespace {

constexpr int kNumberColumn = 36;
constexpr int kGap = 8;

// The size is fixed at 12 * 0.75 = 9 points and does not follow `base`, which lends only its style
// strategy.
QFont monospace(const QFont &base) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  f.setPointSizeF(12 * 0.75);
  f.setStyleStrategy(base.styleStrategy());
  return f;
}

// Derived from Text, which paint replaces on a selected row, so dimmed parts follow the
// selection's colour too.
QColor secondary(const QPalette &p) {
  QColor c = p.color(QPalette::Text);
  c.setAlphaF(0.6f);
  return c;
}

// Paints rows from the model's own records: the file text reaches the
// screen only as plain text with formats, never as markup.
class RowDelegate final : public QStyledItemDelegate {
 public:
  RowDelegate(ResultsModel &model, QObject *parent) : QStyledItemDelegate(parent), model_(model) {}

  // One height for both kinds of row, so the view can lay out tens of
  // thousands of rows without measuring each.
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
    // File rows use the view's font and match rows the fixed one, so the taller decides: 14 and 17
    // give 17 + 6 = 23.
    const QFontMetrics mono(monospace(option.font));
    return QSize(200, std::max(mono.height(), option.fontMetrics.height()) + 6);
  }

  void paint(QPainter *p, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    // The style draws only the panel behind the row, selection included; the contents are painted
    // over it.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, opt.widget);
    const QRect r = option.rect.adjusted(4, 0, -4, 0);
    // On the selection's colour the accent would vanish: the selection's
    // text colour then, the emphasis kept by weight.
    const bool selected = option.state & QStyle::State_Selected;
    QStyleOptionViewItem colours = option;
    if (selected) {
      colours.palette.setColor(QPalette::Text, option.palette.color(QPalette::HighlightedText));
    }
    p->save();
    p->setClipRect(option.rect);
    // matchAt has to be asked first: fileAt also answers for match rows and would draw each match
    // as its file.
    if (const oc::LineMatch *m = model_.matchAt(index))
      paintMatch(p, colours, r, *m, selected);
    else if (const oc::FileMatches *f = model_.fileAt(index))
      paintFile(p, colours, r, *f);
    p->restore();
  }

 private:
  void paintFile(QPainter *p, const QStyleOptionViewItem &option, QRect r,
                 const oc::FileMatches &f) const {
    const int icon = std::min(16, r.height());
    oc::window::symbolIcon(QStringLiteral("doc.text"))
        .paint(p, QRect(r.left(), r.top() + (r.height() - icon) / 2, icon, icon));
    int x = r.left() + icon + 6;
    QFont bold = option.font;
    bold.setBold(true);
    const QString path = oc::model::fromCore(f.relative_path);
    const QString count = QStringLiteral("(") + oc::model::decimalText(qint64(f.matches.size())) + u')';
    QFont small = option.font;
    small.setPointSizeF(option.font.pointSizeF() * 0.85);
    const QString encoding = oc::model::fromCore(f.encoding);
    const int encodingWidth = QFontMetrics(small).horizontalAdvance(encoding);
    p->setPen(option.palette.color(QPalette::Text));
    p->setFont(bold);
    // The path gives way to the encoding. With x at 26, the right edge at 399 and an encoding 40
    // wide, room is 399 - 40 - 12 - 26 = 321.
    const int room = std::max(0, r.right() - encodingWidth - 12 - x);
    const QString shown = QFontMetrics(bold).elidedText(path, Qt::ElideMiddle, room);
    p->drawText(QRect(x, r.top(), room, r.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    x += QFontMetrics(bold).horizontalAdvance(shown) + 6;
    p->setFont(option.font);
    p->setPen(secondary(option.palette));
    p->drawText(QRect(x, r.top(), std::max(0, r.right() - x), r.height()),
                Qt::AlignVCenter | Qt::AlignLeft, count);
    p->setFont(small);
    p->drawText(r, Qt::AlignVCenter | Qt::AlignRight, encoding);
  }

  void paintMatch(QPainter *p, const QStyleOptionViewItem &option, QRect r,
                  const oc::LineMatch &m, bool selected) const {
    QFont digits = option.font;
    digits.setPointSizeF(option.font.pointSizeF() * 0.9);
    const QString number = oc::model::decimalText(m.line);
    // The minimum width lines up the texts of different rows. A number 40 pixels wide makes the
    // column 42 in its own row alone.
    const int numberWidth =
        std::max(kNumberColumn, QFontMetrics(digits).horizontalAdvance(number) + 2);
    p->setFont(digits);
    p->setPen(secondary(option.palette));
    p->drawText(QRect(r.left(), r.top(), numberWidth, r.height()), Qt::AlignVCenter | Qt::AlignRight,
                number);
    const HighlightedLine line = highlighted(m);
    const QFont mono = monospace(option.font);
    QTextLayout layout(line.text, mono);
    QTextOption o;
    o.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(o);
    QList<QTextLayout::FormatRange> formats;
    // An empty or reversed range arrives from highlighted as length 0 and gets no format.
    if (line.matchLength > 0) {
      QTextCharFormat emphasis;
      emphasis.setFontWeight(QFont::Bold);
      emphasis.setForeground(selected ? option.palette.color(QPalette::Text)
                                      : oc::editor::ocAccent());
      // Both sides count UTF-16 units of the trimmed text, so the offsets need no conversion.
      formats.append({int(line.matchStart), int(line.matchLength), emphasis});
    }
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine tl = layout.createLine();
    // With wrapping off and this width the text stays on one line; the clip below cuts what runs
    // past the row.
    if (tl.isValid()) tl.setLineWidth(1e6);
    layout.endLayout();
    const int x = r.left() + numberWidth + kGap;
    const qreal y = r.top() + (r.height() - (tl.isValid() ? tl.height() : 0)) / 2;
    p->setPen(option.palette.color(QPalette::Text));
    // Replaces the row-wide clip set in paint, whose restore() undoes it.
    p->setClipRect(QRect(x, option.rect.top(), std::max(0, r.right() - x), option.rect.height()));
    layout.draw(p, QPointF(x, y));
  }

  ResultsModel &model_;
};

}  // namespace

FolderResults::FolderResults(oc::model::Workspace &ws, ResultsModel &model, QWidget *parent)
    : QTreeView(parent), ws_(ws), model_(model) {
  setModel(&model_);
  setItemDelegate(new RowDelegate(model_, this));
  setHeaderHidden(true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setExpandsOnDoubleClick(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMinimumHeight(160);
  setMaximumHeight(360);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Covers files already in the model. Later ones are expanded by the two connections below, since
  // a new row starts collapsed and setItemsExpandable(false) leaves the user no way to open it.
  expandAll();
  // Connected after setModel, so the view's own handling of this signal has run before expand is
  // called.
  connect(&model_, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex &parent, int first, int last) {
            if (parent.isValid()) return;
            for (int row = first; row <= last; ++row) expand(model_.index(row, 0));
          });
  connect(&model_, &QAbstractItemModel::modelReset, this, [this] { expandAll(); });
  // A click, whatever the style says about single or double clicks.
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) { open(i); });
}

QSize FolderResults::sizeHint() const { return QSize(400, 240); }

// `direction` is 1 or -1, and `match` starts one step before the first candidate, as the loop
// steps before it tests. With files of 2 and 1 matches, down from the first file's match 1 tries
// 2, moves to the next file at -1 and returns its match 0. An invalid index means there is no
// further match.
QModelIndex FolderResults::stepMatch(const QModelIndex &from, int direction) const {
  // Rows in display order: each file, then its matches.
  int file = 0, match = -1;
  if (from.isValid()) {
    if (model_.matchAt(from)) {
      file = from.parent().row();
      match = from.row();
    } else {
      file = from.row();
      // A file row stands just before its first match: down goes from -1 to 0, up goes from 0 to
      // -1 and so on to the file before.
      match = direction > 0 ? -1 : 0;
    }
  } else if (direction < 0) {
    // With no current row, down begins at the first file and up finds nothing.
    return {};
  }
  for (;;) {
    match += direction;
    if (file < 0 || file >= model_.fileCount()) return {};
    const int count = int(model_.file(file).matches.size());
    if (match >= 0 && match < count) return model_.index(match, 0, model_.index(file, 0));
    file += direction;
    if (file < 0 || file >= model_.fileCount()) return {};
    // Going up starts one past the last match, so the next step lands on it. A file without
    // matches goes from 0 to -1 and is passed over.
    match = direction > 0 ? -1 : int(model_.file(file).matches.size());
  }
}

void FolderResults::enterFirstMatch() {
  const QModelIndex first = stepMatch({}, 1);
  // Without results the focus stays where it was.
  if (!first.isValid()) return;
  setFocus(Qt::OtherFocusReason);
  setCurrentIndex(first);
  scrollTo(first);
}

void FolderResults::openCurrent() { open(currentIndex()); }

void FolderResults::open(const QModelIndex &index) {
  const oc::FileMatches *f = model_.fileAt(index);
  const oc::LineMatch *m = model_.matchAt(index);
  // File rows carry no match and open nothing, nor does the invalid index that openCurrent passes
  // when no row is current.
  if (!f || !m) return;
  // These offsets count in the untrimmed line, unlike the shifted ones the delegate draws. A
  // reversed range, say 5 to 3, becomes length 0 at 5.
  const qsizetype start = m->start;
  const qsizetype length = m->end >= m->start ? qsizetype(m->end - m->start) : 0;
  ws_.open(oc::model::fromCore(f->path), qint64(m->line), oc::model::Utf16Range(start, length));
}

void FolderResults::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
      const QModelIndex next = stepMatch(currentIndex(), event->key() == Qt::Key_Down ? 1 : -1);
      if (next.isValid()) {
        setCurrentIndex(next);
        scrollTo(next);
      }
      // Accepted even when there is no further match, so the key does not pass on to a parent
      // widget.
      event->accept();
      return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      openCurrent();
      event->accept();
      return;
    default:
      QTreeView::keyPressEvent(event);
  }
}

}  // namespace oc::find
