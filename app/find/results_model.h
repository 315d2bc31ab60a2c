// The rows of the folder results list: one top-level row per file with
// matches, one child row per match. A streamed search inserts files one at
// a time at their final place (relative paths compared as UTF-8 bytes, the
// core's order), so the list never has to be reset while it fills.
#pragma once

#include <QAbstractItemModel>
#include <memory>
#include <vector>

#include "core_client.h"

namespace oc::find {

class ResultsModel final : public QAbstractItemModel {
  Q_OBJECT

 public:
  // Roles beyond the display: the file of a row, and the match of a match row.
  enum Role { FileRole = Qt::UserRole + 1, LineRole, IsMatchRole };

  explicit ResultsModel(QObject *parent = nullptr);

  // Inserts each file at its place in byte order of relative_path; files
  // equal in that order keep the order they came in.
  void insertFiles(std::vector<oc::FileMatches> files);
  // Removes every row.
  void clear();
  // The rows of a whole report, as one reset.
  void show(const oc::FolderSearchReport &report);

  int fileCount() const { return int(entries_.size()); }
  const oc::FileMatches &file(int row) const { return entries_[size_t(row)]->file; }
  // The file a row belongs to (a file row or one of its matches), or null.
  const oc::FileMatches *fileAt(const QModelIndex &index) const;
  // The match of a match row, or null.
  const oc::LineMatch *matchAt(const QModelIndex &index) const;

  QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

 private:
  // A match row's internal id is its file's entry, which keeps its own row
  // up to date, so the views' persistent indexes of match rows stay right
  // while files are inserted above them; a file row's id is 0.
  struct Entry {
    oc::FileMatches file;
    int row = 0;
  };
  const Entry *entryOf(const QModelIndex &index) const;
  std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace oc::find
