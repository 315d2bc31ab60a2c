// The script the Markdown reader runs in its page to bring a heading into
// view. It runs in the application's own script world, which works while
// the page's scripts are off; the anchor travels inside a single-quoted
// string, so it is escaped for one.
#pragma once

#include <QString>
#include <QStringView>

namespace oc::viewers {

// Backslashes doubled first, then each apostrophe preceded by a backslash
// (in this order, so the added backslashes are not doubled). Line breaks,
// which would end the string, become their escapes.
QString escapeForSingleQuotes(QStringView text);

// document.getElementById('<anchor>')?.scrollIntoView({behavior:'smooth',block:'start'})
QString scrollToAnchorScript(QStringView anchor);

}  // namespace oc::viewers
