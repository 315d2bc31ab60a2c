/*
 * Makes the PDF files for the tests on first use and hands out their paths. Each path is kept in a
 * static variable, so later calls in the same process get the same file, and a test that changed
 * it would affect the others. The locked file is built from the 12-page sample by the qpdf
 * program, which must be installed, while the outline file is put together from hand-written
 * objects. A step that fails ends the process through qFatal, so callers need no error check.
 */
#include "pdf_fixtures.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QtTest>

#include "test_support.h"
#include "viewers/pdf_sample.h"

namespace oc::test {

namespace {

// A short write counts as a failure too. The file is closed when the QFile goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    qFatal("cannot write a fixture");
}

// A PDF from numbered objects, with a correct cross-reference table.
QByteArray pdfFromObjects(const QList<QByteArray> &objects) {
  QByteArray out = "%PDF-1.4\n";
  QList<qsizetype> offsets;
  for (int i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended; the first is 9, the length of the header
    // line. Object numbers are list positions plus one.
    offsets.append(out.size());
    out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const qsizetype xref = out.size();
  out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
  // Each entry must be exactly 20 bytes long, so the space before the line break is needed.
  for (qsizetype offset : offsets) out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  // /Root names object 1, so the catalog has to come first in the list.
  out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         QByteArray::number(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace

QString samplePdf(int pages) {
  static QMap<int, QString> made;
  // One file per page count.
  if (!made.contains(pages)) {
    const QString path = uniquePath(u".pdf");
    if (!oc::viewers::writeSamplePdf(pages, path)) qFatal("cannot write the sample PDF");
    made.insert(pages, path);
  }
  return made.value(pages);
}

QString lockedPdf() {
  static const QString path = [] {
    const QString out = uniquePath(u"-locked.pdf");
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("secret"),
                                        QStringLiteral("owner"), QStringLiteral("256"), QStringLiteral("--"),
                                        samplePdf(12), out});
    // waitForFinished also returns false when qpdf cannot be started.
    if (!qpdf.waitForFinished(30000) || qpdf.exitCode() != 0) qFatal("qpdf could not encrypt the sample");
    return out;
  }();
  return path;
}

QString outlinePdf() {
  static const QString path = [] {
    // 1 catalog, 2 pages, 3 outline root, 4-6 pages, 7-11 top items,
    // 12-16 the nested levels under item 11.
    QList<QByteArray> o;
    o << "<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >>"
      << "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3 >>"
      << "<< /Type /Outlines /First 7 0 R /Last 11 0 R /Count 5 >>";
    for (int i = 0; i < 3; ++i) o << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>";
    o << "<< /Title (Dest) /Parent 3 0 R /Next 8 0 R /Dest [5 0 R /Fit] >>"
      << "<< /Title (GoTo) /Parent 3 0 R /Prev 7 0 R /Next 9 0 R /A << /S /GoTo /D [6 0 R /Fit] >> >>"
      << "<< /Title (NoDest) /Parent 3 0 R /Prev 8 0 R /Next 10 0 R >>"
      << "<< /Parent 3 0 R /Prev 9 0 R /Next 11 0 R /Dest [6 0 R /Fit] >>"
      << "<< /Title (L0) /Parent 3 0 R /Prev 10 0 R /First 12 0 R /Last 12 0 R /Count 5 /Dest [5 0 R /Fit] >>";
    for (int level = 1; level <= 5; ++level) {
      // Level 1 is object 12 and level 5 is object 16. The parent is the object just before, so L1
      // hangs under L0, object 11.
      const int self = 11 + level;
      QByteArray item = "<< /Title (L" + QByteArray::number(level) + ") /Parent " +
                        QByteArray::number(self - 1) + " 0 R /Dest [6 0 R /Fit]";
      // The last level has no child, which ends the chain.
      if (level < 5)
        item += " /First " + QByteArray::number(self + 1) + " 0 R /Last " + QByteArray::number(self + 1) +
                " 0 R /Count " + QByteArray::number(5 - level);
      o << item + " >>";
    }
    const QString out = uniquePath(u"-outline.pdf");
    writeFile(out, pdfFromObjects(o));
    return out;
  }();
  return path;
}

QString notPdf() {
  static const QString path = [] {
    const QString out = uniquePath(u"-text.pdf");
    writeFile(out, "just some text, no PDF at all\n");
    return out;
  }();
  return path;
}

}  // namespace oc::test
