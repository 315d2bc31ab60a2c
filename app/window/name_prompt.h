// The small window-modal dialog that asks for the name of a new file or
// folder, or the new name of an item. It holds the one pending request:
// asking anew replaces it and fills the field again (the item's current
// name for a rename, empty otherwise). OK passes the name, less spaces and
// tabs at its ends, to the workspace, which refuses unusable names itself;
// the prompt closes either way.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;

namespace oc::model {
class Workspace;
}

namespace oc::window {

struct NameRequest {
  enum class Kind { newFile, newFolder, rename };
  Kind kind = Kind::newFile;
  // The folder to create in, or the item to rename.
  QString path;
  friend bool operator==(const NameRequest &, const NameRequest &) = default;
};

// The name without the spaces (Unicode Zs) and tabs at its ends; line
// breaks stay.
QString trimName(const QString &name);

class NamePrompt final : public QDialog {
  Q_OBJECT

 public:
  NamePrompt(oc::model::Workspace &ws, QWidget *parent);

  // Shows the prompt for request (none: closes it).
  void ask(std::optional<NameRequest> request);
  const std::optional<NameRequest> &request() const { return request_; }
  QLineEdit *field() const { return field_; }
  // The prompt's text, shown also where no window manager draws the title,
  // and, for a new item, the folder it goes into.
  QLabel *heading() const { return heading_; }
  QLabel *place() const { return place_; }
  // The OK action.
  void commit();

 private:
  oc::model::Workspace &ws_;
  std::optional<NameRequest> request_;
  QLabel *heading_ = nullptr;
  QLabel *place_ = nullptr;
  QLineEdit *field_ = nullptr;
};

}  // namespace oc::window
