/*
 * Shows a centred column of symbol, name, hint and three buttons. The constructor builds the
 * layout once and wires each button to a call on the workspace, so a click changes nothing in this
 * widget itself. Colours and tinted drawings are left to applyLook, which runs at the end of
 * construction and again on every palette change.
 */
#include "window/empty_state.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/theme.h"
#include "model/string_table.h"
#include "model/workspace.h"
#include "window/file_icons.h"
#include "window/window_look.h"

namespace oc::window {

using oc::model::L;

namespace {

constexpr int kSymbolSize = 44;
const char16_t *const kSymbol = u"chevron.left.forwardslash.chevron.right";

// The symbol name is also stored as a dynamic property, because the icon alone does not tell which
// symbol it was made from.
QPushButton *makeButton(const QString &text, const QString &symbol, QWidget *parent) {
  auto *button = new QPushButton(symbolIcon(symbol), text, parent);
  button->setProperty("symbol", symbol);
  button->setIconSize(QSize(14, 14));
  button->setMinimumHeight(28);
  return button;
}

}  // namespace

EmptyState::EmptyState(oc::model::Workspace &workspace, QWidget *parent)
    : QWidget(parent),
      symbol_(new QLabel(this)),
      name_(new QLabel(QStringLiteral("Brovane"), this)),
      hint_(new QLabel(L::t(u"noFolderHint"), this)),
      openFolder_(makeButton(L::t(u"openFolder"), QStringLiteral("folder"), this)),
      openFile_(makeButton(L::t(u"openFile"), QStringLiteral("doc"), this)),
      newFile_(makeButton(L::t(u"newFile"), QStringLiteral("plus"), this)) {
  setAutoFillBackground(true);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(30, 30, 30, 30);
  // This stretch and the equal one after the column share the spare height, which keeps the column
  // vertically centred.
  outer->addStretch(1);
  auto *column = new QVBoxLayout;
  column->setSpacing(14);
  symbol_->setProperty("symbol", QString::fromUtf16(kSymbol));
  symbol_->setAlignment(Qt::AlignCenter);
  name_->setAlignment(Qt::AlignCenter);
  name_->setTextFormat(Qt::PlainText);
  QFont title = name_->font();
  title.setBold(true);
  // Scaled from the label's own font rather than set outright, so it follows the user's base size:
  // 10 pt becomes 16 pt.
  title.setPointSizeF(title.pointSizeF() * 1.6);
  name_->setFont(title);
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setWordWrap(true);
  hint_->setTextFormat(Qt::PlainText);
  column->addWidget(symbol_, 0, Qt::AlignHCenter);
  column->addWidget(name_, 0, Qt::AlignHCenter);
  column->addWidget(hint_);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(openFolder_);
  buttons->addWidget(openFile_);
  buttons->addWidget(newFile_);
  buttons->addStretch(1);
  column->addLayout(buttons);
  outer->addLayout(column);
  outer->addStretch(1);

  openFolder_->setDefault(true);
  openFolder_->setAutoDefault(true);
  // With this as context the connection ends with the widget. The workspace is captured by
  // reference, so it must outlive the widget.
  connect(openFolder_, &QPushButton::clicked, this,
          [&workspace] { workspace.setShowFolderPicker(true); });
  connect(openFile_, &QPushButton::clicked, this,
          [&workspace] { workspace.setShowFilePicker(true); });
  connect(newFile_, &QPushButton::clicked, this, [&workspace] { workspace.newTab(); });
  applyLook();
}

// Recomputes everything from the current accent and palette and keeps no state, so it can run any
// number of times. The palette and style sheet are set on child widgets, not on this one, so
// changeEvent here is not triggered again by them.
void EmptyState::applyLook() {
  const QColor accent = oc::editor::ocAccent();
  symbol_->setPixmap(tintedSymbol(QString::fromUtf16(kSymbol), kSymbolSize, accent,
                                  devicePixelRatioF()));
  QPalette hint = hint_->palette();
  hint.setColor(QPalette::WindowText, secondaryText(palette()));
  hint_->setPalette(hint);
  // The one prominent button: filled with the accent.
  const QColor pressed = accent.darker(115);
  // The second argument fills both places marked %2, the border and the pressed background. A
  // factor of 115 divides the colour's brightness by 1.15, so a value of 230 drops to 200.
  openFolder_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white;"
                                            " border: 1px solid %2; border-radius: 5px;"
                                            " padding: 4px 12px; }"
                                            "QPushButton:pressed { background: %2; }")
                                 .arg(accent.name(), pressed.name()));
  // Replaces the icon from makeButton, which may come from the desktop theme and so cannot be
  // recoloured. White matches the label's text on the accent, and 14 matches the icon size set
  // there.
  const QPixmap folder = tintedSymbol(QStringLiteral("folder"), 14, Qt::white, devicePixelRatioF());
  openFolder_->setIcon(QIcon(folder));
}

void EmptyState::changeEvent(QEvent *event) {
  if (event->type() == QEvent::PaletteChange) applyLook();
  QWidget::changeEvent(event);
}

}  // namespace oc::window
