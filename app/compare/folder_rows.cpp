/*
 * Holds the listed rows of a folder comparison and paints them. The model keeps the shared report
 * together with the indices that shownEntries picked from it, and setListing replaces both at
 * once. The delegate asks that same model for a row's entry and draws from it directly, not
 * through data(). A row is laid out from both ends: disc, icon and name from the left, the size
 * columns from the right edge, and the parent path in what remains.
 */
#include "compare/folder_rows.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "compare/compare_colours.h"
#include "window/file_icons.h"

namespace oc::compare {

using oc::CompareStatus;

void FolderRowsModel::setListing(std::shared_ptr<const FolderComparison> report,
                                 const FolderFilters &filters) {
  // The indices mean nothing for another report, so both change inside one reset. A null report
  // gives an empty list.
  beginResetModel();
  report_ = std::move(report);
  shown_ = report_ ? shownEntries(*report_, filters) : std::vector<int>();
  endResetModel();
}

int FolderRowsModel::rowCount(const QModelIndex &parent) const {
  // The list is flat: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : int(shown_.size());
}

QVariant FolderRowsModel::data(const QModelIndex &index, int role) const {
  if (role != Qt::DisplayRole) return {};
  const FolderEntry *e = entry(index.row());
  return e ? QVariant(e->relPath) : QVariant();
}

const FolderEntry *FolderRowsModel::entry(int position) const {
  // A missing report or a row out of range gives null, which data and paint both check. The
  // pointer aims into the shared report, so it is good only while that report is held.
  if (!report_ || position < 0 || size_t(position) >= shown_.size()) return nullptr;
  return &report_->entries[size_t(shown_[size_t(position)])];
}

QColor statusColour(CompareStatus status, const QPalette &palette) {
  switch (status) {
    case CompareStatus::Same:
      return palette.color(QPalette::PlaceholderText);
    case CompareStatus::Different:
      return colours::orange();
    case CompareStatus::LeftOnly:
      return colours::red();
    case CompareStatus::RightOnly:
      return colours::green();
  }
  return {};
}

QString statusSymbol(CompareStatus status) {
  switch (status) {
    case CompareStatus::Same:
      return QStringLiteral("=");
    case CompareStatus::Different:
      return QStringLiteral("\u2260");
    case CompareStatus::LeftOnly:
      return QStringLiteral("\u2190");
    case CompareStatus::RightOnly:
      return QStringLiteral("\u2192");
  }
  return {};
}

namespace {

QIcon themed(const QString &symbol, QStyle::StandardPixmap fallback) {
  const QIcon icon = oc::window::symbolIcon(symbol);
  return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

}  // namespace

// The model is kept by reference and must outlive the delegate. Fonts and icons are prepared once
// here instead of for each painted row.
FolderRowDelegate::FolderRowDelegate(const FolderRowsModel &model, const QFont &font,
                                     QObject *parent)
    : QStyledItemDelegate(parent),
      model_(model),
      font_(font),
      folderFont_(font),
      captionFont_(font),
      folderIcon_(themed(QStringLiteral("folder"), QStyle::SP_DirIcon)),
      fileIcon_(themed(QStringLiteral("doc.text"), QStyle::SP_FileIcon)) {
  folderFont_.setWeight(QFont::Medium);
  captionFont_.setPointSizeF(font.pointSizeF() * 0.85);
}

QSize FolderRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
  // The size does not depend on the row's text: paint elides to the width it is given, so 200 does
  // not limit the name.
  return {200, QFontMetrics(font_).height() + 8};
}

void FolderRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const {
  const FolderEntry *e = model_.entry(index.row());
  if (!e) return;
  painter->save();
  const QPalette &pal = option.palette;
  QRect r = option.rect;
  if (option.state & QStyle::State_Selected) painter->fillRect(r, pal.color(QPalette::Highlight));
  const QColor text =
      pal.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
  const QColor secondary = pal.color(QPalette::PlaceholderText);
  // The indent moves only the left edge, so the size columns, measured from the right, stay
  // aligned across depths.
  r.adjust(8 + indentFor(e->components), 0, -8, 0);
  const int h = r.height();
  const int mid = r.center().y();

  // Status: a disc of the status colour (a ring for identical) with its sign.
  const int d = 14;
  const QRectF disc(r.x(), mid - d / 2.0, d, d);
  const QColor colour = statusColour(e->status, pal);
  painter->setRenderHint(QPainter::Antialiasing);
  QFont signFont = font_;
  signFont.setPointSizeF(font_.pointSizeF() * 0.8);
  signFont.setBold(true);
  painter->setFont(signFont);
  if (e->status == CompareStatus::Same) {
    painter->setPen(QPen(colour, 1.2));
    painter->setBrush(Qt::NoBrush);
    // The inset is half the pen width of 1.2, so the ring's outer edge matches that of the filled
    // discs.
    painter->drawEllipse(disc.adjusted(0.6, 0.6, -0.6, -0.6));
    painter->drawText(disc, Qt::AlignCenter, statusSymbol(e->status));
  } else {
    painter->setPen(Qt::NoPen);
    painter->setBrush(colour);
    painter->drawEllipse(disc);
    painter->setPen(Qt::white);
    painter->drawText(disc, Qt::AlignCenter, statusSymbol(e->status));
  }
  int x = r.x() + d + kSpacing;
  (e->isDir ? folderIcon_ : fileIcon_).paint(painter, QRect(x, mid - 8, 16, 16));
  x += 16 + kSpacing;

  // Two columns and their gap take 166 pixels; a folder has no sizes and leaves that room to its
  // name.
  const int sizes = e->isDir ? 0 : 2 * kSizeColumn + kSpacing;
  const int nameRight = r.right() - sizes - kSpacing;
  const QFont &nameFont = e->isDir ? folderFont_ : font_;
  painter->setFont(nameFont);
  painter->setPen(text);
  const QFontMetrics nameMetrics(nameFont);
  // Eliding in the middle keeps the start and the extension readable; max stops the width going
  // negative in a narrow or deeply indented row.
  const QString name = nameMetrics.elidedText(e->name, Qt::ElideMiddle, std::max(0, nameRight - x));
  painter->drawText(QRect(x, r.y(), std::max(0, nameRight - x), h),
                    Qt::AlignLeft | Qt::AlignVCenter, name);
  x += nameMetrics.horizontalAdvance(name) + kSpacing;
  // The parent gets only what the name left over, and loses its beginning first, so the folders
  // nearest the entry stay visible.
  if (!e->parent.isEmpty() && x < nameRight) {
    painter->setFont(captionFont_);
    painter->setPen(secondary);
    const QString parent =
        QFontMetrics(captionFont_).elidedText(e->parent, Qt::ElideLeft, nameRight - x);
    painter->drawText(QRect(x, r.y(), nameRight - x, h), Qt::AlignLeft | Qt::AlignVCenter, parent);
  }
  if (const auto columns = sizeColumns(*e)) {
    painter->setFont(font_);
    painter->setPen(text);
    const auto &[left, right] = *columns;
    // QRect::right() is the last pixel inside, hence the + 1: with right at 499, the columns start
    // at 334 and 420 and the second ends at 499.
    const int sx = r.right() - sizes + 1;
    painter->drawText(QRect(sx, r.y(), kSizeColumn, h), Qt::AlignRight | Qt::AlignVCenter, left);
    painter->drawText(QRect(sx + kSizeColumn + kSpacing, r.y(), kSizeColumn, h),
                      Qt::AlignRight | Qt::AlignVCenter, right);
  }
  painter->restore();
}

}  // namespace oc::compare
