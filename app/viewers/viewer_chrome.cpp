/*
 * Builds plain Qt widgets that take their look from the icon theme, palette and style. Each widget
 * is created under the parent passed in, which then owns it, while placing it in a layout is left
 * to the caller.
 */
#include "viewers/viewer_chrome.h"

#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/string_table.h"

namespace oc::viewers {

using oc::model::L;

QToolButton *toolButton(QWidget *parent, const char *iconName, const QString &glyph, QStringView tipKey,
                        bool checkable) {
  auto *button = new QToolButton(parent);
  const QIcon icon = QIcon::fromTheme(QString::fromLatin1(iconName));
  if (icon.isNull()) {
    button->setText(glyph);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  } else {
    button->setIcon(icon);
  }
  if (!tipKey.isEmpty()) button->setToolTip(L::t(tipKey));
  button->setAutoRaise(true);
  button->setCheckable(checkable);
  // Tab still reaches the button, but a click does not take the keyboard focus from the widget
  // being used.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

QToolButton *textButton(QWidget *parent, const QString &text) {
  auto *button = new QToolButton(parent);
  button->setText(text);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

QFrame *divider(QWidget *parent, QFrame::Shape shape) {
  auto *line = new QFrame(parent);
  line->setFrameShape(shape);
  line->setFrameShadow(QFrame::Plain);
  // A plain frame is drawn in its foreground colour, so changing this role is what colours the
  // line.
  line->setForegroundRole(QPalette::Mid);
  return line;
}

QFont digitsFont(const QFont &base) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The system's fixed font brings its own size. Base must be sized in points, since pointSizeF
  // returns -1 for a font set in pixels.
  font.setPointSizeF(base.pointSizeF());
  return font;
}

QWidget *unavailablePlaceholder(QWidget *parent, const char *iconName, const QString &title) {
  auto *page = new QWidget(parent);
  auto *column = new QVBoxLayout(page);
  // This stretch and the equal one at the end share the spare height, which keeps the icon and
  // title in the middle.
  column->addStretch(1);
  auto *icon = new QLabel(page);
  QIcon themed = QIcon::fromTheme(QString::fromLatin1(iconName));
  // The style's own icon fills in when the theme lacks the name, so the label is not left without
  // a picture.
  if (themed.isNull()) themed = page->style()->standardIcon(QStyle::SP_MessageBoxQuestion);
  icon->setPixmap(themed.pixmap(48, 48));
  icon->setAlignment(Qt::AlignCenter);
  auto *text = new QLabel(title, page);
  text->setObjectName(QStringLiteral("placeholderTitle"));
  // Plain text shows a title containing <b> as typed instead of reading it as markup.
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignCenter);
  QFont bold = text->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  text->setFont(bold);
  column->addWidget(icon);
  column->addWidget(text);
  column->addStretch(1);
  return page;
}

}  // namespace oc::viewers
