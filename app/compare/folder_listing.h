// The pure parts of the folder comparison's list: which entries the
// toggles let through, a row's indent and sizes, and what a double click
// or the context menu of an entry does.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "compare/compare_core.h"

namespace oc::compare {

// The list's toggles, at their initial values.
struct FolderFilters {
  bool showSame = false;
  bool showDifferent = true;
  bool showLeftOnly = true;
  bool showRightOnly = true;
  bool filesOnly = false;
};

// Indices of the entries listed, in report order: no folders under Files
// only, else each by the toggle of its status.
std::vector<int> shownEntries(const FolderComparison &report, const FolderFilters &filters);

// The text in place of an empty list: "foldersIdentical" when nothing
// differs by the counts, else "nothingToShow" (string-table keys).
QString emptyListKey(const FolderComparison &report);

// (min(n, 9) - 1) × 12 pixels for n non-empty components, 0 at the top.
int indentFor(int components);

// A byte count in decimal units: "1 byte", "N bytes", whole KB, MB with one
// decimal, GB and beyond with two, trailing zeros dropped; the interface
// language's words and decimal separator.
QString sizeText(uint64_t bytes);

// The two size texts of a file's row, "—" for the side it is missing
// from; none for a folder.
std::optional<std::pair<QString, QString>> sizeColumns(const FolderEntry &entry);

// One side's path of an entry: the root and the relative path with one "/"
// between them.
QString sidePath(const QString &root, const QString &relPath);

enum class EntryAction { None, CompareFiles, CompareFolders, OpenLeft, OpenRight };

// What a double click on an entry does.
EntryAction doubleClickAction(bool isDir, oc::CompareStatus status);

struct MenuItem {
  QString key;  // string-table key of the item's text
  EntryAction action;
};
// The context menu of an entry, in order; empty for a folder that does not
// differ.
QList<MenuItem> menuItems(bool isDir, oc::CompareStatus status);

}  // namespace oc::compare
