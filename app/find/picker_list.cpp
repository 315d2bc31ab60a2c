/*
 * Draws a text field over a list of rows and turns keys and clicks into calls on the owner. The
 * model and the delegate keep no rows: both read count_ from the widget and ask the virtual row()
 * for contents each time, so the owner has to report a change through rowsReplaced. The list takes
 * no focus, so key presses land in the field, where eventFilter turns them into highlight moves, a
 * pick or a dismissal. Clicks and Return meet in pickAt, which checks the bounds before pick().
 */
#include "find/picker_list.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "editor/theme.h"

namespace oc::find {
namespace {

constexpr int kFieldMargin = 12;
// The filter field's text style: 15 logical pixels.
constexpr double kFieldPixels = 15;
constexpr int kRowPadding = 10;
constexpr int kIconSize = 16;
constexpr int kSpacing = 6;
constexpr double kHighlightAlpha = 0.2;

// Scales the point size, so `base` must be sized in points; a font sized in pixels reports -1
// here. A 10 point base gives 8.5.
QFont captionFont(const QFont &base) {
  QFont font = base;
  font.setPointSizeF(base.pointSizeF() * 0.85);
  return font;
}

}  // namespace

// The rows as the view asks for them; all answers come from the owner.
class PickerList::Model final : public QAbstractListModel {
 public:
  explicit Model(PickerList &list) : QAbstractListModel(&list), list_(list) {}

  int rowCount(const QModelIndex &parent) const override {
    // A flat list: a valid parent has no children. The cap is there because Qt numbers rows with
    // int while the owner counts in qsizetype.
    return parent.isValid() ? 0 : int(std::min<qsizetype>(list_.count_, INT_MAX));
  }

  QVariant data(const QModelIndex &index, int role) const override {
    // An index past the end gets an empty value instead of reaching row(), which Picker answers
    // with items_.at().
    if (!index.isValid() || index.row() >= list_.count_) return {};
    switch (role) {
      case Qt::DisplayRole:
        return list_.row(index.row()).title;
      case Qt::DecorationRole:
        return list_.row(index.row()).icon;
      case kDetailRole:
        return list_.row(index.row()).detail;
      default:
        return {};
    }
  }

  void replaced() {
    beginResetModel();
    endResetModel();
  }

 private:
  PickerList &list_;
};

// Paints a row from the owner's description, with the highlight of the
// list's own `selected` (the view keeps no selection).
class PickerList::Delegate final : public QStyledItemDelegate {
 public:
  explicit Delegate(PickerList &list) : QStyledItemDelegate(&list), list_(list) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override {
    if (index.row() >= list_.count_) return;
    const PickerRow row = list_.row(index.row());
    painter->save();
    if (index.row() == list_.selected_) {
      QColor highlight = oc::editor::ocAccent();
      highlight.setAlphaF(kHighlightAlpha);
      painter->fillRect(option.rect, highlight);
    }
    QRect area = option.rect.adjusted(kRowPadding, 0, -kRowPadding, 0);
    if (!row.icon.isNull()) {
      const QRect iconRect(area.left(), area.top() + (area.height() - kIconSize) / 2, kIconSize,
                           kIconSize);
      row.icon.paint(painter, iconRect, Qt::AlignCenter, QIcon::Normal);
      // QRect::right() is the last pixel inside, hence the + 1: an icon at 10 covers 10 to 25 and
      // the title begins at 32.
      area.setLeft(iconRect.right() + 1 + kSpacing);
    }
    const QFont caption = captionFont(option.font);
    const QFontMetrics titleMetrics(option.font);
    const QFontMetrics detailMetrics(caption);
    // In a 400 pixel area a 100 pixel detail leaves the title max(200, 294) = 294; a 300 pixel one
    // leaves max(200, 94) = 200 and is itself elided if the title fills that.
    const int detailWidth = row.detail.isEmpty() ? 0 : detailMetrics.horizontalAdvance(row.detail);
    // The title keeps at least half the row when both do not fit.
    const int titleRoom = row.detail.isEmpty()
                              ? area.width()
                              : std::max(area.width() / 2, area.width() - detailWidth - kSpacing);
    const QString title = titleMetrics.elidedText(row.title, Qt::ElideMiddle, titleRoom);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    if (!row.detail.isEmpty()) {
      // Measured on the elided title, so the detail starts behind the text as drawn. A
      // right-aligned detail is confined to the same remainder and cannot run over the title.
      const int titleWidth = titleMetrics.horizontalAdvance(title);
      QRect detailRect = area;
      detailRect.setLeft(area.left() + titleWidth + kSpacing);
      const QString detail =
          detailMetrics.elidedText(row.detail, Qt::ElideMiddle, std::max(0, detailRect.width()));
      painter->setFont(caption);
      painter->setPen(option.palette.color(QPalette::PlaceholderText));
      const Qt::Alignment side = row.detailAtEnd ? Qt::AlignRight : Qt::AlignLeft;
      painter->drawText(detailRect, side | Qt::AlignVCenter | Qt::TextSingleLine, detail);
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
    const int text = QFontMetrics(option.font).height();
    // A 19 pixel font gives 29; a 14 pixel one is raised to the icon's 16 and gives 26.
    return {0, std::max(text, kIconSize) + 10};
  }

 private:
  PickerList &list_;
};

PickerList::PickerList(const QString &placeholder, QWidget *parent) : QWidget(parent) {
  field_ = new QLineEdit(this);
  field_->setFrame(false);
  field_->setPlaceholderText(placeholder);
  QFont fieldFont = field_->font();
  // The size is stated in pixels but set in points, hence the conversion.
  fieldFont.setPointSizeF(kFieldPixels * oc::editor::pointsPerPixel);
  field_->setFont(fieldFont);
  // A plain field: no box of its own on the dialog's background.
  QPalette fieldPalette = field_->palette();
  fieldPalette.setColor(QPalette::Base, Qt::transparent);
  field_->setPalette(fieldPalette);
  // The filter sees key presses before the line edit does, which lets the arrows and Return drive
  // the list while the user types.
  field_->installEventFilter(this);

  auto *line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setForegroundRole(QPalette::Mid);

  model_ = new Model(*this);
  list_ = new QListView(this);
  // count_ is still 0 here, so the view has no reason to call the pure virtual row() before the
  // derived class is built. The view does not own its model or delegate; their QObject parent,
  // this widget, deletes them.
  list_->setModel(model_);
  list_->setItemDelegate(new Delegate(*this));
  // Otherwise a click on a row would take the focus and the keys would stop reaching eventFilter.
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setFrameShape(QFrame::NoFrame);
  // Allowed because sizeHint depends on the font alone, not on the row.
  list_->setUniformItemSizes(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) {
    if (index.isValid()) pickAt(index.row());
  });

  auto *fieldBox = new QVBoxLayout;
  fieldBox->setContentsMargins(kFieldMargin, kFieldMargin, kFieldMargin, kFieldMargin);
  fieldBox->addWidget(field_);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(fieldBox);
  layout->addWidget(line);
  layout->addWidget(list_, 1);
  setMinimumSize(520, 380);

  connect(field_, &QLineEdit::textChanged, this, [this](const QString &text) {
    // Slots connected directly run inside this emit, so count_ already describes the new rows in
    // the lines below. A queued receiver would replace them too late.
    emit queryChanged(text);
    setSelected(0);
    // Also when the highlight already was on the first row: the new rows
    // begin at the top.
    if (count_ > 0) list_->scrollTo(model_->index(0), QAbstractItemView::EnsureVisible);
  });
}

PickerList::~PickerList() = default;

QString PickerList::query() const { return field_->text(); }

void PickerList::rowsReplaced(qsizetype count) {
  // Stored before the reset, which makes the view ask rowCount and so read it.
  count_ = count;
  model_->replaced();
}

void PickerList::setSelected(qsizetype selected) {
  if (selected == selected_) return;
  const qsizetype before = selected_;
  selected_ = selected;
  // Either position may lie past the end: the old one after the list got shorter, the new one when
  // the list is empty and 0 is selected.
  if (before < count_) list_->update(model_->index(int(before)));
  if (selected_ < count_) {
    const QModelIndex now = model_->index(int(selected_));
    list_->update(now);
    list_->scrollTo(now, QAbstractItemView::EnsureVisible);
  }
}

void PickerList::pickAt(qsizetype position) {
  if (position >= 0 && position < count_) pick(position);
}

void PickerList::returnPressed() {
  if (count_ == 0) return;
  pickAt(selected_ < count_ ? selected_ : 0);
}

bool PickerList::eventFilter(QObject *watched, QEvent *event) {
  if (watched != field_ || event->type() != QEvent::KeyPress)
    return QWidget::eventFilter(watched, event);
  // Returning true keeps a key from the line edit and from the dialog around it, even when it did
  // nothing, as with Return on an empty list.
  switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Down:
      // With 3 rows, Down from 2 stays at 2, and from a leftover 7 it lands on min(8, 2) = 2. The
      // inner max covers the empty list, where count_ - 1 is -1.
      setSelected(std::min(selected_ + 1, std::max<qsizetype>(count_ - 1, 0)));
      return true;
    case Qt::Key_Up:
      setSelected(std::max<qsizetype>(selected_ - 1, 0));
      return true;
    case Qt::Key_Escape:
      if (dismiss_) dismiss_();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      returnPressed();
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void PickerList::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  field_->setFocus(Qt::OtherFocusReason);
}

}  // namespace oc::find
