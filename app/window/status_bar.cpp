/*
 * Keeps the labels and menus of the strip in step with one document, held as a QPointer that may
 * become null. setDocument moves the signal connections to the new document and redraws; after
 * that, selection and revision changes go through the caretUpdate_ timer, while encoding,
 * line-ending, language, warning and path changes redraw at once through showDocument. Menu
 * choices act on the document or the workspace, and showChecks then sets the marks from the
 * document's state, not from the click. Word count and session badge follow their own sources.
 */
#include "window/status_bar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QApplication>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolButton>

#include "model/core_text.h"
#include "model/editor_document.h"
#include "model/number_text.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "window/file_icons.h"
#include "window/unsaved_guard.h"

namespace oc::window {
namespace {

using oc::model::decimalText;
using oc::model::EditorDocument;
using oc::model::L;

constexpr int kSpacing = 14;
constexpr int kSideMargin = 10;
constexpr int kEndMargin = 4;
// The caption size: 10 px in points.
constexpr double kCaptionPoints = 10 * 0.75;

// One table serves the menu, the button text and the check marks. showChecks finds the current
// entry by comparing labels, so labels must stay distinct.
struct EolEntry {
  oc::LineEnding eol;
  const char *label;
};
constexpr EolEntry kEols[] = {
    {oc::LineEnding::Lf, "LF"}, {oc::LineEnding::Crlf, "CRLF"}, {oc::LineEnding::Cr, "CR"}};

// An ending outside the table gives an empty string.
QString eolLabel(oc::LineEnding eol) {
  for (const EolEntry &entry : kEols)
    if (entry.eol == eol) return QString::fromLatin1(entry.label);
  return QString();
}

QStringList fromCoreList(const std::vector<std::string> &items) {
  QStringList out;
  for (const std::string &item : items) out.append(oc::model::fromCore(item));
  return out;
}

// Fusion draws no text for QMenu::addSection: a disabled item stands in.
void addHeader(QMenu *menu, const QString &title) {
  QAction *header = menu->addAction(title);
  header->setEnabled(false);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
}

// The language list is far taller than a screen: laid out in columns it runs
// off the right edge and its last names cannot be reached. One scrolling
// column keeps every entry reachable.
class ScrollingMenuStyle : public QProxyStyle {
 public:
  // QProxyStyle takes ownership of the style it is given. A fresh one is created from the
  // application style's name, because wrapping the application's own style would let a closing
  // menu delete it.
  ScrollingMenuStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
  int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                QStyleHintReturn *answer) const override {
    if (hint == SH_Menu_Scrollable) return 1;
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
};

void scrollWhenTall(QMenu *menu) {
  // setStyle does not take ownership, so the menu is made the parent and deletes the style along
  // with itself.
  auto *style = new ScrollingMenuStyle;
  style->setParent(menu);
  menu->setStyle(style);
}

// A symbol drawn in the colour of the text beside it.
QLabel *iconLabel(const QString &symbol, const QColor &colour, QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setPixmap(tintedSymbol(symbol, 12, colour, parent->devicePixelRatioF()));
  return label;
}

const QColor kOrange(0xff, 0x95, 0x00);

}  // namespace

const QStringList &StatusBar::encodings() {
  static const QStringList list = fromCoreList(oc::client::supportedEncodings());
  return list;
}

const QStringList &StatusBar::languages() {
  static const QStringList list = fromCoreList(oc::client::languageNames());
  return list;
}

StatusBar::StatusBar(oc::model::Workspace &ws, EditorDocument *doc, UnsavedGuard &guard,
                     QWidget *parent, WordCount::Runner countRunner)
    : QWidget(parent), ws_(ws), guard_(guard), count_(this, std::move(countRunner)) {
  QFont caption = font();
  caption.setPointSizeF(kCaptionPoints);
  setFont(caption);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);

  auto *row = new QHBoxLayout(this);
  row->setSpacing(kSpacing);
  row->setContentsMargins(kSideMargin, kEndMargin, kSideMargin, kEndMargin);

  caret_ = new QLabel(this);
  selection_ = new QLabel(this);
  words_ = new QLabel(this);
  row->addWidget(caret_);
  row->addWidget(selection_);
  row->addWidget(words_);
  row->addStretch(1);

  warning_ = new QWidget(this);
  auto *warningRow = new QHBoxLayout(warning_);
  warningRow->setContentsMargins(0, 0, 0, 0);
  warningRow->setSpacing(4);
  warningRow->addWidget(iconLabel(QStringLiteral("exclamationmark.triangle"), kOrange, warning_));
  warningText_ = new QLabel(warning_);
  // Without this QLabel guesses the format, and a warning that contains something like a tag would
  // be rendered as rich text.
  warningText_->setTextFormat(Qt::PlainText);
  QPalette orange = warningText_->palette();
  orange.setColor(QPalette::WindowText, kOrange);
  warningText_->setPalette(orange);
  warningRow->addWidget(warningText_);
  row->addWidget(warning_);

  auto *encoding = new QMenu(this);
  scrollWhenTall(encoding);
  buildEncodingMenu(encoding);
  encodingButton_ = menuButton(encoding);
  auto *eol = new QMenu(this);
  scrollWhenTall(eol);
  buildEolMenu(eol);
  eolButton_ = menuButton(eol);
  auto *language = new QMenu(this);
  scrollWhenTall(language);
  buildLanguageMenu(language);
  languageButton_ = menuButton(language);
  row->addWidget(encodingButton_);
  row->addWidget(eolButton_);
  row->addWidget(languageButton_);

  badge_ = new QWidget(this);
  auto *badgeRow = new QHBoxLayout(badge_);
  badgeRow->setContentsMargins(0, 0, 0, 0);
  badgeRow->setSpacing(4);
  // The bundled grey reads on light and dark bars alike.
  auto *check = new QLabel(badge_);
  check->setPixmap(symbolIcon(QStringLiteral("checkmark.circle")).pixmap(12, 12));
  badgeRow->addWidget(check);
  auto *badgeText = new QLabel(L::t(u"sessionSaved"), badge_);
  badgeText->setForegroundRole(QPalette::PlaceholderText);
  badgeRow->addWidget(badgeText);
  row->addWidget(badge_);

  for (QLabel *label : {caret_, selection_, words_, warningText_, badgeText})
    label->setWordWrap(false);

  // Starting a running timer restarts it, so several changes in one event-loop turn end in one
  // showCaret.
  caretUpdate_.setSingleShot(true);
  caretUpdate_.setInterval(0);
  connect(&caretUpdate_, &QTimer::timeout, this, &StatusBar::showCaret);
  connect(&count_, &WordCount::statsChanged, this, &StatusBar::showWords);
  connect(&ws_, &oc::model::Workspace::sessionSavedAtChanged, this, &StatusBar::showBadge);

  showWords();
  showBadge();
  // Comes last: it runs showCaret and showDocument, which use the labels, buttons and action lists
  // built above.
  setDocument(doc);
}

StatusBar *StatusBar::forActiveTab(oc::model::Workspace &ws, UnsavedGuard &guard, QWidget *parent) {
  auto *bar = new StatusBar(ws, nullptr, guard, parent);
  auto follow = [bar, &ws] {
    EditorDocument *doc = ws.active();
    bar->setDocument(doc && doc->isText() ? doc : nullptr);
  };
  // The bar is the context object of both connections, so they end with it and the captured
  // pointer is not used afterwards.
  connect(&ws, &oc::model::Workspace::activeIDChanged, bar, follow);
  connect(&ws, &oc::model::Workspace::tabsChanged, bar, follow);
  follow();
  return bar;
}

QToolButton *StatusBar::menuButton(QMenu *menu) {
  auto *button = new QToolButton(this);
  // The button does not own its menu; the menus are children of the bar.
  button->setMenu(menu);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
  return button;
}

QMenu *StatusBar::encodingMenu() const { return encodingButton_->menu(); }
QMenu *StatusBar::eolMenu() const { return eolButton_->menu(); }
QMenu *StatusBar::languageMenu() const { return languageButton_->menu(); }

// The encoding names appear twice, once to read the file again and once to convert the text. The
// two action lists stay apart because showChecks marks them by different rules and showDocument
// disables just the reopen entries.
void StatusBar::buildEncodingMenu(QMenu *menu) {
  addHeader(menu, L::t(u"reopenWith"));
  for (const QString &name : encodings()) {
    // Here showChecks is connected before the action's own handler and so runs first, putting the
    // marks back to the current state. A change that then goes through reaches the marks by
    // encodingChanged or hasBomChanged.
    QAction *item = checkable(menu->addAction(name));
    connect(item, &QAction::triggered, this, [this, name] { reopenWith(name); });
    reopenActions_.append(item);
  }
  menu->addSeparator();
  addHeader(menu, L::t(u"convertTo"));
  for (const QString &name : encodings()) {
    QAction *item = checkable(menu->addAction(name));
    connect(item, &QAction::triggered, this, [this, name] {
      if (doc_) ws_.convert(doc_, name, false);
    });
    convertActions_.append(item);
  }
  convertBom_ = checkable(menu->addAction(QStringLiteral("UTF-8 BOM")));
  connect(convertBom_, &QAction::triggered, this, [this] {
    if (doc_) ws_.convert(doc_, QStringLiteral("UTF-8"), true);
  });
}

QAction *StatusBar::checkable(QAction *action) {
  action->setCheckable(true);
  // A click toggles the mark by itself; the document decides what is current,
  // also when the choice was the current one, refused or is still being asked.
  connect(action, &QAction::triggered, this, &StatusBar::showChecks);
  return action;
}

// A BOM moves the mark in the convert section. For UTF-8 with a BOM, the reopen entry named UTF-8
// and "UTF-8 BOM" are marked, but the plain UTF-8 convert entry is not. With no document, every
// mark is cleared.
void StatusBar::showChecks() {
  const QString encoding = doc_ ? doc_->encoding() : QString();
  const bool bom = doc_ && doc_->hasBom();
  for (QAction *item : reopenActions_) item->setChecked(doc_ && item->text() == encoding);
  for (QAction *item : convertActions_)
    item->setChecked(doc_ && !bom && item->text() == encoding);
  if (convertBom_) convertBom_->setChecked(bom && encoding == QLatin1String("UTF-8"));
  for (QAction *item : eolActions_) item->setChecked(doc_ && item->text() == eolLabel(doc_->eol()));
  for (QAction *item : languageActions_)
    item->setChecked(doc_ && item->text() == doc_->language());
}

void StatusBar::reopenWith(const QString &encoding) {
  if (!doc_) return;
  // Reading the file again drops unsaved edits: the guard asks first.
  QPointer<EditorDocument> doc = doc_;
  guard_.ask(doc, [this, doc, encoding] {
    if (doc) ws_.reopen(doc, encoding);
  });
}

void StatusBar::buildEolMenu(QMenu *menu) {
  for (const EolEntry &entry : kEols) {
    const oc::LineEnding eol = entry.eol;
    QAction *item = menu->addAction(QString::fromLatin1(entry.label));
    connect(item, &QAction::triggered, this, [this, eol] {
      if (!doc_) return;
      doc_->setEol(eol);
      // A baseline no real text equals: modified until saved with it.
      doc_->restoreDirty(QString(QChar(0)));
    });
    // checkable comes after the connect above, and slots run in connection order: the document has
    // its new ending by the time showChecks reads it.
    eolActions_.append(checkable(item));
  }
}

void StatusBar::buildLanguageMenu(QMenu *menu) {
  for (const QString &name : languages()) {
    QAction *item = menu->addAction(name);
    connect(item, &QAction::triggered, this, [this, name] {
      if (doc_) doc_->setLanguage(name);
    });
    languageActions_.append(checkable(item));
  }
}

// Repeating the same document does nothing. A null one goes through even when doc_ is already
// null, since the QPointer clears itself when the document is deleted and the labels must still be
// emptied.
void StatusBar::setDocument(EditorDocument *doc) {
  if (doc == doc_ && doc) return;
  // The old document may live on in another tab; its signals must no longer redraw this bar.
  for (const QMetaObject::Connection &c : docConnections_) disconnect(c);
  docConnections_.clear();
  doc_ = doc;
  count_.follow(doc);
  if (doc) {
    auto later = [this] {
      // Each change restarts the wait. At 1,048,576 units or more, edits 40 ms apart keep pushing
      // the 60 ms pause back, and the caret is redrawn 60 ms after the last one. Below that size
      // the wait is 0, the next turn of the event loop.
      caretUpdate_.start(doc_ && doc_->text().size() >= kBigText ? kBigTextPauseMs : 0);
    };
    docConnections_ << connect(doc, &EditorDocument::selectionChanged, this, later)
                    << connect(doc, &EditorDocument::revisionChanged, this, later);
    // The path is among these because showDocument enables the reopen entries by whether the
    // document has one.
    for (auto signal : {&EditorDocument::encodingChanged, &EditorDocument::hasBomChanged,
                        &EditorDocument::eolChanged, &EditorDocument::languageChanged,
                        &EditorDocument::warningChanged, &EditorDocument::pathChanged})
      docConnections_ << connect(doc, signal, this, &StatusBar::showDocument);
  }
  // Called directly and not through the timer, so a change of document does not leave the old
  // position on view. A timer still running from the old document just draws the current one
  // again.
  showCaret();
  showDocument();
}

// Does nothing when no update is pending, as the labels then already show the last state drawn.
void StatusBar::updateNow() {
  if (caretUpdate_.isActive()) {
    caretUpdate_.stop();
    showCaret();
  }
}

void StatusBar::showCaret() {
  if (!doc_) {
    caret_->clear();
    selection_->hide();
    return;
  }
  const oc::model::Caret at = doc_->caret();
  caret_->setText(L::t(u"ln") + u' ' + decimalText(at.line) + QStringLiteral(", ") + L::t(u"col") +
                  u' ' + decimalText(at.col));
  // The length appears in brackets, 5 selected units as (5), and the label is hidden when nothing
  // is selected.
  const qint64 length = doc_->selection().length;
  selection_->setVisible(length >= 1);
  if (length >= 1)
    selection_->setText(QStringLiteral("(") + decimalText(length) + QStringLiteral(")"));
}

// Reads the counter and not doc_, so it also works before a document is set.
void StatusBar::showWords() {
  words_->setText(decimalText(count_.stats().words) + u' ' + L::t(u"words"));
}

void StatusBar::showDocument() {
  const bool has = doc_;
  encodingButton_->setVisible(has);
  eolButton_->setVisible(has);
  languageButton_->setVisible(has);
  // With no document the three menu buttons and the warning go away, and the function must stop
  // here because the lines below dereference doc_.
  if (!has) {
    warning_->hide();
    return;
  }
  encodingButton_->setText(doc_->encoding() +
                           (doc_->hasBom() ? QStringLiteral(" BOM") : QString()));
  eolButton_->setText(eolLabel(doc_->eol()));
  languageButton_->setText(doc_->language());
  const bool hasPath = doc_->path().has_value();
  // A document without a path has no file to read again.
  for (QAction *item : reopenActions_) item->setEnabled(hasPath);
  showChecks();
  warning_->setVisible(doc_->warning().has_value());
  if (doc_->warning()) warningText_->setText(*doc_->warning());
}

void StatusBar::showBadge() { badge_->setVisible(ws_.sessionSavedAt().has_value()); }

}  // namespace oc::window
