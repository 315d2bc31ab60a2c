/*
 * Puts a toolbar over a stack of three contents: a placeholder when no document is open, a
 * password form while it is locked, and the pages. User input goes to the controller, whose
 * signals come back to update the page field, buttons and status. A change of document or display
 * choice runs refresh, which creates, updates or deletes the page view and thumbnails to match the
 * controller. Commands from the shared bus take the same route through the controller.
 */
#include "viewers/pdf_reader_view.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPdfDocument>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/command_bus.h"
#include "model/string_table.h"
#include "viewers/pdf_controller.h"
#include "viewers/pdf_page_number.h"
#include "viewers/pdf_page_view.h"
#include "viewers/pdf_thumbnails.h"
#include "viewers/viewer_chrome.h"

namespace oc::viewers {

using oc::model::CommandBus;
using oc::model::L;

namespace {

QFont captionFont(const QWidget *widget) {
  QFont font = widget->font();
  font.setPointSizeF(font.pointSizeF() * 0.85);
  return font;
}

// A padlock drawn in the text colour: no icon font can be relied on.
QPixmap lockPixmap(const QWidget *widget, int size) {
  // The pixmap is made in device pixels but drawn in logical ones: a size of 44 at ratio 2 gives
  // 88 by 88 pixels, and the coordinates below still run from 0 to 44.
  const qreal dpr = widget->devicePixelRatioF();
  QPixmap pixmap(QSize(size, size) * dpr);
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor colour = widget->palette().color(QPalette::PlaceholderText);
  painter.setPen(QPen(colour, size / 10.0));
  // Qt counts angles in sixteenths of a degree, so this is the upper half of the ellipse. Its ends
  // lie at 0.35 of the size, where the two straight legs start, and the legs reach the body at
  // 0.45.
  painter.drawArc(QRectF(size * 0.28, size * 0.1, size * 0.44, size * 0.5), 0, 180 * 16);
  painter.drawLine(QPointF(size * 0.28, size * 0.35), QPointF(size * 0.28, size * 0.45));
  painter.drawLine(QPointF(size * 0.72, size * 0.35), QPointF(size * 0.72, size * 0.45));
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawRoundedRect(QRectF(size * 0.16, size * 0.45, size * 0.68, size * 0.48), size * 0.06, size * 0.06);
  return pixmap;
}

}  // namespace

// The controller is made in the initialiser list because makeToolbar already connects to it.
PdfReaderView::PdfReaderView(const QString &path, QWidget *parent)
    : QWidget(parent), path_(path), ctl_(new PdfController(this)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeToolbar());
  column->addWidget(divider(this, QFrame::HLine));
  stack_ = new QStackedWidget(this);
  placeholder_ = makePlaceholder();
  unlockForm_ = makeUnlockForm();
  pagesArea_ = new QWidget(stack_);
  pagesLayout_ = new QHBoxLayout(pagesArea_);
  pagesLayout_->setContentsMargins(0, 0, 0, 0);
  pagesLayout_->setSpacing(0);
  outlineList_ = new QListWidget(pagesArea_);
  outlineList_->setFixedWidth(220);
  outlineList_->setFrameShape(QFrame::NoFrame);
  outlineList_->setSelectionMode(QAbstractItemView::NoSelection);
  outlineDivider_ = divider(pagesArea_, QFrame::VLine);
  pagesLayout_->addWidget(outlineList_);
  pagesLayout_->addWidget(outlineDivider_);
  connect(outlineList_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
    const QVariant page = item->data(Qt::UserRole);
    // The line shown for an empty outline carries no page, so a click on it does nothing.
    if (page.isValid()) ctl_->go(page.toInt());
  });
  stack_->addWidget(placeholder_);
  stack_->addWidget(unlockForm_);
  stack_->addWidget(pagesArea_);
  column->addWidget(stack_, 1);

  connect(ctl_, &PdfController::documentChanged, this, &PdfReaderView::refresh);
  connect(ctl_, &PdfController::displayChanged, this, &PdfReaderView::refresh);
  connect(ctl_, &PdfController::pageIndexChanged, this, [this](int index) {
    // The controller counts pages from 0 and the field from 1.
    pageField_->setText(decimalText(index + 1));
    if (thumbnails_) thumbnails_->setCurrentPage(index);
    refreshButtons();
  });
  connect(ctl_, &PdfController::pageCountChanged, this, [this](int count) {
    // The field is empty rather than "1" when there are no pages.
    pageField_->setText(count > 0 ? decimalText(ctl_->pageIndex() + 1) : QString());
    refreshButtons();
  });
  connect(ctl_, &PdfController::statusChanged, this, [this](const QString &status) {
    statusLabel_->setText(status);
    statusLabel_->setVisible(!status.isEmpty());
  });
  // The bus is shared by the whole program, so onCommand has to decide whether a command concerns
  // this reader.
  connect(&CommandBus::instance(), &CommandBus::command, this, &PdfReaderView::onCommand);

  // Loading waits until the widgets and connections exist, because the signals it sends write to
  // them. The refresh after it sets the first state without relying on which signals were sent.
  ctl_->load(path_);
  refresh();
}

// The controller and both views are children, deleted by the base class only after this body has
// run.
PdfReaderView::~PdfReaderView() {
  // The views let go of the document before the controller drops it.
  if (pageView_) pageView_->setDocument(nullptr);
  if (thumbnails_) thumbnails_->setDocument(nullptr);
}

void PdfReaderView::setPath(const QString &path) {
  // The same path does not load again, so the page position and any unlocking survive a repeated
  // call.
  if (path == path_) return;
  path_ = path;
  ctl_->load(path_);
}

// Read from the stack itself, so the answer cannot differ from what is shown.
PdfReaderView::Content PdfReaderView::content() const {
  if (stack_->currentWidget() == unlockForm_) return Content::unlockForm;
  if (stack_->currentWidget() == pagesArea_) return Content::pages;
  return Content::placeholder;
}

QWidget *PdfReaderView::makeToolbar() {
  auto *bar = new QWidget(this);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 5, 8, 5);
  row->setSpacing(6);
  outlineButton_ = toolButton(bar, "view-list-tree", QStringLiteral("☰"), u"outline", true);
  thumbnailsButton_ = toolButton(bar, "view-grid", QStringLiteral("▦"), u"thumbnails", true);
  prevPageButton_ = toolButton(bar, "go-up", QStringLiteral("▲"), u"prevPage");
  nextPageButton_ = toolButton(bar, "go-down", QStringLiteral("▼"), u"nextPage");
  pageField_ = new QLineEdit(bar);
  pageField_->setFixedWidth(44);
  pageField_->setAlignment(Qt::AlignCenter);
  pageCountLabel_ = new QLabel(QStringLiteral("/ 0"), bar);
  pageCountLabel_->setFont(digitsFont(font()));
  pageCountLabel_->setForegroundRole(QPalette::PlaceholderText);
  zoomOutButton_ = toolButton(bar, "zoom-out", QStringLiteral("−"), u"zoomOut");
  zoomInButton_ = toolButton(bar, "zoom-in", QStringLiteral("+"), u"zoomIn");
  fitButton_ = toolButton(bar, "zoom-fit-width", QStringLiteral("↔"), u"fitWidth");
  twoPagesButton_ = toolButton(bar, "view-dual", QStringLiteral("▯▯"), u"twoPages", true);
  rotateButton_ = toolButton(bar, "object-rotate-right", QStringLiteral("↻"), u"rotate");
  searchField_ = new QLineEdit(bar);
  searchField_->setPlaceholderText(L::t(u"find"));
  searchField_->setMaximumWidth(200);
  searchField_->setClearButtonEnabled(true);
  findPrevButton_ = toolButton(bar, "go-previous", QStringLiteral("‹"), u"findPrev");
  findNextButton_ = toolButton(bar, "go-next", QStringLiteral("›"), u"findNext");
  statusLabel_ = new QLabel(bar);
  // Status text is shown literally, even if it contains something that looks like markup.
  statusLabel_->setTextFormat(Qt::PlainText);
  statusLabel_->setFont(digitsFont(captionFont(this)));
  statusLabel_->setForegroundRole(QPalette::PlaceholderText);
  statusLabel_->hide();

  row->addWidget(outlineButton_);
  row->addWidget(thumbnailsButton_);
  row->addWidget(divider(bar, QFrame::VLine));
  row->addWidget(prevPageButton_);
  row->addWidget(nextPageButton_);
  row->addWidget(pageField_);
  row->addWidget(pageCountLabel_);
  auto *middle = divider(bar, QFrame::VLine);
  middle->setFixedHeight(16);
  row->addWidget(middle);
  row->addWidget(zoomOutButton_);
  row->addWidget(zoomInButton_);
  row->addWidget(fitButton_);
  row->addWidget(twoPagesButton_);
  row->addWidget(rotateButton_);
  row->addSpacing(8);
  row->addStretch(1);
  row->addWidget(searchField_, 1);
  row->addWidget(findPrevButton_);
  row->addWidget(findNextButton_);
  row->addWidget(statusLabel_);

  // These three buttons pass their checked state straight to the controller, whose displayChanged
  // signal leads back to refresh.
  connect(outlineButton_, &QToolButton::toggled, ctl_, &PdfController::setShowOutline);
  connect(thumbnailsButton_, &QToolButton::toggled, ctl_, &PdfController::setShowThumbnails);
  connect(twoPagesButton_, &QToolButton::toggled, ctl_, &PdfController::setTwoUp);
  connect(prevPageButton_, &QToolButton::clicked, this, [this] { ctl_->go(ctl_->pageIndex() - 1); });
  connect(nextPageButton_, &QToolButton::clicked, this, [this] { ctl_->go(ctl_->pageIndex() + 1); });
  connect(pageField_, &QLineEdit::returnPressed, this, &PdfReaderView::goToTypedPage);
  // The two zoom factors are 1.2 and 1 / 1.2, so one step out undoes one step in, as long as no
  // scale limit cuts in.
  connect(zoomOutButton_, &QToolButton::clicked, this, [this] { ctl_->zoom(PdfController::zoomOutFactor); });
  connect(zoomInButton_, &QToolButton::clicked, this, [this] { ctl_->zoom(PdfController::zoomInFactor); });
  connect(fitButton_, &QToolButton::clicked, ctl_, &PdfController::fit);
  connect(rotateButton_, &QToolButton::clicked, ctl_, &PdfController::rotate);
  // Typing only stores the query; the search itself waits for Return or one of the find buttons.
  connect(searchField_, &QLineEdit::textChanged, ctl_, &PdfController::setQuery);
  connect(searchField_, &QLineEdit::returnPressed, this, [this] { ctl_->search(true); });
  connect(findPrevButton_, &QToolButton::clicked, this, [this] { ctl_->search(false); });
  connect(findNextButton_, &QToolButton::clicked, this, [this] { ctl_->search(true); });
  return bar;
}

QWidget *PdfReaderView::makePlaceholder() {
  return unavailablePlaceholder(this, "application-pdf", L::t(u"pdfUnreadable"));
}

// Return in the field and a click on the button both end in tryUnlock. The error label is built
// hidden and takes up no room until an attempt fails.
QWidget *PdfReaderView::makeUnlockForm() {
  auto *page = new QWidget(this);
  auto *outer = new QVBoxLayout(page);
  outer->addStretch(1);
  auto *form = new QVBoxLayout();
  form->setSpacing(12);
  auto *icon = new QLabel(page);
  icon->setPixmap(lockPixmap(this, 44));
  icon->setAlignment(Qt::AlignCenter);
  auto *text = new QLabel(L::t(u"pdfLocked"), page);
  text->setAlignment(Qt::AlignCenter);
  passwordField_ = new QLineEdit(page);
  passwordField_->setEchoMode(QLineEdit::Password);
  passwordField_->setPlaceholderText(L::t(u"password"));
  passwordField_->setMaximumWidth(260);
  wrongPasswordLabel_ = new QLabel(L::t(u"wrongPassword"), page);
  wrongPasswordLabel_->setFont(captionFont(this));
  QPalette red = wrongPasswordLabel_->palette();
  red.setColor(QPalette::WindowText, QColor(0xd7, 0x26, 0x1e));
  wrongPasswordLabel_->setPalette(red);
  wrongPasswordLabel_->setAlignment(Qt::AlignCenter);
  wrongPasswordLabel_->hide();
  unlockButton_ = new QPushButton(L::t(u"unlock"), page);
  unlockButton_->setDefault(true);
  form->addWidget(icon, 0, Qt::AlignHCenter);
  form->addWidget(text, 0, Qt::AlignHCenter);
  form->addWidget(passwordField_, 0, Qt::AlignHCenter);
  form->addWidget(wrongPasswordLabel_, 0, Qt::AlignHCenter);
  form->addWidget(unlockButton_, 0, Qt::AlignHCenter);
  outer->addLayout(form);
  outer->addStretch(1);
  connect(passwordField_, &QLineEdit::returnPressed, this, &PdfReaderView::tryUnlock);
  connect(unlockButton_, &QPushButton::clicked, this, &PdfReaderView::tryUnlock);
  return page;
}

// The field is emptied whether or not the password fits, so the text does not linger in the
// widget. After a failure the label stays until a later attempt succeeds or the form is shown
// afresh.
void PdfReaderView::tryUnlock() {
  const bool ok = ctl_->unlock(passwordField_->text());
  wrongPassword_ = !ok;
  passwordField_->clear();
  wrongPasswordLabel_->setVisible(wrongPassword_);
}

void PdfReaderView::goToTypedPage() {
  const std::optional<std::int64_t> number = parsePageNumber(pageField_->text());
  // Text that is no number leaves the page as it is. The count is checked because
  // pageIndexForNumber needs at least one page; a number beyond the end is clamped, so 99 in a
  // 10-page file opens the last page.
  if (!number || ctl_->pageCount() <= 0) return;
  ctl_->go(pageIndexForNumber(*number, ctl_->pageCount()));
}

// Brings the widgets in line with the controller's state and can be called repeatedly, as each
// step first checks what already exists. Without a readable document it takes the views down and
// returns early.
void PdfReaderView::refresh() {
  QPdfDocument *document = ctl_->document();
  pageCountLabel_->setText(QStringLiteral("/ ") + decimalText(ctl_->pageCount()));
  if (!document || ctl_->locked()) {
    if (pageView_) {
      // The controller and the view's renderer both let go before the view is deleted.
      ctl_->setView(nullptr);
      pageView_->setDocument(nullptr);
      delete pageView_;
    }
    if (thumbnails_) {
      delete thumbnails_;
      delete thumbnailsDivider_;
    }
    // Read before the stack switches, since afterwards the form would look as if it had been there
    // all along. Only a newly shown form is cleared and given the focus, so a refresh while
    // someone types does not wipe the password.
    const bool wasForm = stack_->currentWidget() == unlockForm_;
    stack_->setCurrentWidget(document ? unlockForm_ : placeholder_);
    if (document && !wasForm) {
      wrongPassword_ = false;
      wrongPasswordLabel_->hide();
      passwordField_->clear();
      passwordField_->setFocus();
    }
    refreshButtons();
    return;
  }
  if (!pageView_) {
    pageView_ = new PdfPageView(pagesArea_);
    pagesLayout_->addWidget(pageView_, 1);
    ctl_->setView(pageView_);
  } else if (pageView_->document() != document) {
    // Done only for a different document object, because setDocument drops the rotations, scroll
    // position and rendered pages. A mere display change must not cost the reader those.
    pageView_->setDocument(document);
  }
  if (ctl_->showThumbnails() && !thumbnails_) {
    thumbnails_ = new PdfThumbnails(pagesArea_);
    thumbnailsDivider_ = divider(pagesArea_, QFrame::VLine);
    // Places 0 and 1 hold the outline list and its divider, so the thumbnails land between them
    // and the page view.
    pagesLayout_->insertWidget(2, thumbnails_);
    pagesLayout_->insertWidget(3, thumbnailsDivider_);
    connect(thumbnails_, &PdfThumbnails::pageClicked, ctl_, &PdfController::go);
  } else if (!ctl_->showThumbnails() && thumbnails_) {
    thumbnails_->setDocument(nullptr);
    delete thumbnails_;
    delete thumbnailsDivider_;
  }
  // Covers both a strip made just above and one still showing an earlier document. The current
  // page is set here too, since pageIndexChanged reports only later changes.
  if (thumbnails_ && thumbnails_->thumbnailModel()->document() != document) {
    thumbnails_->setDocument(document);
    thumbnails_->setCurrentPage(ctl_->pageIndex());
  }
  outlineList_->setVisible(ctl_->showOutline());
  outlineDivider_->setVisible(ctl_->showOutline());
  // The list is filled only while it is visible; turning the outline on runs refresh again and
  // fills it then.
  if (ctl_->showOutline()) refreshOutline();
  stack_->setCurrentWidget(pagesArea_);
  refreshButtons();
}

void PdfReaderView::refreshOutline() {
  outlineList_->clear();
  const QList<PdfOutlineEntry> entries = ctl_->outline();
  if (entries.isEmpty()) {
    auto *item = new QListWidgetItem(L::t(u"noOutline"), outlineList_);
    item->setForeground(palette().color(QPalette::PlaceholderText));
    return;
  }
  for (const PdfOutlineEntry &entry : entries) {
    auto *item = new QListWidgetItem(outlineList_);
    // The 0-based page is what the click handler reads back; the label on the right shows it plus
    // one.
    item->setData(Qt::UserRole, entry.page);
    auto *row = new QWidget(outlineList_);
    auto *layout = new QHBoxLayout(row);
    // Each level indents by 10 pixels: depth 0 starts at 6, depth 2 at 26.
    layout->setContentsMargins(6 + entry.depth * 10, 3, 6, 3);
    auto *title = new QLabel(entry.title, row);
    // Titles come from the file and are shown as written, not read as rich text.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    // A long title wraps but is cut off after two lines.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2);
    auto *number = new QLabel(decimalText(entry.page + 1), row);
    number->setFont(digitsFont(font()));
    number->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(title, 1);
    layout->addWidget(number);
    // The row widget covers its item and would otherwise take the mouse clicks; letting them
    // through to the list is what makes itemClicked fire.
    for (QWidget *w : {static_cast<QWidget *>(row), static_cast<QWidget *>(title), static_cast<QWidget *>(number)})
      w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The item has no text of its own to be measured, so the row's height must be handed to it.
    item->setSizeHint(row->sizeHint());
    outlineList_->setItemWidget(item, row);
  }
}

// With 10 pages, index 0 turns off the previous button and index 9 the next one; a single page
// turns off both, as does a count of 0.
void PdfReaderView::refreshButtons() {
  const int count = ctl_->pageCount();
  const int index = ctl_->pageIndex();
  prevPageButton_->setEnabled(count > 0 && index > 0);
  nextPageButton_->setEnabled(count > 0 && index < count - 1);
}

void PdfReaderView::onCommand(const QString &name) {
  // Hidden readers stay out of it, and so does one showing the placeholder or password form, where
  // no page view exists. Names not listed below are ignored.
  if (!isVisible() || !pageView_) return;
  if (name == CommandBus::zoomIn)
    ctl_->zoom(PdfController::zoomInFactor);
  else if (name == CommandBus::zoomOut)
    ctl_->zoom(PdfController::zoomOutFactor);
  else if (name == CommandBus::zoomReset)
    ctl_->actualSize();
  else if (name == CommandBus::find)
    searchField_->setFocus(Qt::ShortcutFocusReason);
  else if (name == CommandBus::findNext)
    ctl_->search(true);
  else if (name == CommandBus::findPrev)
    ctl_->search(false);
}

}  // namespace oc::viewers
