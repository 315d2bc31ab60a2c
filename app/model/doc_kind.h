// What a tab shows: a comparison of two files or two folders, editable
// text, a PDF or an image. A file's kind follows its lower-cased extension.
#pragma once

#include <QSet>
#include <QString>

namespace oc::model {

class DocKind {
 public:
  enum class Case { compareFiles, compareFolders, text, pdf, image };

  // Text, the kind every document starts with.
  DocKind() : case_(Case::text) {}

  static DocKind compareFiles(QString left, QString right) {
    return DocKind(Case::compareFiles, std::move(left), std::move(right));
  }
  static DocKind compareFolders(QString left, QString right) {
    return DocKind(Case::compareFolders, std::move(left), std::move(right));
  }
  static DocKind text() { return DocKind(Case::text); }
  static DocKind pdf() { return DocKind(Case::pdf); }
  static DocKind image() { return DocKind(Case::image); }

  // "pdf" gives pdf, an image extension gives image, anything else (no
  // extension included) gives text.
  static DocKind forPath(QStringView path);

  // The 11 lower-case extensions that open in the image viewer ("heic" and
  // "heif" show its placeholder: Qt reads neither).
  static const QSet<QString> &imageExtensions();

  Case kind() const { return case_; }
  bool isCompare() const { return case_ == Case::compareFiles || case_ == Case::compareFolders; }
  // The compared paths; empty for the other cases.
  const QString &left() const { return left_; }
  const QString &right() const { return right_; }

  // Same case and, for comparisons, the same paths code unit for code unit:
  // on Linux two names that differ only in normalisation are two files.
  friend bool operator==(const DocKind &, const DocKind &) = default;

 private:
  explicit DocKind(Case c, QString left = {}, QString right = {})
      : case_(c), left_(std::move(left)), right_(std::move(right)) {}

  Case case_;
  QString left_;
  QString right_;
};

}  // namespace oc::model
