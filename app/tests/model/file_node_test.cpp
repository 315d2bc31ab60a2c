// The folder tree: lazy listing through the core, nodes kept across a
// re-listing, and folders that cannot be read.
#include "model/file_node.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "test_support.h"

using oc::model::FileNode;

namespace {

// Creates an empty file, or empties one already there. The parent folder has to exist first, which
// is why init() makes zeta before zeta/inner.txt. qFatal ends the whole run, so a broken fixture
// can't pass for a listing error.
void makeFile(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) qFatal("cannot create %s", qPrintable(path));
}

// The names in the node's own order, since the tests check the sort order too. The node must have
// been listed: value() is called with no has_value() check.
QStringList names(const FileNode &node) {
  QStringList out;
  for (const auto &child : node.children().value()) out.append(child->name());
  return out;
}

// The returned pointer is borrowed; the node keeps ownership, so a re-listing that drops the child
// leaves it dangling. Null when no child has the name.
FileNode *child(const FileNode &node, const QString &name) {
  for (const auto &c : node.children().value())
    if (c->name() == name) return c.get();
  return nullptr;
}

}  // namespace

class FileNodeTest : public oc::test::TestCase {
  Q_OBJECT

  QTemporaryDir dir_;
  QString root_;

 private slots:
  void init() {
    TestCase::init();
    // Data rows of one test function share this folder, as init() runs again for each row under
    // the same function name. That works because mkpath accepts an existing folder and makeFile
    // truncates.
    root_ = dir_.path() + "/" + QTest::currentTestFunction();
    QDir().mkpath(root_ + "/zeta");
    QDir().mkpath(root_ + "/.git");
    for (const char *name : {"B.txt", "a.txt", ".env", "zeta/inner.txt"})
      makeFile(root_ + "/" + name);
  }

  void listing_data() {
    QTest::addColumn<bool>("showHidden");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("hidden left out") << false << QStringList{"zeta", "a.txt", "B.txt"};
    // Folders come first, then files, with case ignored inside a group: a.txt precedes B.txt
    // although "B" has the smaller character code.
    QTest::newRow("hidden shown") << true << QStringList{".git", "zeta", ".env", "a.txt", "B.txt"};
  }

  void listing() {
    QFETCH(bool, showHidden);
    QFETCH(QStringList, expected);
    FileNode root(root_, "root", true);
    // "Not listed yet" is an absent value, distinct from a listed folder with no entries.
    QVERIFY(!root.children().has_value());
    root.loadChildren(showHidden);
    QCOMPARE(names(root), expected);
    FileNode *zeta = child(root, "zeta");
    QVERIFY(zeta->isDir());
    QCOMPARE(zeta->path(), root_ + "/zeta");
    QVERIFY(!zeta->children().has_value());  // only what was asked for is listed
    QVERIFY(!child(root, "a.txt")->isDir());
  }

  void relistingKeepsNodes() {
    FileNode root(root_, "root", true);
    root.loadChildren(false);
    FileNode *zeta = child(root, "zeta");
    // Opening a folder for the first time also lists it, so no loadChildren call is needed before
    // its names are read.
    zeta->toggle();
    QVERIFY(zeta->expanded());
    QCOMPARE(names(*zeta), QStringList{"inner.txt"});
    FileNode *inner = child(*zeta, "inner.txt");
    FileNode *b = child(root, "B.txt");

    makeFile(root_ + "/ab.txt");
    QSignalSpy spy(&root, &FileNode::childrenChanged);
    root.loadChildren(false);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(names(root), (QStringList{"zeta", "a.txt", "ab.txt", "B.txt"}));
    // This compares pointers, not names: the same object has to survive, and with it the open
    // state and the subtree checked next.
    QCOMPARE(child(root, "zeta"), zeta);
    QVERIFY(zeta->expanded());
    QCOMPARE(child(*zeta, "inner.txt"), inner);
    QCOMPARE(child(root, "B.txt"), b);
  }

  void unchangedListingStillSignals() {
    FileNode root(root_, "root", true);
    root.loadChildren(false);
    QSignalSpy spy(&root, &FileNode::childrenChanged);
    root.loadChildren(false);
    QCOMPARE(spy.size(), 1);
  }

  void renamedFileGetsANewNode() {
    FileNode root(root_, "root", true);
    root.loadChildren(false);
    // QPointer turns null when its object is destroyed, so it can be tested after the node may be
    // gone.
    QPointer<FileNode> old = child(root, "a.txt");
    QVERIFY(QFile::rename(root_ + "/a.txt", root_ + "/c.txt"));
    // During the signal the dropped node still exists; after it, it is gone.
    bool aliveDuringSignal = false;
    connect(&root, &FileNode::childrenChanged, this, [&] { aliveDuringSignal = !old.isNull(); });
    root.loadChildren(false);
    QVERIFY(aliveDuringSignal);
    // No event loop runs between the re-listing and this check, so the node has to be destroyed
    // before loadChildren returns.
    QVERIFY(old.isNull());
    QCOMPARE(names(root), (QStringList{"zeta", "B.txt", "c.txt"}));
    QCOMPARE(child(root, "c.txt")->path(), root_ + "/c.txt");
  }

  void unreadableFolderListsEmptyOnce() {
    FileNode gone(root_ + "/missing", "missing", true);
    gone.toggle();
    QVERIFY(gone.expanded());
    // A failed listing counts as done: the value is present with zero entries, and that is what
    // stops the next toggle from trying again.
    QCOMPARE(gone.children().has_value(), true);
    QCOMPARE(gone.children()->size(), size_t(0));
    gone.toggle();
    QVERIFY(!gone.expanded());
    // The folder appears later; reopening does not list it again.
    QDir().mkpath(root_ + "/missing");
    makeFile(root_ + "/missing/x.txt");
    gone.toggle();
    QVERIFY(gone.expanded());
    QCOMPARE(gone.children()->size(), size_t(0));
    // An explicit re-listing does.
    gone.loadChildren(false);
    QCOMPARE(names(gone), QStringList{"x.txt"});
  }

  // Listing a file is a no-op with no signal, while toggle still flips its open flag.
  void fileIgnoresListing() {
    FileNode file(root_ + "/a.txt", "a.txt", false);
    QSignalSpy spy(&file, &FileNode::childrenChanged);
    file.loadChildren(true);
    file.toggle();
    QCOMPARE(spy.size(), 0);
    QVERIFY(!file.children().has_value());
    QVERIFY(file.expanded());
  }
};

QTEST_GUILESS_MAIN(FileNodeTest)
#include "file_node_test.moc"
