/*
 * Runs the name dialog around one optional request, which ask sets, replaces or clears. OK leads
 * to commit, which takes the request and the typed name, clears the prompt through ask and then
 * calls the workspace. A rejection also ends in ask, with no request, so the stored request never
 * outlasts the dialog.
 */
#include "window/name_prompt.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/file_node.h"
#include "model/paths.h"
#include "model/string_table.h"
#include "model/workspace.h"

namespace oc::window {
namespace {

using oc::model::L;

// The tab needs its own test: Unicode classes it as a control character, not as a space separator.
// A no-break space is a separator and is trimmed.
bool trimmed(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QString title(const std::optional<NameRequest> &request) {
  if (!request) return QString();
  switch (request->kind) {
    case NameRequest::Kind::newFile:
      return L::t(u"newFile");
    case NameRequest::Kind::newFolder:
      return L::t(u"newFolder");
    case NameRequest::Kind::rename:
      return L::t(u"rename");
  }
  return QString();
}

// Where a new item goes, as the user sees the tree: relative to the open
// folder, or that folder's name for the folder itself.
QString placeText(const oc::model::Workspace &ws, const std::optional<NameRequest> &request) {
  if (!request || request->kind == NameRequest::Kind::rename) return QString();
  const oc::model::FileNode *root = ws.root();
  if (!root) return request->path;
  // With the root at /a/b, the path /a/b/c/d gives "c/d", and /a/b itself gives ".", which is
  // replaced by the root's name.
  const QString relative = QDir(root->path()).relativeFilePath(request->path);
  return relative.isEmpty() || relative == QLatin1String(".") ? root->name() : relative;
}

}  // namespace

// For two spaces, "a b" and a tab, start stops at 2 and end at 5, leaving "a b". For a name of
// spaces alone start meets end and the result is empty.
QString trimName(const QString &name) {
  qsizetype start = 0, end = name.size();
  // Surrogates are never spaces, so units can be tested one by one.
  while (start < end && trimmed(name[start])) ++start;
  while (end > start && trimmed(name[end - 1])) --end;
  return name.mid(start, end - start);
}

NamePrompt::NamePrompt(oc::model::Workspace &ws, QWidget *parent) : QDialog(parent), ws_(ws) {
  setWindowModality(Qt::WindowModal);
  setMinimumWidth(280);
  auto *column = new QVBoxLayout(this);
  heading_ = new QLabel(this);
  heading_->setTextFormat(Qt::PlainText);
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  column->addWidget(heading_);
  place_ = new QLabel(this);
  // Folder names are shown here, so any markup in them must appear as typed.
  place_->setTextFormat(Qt::PlainText);
  place_->setForegroundRole(QPalette::PlaceholderText);
  column->addWidget(place_);
  field_ = new QLineEdit(this);
  field_->setPlaceholderText(L::t(u"name"));
  column->addWidget(field_);
  auto *buttons = new QDialogButtonBox(this);
  QPushButton *ok = buttons->addButton(L::t(u"ok"), QDialogButtonBox::AcceptRole);
  buttons->addButton(L::t(u"cancel"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  column->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &NamePrompt::commit);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Escape, the close button or a rejection in any other way.
  connect(this, &QDialog::rejected, this, [this] { ask(std::nullopt); });
}

void NamePrompt::ask(std::optional<NameRequest> request) {
  // Compared before request_ is replaced: asking again for the pending request keeps what the user
  // has typed.
  if (request != request_) {
    field_->setText(request && request->kind == NameRequest::Kind::rename
                        ? oc::model::lastComponent(request->path)
                        : QString());
  }
  request_ = std::move(request);
  setWindowTitle(title(request_));
  heading_->setText(windowTitle());
  place_->setText(placeText(ws_, request_));
  place_->setVisible(!place_->text().isEmpty());
  if (request_) {
    if (!isVisible()) open();
    field_->setFocus();
    field_->selectAll();
  } else if (isVisible()) {
    hide();
  }
}

void NamePrompt::commit() {
  // Both the copy and the name are taken before ask(std::nullopt), which clears request_ and
  // empties the field.
  const std::optional<NameRequest> request = request_;
  const QString name = trimName(field_->text());
  // Closed first: a refusal's alert then stands alone.
  ask(std::nullopt);
  if (!request || name.isEmpty()) return;
  switch (request->kind) {
    case NameRequest::Kind::newFile:
      ws_.createFile(request->path, name);
      break;
    case NameRequest::Kind::newFolder:
      ws_.createFolder(request->path, name);
      break;
    case NameRequest::Kind::rename:
      ws_.rename(request->path, name);
      break;
  }
}

}  // namespace oc::window
