// The small pieces every viewer's toolbar and empty state are made of, so
// the PDF reader, the image viewer and the Markdown reader look alike.
#pragma once

#include <QFont>
#include <QFrame>
#include <QString>
#include <QStringView>

class QToolButton;
class QWidget;

namespace oc::viewers {

// A borderless toolbar button: the theme's icon when there is one, else a
// glyph that says the same. tipKey names its tooltip in the string table;
// an empty key gives none.
QToolButton *toolButton(QWidget *parent, const char *iconName, const QString &glyph, QStringView tipKey,
                        bool checkable = false);

// A borderless button that shows a word.
QToolButton *textButton(QWidget *parent, const QString &text);

// A thin line in the theme's mid colour.
QFrame *divider(QWidget *parent, QFrame::Shape shape);

// Digits that keep their width as the numbers change, at base's size.
QFont digitsFont(const QFont &base);

// The empty state of a viewer: a large icon over a bold title, centred.
QWidget *unavailablePlaceholder(QWidget *parent, const char *iconName, const QString &title);

}  // namespace oc::viewers
