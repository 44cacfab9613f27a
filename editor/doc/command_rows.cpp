// The rows of the commands a document's state greys (command_rows.h): the rules that grey them,
// and the table the build makes from the commands lines that cite the rules by name.
#include "editor/doc/command_rows.h"

#include <algorithm>

#include "editor/doc/qx_doc.h"
#include "editor/res/command_ids.h"
#include "editor/res/command_row_list.h"

namespace {

bool InScreen(const CQxDoc& d) { return d.kind == kDocScreen; }
bool InLibraryPart(const CQxDoc& d) { return d.kind == kDocLibraryPart; }
bool ProgramOwner(const CQxDoc& d) { return IsProgramOwnerDocKind(uint16_t(d.kind)); }
bool PartContents(const CQxDoc& d) { return d.owner != nullptr; }
bool ScreenOrContents(const CQxDoc& d) { return d.kind == kDocScreen || d.owner != nullptr; }
bool LibraryMember(const CQxDoc& d) { return !d.owner && IsLibraryDocKind(uint16_t(d.kind)); }
bool AnySelected(const CQxDoc& d) { return d.HasSelection(); }
// Nothing selected lies in a part open in its contents editor.
bool SelectionFree(const CQxDoc& d) { return d.HasSelection() && !d.HasSelectedEditedPart(); }
bool PartOutsideEditor(const CQxDoc& d) { return d.HasSelectedPart(true); }
bool DrawingSelected(const CQxDoc& d) { return d.HasSelectedDrawing(); }
bool CornersEditable(const CQxDoc& d) { return d.HasSelectedPointEditable(); }
bool PartInScreen(const CQxDoc& d) { return d.kind == kDocScreen && d.HasSelectedPart(); }
bool GroupInScreen(const CQxDoc& d) { return d.kind == kDocScreen && d.HasSelectedGroupPart(); }
bool TextureSelected(const CQxDoc& d) { return d.HasSelectedTexture(); }
bool PartWithBackground(const CQxDoc& d) { return d.kind == kDocLibraryPart && !d.backgroundTexture.empty(); }

// One row for each commands line of editor/res/dialogs.txt that names its handler and its rule
// (`handler=view|frame enabled=<Rule>`): the rule is one of the functions above.
constexpr CommandRow kRows[] = {
#define QX_COMMAND_ROW(name, handler, rule) {cmd::name, CommandHandler::handler, rule},
    QX_COMMAND_ROWS(QX_COMMAND_ROW)
#undef QX_COMMAND_ROW
};

}  // namespace

std::span<const CommandRow> CommandRows() { return kRows; }

const CommandRow* FindCommandRow(uint32_t command) {
  const auto it = std::find_if(std::begin(kRows), std::end(kRows), [command](const CommandRow& r) { return r.command == command; });
  return it == std::end(kRows) ? nullptr : &*it;
}

bool CQxDoc::IsCommandEnabled(uint32_t command) const {
  const CommandRow* row = FindCommandRow(command);
  return row && row->enabled(*this);
}
