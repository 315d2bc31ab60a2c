// The string table's data file: well formed, complete, and exact where the
// texts are fixed (every English text; the Vietnamese texts that carry a
// placeholder, a warning or an error, and those of the Linux-only items).
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "model/canonical_text.h"
#include "test_support.h"

namespace {

// Compares the string table resource with two lists fixed in the code. readTable parses the
// resource into rows of key, English and Vietnamese text. The row count, the duplicate check and
// the English list work together: equal counts, no key twice and a row for each fixed key leave no
// room for an extra entry, provided the fixed keys are distinct. The Vietnamese list covers part
// of the keys; the rest get the general checks in texts(), which also compares the placeholders of
// both languages. A new key therefore needs a change in both the resource and kEnglish.
struct Fixed {
  const char *key;
  const char *text;
};

// Every key with its English text.
const Fixed kEnglish[] = {
    {"folder", "FOLDER"},
    {"files", "FILES"},
    {"openFolder", "Open Folder…"},
    {"openAsFolder", "Open as folder"},
    {"openFile", "Open File…"},
    {"newFile", "New File"},
    {"newFolder", "New Folder"},
    {"rename", "Rename…"},
    {"save", "Save"},
    {"saveAs", "Save As…"},
    {"close", "Close"},
    {"closeTab", "Close Tab"},
    {"noFolder", "No folder open"},
    {"noFolderHint", "Open a folder to browse and search its files."},
    {"noFile", "No file open"},
    {"untitled", "Untitled"},
    {"find", "Find"},
    {"replace", "Replace"},
    {"inFolder", "In Folder"},
    {"mark", "Mark"},
    {"findWhat", "Find what"},
    {"replaceWith", "Replace with"},
    {"findNext", "Find Next"},
    {"findPrev", "Find Previous"},
    {"count", "Count"},
    {"findAll", "Find All"},
    {"replaceOne", "Replace"},
    {"replaceAll", "Replace All"},
    {"replaceInFiles", "Replace in Files"},
    {"markAll", "Mark All"},
    {"clearMarks", "Clear Marks"},
    {"matchCase", "Match case"},
    {"wholeWord", "Whole word"},
    {"wrap", "Wrap around"},
    {"inSelection", "In selection"},
    {"dotNewline", ". matches newline"},
    {"normal", "Normal"},
    {"extended", "Extended (\\n \\t \\x..)"},
    {"regex", "Regular expression"},
    {"include", "Filters (*.rs, *.ts)"},
    {"exclude", "Exclude (node_modules)"},
    {"gitignore", "Respect .gitignore"},
    {"hidden", "Hidden files"},
    {"matches", "matches"},
    {"inFiles", "in files"},
    {"searching", "Searching…"},
    {"notFound", "Not found"},
    {"replacedN", "Replaced %d"},
    {"replaceNotStarted", "Replace in Files did not run: “%@” could not be saved."},
    {"confirmReplaceFiles", "Replace every match in the folder? This changes files on disk."},
    {"cancel", "Cancel"},
    {"ok", "OK"},
    {"preview", "Preview"},
    {"table", "Table"},
    {"firstRowHeader", "First row is header"},
    {"encoding", "Encoding"},
    {"reopenWith", "Reopen with Encoding"},
    {"convertTo", "Convert to"},
    {"withBom", "with BOM"},
    {"lineEnding", "Line Ending"},
    {"language", "Language"},
    {"ln", "Ln"},
    {"col", "Col"},
    {"words", "words"},
    {"sessionSaved", "Session saved"},
    {"goToFile", "Go to File…"},
    {"commandPalette", "Command Palette…"},
    {"typeToSearch", "Type to search"},
    {"settings", "Settings"},
    {"theme", "Theme"},
    {"midnight", "Midnight"},
    {"forest", "Forest"},
    {"ocean", "Ocean"},
    {"sepia", "Sepia"},
    {"system", "System"},
    {"light", "Light"},
    {"dark", "Dark"},
    {"fontSize", "Font size"},
    {"wordWrap", "Word wrap"},
    {"uiLanguage", "Interface language"},
    {"unsavedChanges", "Unsaved changes"},
    {"discard", "Don't Save"},
    {"binaryFile", "This looks like a binary file."},
    {"decodeErrors", "Some bytes could not be decoded in %@."},
    {"recent", "Recent"},
    {"tools", "Text Tools"},
    {"edit", "Edit"},
    {"view", "View"},
    {"name", "Name"},
    {"error", "Error"},
    {"reload", "Reload from Disk"},
    {"sidebar", "Sidebar"},
    {"more", "More"},
    {"op.toggleComment", "Toggle Comment"},
    {"op.duplicateLine", "Duplicate Line"},
    {"op.deleteLine", "Delete Line"},
    {"op.moveLineUp", "Move Line Up"},
    {"op.moveLineDown", "Move Line Down"},
    {"op.indent", "Indent"},
    {"op.outdent", "Outdent"},
    {"op.joinLines", "Join Lines"},
    {"op.upperCase", "UPPERCASE"},
    {"op.lowerCase", "lowercase"},
    {"op.selectLine", "Select Line"},
    {"lineMenu", "Line"},
    {"reopenClosed", "Reopen Closed Tab"},
    {"closeAll", "Close Saved Tabs"},
    {"saveAll", "Save All"},
    {"useSelectionForFind", "Use Selection for Find"},
    {"goToLine", "Go to Line…"},
    {"readerMode", "Reader"},
    {"zoomIn", "Zoom In"},
    {"zoomOut", "Zoom Out"},
    {"actualSize", "Actual Size"},
    {"fitWidth", "Fit"},
    {"nextTab", "Next Tab"},
    {"prevTab", "Previous Tab"},
    {"tab", "Tab"},
    {"compare", "Compare"},
    {"compareFiles", "Compare Two Files…"},
    {"compareFolders", "Compare Two Folders…"},
    {"pickLeft", "Choose the left side (or select both with Ctrl-click)"},
    {"pickRight", "Now choose the right side"},
    {"pickLeftButton", "Choose Left"},
    {"pickLeftFolder", "Choose the left folder"},
    {"selectForCompare", "Select for Compare"},
    {"compareWithSelected", "Compare with"},
    {"nextDiff", "Next Difference"},
    {"prevDiff", "Previous Difference"},
    {"hideSame", "Only differences"},
    {"swapSides", "Swap sides"},
    {"changes", "changes"},
    {"filesIdentical", "The files are identical"},
    {"foldersIdentical", "The folders are identical"},
    {"nothingToShow", "Nothing matches the filters"},
    {"openLeft", "Open Left File"},
    {"openRight", "Open Right File"},
    {"comparing", "Comparing…"},
    {"truncated", "Too many files: the list was cut short."},
    {"cmpSame", "Identical"},
    {"cmpDifferent", "Different"},
    {"cmpLeftOnly", "Left only"},
    {"cmpRightOnly", "Right only"},
    {"filesOnly", "Files only"},
    {"oneByte", "1 byte"},
    {"manyBytes", "%@ bytes"},
    {"outline", "Contents"},
    {"noOutline", "No table of contents"},
    {"thumbnails", "Thumbnails"},
    {"prevPage", "Previous Page"},
    {"nextPage", "Next Page"},
    {"twoPages", "Two pages"},
    {"rotate", "Rotate"},
    {"pdfUnreadable", "This PDF cannot be opened."},
    {"imageUnreadable", "This image cannot be opened."},
    {"pdfLocked", "This PDF is password protected."},
    {"password", "Password"},
    {"wrongPassword", "Wrong password"},
    {"unlock", "Unlock"},
    {"file", "File"},
    {"quit", "Quit"},
    {"undo", "Undo"},
    {"redo", "Redo"},
    {"cut", "Cut"},
    {"copy", "Copy"},
    {"paste", "Paste"},
    {"selectAll", "Select All"},
    {"invalidName", "A name cannot be empty, “.” or “..”, or contain “/”."},
    {"unusableFilter",
     "A folder whose name contains “,” or “;” cannot be used as a search filter."},
    {"unsavedQuestion", "Do you want to save the changes to “%@”?"},
    {"unsavedHint", "Your changes will be lost if you don't save them."},
    {"unsavedFromLastRun",
     "The file could not be read; this is the unsaved text from the last run."},
    {"readOnlyView", "Very long lines or characters the editor cannot keep: shown read-only."},
    {"appTitle", "Brovane"},
};

// A key here must be in the resource too, or vietnamese() stops with a missing key. Unlike
// kEnglish, the length of this list is compared with nothing, so leaving a key out only drops the
// exact check for its text.
const Fixed kVietnamese[] = {
    {"untitled", "Chưa đặt tên"},
    {"matches", "kết quả"},
    {"notFound", "Không tìm thấy"},
    {"replacedN", "Đã thay %d"},
    {"replaceNotStarted", "Chưa thay thế trong các tệp vì không lưu được “%@”."},
    {"confirmReplaceFiles", "Thay mọi kết quả trong thư mục? Thao tác này sửa tệp trên đĩa."},
    {"truncated", "Quá nhiều tệp: danh sách đã bị cắt bớt."},
    {"binaryFile", "Tệp có vẻ là tệp nhị phân."},
    {"decodeErrors", "Một số byte không giải mã được với %@."},
    {"unsavedChanges", "Có thay đổi chưa lưu"},
    {"discard", "Không lưu"},
    {"error", "Lỗi"},
    {"sessionSaved", "Đã lưu phiên"},
    {"filesIdentical", "Hai tệp giống hệt nhau"},
    {"foldersIdentical", "Hai thư mục giống hệt nhau"},
    {"nothingToShow", "Không có mục nào khớp bộ lọc"},
    {"pdfUnreadable", "Không mở được tệp PDF này."},
    {"imageUnreadable", "Không mở được ảnh này."},
    {"pdfLocked", "PDF này có mật khẩu."},
    {"wrongPassword", "Sai mật khẩu"},
    {"system", "Theo hệ thống"},
    {"pickLeft", "Chọn bên trái (hoặc Ctrl-click để chọn cả hai)"},
    {"pickLeftFolder", "Chọn thư mục bên trái"},
    {"manyBytes", "%@ byte"},
    {"file", "Tệp"},
    {"quit", "Thoát"},
    {"undo", "Hoàn tác"},
    {"redo", "Làm lại"},
    {"cut", "Cắt"},
    {"copy", "Sao chép"},
    {"paste", "Dán"},
    {"selectAll", "Chọn tất cả"},
    {"invalidName", "Tên không được để trống, không được là “.” hay “..” và không được chứa “/”."},
    {"unusableFilter", "Không thể dùng thư mục có tên chứa “,” hoặc “;” làm bộ lọc tìm kiếm."},
    {"unsavedQuestion", "Bạn có muốn lưu các thay đổi của “%@” không?"},
    {"unsavedHint", "Nếu không lưu, các thay đổi sẽ bị mất."},
    {"unsavedFromLastRun", "Không đọc được tệp; đây là nội dung chưa lưu từ lần chạy trước."},
    {"readOnlyView",
     "Tệp có dòng quá dài hoặc ký tự trình soạn thảo không giữ nguyên được, nên chỉ mở để xem."},
    {"appTitle", "Brovane"},
};

// One object of the JSON array. A member that is absent or not a string arrives as an empty text,
// since QJsonValue::toString gives that for other types.
struct Row {
  QString key, en, vi;
};

// Broken JSON raises no error here: fromJson returns a null document, its array is empty and so is
// the list. The row count in wellFormed() is what then fails. A missing resource is different and
// ends the run.
QList<Row> readTable() {
  // The :/ prefix names a resource, so this reads the copy linked into the test and not a file on
  // disk.
  QFile file(QStringLiteral(":/model/strings.json"));
  if (!file.open(QIODevice::ReadOnly)) qFatal("no string table resource");
  QList<Row> rows;
  // array() returns its result by value, and the loop keeps that value alive, so the temporary
  // document may go before the first pass.
  for (const QJsonValue &v : QJsonDocument::fromJson(file.readAll()).array()) {
    const QJsonObject o = v.toObject();
    rows.append({o.value(u"key").toString(), o.value(u"en").toString(), o.value(u"vi").toString()});
  }
  return rows;
}

// Collects each percent sign together with the character after it, in text order: “Đã thay %d”
// gives %d, and “Replace” gives an empty list. Matches do not overlap, so %%d would give %% alone,
// and a percent sign at the very end gives nothing.
QStringList placeholders(const QString &text) {
  QStringList found;
  for (const QRegularExpressionMatch &m :
       QRegularExpression(QStringLiteral("%.")).globalMatch(text))
    found.append(m.captured());
  return found;
}

}  // namespace

class StringDataTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  // Duplicates need a test of their own because the lookups in english() and vietnamese() stop at
  // the first row with the key, so a second one would go unseen there.
  void wellFormed() {
    const QList<Row> rows = readTable();
    // The cast is needed because QCOMPARE wants both sides of the same type, and std::size gives
    // an unsigned one.
    QCOMPARE(rows.size(), qsizetype(std::size(kEnglish)));
    QSet<QString> keys;
    for (const Row &row : rows) {
      // Has to come before the insert, or each key would find itself. The message names the key,
      // as the condition alone would not tell which one is doubled.
      QVERIFY2(!keys.contains(row.key), qPrintable("duplicate key " + row.key));
      keys.insert(row.key);
    }
  }

  void texts_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("en");
    QTest::addColumn<QString>("vi");
    // The rows come from the resource itself, so an entry gets these checks as soon as it is in
    // the table, without being listed in this file. The key also names the row in the test output.
    for (const Row &row : readTable())
      QTest::newRow(qPrintable(row.key)) << row.key << row.en << row.vi;
  }

  void texts() {
    QFETCH(QString, en);
    QFETCH(QString, vi);
    // Also catches a misspelt or missing member, which readTable turns into an empty text.
    QVERIFY(!en.isEmpty());
    QVERIFY(!vi.isEmpty());
    // Composed form is required: ế must be one code point and not e followed by two marks, which
    // looks the same on screen but differs in an exact comparison.
    QVERIFY(oc::model::isNfc(en));
    QVERIFY(oc::model::isNfc(vi));
    // Compares kind, number and order. Had the English %d become %@ in the Vietnamese text, the
    // lists {%d} and {%@} would differ, though both hold one item.
    QCOMPARE(placeholders(vi), placeholders(en));
  }

  void english_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // fromUtf8 is needed for texts outside ASCII: the ellipsis in “Save As…” is one character but
    // three bytes.
    for (const Fixed &f : kEnglish)
      QTest::newRow(f.key) << QString::fromUtf8(f.key) << QString::fromUtf8(f.text);
  }

  void english() {
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QList<Row> rows = readTable();
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const Row &r) { return r.key == key; });
    // QVERIFY2 leaves the function when it fails, so the end iterator is never dereferenced below.
    QVERIFY2(row != rows.end(), "key missing");
    QCOMPARE(row->en, expected);
  }

  void vietnamese_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    for (const Fixed &f : kVietnamese)
      QTest::newRow(f.key) << QString::fromUtf8(f.key) << QString::fromUtf8(f.text);
  }

  void vietnamese() {
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QList<Row> rows = readTable();
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const Row &r) { return r.key == key; });
    QVERIFY2(row != rows.end(), "key missing");
    // An exact comparison, so composed letters, quotation marks and full stops count too: “Lỗi”
    // with the vowel and its marks split apart would fail.
    QCOMPARE(row->vi, expected);
  }
};

// Runs without a GUI application, so no display is needed; reading resources and comparing text
// work without one.
QTEST_GUILESS_MAIN(StringDataTest)
#include "string_data_test.moc"
