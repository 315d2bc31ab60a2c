/*
 * Shows a CSV table as a grid under a bar with a header switch and a row count. The switch writes
 * a stored preference, and the preference's change signal is what updates the model, so a change
 * made elsewhere takes the same path. Header clicks choose the sort, and a left click on a body
 * row hands its source line to the callback. The model must be updated before the chevron, visible
 * page and count, which are all read back from it.
 */
#include "viewers/csv_table_view.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "editor/appearance.h"
#include "editor/theme.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "viewers/csv_table_model.h"

namespace oc::viewers {
namespace {

// The extra 8 pixels match the right padding that the body delegate gives the number column.
constexpr int numberWidth = 52 + 8;
// The extra 12 pixels are the 6 on either side of a field cell.
constexpr int fieldWidth = 140 + 12;
constexpr int rowInset = 4;

QColor dividerColor(const QPalette &palette, double opacity) {
  QColor c = palette.color(QPalette::Mid);
  c.setAlphaF(float(opacity));
  return c;
}

// Body cells: the number column keeps 8 px after its text, field cells 6 px
// on each side; every row ends in a faint divider.
class CellDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The text is drawn in the narrowed rectangle, but the divider uses the full one, so the lines
  // of neighbouring cells join into one.
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    QStyleOptionViewItem cell = option;
    cell.rect = index.column() == 0 ? option.rect.adjusted(0, 0, -8, 0) : option.rect.adjusted(6, 0, -6, 0);
    // Clearing these states keeps the style from highlighting a cell under the pointer.
    cell.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
    QStyledItemDelegate::paint(painter, cell, index);
    painter->save();
    painter->setPen(dividerColor(option.palette, 0.4));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
  }
};

// The pinned header row: bold names padded like the body cells, the sort
// chevron 2 px after the sorted column's name, and a divider at full
// strength under the row.
class HeaderRow final : public QHeaderView {
 public:
  HeaderRow(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

 protected:
  // The style draws an empty section as background, without its own text or arrow; name, chevron
  // and divider then go on top, so their padding can follow the body cells.
  void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override {
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.text.clear();
    option.sortIndicator = QStyleOptionHeader::None;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

    painter->save();
    const QAbstractItemModel *m = model();
    const QFont font = m->headerData(logicalIndex, Qt::Horizontal, Qt::FontRole).value<QFont>();
    const QVariant fg = m->headerData(logicalIndex, Qt::Horizontal, Qt::ForegroundRole);
    // The model gives no colour for fields when its colour list is empty, and the palette's button
    // text steps in.
    const QColor color = fg.isValid() ? fg.value<QColor>() : palette().color(QPalette::ButtonText);
    painter->setFont(font);
    painter->setPen(color);
    const QString name = m->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
    const bool chevron = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    // Reserves the 2 pixel gap and the 8 pixel chevron, so a long name is shortened before it can
    // run under the chevron.
    const int chevronWidth = chevron ? 2 + 8 : 0;
    // The body's delegate adds the style's text margin inside its padding.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // With a margin of 3, a field section 152 wide leaves 134 for the name, or 124 with the
    // chevron. The number column is inset on the right alone.
    const QRect text = logicalIndex == 0 ? rect.adjusted(0, 0, -8 - margin, 0)
                                         : rect.adjusted(6 + margin, 0, -6 - margin - chevronWidth, 0);
    const QFontMetrics metrics(font);
    const QString shown = metrics.elidedText(name, Qt::ElideRight, text.width());
    painter->drawText(text, Qt::AlignVCenter | (logicalIndex == 0 ? Qt::AlignRight : Qt::AlignLeft), shown);
    if (chevron) {
      // Measured from the shortened text, so the chevron follows what is visible.
      const int x = text.left() + metrics.horizontalAdvance(shown) + 2, y = rect.center().y();
      const bool up = sortIndicatorOrder() == Qt::AscendingOrder;
      QPen pen(color, 1.5);
      painter->setPen(pen);
      painter->setRenderHint(QPainter::Antialiasing);
      // Screen y grows downward: ascending gives -1, which puts the middle point 2 above the
      // centre and the ends 2 below, so the chevron points up. Descending gives the reverse.
      const int d = up ? -1 : 1;
      painter->drawPolyline(QPolygonF{QPointF(x, y - 2 * d), QPointF(x + 4, y + 2 * d), QPointF(x + 8, y - 2 * d)});
    }
    painter->setPen(dividerColor(palette(), 1.0));
    // The chevron's smoothing is turned off again, so the divider stays a sharp line.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
  }
};

}  // namespace

using oc::model::L;
using oc::model::Prefs;

// The preferences and appearance objects are used for as long as the view lives, so they must
// outlast it. The callback may be empty; it is tested before use.
CsvTableView::CsvTableView(std::function<void(int)> onJump, Prefs &prefs,
                           oc::editor::Appearance &appearance, QWidget *parent)
    : QWidget(parent), onJump_(std::move(onJump)), prefs_(prefs), appearance_(appearance) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto *bar = new QHBoxLayout;
  bar->setContentsMargins(10, 6, 10, 6);
  headerSwitch_ = new QCheckBox(L::t(u"firstRowHeader"), this);
  headerSwitch_->setChecked(prefs_.flag(Prefs::csvHeader));
  count_ = new QLabel(this);
  QFont caption = count_->font();
  caption.setPointSizeF(caption.pointSizeF() * 0.85);
  count_->setFont(caption);
  count_->setForegroundRole(QPalette::PlaceholderText);
  count_->hide();
  bar->addWidget(headerSwitch_);
  bar->addStretch(1);
  bar->addWidget(count_);
  layout->addLayout(bar);

  auto *divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Plain);
  divider->setForegroundRole(QPalette::Mid);
  layout->addWidget(divider);

  // Page 0 is the blank one and page 1 the grid. applySort() picks them by index, so the order of
  // the two additions matters.
  area_ = new QStackedWidget(this);
  area_->addWidget(new QWidget(area_));  // nothing to show yet
  grid_ = new QTableView(area_);
  model_ = new CsvTableModel(this);
  const QFont font = oc::editor::EditorTheme::font(12);
  model_->setGridFont(font);
  grid_->setFont(font);
  // Put in place before the header is configured below; those settings would otherwise go to the
  // default header that this one replaces.
  grid_->setHorizontalHeader(new HeaderRow(grid_));
  grid_->setModel(model_);
  grid_->setItemDelegate(new CellDelegate(grid_));
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The grid is for reading and jumping, so it takes neither selection nor keyboard focus.
  grid_->setFocusPolicy(Qt::NoFocus);
  grid_->setWordWrap(false);
  grid_->setShowGrid(false);
  grid_->setTextElideMode(Qt::ElideRight);
  grid_->setFrameShape(QFrame::NoFrame);
  grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Worked out from the grid's font and used for both body rows and header, so the two have the
  // same height.
  const int rowHeight = QFontMetrics(font).height() + 2 * rowInset;
  QHeaderView *rows = grid_->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // The style's own minimum could be larger than the computed height and would then win.
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(rowHeight);
  QHeaderView *header = grid_->horizontalHeader();
  header->setFont(font);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setMinimumSectionSize(1);
  header->setDefaultSectionSize(fieldWidth);
  header->setFixedHeight(rowHeight);
  header->setHighlightSections(false);
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(false);
  connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
    // Section 0 is the line number and does not sort. A click on section 3 sorts by field 2.
    if (section > 0) toggleSort(section - 1);
  });
  // A reset can bring the sections back at the default field width, so the number column is
  // narrowed again each time.
  connect(model_, &QAbstractItemModel::modelReset, this,
          [this] { grid_->setColumnWidth(0, numberWidth); });
  // Mouse events over the cells go to the viewport and not to the table view itself, so the filter
  // belongs there.
  grid_->viewport()->installEventFilter(this);
  area_->addWidget(grid_);
  layout->addWidget(area_, 1);

  // Does not touch the model: it stores the choice, and the handler for the preference's change
  // applies it.
  connect(headerSwitch_, &QCheckBox::toggled, this, [this](bool on) {
    if (prefs_.flag(Prefs::csvHeader) != on) prefs_.setFlag(Prefs::csvHeader, on);
  });
  // Every table view follows the one stored choice at once.
  connect(&prefs_, &Prefs::changed, this, [this](const QString &key) {
    if (key != Prefs::csvHeader) return;
    const bool on = prefs_.flag(key);
    // Keeps setChecked() from firing the toggled handler while the view is merely following the
    // stored value.
    const QSignalBlocker quiet(headerSwitch_);
    headerSwitch_->setChecked(on);
    model_->setFirstRowHeader(on);
    applySort();
  });
  // The switch got its stored state before any handler was connected, so the model has to be told
  // once by hand.
  model_->setFirstRowHeader(headerSwitch_->isChecked());
  connect(&appearance_, &oc::editor::Appearance::changed, this, [this] { applyColors(); });
  applyColors();
}

// The model comes first because the two calls after it read the new table. A sort chosen earlier
// stays in force where the new table has that field.
void CsvTableView::setTable(std::optional<oc::CsvTable> table) {
  model_->setTable(std::move(table));
  applySort();
  updateCount();
}

// The first click on a field sorts ascending and further clicks flip the direction; another field
// starts ascending again. No click leads back to file order.
void CsvTableView::toggleSort(int field) {
  if (sortField_ == field) {
    ascending_ = !ascending_;
  } else {
    sortField_ = field;
    ascending_ = true;
  }
  model_->setSort(sortField_, ascending_);
  applySort();
}

// The chevron shows only on a sort column this table has.
void CsvTableView::applySort() {
  // Sorts nothing itself: the model has done that by now. This brings the chevron and the visible
  // page in line with it.
  QHeaderView *header = grid_->horizontalHeader();
  const bool shown = sortField_ && model_->chevronOn(*sortField_);
  header->setSortIndicatorShown(shown);
  if (shown)
    header->setSortIndicator(*sortField_ + 1, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
  const auto &table = model_->table();
  // A table without rows counts as nothing to show and gets the blank page.
  area_->setCurrentIndex(table && !table->rows.empty() ? 1 : 0);
}

// Hidden without a table, but a table with no rows still reads "0 rows". A truncated table gets a
// plus after the text, as in "500 rows+".
void CsvTableView::updateCount() {
  const auto &table = model_->table();
  count_->setVisible(bool(table));
  if (table)  // a count of the table itself, the header row included; never translated
    count_->setText(decimalText(qsizetype(table->rows.size())) + QStringLiteral(" rows") +
                    (table->truncated ? QStringLiteral("+") : QString()));
}

void CsvTableView::applyColors() {
  // The built-in theme of the window's scheme, never the editor's chosen one.
  const bool dark = appearance_.effectiveDark();
  const auto theme = dark ? oc::editor::EditorTheme::dark() : oc::editor::EditorTheme::light();
  model_->setColumnColors({theme.csvColumns.begin(), theme.csvColumns.end()});
  // This colour comes from the widget's palette, not from the theme, and serves the line numbers
  // and their header.
  model_->setSecondaryColor(palette().color(QPalette::PlaceholderText));
}

// Watches without consuming: the event goes on to the grid through the base class. The position is
// already in viewport coordinates, as rowAt() expects, and a release below the last row gives -1
// and no jump. The model maps the row to its source line, so the jump is right in a sorted grid
// too.
bool CsvTableView::eventFilter(QObject *watched, QEvent *event) {
  if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    const int row = grid_->rowAt(int(mouse->position().y()));
    if (mouse->button() == Qt::LeftButton && row >= 0 && onJump_) onJump_(model_->lineOfRow(row));
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace oc::viewers
