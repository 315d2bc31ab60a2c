// Writes a sample PDF for the tests, the benchmark and the end-to-end run:
// every page shows its number and the word "Résumé" once, among text in two
// fonts, with vector shapes and, on every tenth page, an image.
#pragma once

#include <QString>

namespace oc::viewers {

// Needs a QGuiApplication (fonts). False when the file cannot be written.
bool writeSamplePdf(int pages, const QString &path);

}  // namespace oc::viewers
