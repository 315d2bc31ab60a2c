/*
 * Builds, filters and runs the entries of the command palette. Each keystroke travels from the
 * picker's queryChanged signal to filter(), which makes the whole list again and narrows it. A
 * pick closes the host dialog first and runs the entry by its id in a later turn of the event
 * loop, when the palette itself may be gone.
 */
#include "find/command_palette.h"

#include <QTimer>
#include <QVBoxLayout>
#include <array>

#include "core_client.h"
#include "model/core_text.h"
#include "model/find_state.h"
#include "model/string_table.h"
#include "model/workspace.h"

namespace oc::find {
namespace {

using oc::model::FindTab;
using oc::model::L;
using oc::model::Workspace;

// Holds the key of the title, not its text, so the table can be constexpr and the title is looked
// up in the current language on each call.
struct Command {
  const char16_t *id;
  const char16_t *titleKey;
  void (*run)(Workspace &ws);
};

// The tab is set before the panel is shown, so whatever reacts to the panel appearing finds the
// right tab.
void showFind(Workspace &ws, FindTab tab) {
  ws.find()->setTab(tab);
  ws.find()->setVisible(true);
}

// The seven commands in the palette's order.
constexpr std::array<Command, 7> kCommands{{
    {u"@openFolder", u"openFolder", [](Workspace &ws) { ws.setShowFolderPicker(true); }},
    {u"@newFile", u"newFile", [](Workspace &ws) { ws.newTab(); }},
    // No tab: nothing; a viewer or comparison: nothing; untitled: Save As.
    {u"@save", u"save", [](Workspace &ws) { ws.save(nullptr); }},
    {u"@find", u"find", [](Workspace &ws) { showFind(ws, FindTab::find); }},
    {u"@inFolder", u"inFolder", [](Workspace &ws) { showFind(ws, FindTab::inFolder); }},
    {u"@goToFile", u"goToFile", [](Workspace &ws) { ws.setShowQuickOpen(true); }},
    {u"@preview", u"preview",
     [](Workspace &ws) {
       if (oc::model::EditorDocument *doc = ws.active()) doc->setPreview(!doc->preview());
     }},
}};

bool blank(const QString &query) {
  for (const QChar c : query)
    if (!c.isSpace()) return false;
  return true;
}

}  // namespace

// Workspace commands come first with an empty group, then the tools in the order the core lists
// them.
QList<Cmd> paletteCommands() {
  QList<Cmd> out;
  for (const Command &command : kCommands)
    out.append({QString::fromUtf16(command.id), L::t(command.titleKey), QString()});
  const bool vietnamese = L::vietnamese();
  for (const oc::ToolInfo &tool : oc::client::textTools())
    out.append({oc::model::fromCore(tool.id),
                oc::model::fromCore(vietnamese ? tool.name_vi : tool.name_en),
                oc::model::fromCore(tool.group)});
  return out;
}

QList<Cmd> filterCommands(const QList<Cmd> &commands, const QString &query) {
  if (blank(query)) return commands;
  const std::string q = oc::model::toCore(query);
  QList<Cmd> out;
  // The space keeps the last word of the title from running into the first word of the group.
  for (const Cmd &cmd : commands)
    if (oc::client::accentInsensitiveContains(oc::model::toCore(cmd.title + u' ' + cmd.group), q))
      out.append(cmd);
  return out;
}

// An id that is not in the table goes to runTool() as it is. The leading "@" keeps the commands
// apart from the tool ids.
void runCommand(Workspace &ws, const QString &id) {
  for (const Command &command : kCommands) {
    if (id == QStringView(command.id)) {
      command.run(ws);
      return;
    }
  }
  ws.runTool(id);
}

// The host is held by a QPointer, so a dismissal or pick after it has gone does nothing to it. The
// closing call to filter() fills the list before the first keystroke.
CommandPalette::CommandPalette(Workspace &ws, QDialog &host, QWidget *parent)
    : QWidget(parent), ws_(&ws), host_(&host) {
  picker_ = new Picker<Cmd>(
      L::t(u"typeToSearch"), &CommandPalette::label, [this](const Cmd &cmd) { pick(cmd); }, this);
  picker_->setDismiss([this] {
    if (host_) host_->reject();
  });
  connect(picker_, &PickerList::queryChanged, this, &CommandPalette::filter);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(picker_);
  filter(QString());
}

PickerRow CommandPalette::label(const Cmd &cmd) {
  PickerRow row;
  row.title = cmd.title;
  row.detail = cmd.group;
  row.detailAtEnd = true;
  return row;
}

void CommandPalette::filter(const QString &query) {
  // Built anew each time: a change of language shows at the next keystroke.
  picker_->setItems(filterCommands(paletteCommands(), query));
}

void CommandPalette::pick(const Cmd &cmd) {
  if (host_) host_->accept();
  // After the dialog has gone, so that a dialog the command opens (the
  // folder picker, Save As, Go to File) is not opened over a closing one.
  QPointer<Workspace> ws = ws_;
  // The call captures its own copies and not this palette, which may be deleted with the dialog.
  // The workspace is the timer's context, so the call is dropped if the workspace goes first.
  const QString id = cmd.id;
  if (ws)
    QTimer::singleShot(0, ws.data(), [ws, id] {
      if (ws) runCommand(*ws, id);
    });
}

// The dialog is both the host to close and the Qt parent, so it deletes the palette.
QWidget *makeCommandPalette(Workspace &ws, QDialog &host) {
  return new CommandPalette(ws, host, &host);
}

}  // namespace oc::find
