/*
 * Builds the find strip's widgets once, ties them to the workspace's FindState, and turns clicks
 * and keys into FindController calls. Small tables of options, buttons and modes drive the
 * construction; later lookups go by the properties that build() stores on each widget, or by table
 * index. A user's edit goes into FindState, whose change signal brings other widgets and the
 * layout up to date, while comparisons on the way stop the two sides from echoing each other.
 * Widgets for all tabs exist at the same time, and layoutTab() shows or hides them. build() has to
 * run before bind(), which uses the widgets it creates.
 */
#include "find/find_panel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "find/find_controller.h"
#include "find/results_view.h"
#include "model/find_state.h"
#include "model/find_tab.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "window/file_icons.h"

namespace oc::find {

using oc::model::FindState;
using oc::model::FindTab;
using oc::model::L;

namespace {

// One checkbox of the options row and the find state field it shows.
struct OptionSpec {
  // Serves both as the string-table key of the label and as the "key" property by which option()
  // and layoutTab() find the box.
  const char *key;
  // Getter, setter and change signal of the same field, held as member pointers so that one loop
  // in bind() can wire every box.
  bool (FindState::*get)() const;
  void (FindState::*set)(bool);
  void (FindState::*changed)();
};

// The order is the order on screen, and bind() pairs entry i with options_[i], so build() must
// append exactly one box per entry.
const OptionSpec kOptions[] = {
    {"matchCase", &FindState::matchCase, &FindState::setMatchCase, &FindState::matchCaseChanged},
    {"wholeWord", &FindState::wholeWord, &FindState::setWholeWord, &FindState::wholeWordChanged},
    {"gitignore", &FindState::respectGitignore, &FindState::setRespectGitignore,
     &FindState::respectGitignoreChanged},
    {"hidden", &FindState::includeHidden, &FindState::setIncludeHidden,
     &FindState::includeHiddenChanged},
    {"wrap", &FindState::wrap, &FindState::setWrap, &FindState::wrapChanged},
    {"inSelection", &FindState::inSelection, &FindState::setInSelection,
     &FindState::inSelectionChanged},
    {"dotNewline", &FindState::dotNewline, &FindState::setDotNewline,
     &FindState::dotNewlineChanged},
};

// The buttons of each tab, in order; the default one is what Return runs.
struct ButtonSpec {
  FindTab tab;
  // Label key and action name in one: the click handler in build() compares it to choose the
  // controller call, so a new key needs a branch there too.
  const char *key;
  bool isDefault;
};

// "findNext" stands under two tabs, so a key alone does not identify a button; lookups compare the
// tab as well. Each tab has exactly one default entry, which defaultButton() relies on.
const ButtonSpec kButtons[] = {
    {FindTab::find, "findPrev", false},      {FindTab::find, "findNext", true},
    {FindTab::find, "count", false},         {FindTab::replace, "findNext", false},
    {FindTab::replace, "replaceOne", true},  {FindTab::replace, "replaceAll", false},
    {FindTab::inFolder, "findAll", true},    {FindTab::inFolder, "replaceInFiles", false},
    {FindTab::mark, "markAll", true},        {FindTab::mark, "clearMarks", false},
};

// Parallel to kModeKeys: the index is also the button's id in modes_, so id 2 means Regex and the
// label "regex". The loops over the modes count to 3 and must grow with both arrays.
const oc::SearchMode kModes[] = {oc::SearchMode::Normal, oc::SearchMode::Extended,
                                 oc::SearchMode::Regex};
const char16_t *const kModeKeys[] = {u"normal", u"extended", u"regex"};

// A history entry as a menu title: "&" is no mnemonic, tabs and line
// breaks read as spaces.
QString menuTitle(QString text) {
  // Doubling makes the menu draw a literal ampersand: "a&b" becomes "a&&b" and reads as "a&b". The
  // result is for display only; the exact entry travels in the action's data.
  text.replace(u'&', QStringLiteral("&&"));
  for (QChar &ch : text)
    if (ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == QChar(0x2028) || ch == QChar(0x2029))
      ch = u' ';
  return text;
}

// The history menu's clock, drawn here while the icon set has none.
QIcon clockIcon(const QColor &colour) {
  // An icon from the set wins; the drawing below is reached only when the lookup gives a null
  // icon.
  QIcon icon = oc::window::symbolIcon(QStringLiteral("clock"));
  if (!icon.isNull()) return icon;
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 2.5));
  p.drawEllipse(QRectF(4, 4, 24, 24));
  p.drawLine(QPointF(16, 16), QPointF(16, 9));
  p.drawLine(QPointF(16, 16), QPointF(21, 19));
  return QIcon(pixmap);
}

// Blocks in exec() until the box is answered. Cancel is both the default and the escape button, so
// a stray Return or Escape rewrites nothing; only a click on the replace button gives true.
bool defaultConfirm(QWidget *parent) {
  QMessageBox box(parent);
  box.setIcon(QMessageBox::Warning);
  box.setWindowTitle(L::t(u"replaceInFiles"));
  box.setText(L::t(u"replaceInFiles"));
  box.setInformativeText(L::t(u"confirmReplaceFiles"));
  QPushButton *replace = box.addButton(L::t(u"replaceAll"), QMessageBox::DestructiveRole);
  QPushButton *cancel = box.addButton(L::t(u"cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  return box.clickedButton() == replace;
}

}  // namespace

// After bind() the strip is brought to its starting state by hand, because the change signals
// report later changes and not the values FindState already holds.
FindPanel::FindPanel(oc::model::Workspace &ws, QWidget *parent)
    : QWidget(parent), ws_(ws), c_(FindController::of(ws)), confirm_(defaultConfirm) {
  build();
  bind();
  layoutTab();
  rebuildHistory();
  updateButtons();
  updateProgress();
}

// Compares the contents of the key, not the pointer. Gives null for a key that is not in kOptions.
QCheckBox *FindPanel::option(const char *key) const {
  for (QCheckBox *box : options_)
    if (box->property("key").toByteArray() == key) return box;
  return nullptr;
}

// Looks only among the current tab's buttons: "findNext" gives a different button on the find tab
// than on the replace tab, and null on the mark tab.
QPushButton *FindPanel::button(const char *key) const {
  const int tab = int(ws_.find()->tab());
  for (QPushButton *b : buttons_)
    if (b->property("key").toByteArray() == key && b->property("tab").toInt() == tab) return b;
  return nullptr;
}

QPushButton *FindPanel::defaultButton() const {
  const int tab = int(ws_.find()->tab());
  for (QPushButton *b : buttons_)
    if (b->property("tab").toInt() == tab && b->property("isDefault").toBool()) return b;
  return nullptr;
}

void FindPanel::build() {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(8);

  // 1. tabs and close
  auto *tabRow = new QHBoxLayout;
  tabs_ = new QTabBar(this);
  tabs_->setExpanding(false);
  tabs_->setDrawBase(false);
  tabs_->setMaximumWidth(420);
  for (FindTab tab : oc::model::find_tab::allCases) tabs_->addTab(oc::model::find_tab::label(tab));
  tabRow->addWidget(tabs_);
  tabRow->addStretch(1);
  auto *close = new QToolButton(this);
  close->setObjectName(QStringLiteral("findClose"));
  close->setAutoRaise(true);
  close->setIcon(oc::window::symbolIcon(QStringLiteral("xmark")));
  // Without an icon the button would be blank, so it shows a cross character instead.
  if (close->icon().isNull()) close->setText(QStringLiteral("\u2715"));
  close->setToolTip(L::t(u"close"));
  // Closing goes through the state's visible flag; the strip does not hide itself here.
  connect(close, &QToolButton::clicked, this, [this] { ws_.find()->setVisible(false); });
  tabRow->addWidget(close);
  column->addLayout(tabRow);

  // 2. query and history
  auto *queryRow = new QHBoxLayout;
  query_ = new QLineEdit(this);
  query_->setPlaceholderText(L::t(u"findWhat"));
  query_->setClearButtonEnabled(false);
  // Lets eventFilter() catch Return and Down in the query; the other three fields get the filter
  // at the end of bind().
  query_->installEventFilter(this);
  queryRow->addWidget(query_, 1);
  historyButton_ = new QToolButton(this);
  historyButton_->setAutoRaise(true);
  historyButton_->setPopupMode(QToolButton::InstantPopup);
  historyButton_->setIcon(clockIcon(palette().color(QPalette::ButtonText)));
  historyButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  historyMenu_ = new QMenu(historyButton_);
  historyButton_->setMenu(historyMenu_);
  queryRow->addWidget(historyButton_);
  column->addLayout(queryRow);

  // 3. replacement
  replacement_ = new QLineEdit(this);
  replacement_->setPlaceholderText(L::t(u"replaceWith"));
  column->addWidget(replacement_);

  // 4. filters
  filterRow_ = new QWidget(this);
  auto *filters = new QHBoxLayout(filterRow_);
  filters->setContentsMargins(0, 0, 0, 0);
  include_ = new QLineEdit(filterRow_);
  include_->setPlaceholderText(L::t(u"include"));
  exclude_ = new QLineEdit(filterRow_);
  exclude_->setPlaceholderText(L::t(u"exclude"));
  filters->addWidget(include_);
  filters->addWidget(exclude_);
  column->addWidget(filterRow_);

  // 5. mode and options
  auto *options = new QVBoxLayout;
  options->setSpacing(6);
  auto *modeRow = new QHBoxLayout;
  modeRow->setSpacing(0);
  modes_ = new QButtonGroup(this);
  modes_->setExclusive(true);
  for (int i = 0; i < 3; ++i) {
    auto *b = new QToolButton(this);
    b->setCheckable(true);
    b->setText(L::t(kModeKeys[i]));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The id is the index into kModes, which bind() uses to translate in both directions.
    modes_->addButton(b, i);
    modeRow->addWidget(b);
  }
  modeRow->addStretch(1);
  options->addLayout(modeRow);
  auto *checks = new QHBoxLayout;
  checks->setSpacing(12);
  QFont small = font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  for (const OptionSpec &spec : kOptions) {
    auto *box = new QCheckBox(L::t(QString::fromLatin1(spec.key)), this);
    box->setProperty("key", QByteArray(spec.key));
    box->setFont(small);
    options_.append(box);
    checks->addWidget(box);
  }
  checks->addStretch(1);
  options->addLayout(checks);
  column->addLayout(options);

  // 6. buttons and progress
  buttonRow_ = new QWidget(this);
  auto *buttons = new QHBoxLayout(buttonRow_);
  buttons->setContentsMargins(0, 0, 0, 0);
  for (const ButtonSpec &spec : kButtons) {
    auto *b = new QPushButton(L::t(QString::fromLatin1(spec.key)), buttonRow_);
    b->setProperty("key", QByteArray(spec.key));
    b->setProperty("tab", int(spec.tab));
    b->setProperty("isDefault", spec.isDefault);
    b->setDefault(spec.isDefault);
    // With this off, Return on a focused button that is not the default is left unhandled by the
    // button and rises to keyPressEvent(), which runs the tab's default.
    b->setAutoDefault(false);
    buttons_.append(b);
    buttons->addWidget(b);
    // The handler keeps its own copy of the key, since it outlives this loop. Replace in Files is
    // the one action that does not go straight to the controller but asks first.
    const QByteArray key(spec.key);
    connect(b, &QPushButton::clicked, this, [this, key] {
      if (key == "findPrev") c_.findPrevious();
      else if (key == "findNext") c_.findNext();
      else if (key == "count") c_.count();
      else if (key == "replaceOne") c_.replaceOne();
      else if (key == "replaceAll") c_.replaceAll();
      else if (key == "findAll") c_.searchFolder();
      else if (key == "replaceInFiles") confirmReplaceInFolder();
      else if (key == "markAll") c_.markAll();
      else if (key == "clearMarks") c_.clearMarks();
    });
  }
  progress_ = new QProgressBar(buttonRow_);
  progress_->setTextVisible(false);
  progress_->setMaximumSize(90, 10);
  buttons->addWidget(progress_);
  buttons->addStretch(1);
  column->addWidget(buttonRow_);

  // 7. status
  status_ = new QLabel(this);
  // Keeps a status text containing something like "<b>" from being rendered as markup.
  status_->setTextFormat(Qt::PlainText);
  QFont caption = font();
  caption.setPointSizeF(caption.pointSizeF() * 0.85);
  status_->setFont(caption);
  QPalette p = status_->palette();
  QColor grey = p.color(QPalette::WindowText);
  grey.setAlphaF(0.6f);
  p.setColor(QPalette::WindowText, grey);
  status_->setPalette(p);
  column->addWidget(status_);

  // 8. results
  results_ = new FolderResults(ws_, c_.results(), this);
  column->addWidget(results_);
}

void FindPanel::bind() {
  FindState &f = *ws_.find();
  // Wires one field both ways. textEdited fires for the user's typing but not for setText(), so a
  // value coming from the state is not written back to it.
  auto text = [this](QLineEdit *edit, const QString &(FindState::*get)() const,
                     void (FindState::*set)(QString), void (FindState::*changed)()) {
    FindState &find = *ws_.find();
    edit->setText((find.*get)());
    connect(edit, &QLineEdit::textEdited, this,
            [this, set](const QString &t) { (ws_.find()->*set)(t); });
    // The comparison matters while typing: the edit sets the state, the state signals back, and a
    // setText() with the same text would move the cursor to the end.
    connect(&find, changed, edit, [this, edit, get] {
      const QString &now = (ws_.find()->*get)();
      if (edit->text() != now) edit->setText(now);
    });
  };
  text(query_, &FindState::query, &FindState::setQuery, &FindState::queryChanged);
  text(replacement_, &FindState::replacement, &FindState::setReplacement,
       &FindState::replacementChanged);
  text(include_, &FindState::include, &FindState::setInclude, &FindState::includeChanged);
  text(exclude_, &FindState::exclude, &FindState::setExclude, &FindState::excludeChanged);

  for (size_t i = 0; i < std::size(kOptions); ++i) {
    const OptionSpec &spec = kOptions[i];
    QCheckBox *box = options_[qsizetype(i)];
    box->setChecked((f.*spec.get)());
    // Captures a copy of the spec, not the loop's reference. toggled also fires on setChecked(),
    // so the comparisons here and in the reverse handler end the round trip after one pass.
    connect(box, &QCheckBox::toggled, this, [this, spec](bool on) {
      if ((ws_.find()->*spec.get)() != on) (ws_.find()->*spec.set)(on);
    });
    connect(&f, spec.changed, box, [this, box, spec] {
      const bool on = (ws_.find()->*spec.get)();
      if (box->isChecked() != on) box->setChecked(on);
    });
  }

  // Checking a button from code does not emit idClicked, so showing the state's mode cannot set it
  // again.
  auto showMode = [this] {
    for (int i = 0; i < 3; ++i)
      if (kModes[i] == ws_.find()->mode()) modes_->button(i)->setChecked(true);
  };
  showMode();
  connect(modes_, &QButtonGroup::idClicked, this, [this](int id) {
    if (ws_.find()->mode() != kModes[id]) ws_.find()->setMode(kModes[id]);
  });
  // The layout depends on the mode too: the dotNewline box appears only for Regex.
  connect(&f, &FindState::modeChanged, this, [this, showMode] {
    showMode();
    layoutTab();
  });

  // Set before currentChanged is connected, so the initial selection is not reported back. The
  // tab's integer value is used as its index, so the enum values must follow the order of
  // allCases.
  tabs_->setCurrentIndex(int(f.tab()));
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    // QTabBar reports -1 when it has no current tab, which must not index allCases.
    if (index >= 0 && ws_.find()->tab() != oc::model::find_tab::allCases[size_t(index)])
      ws_.find()->setTab(oc::model::find_tab::allCases[size_t(index)]);
  });
  connect(&f, &FindState::tabChanged, this, [this] {
    if (tabs_->currentIndex() != int(ws_.find()->tab())) tabs_->setCurrentIndex(int(ws_.find()->tab()));
    layoutTab();
  });

  connect(&f, &FindState::historyChanged, this, &FindPanel::rebuildHistory);
  // Takes the query from the action's data, since the title has doubled ampersands and flattened
  // line breaks.
  connect(historyMenu_, &QMenu::triggered, this,
          [this](QAction *a) { ws_.find()->setQuery(a->data().toString()); });

  // One status line serves both the document and the folder: each keeps its
  // own text so a count in the document is not read as a folder summary.
  auto takeStatus = [this] {
    // Decides who owns the new text. A folder task that reports while the find tab is open still
    // writes folderStatus_, so the document's line stays as it was.
    const bool folder = ws_.find()->tab() == FindTab::inFolder || c_.folderTaskRunning() ||
                        folderTaskEnding_;
    (folder ? folderStatus_ : documentStatus_) = ws_.find()->status();
    showStatus();
  };
  takeStatus();
  connect(&f, &FindState::statusChanged, this, takeStatus);
  // A folder task tells its outcome just after it is no longer running.
  connect(&c_, &FindController::tasksChanged, this, [this] {
    // Acts only when the last folder task has gone; while a superseded search is still winding
    // down, folderTaskRunning() already sends status texts to the folder side.
    if (c_.folderTaskRunning() || folderTaskEnding_) return;
    folderTaskEnding_ = true;
    // A zero timer fires once control is back in the event loop, so a status set directly after
    // tasksChanged still counts as the folder's. With this object as context, the timer does
    // nothing once the strip is destroyed.
    QTimer::singleShot(0, this, [this] { folderTaskEnding_ = false; });
  });
  connect(&f, &FindState::searchingChanged, this, [this] {
    updateProgress();
    updateButtons();
  });
  connect(&f, &FindState::folderReportChanged, this, &FindPanel::layoutTab);
  // Makes the results list appear with the first streamed rows, before any report exists.
  connect(&c_.results(), &QAbstractItemModel::rowsInserted, this, &FindPanel::layoutTab);
  connect(&c_.results(), &QAbstractItemModel::modelReset, this, &FindPanel::layoutTab);
  connect(&c_, &FindController::progressChanged, this, &FindPanel::updateProgress);
  connect(&c_, &FindController::tasksChanged, this, &FindPanel::updateButtons);
  connect(&ws_, &oc::model::Workspace::rootChanged, this, &FindPanel::updateButtons);

  // Every assignment of true, also to a strip already shown: a find
  // command brings the keyboard back to the query.
  connect(&f, &FindState::visibleChanged, this, [this] {
    if (ws_.find()->visible()) focusQuery();
  });

  // Return in a field is taken before the field sees it: QLineEdit would
  // emit returnPressed and then let the key through to this strip, and
  // acting on both would replace and then find.
  for (QLineEdit *edit : {replacement_, include_, exclude_}) edit->installEventFilter(this);
}

// Safe to call repeatedly: it derives every visibility from the current state and keeps nothing of
// its own. Tab, mode, report and model changes all lead here.
void FindPanel::layoutTab() {
  const FindState &f = *ws_.find();
  const FindTab tab = f.tab();
  const bool folder = tab == FindTab::inFolder;
  replacement_->setVisible(tab == FindTab::replace || folder);
  filterRow_->setVisible(folder);
  for (QCheckBox *box : options_) {
    const QByteArray key = box->property("key").toByteArray();
    // Boxes not named below, matchCase and wholeWord, stay visible on every tab.
    bool shown = true;
    if (key == "gitignore" || key == "hidden") shown = folder;
    if (key == "wrap" || key == "inSelection") shown = !folder;
    if (key == "dotNewline") shown = f.mode() == oc::SearchMode::Regex;
    box->setVisible(shown);
  }
  for (QPushButton *b : buttons_) b->setVisible(b->property("tab").toInt() == int(tab));
  // Either a finished report or rows from a search still running is enough to show the list; the
  // report alone also shows it for a search with no matches.
  results_->setVisible(folder && (f.folderReport().has_value() || c_.results().fileCount() > 0));
  showStatus();
}

// Chooses by tab alone, unlike the rule that stores the text: a folder outcome that arrives on
// another tab waits in folderStatus_ until the user goes to the folder tab. An empty text hides
// the label so that it takes no row.
void FindPanel::showStatus() {
  const QString &text =
      ws_.find()->tab() == FindTab::inFolder ? folderStatus_ : documentStatus_;
  status_->setText(text);
  status_->setVisible(!text.isEmpty());
}

// Touches just the two folder buttons; the others keep their enabled state. Both need an open
// folder.
void FindPanel::updateButtons() {
  const bool folder = ws_.root() != nullptr;
  for (QPushButton *b : buttons_) {
    const QByteArray key = b->property("key").toByteArray();
    // Find All replaces a running search, but never runs beside a replace.
    if (key == "findAll") b->setEnabled(folder && !c_.replaceRunning());
    if (key == "replaceInFiles") b->setEnabled(folder && !c_.folderTaskRunning());
  }
}

void FindPanel::updateProgress() {
  const bool on = ws_.find()->searching();
  progress_->setVisible(on);
  const FindController::Progress &p = c_.progress();
  // A measured bar needs a finished listing with at least one file: 50 searched of 200 listed
  // fills a quarter. A replace stays busy throughout, since these numbers belong to a search.
  if (!c_.replaceRunning() && p.listingDone && p.listed > 0) {
    // QProgressBar counts in int, so the unsigned count is capped. The range goes first, because a
    // value outside the current range would be ignored.
    progress_->setRange(0, int(std::min<uint32_t>(p.listed, INT32_MAX)));
    progress_->setValue(int(std::min(p.searched, p.listed)));
  } else {
    progress_->setRange(0, 0);  // busy
  }
}

// Clearing the menu also deletes the old actions it owns, so no pointer to them may be kept. With
// no history the button is hidden, as its menu would be empty.
void FindPanel::rebuildHistory() {
  historyMenu_->clear();
  const QStringList &history = ws_.find()->history();
  for (const QString &entry : history) {
    QAction *a = historyMenu_->addAction(menuTitle(entry));
    a->setData(entry);
  }
  historyButton_->setVisible(!history.isEmpty());
}

// Selecting everything lets the next keystroke replace the old query.
void FindPanel::focusQuery() {
  query_->setFocus(Qt::OtherFocusReason);
  query_->selectAll();
}

// Covers the strip coming into view; the visibleChanged handler in bind() covers a find command
// given while it is already up.
void FindPanel::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  focusQuery();
}

// Return in the query searches, and never replaces: on the replace tab it runs findNext(), where
// the default button would be replaceOne. It does not look at whether a button is enabled, so the
// controller has to refuse what cannot run, such as a search beside a replace.
void FindPanel::submitQuery() {
  switch (ws_.find()->tab()) {
    case FindTab::find:
    case FindTab::replace:
      c_.findNext();
      break;
    case FindTab::inFolder:
      c_.searchFolder();  // does nothing without a folder
      break;
    case FindTab::mark:
      c_.markAll();
      break;
  }
}

void FindPanel::runDefault() {
  // Goes through click() so that the handler from build() runs, just as for the mouse. On the
  // folder tab the button is disabled without a folder or during a replace, and Return then does
  // nothing.
  if (QPushButton *b = defaultButton(); b && b->isEnabled()) b->click();
}

void FindPanel::confirmReplaceInFolder() {
  // Checked before asking, so the user is not questioned about a replace that could not start. An
  // empty confirm_ counts as a no.
  if (!ws_.root() || c_.folderTaskRunning()) return;
  if (confirm_ && confirm_(this)) c_.replaceInFolder();
}

// Receives keys that the focused child left unhandled. Return is accepted even if the default
// button is disabled, so it does not travel on to the strip's parent.
void FindPanel::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    runDefault();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool FindPanel::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent *>(event)->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // The query has its own rule for Return; the replacement and filter fields run the tab's
    // default button.
    if (watched == query_)
      submitQuery();
    else
      runDefault();
    return true;
  }
  // Down moves from the query into the list. isHidden() tells whether layoutTab() has hidden the
  // list itself; when it has, the key goes on to the field as usual.
  if (watched == query_ && key == Qt::Key_Down && !results_->isHidden()) {
    results_->enterFirstMatch();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace oc::find
