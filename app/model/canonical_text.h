// Comparing texts the way a reader sees them: two texts that differ only in
// Unicode normalisation (a precomposed "é" against "e" + U+0301) are equal.
// Used for texts (dirty state, language names, history entries), never for
// paths: on Linux two names that differ only in normalisation are two files.
//
// ICU does the work. QString::normalized is not used on document-size text:
// in Qt 6.4 it is quadratic on decomposed input.
#pragma once

#include <QStringView>

struct UNormalizer2;

namespace oc::model {

// ICU's NFC normaliser, loaded once; the program stops if ICU lacks its data.
const UNormalizer2 *nfcNormalizer();

// Equal code units, or equal after NFC normalisation.
bool canonicallyEqual(QStringView a, QStringView b);

// Whether the text is in Normalization Form C.
bool isNfc(QStringView text);

// Whether the stretch [pos, pos + len) of a text, widened to normalisation
// boundaries on both sides, is in NFC. For a text that was NFC before an
// edit, this answers isNfc of the edited text while looking only at the
// edit's neighbourhood: the check a keystroke can afford.
bool isNfcAround(QStringView text, qsizetype pos, qsizetype len);

}  // namespace oc::model
