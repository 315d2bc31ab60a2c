/*
 * Shows the preferences as a form and keeps the two in step. A change in a control is written to
 * Prefs at once, so OK has nothing to save and just closes the window. Prefs::changed comes back
 * through follow, which refreshes the control for that key, whether the change began here or
 * elsewhere. The fill methods block the signals of the controls they set, which keeps a refresh
 * from being written back. SettingsWindow wraps the form in a non-modal dialog, one per owner.
 */
#include "window/settings_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core_client.h"
#include "editor/theme.h"
#include "model/core_text.h"
#include "model/prefs.h"
#include "model/string_table.h"

namespace oc::window {

using oc::model::L;
using oc::model::Prefs;

namespace {

// The interface languages: the value stored and, for the two real ones, the
// name shown as it is in every language.
struct LanguageOption {
  const char16_t *value;
  const char16_t *name;  // null: looked up ("system")
};
// The order here is the order in the box, and relabel writes the names back by the same index.
constexpr LanguageOption kLanguages[] = {
    {u"system", nullptr},
    {u"vi", u"Tiếng Việt"},
    {u"en", u"English"},
};

QString languageLabel(const LanguageOption &option) {
  return option.name ? QString::fromUtf16(option.name) : L::t(option.value);
}

// The row of a stored id, or else the "system" row: an unknown theme or
// language behaves as the system's, so the form says so.
int rowOf(const QComboBox *box, const QString &value) {
  const int found = box->findData(value);
  // findData gives -1 for an unknown value; if there were no "system" row either, max would turn
  // the second -1 into row 0.
  return found >= 0 ? found : std::max(box->findData(QStringLiteral("system")), 0);
}

}  // namespace

SettingsView::SettingsView(Prefs &prefs, QWidget *parent)
    : QWidget(parent),
      prefs_(prefs),
      form_(new QFormLayout),
      themeLabel_(new QLabel(this)),
      theme_(new QComboBox(this)),
      fontSize_(new QLabel(this)),
      smaller_(new QToolButton(this)),
      larger_(new QToolButton(this)),
      wrap_(new QCheckBox(this)),
      languageLabel_(new QLabel(this)),
      language_(new QComboBox(this)),
      coreVersion_(new QLabel(this)),
      ok_(new QPushButton(this)) {
  // The boxes are filled with stored values only; relabel adds the visible texts. Row i must stay
  // the i-th theme id or language, since relabel goes by position.
  for (const QString &id : oc::editor::EditorTheme::themeIDs()) theme_->addItem(QString(), id);
  for (const LanguageOption &option : kLanguages)
    language_->addItem(QString(), QString::fromUtf16(option.value));
  // Relabelling for another language must not cut the longer names short.
  theme_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  language_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  smaller_->setText(QStringLiteral("\u2212"));
  larger_->setText(QStringLiteral("+"));
  coreVersion_->setText(oc::model::fromCore(oc::client::coreVersion()));
  coreVersion_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ok_->setDefault(true);

  auto *stepper = new QHBoxLayout;
  stepper->setSpacing(2);
  stepper->addWidget(smaller_);
  stepper->addWidget(larger_);
  stepper->addStretch(1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);

  form_->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  form_->addRow(themeLabel_, theme_);
  form_->addRow(fontSize_, stepper);
  form_->addRow(wrap_);
  form_->addRow(languageLabel_, language_);
  form_->addRow(QStringLiteral("Core"), coreVersion_);
  // OK at the foot of whichever window holds the form.
  auto *layout = new QVBoxLayout(this);
  // form_ and the button row were made without a parent; adding them to this layout hands over
  // their ownership.
  layout->addLayout(form_);
  layout->addStretch(1);
  layout->addLayout(buttons);

  // The boxes have their texts and stored choices before any control is connected, so setting up
  // the form writes no preference.
  relabel();
  fillTheme();
  fillFontSize();
  fillWrap();
  fillLanguage();

  // The index is -1 when a box has no current row, and then there is no value to store.
  connect(theme_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) prefs_.setText(Prefs::theme, theme_->itemData(index).toString());
  });
  connect(language_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) prefs_.setText(Prefs::uiLanguage, language_->itemData(index).toString());
  });
  connect(wrap_, &QCheckBox::toggled, this,
          [this](bool on) { prefs_.setFlag(Prefs::wordWrap, on); });
  connect(smaller_, &QToolButton::clicked, this, [this] { step(-1); });
  connect(larger_, &QToolButton::clicked, this, [this] { step(+1); });
  // window() is the top-level widget around the form, so the view need not know which class holds
  // it.
  connect(ok_, &QPushButton::clicked, this, [this] { window()->close(); });
  connect(&prefs_, &Prefs::changed, this, &SettingsView::follow);
}

// The fraction is cut off, not rounded: 13.7 shows as "13". For -0.4 trunc gives -0.0, which
// compares equal to 0 and is replaced by plain 0.
QString SettingsView::sizeText(double size) {
  double whole = std::trunc(size);
  if (whole == 0) whole = 0;  // no "-0" for a size between -1 and 0
  return QString::number(whole, 'f', 0);
}

void SettingsView::relabel() {
  setWindowTitle(L::t(u"settings"));
  themeLabel_->setText(L::t(u"theme"));
  wrap_->setText(L::t(u"wordWrap"));
  languageLabel_->setText(L::t(u"uiLanguage"));
  ok_->setText(L::t(u"ok"));
  smaller_->setToolTip(L::t(u"zoomOut"));
  larger_->setToolTip(L::t(u"zoomIn"));
  {
    const QSignalBlocker block(theme_);
    const QStringList &ids = oc::editor::EditorTheme::themeIDs();
    for (int i = 0; i < ids.size(); ++i) theme_->setItemText(i, L::t(ids[i]));
  }
  {
    const QSignalBlocker block(language_);
    for (int i = 0; i < int(std::size(kLanguages)); ++i)
      language_->setItemText(i, languageLabel(kLanguages[i]));
  }
  // The size label joins a translated word and the number, so it is rewritten for a new language
  // as well as for a new size.
  fillFontSize();
}

// The block matters most for an unknown stored id: the box moves to the "system" row, and without
// the block that move would overwrite the stored value.
void SettingsView::fillTheme() {
  const QSignalBlocker block(theme_);
  theme_->setCurrentIndex(rowOf(theme_, prefs_.text(Prefs::theme)));
}

void SettingsView::fillFontSize() {
  fontSize_->setText(L::t(u"fontSize") + QStringLiteral(": ") + sizeText(prefs_.real(Prefs::fontSize)));
}

void SettingsView::fillWrap() {
  const QSignalBlocker block(wrap_);
  wrap_->setChecked(prefs_.flag(Prefs::wordWrap));
}

void SettingsView::fillLanguage() {
  const QSignalBlocker block(language_);
  language_->setCurrentIndex(rowOf(language_, prefs_.text(Prefs::uiLanguage)));
}

// Keys without a control here are ignored. A new language changes both the chosen row and every
// translated text, so it needs two steps.
void SettingsView::follow(const QString &key) {
  if (key == Prefs::theme) {
    fillTheme();
  } else if (key == Prefs::fontSize) {
    fillFontSize();
  } else if (key == Prefs::wordWrap) {
    fillWrap();
  } else if (key == Prefs::uiLanguage) {
    fillLanguage();
    relabel();
  }
}

// Steps from the stored size, not the shown one: 13.5 is shown as "13", and one step up stores
// 14.5 if the bounds allow. At a bound the clamp leaves the size there, and a stored size outside
// the range is brought inside by the first click.
void SettingsView::step(double by) {
  const double next = std::clamp(prefs_.real(Prefs::fontSize) + by, kMinFontSize, kMaxFontSize);
  prefs_.setReal(Prefs::fontSize, next);
}

// ---- the Settings window

SettingsWindow::SettingsWindow(Prefs &prefs, QWidget *parent)
    : QDialog(parent), view_(new SettingsView(prefs, this)) {
  setModal(false);
  setFixedSize(kWidth, kHeight);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  // The view set its title in its own constructor, before anyone could listen, so the first title
  // is copied by hand and later ones arrive by the signal.
  setWindowTitle(view_->windowTitle());
  connect(view_, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
}

SettingsWindow *SettingsWindow::present(Prefs &prefs, QWidget &owner) {
  // Looked up rather than remembered: whoever asks (a menu bar built again
  // for a new language, say) finds the one that is open.
  auto *window = owner.findChild<SettingsWindow *>(QString(), Qt::FindDirectChildrenOnly);
  if (!window) {
    window = new SettingsWindow(prefs, &owner);
    // Closing deletes the window, so the next call finds none and builds a fresh one. If it is
    // never closed, it goes with its owner.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The constructor fixes the size, so it is known before the window is first shown. Only a new
    // window is centred on the owner; an open one stays where the user has put it.
    QRect frame(QPoint(), window->size());
    frame.moveCenter(owner.geometry().center());
    window->move(frame.topLeft());
  }
  // For a window already open, show changes nothing, and the next two calls bring it to the front
  // and ask for the focus.
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace oc::window
