// PDF files made by the tests themselves, once per process, in the test's
// private home folder.
#pragma once

#include <QString>

namespace oc::test {

// The sample PDF of the given number of pages ("Résumé" once on each).
QString samplePdf(int pages);
// The 12-page sample, encrypted with the user password "secret".
QString lockedPdf();
// Three pages and an outline: an item with /Dest, one with a /GoTo action,
// one without a destination, one without a title, and six nested levels.
QString outlinePdf();
// A text file named like a PDF.
QString notPdf();

}  // namespace oc::test
