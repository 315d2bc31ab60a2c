// The editor's line and selection commands as pure functions: the text, the
// selection and the language in, one TextEdit out (or none when the command
// does not apply). They read only the line block the selection touches and
// never copy the whole text.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

#include "model/text_edit.h"
#include "model/utf16_range.h"

namespace oc::model {

// In the order menus list them.
enum class EditOp {
  toggleComment,
  duplicateLine,
  deleteLine,
  moveLineUp,
  moveLineDown,
  indent,
  outdent,
  joinLines,
  upperCase,
  lowerCase,
  selectLine,
};

const std::array<EditOp, 11> &allEditOps();
// The case's name, which is also its identity in menus and commands.
QString rawValue(EditOp op);
std::optional<EditOp> editOpFromRaw(QStringView raw);
// The menu title: the string table's "op.<raw value>".
QString label(EditOp op);

// The edit op makes on text with the selection sel (clamped to the text)
// for a document of the given language; none when it does not apply.
std::optional<TextEdit> edit(EditOp op, QStringView text, Utf16Range sel, const QString &language);

// The whole lines range touches, with their breaks; a range that ends right
// after a "\n" does not take the next line, an empty one takes its line.
Utf16Range lineBlock(QStringView text, Utf16Range range);

// The lines of text, each with its break; no empty last piece.
QList<QStringView> split(QStringView text);

// How a language comments: a line comment has no close token.
struct CommentToken {
  QStringView open;
  std::optional<QStringView> close;

  friend bool operator==(const CommentToken &, const CommentToken &) = default;
};
CommentToken commentToken(const QString &language);

}  // namespace oc::model
