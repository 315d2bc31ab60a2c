// pdf_gen PAGES OUT: writes the sample PDF of PAGES pages to OUT.
#include <QGuiApplication>
#include <QTextStream>
#include <charconv>
#include <string_view>

#include "viewers/pdf_sample.h"

// Checks the two arguments, hands them to writeSamplePdf and reports through the exit code: 2 for
// bad arguments, 1 for a failed write, 0 for success.
int main(int argc, char **argv) {
  // Must come before the application object, which picks its platform plugin when built; a
  // platform already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTextStream err(stderr);
  if (argc != 3) {
    err << "usage: pdf_gen PAGES OUT\n";
    return 2;
  }
  const std::string_view text(argv[1]);
  int pages = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pages);
  // Comparing end rejects "12x", where from_chars reads 12 without an error.
  if (error != std::errc() || end != text.data() + text.size() || pages < 1) {
    err << "pdf_gen: PAGES must be a whole number of at least 1\n";
    return 2;
  }
  if (!oc::viewers::writeSamplePdf(pages, QString::fromLocal8Bit(argv[2]))) {
    err << "pdf_gen: cannot write " << QString::fromLocal8Bit(argv[2]) << "\n";
    return 1;
  }
  return 0;
}
