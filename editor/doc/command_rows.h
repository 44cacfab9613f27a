#pragma once
// The commands that a document's state greys, one row each, cited by the command's name
// (`cmd::<Name>`, from the commands block of editor/res/dialogs.txt, whose line of the command
// gives its label, key, tip and picture to the menus, keys and tool bars that cite the same
// name). A row says which command target of a screen window handles the command and whether the
// document allows it now; it comes from the same line (`handler=view|frame enabled=<Rule>`), the
// rule being one of command_rows.cpp's functions. The view and the window register the updates
// of their rows (`RegisterRowUpdates`); `CQxDoc::IsCommandEnabled(cmd::<Name>)` asks a row
// directly. A command without a row is greyed by its handler's own update (the application's
// state, the view's edit state) or never. docs/architecture.md, "A menu command", says where
// else a command stands.
#include <cstdint>
#include <span>

#include "platform/ui/window.h"

class CQxDoc;

// Who handles a command of a screen window: its view (CQxView) or the window (CQxWnd).
enum class CommandHandler : uint8_t { View, Frame };

struct CommandRow {
  uint32_t command;                      // cmd::<Name>
  CommandHandler handler;
  bool (*enabled)(const CQxDoc& doc);    // whether the document allows the command now
};

// Every row, in the order of the commands lines.
std::span<const CommandRow> CommandRows();
// The command's row; nullptr when the document does not decide its greying.
const CommandRow* FindCommandRow(uint32_t command);

// Registers on the target the update of each row the handler handles, over the document
// docOf() gives at the time (greyed while it gives none). A command whose update does more (its
// text) registers its own after these.
template <class DocOf>
void RegisterRowUpdates(plat::CommandTarget& target, CommandHandler handler, DocOf docOf) {
  for (const CommandRow& row : CommandRows()) {
    if (row.handler != handler) continue;
    target.OnUpdate(row.command, [&row, docOf](plat::CmdUI& ui) {
      const CQxDoc* doc = docOf();
      ui.enabled = doc && row.enabled(*doc);
    });
  }
}
