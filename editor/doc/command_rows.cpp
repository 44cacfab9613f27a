// The rows of the commands a document's state greys (command_rows.h).
#include "editor/doc/command_rows.h"

#include <algorithm>

#include "editor/doc/qx_doc.h"
#include "editor/res/command_ids.h"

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

constexpr auto V = CommandHandler::View, F = CommandHandler::Frame;

constexpr CommandRow kRows[] = {
    // Screen(&S)
    {cmd::CloseScreen, F, InScreen},
    {cmd::ClosePartContents, F, PartContents},
    {cmd::CloseLibraryWindow, F, LibraryMember},
    {cmd::SavePartEditing, F, PartContents},
    {cmd::ScreenProperty, F, ScreenOrContents},
    {cmd::ScreenPrint, F, ScreenOrContents},
    // Create(&D) > Control(&C), and the Control bar's newer kinds: controls go into library parts.
    {cmd::CreateSwitch, V, InLibraryPart},
    {cmd::CreateSelector, V, InLibraryPart},
    {cmd::CreateNumber, V, InLibraryPart},
    {cmd::CreateCharacter, V, InLibraryPart},
    {cmd::CreateClock, V, InLibraryPart},
    {cmd::CreateFigure, V, InLibraryPart},
    {cmd::CreatePlot, V, InLibraryPart},
    {cmd::CreateBar, V, InLibraryPart},
    {cmd::CreateBreakLine, V, InLibraryPart},
    {cmd::CreateBand, V, InLibraryPart},
    {cmd::CreateCircle, V, InLibraryPart},
    {cmd::CreateFree, V, InLibraryPart},
    {cmd::CreateSlider, V, InLibraryPart},
    {cmd::CreateMeter, V, InLibraryPart},
    {cmd::CreateLamp, V, InLibraryPart},
    {cmd::CreatePipe, V, InLibraryPart},
    {cmd::CreateSpecialSwitch, V, InLibraryPart},
    {cmd::CreateNumberLamp, V, InLibraryPart},
    {cmd::CreateCharLamp, V, InLibraryPart},
    {cmd::CreateLargeCharLamp, V, InLibraryPart},
    // Create(&D) > Parts(&P): parts go into screens.
    {cmd::PartsNumeral, V, InScreen},
    {cmd::PartsCharacter, V, InScreen},
    {cmd::PartsLamp, V, InScreen},
    {cmd::PartsSwitch, V, InScreen},
    {cmd::PartsTenKey, V, InScreen},
    {cmd::PartsScreenSelect, V, InScreen},
    {cmd::PartsMeter, V, InScreen},
    {cmd::PartsGraph, V, InScreen},
    {cmd::PartsClock, V, InScreen},
    {cmd::PartsAlarm, V, InScreen},
    {cmd::PartsTexture, V, InScreen},
    {cmd::PartsSpecial, V, InScreen},
    {cmd::PartsHostCommand, V, InScreen},
    {cmd::PartsUser, V, InScreen},
    // Edit(&E)
    {cmd::EditCorner, V, CornersEditable},
    {cmd::ChangeAttribute, V, SelectionFree},
    {cmd::EditPartContents, V, PartOutsideEditor},
    {cmd::MoveToFront, V, AnySelected},
    {cmd::MoveToBack, V, AnySelected},
    {cmd::Rotate90, V, DrawingSelected},
    {cmd::Rotate180, V, DrawingSelected},
    {cmd::Rotate270, V, DrawingSelected},
    {cmd::MirrorHorizontal, V, DrawingSelected},
    {cmd::MirrorVertical, V, DrawingSelected},
    {cmd::GroupParts, V, PartInScreen},
    {cmd::ReleasePartsGroup, V, GroupInScreen},
    {cmd::ExpandSelectedTexture, F, TextureSelected},
    {cmd::ExpandPartBackground, F, PartWithBackground},
    {cmd::EditProgram, F, ProgramOwner},
    {cmd::EditOperationParams, F, ProgramOwner},
    // Library(&L)
    {cmd::AddPartsToLibrary, F, PartInScreen},
    {cmd::LibraryProperty, F, LibraryMember},
    {cmd::LibraryPrint, F, LibraryMember},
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
