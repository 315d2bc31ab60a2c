// Reading the launch arguments: the folder and file options, positional
// paths and how relative ones join the shell's working folder.
#include <QTest>

#include "test_support.h"
#include "window/launch_request.h"

using oc::window::LaunchRequest;
using oc::window::parseLaunchArguments;

using Maybe = std::optional<QString>;
// Lets an optional string travel through the QVariant-based test tables, so a row can tell an
// option that was not given from one with a value. The rows hold the arguments without the program
// name; the test functions add it, parse against a fixed working folder and compare plain strings.
Q_DECLARE_METATYPE(Maybe)

class LaunchRequestTest : public oc::test::TestCase {
  Q_OBJECT

 private slots:
  void options_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Maybe>("folder");
    QTest::addColumn<Maybe>("file");
    QTest::addColumn<QStringList>("paths");
    // Typed as Maybe rather than written as std::nullopt, because a row's value has to match the
    // type of its column.
    const Maybe none;
    // An absolute value is kept as it is, while "notes.txt" is joined to "/work/here".
    QTest::newRow("folder then relative file")
        << QStringList{"-openFolder", "/tmp/p", "-openFile", "notes.txt"} << Maybe("/tmp/p")
        << Maybe("/work/here/notes.txt") << QStringList{};
    // The second -openFile changes nothing but still takes its value. If it did not, "/b" would
    // turn up among the paths.
    QTest::newRow("file twice: the first, the second's value consumed")
        << QStringList{"-openFile", "/a", "-openFile", "/b"} << none << Maybe("/a")
        << QStringList{};
    // With no value after it, -openFolder leaves the folder unset and is not reported as unknown
    // either, which the last check of options() confirms.
    QTest::newRow("folder option last: ignored, file still read")
        << QStringList{"-openFile", "/f", "-openFolder"} << none << Maybe("/f") << QStringList{};
    // The value is taken without looking at it, so "-openFile" becomes a relative folder name here
    // and no longer acts as an option.
    QTest::newRow("the next argument whatever it is")
        << QStringList{"-openFolder", "-openFile"} << Maybe("/work/here/-openFile") << none
        << QStringList{};
    QTest::newRow("relative joins the working folder, tilde kept")
        << QStringList{"-openFile", "~/a/b.txt"} << none << Maybe("/work/here/~/a/b.txt")
        << QStringList{};
    // "../c" stays as "/work/here/../c". Folding it as text would give "/work/c", which can be
    // another place when "here" is a symbolic link.
    QTest::newRow("dot, repeated and trailing slashes dropped, dot-dot kept")
        << QStringList{".", "./a//b/", "../c", "/x/./y//"} << none << none
        << QStringList{"/work/here", "/work/here/a/b", "/work/here/../c", "/x/y"};
    // Dropping trailing slashes has to stop at the last one, or the root would become an empty
    // string.
    QTest::newRow("root stays root") << QStringList{"/", "//"} << none << none
                                     << QStringList{"/", "/"};
    // Only the first double dash is the marker. The second comes after the options have ended and
    // is an ordinary name, giving "/work/here/--".
    QTest::newRow("double dash ends the options")
        << QStringList{"--", "-openFile", "--", "-x"} << none << none
        << QStringList{"/work/here/-openFile", "/work/here/--", "/work/here/-x"};
    // The double dash directly after -openFile is used up as its value, so it does not end the
    // options here.
    QTest::newRow("a value may be the double dash")
        << QStringList{"-openFile", "--", "a"} << none << Maybe("/work/here/--")
        << QStringList{"/work/here/a"};
  }
  void options() {
    QFETCH(QStringList, arguments);
    // The parser expects the program name first, as in the argument list Qt gives, and it must not
    // show up among the paths or the unknown options.
    arguments.prepend("/usr/bin/nerova");
    const LaunchRequest request = parseLaunchArguments(arguments, "/work/here");
    QFETCH(Maybe, folder);
    QFETCH(Maybe, file);
    QFETCH(QStringList, paths);
    QCOMPARE(request.openFolder, folder);
    QCOMPARE(request.openFile, file);
    QCOMPARE(request.paths, paths);
    // Holds for every row, including those where an option lacks its value or an argument starts
    // with a dash after "--".
    QVERIFY(request.unknownOptions.isEmpty());
  }

  // Another case is no option: reported, and its value becomes a path.
  void optionsAreCaseSensitive() {
    const LaunchRequest request = parseLaunchArguments({"nerova", "-OpenFolder", "x"}, "/w");
    QCOMPARE(request.openFolder, std::optional<QString>());
    QCOMPARE(request.unknownOptions, QStringList{"-OpenFolder"});
    QCOMPARE(request.paths, QStringList{"/w/x"});
  }

  void flags_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("newInstance");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::addColumn<QStringList>("unknown");
    QTest::newRow("new instance with a path")
        << QStringList{"--new-instance", "a"} << true << false << false << QStringList{};
    QTest::newRow("help and version")
        << QStringList{"--version", "--help"} << false << true << true << QStringList{};
    // Flags match the whole argument, so "--help=1" does not ask for help. A lone "-" is reported
    // as unknown too, not taken as a path.
    QTest::newRow("unknown options, each kept once in order")
        << QStringList{"-x", "--help=1", "-"} << false << false << false
        << QStringList{"-x", "--help=1", "-"};
    // Once the options have ended, these words neither set a flag nor count as unknown.
    QTest::newRow("flags after the double dash are paths")
        << QStringList{"--", "--help", "--new-instance"} << false << false << false
        << QStringList{};
  }
  void flags() {
    QFETCH(QStringList, arguments);
    arguments.prepend("nerova");
    const LaunchRequest request = parseLaunchArguments(arguments, "/w");
    // QTEST fetches the named column and compares it with the value, so no QFETCH is needed for
    // the expected results.
    QTEST(request.newInstance, "newInstance");
    QTEST(request.help, "help");
    QTEST(request.version, "version");
    QTEST(request.unknownOptions, "unknown");
  }

  // Trailing slashes of the working folder itself are dropped too.
  void workingFolderNormalised() {
    // The "." adds nothing, so the result is the working folder itself: "/w/x/" becomes "/w/x".
    const LaunchRequest request = parseLaunchArguments({"nerova", "."}, "/w/x/");
    QCOMPARE(request.paths, QStringList{"/w/x"});
  }
};

// Parsing needs only strings, so a core application without a display is enough.
QTEST_GUILESS_MAIN(LaunchRequestTest)
#include "launch_request_test.moc"
