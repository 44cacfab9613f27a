/*
 * Carries out the attribute commands on a drawing's selected parts, controls and drawing elements.
 * The command handlers walk the slot tables and hand each selected index to an edit function,
 * which runs a dialog on a copy of the record. After OK the copy goes back through the document,
 * the changed area is repainted and the document is marked modified. A return of 0 from an edit
 * function means nothing was changed, and the walkers use it to stop a chain of dialogs.
 */
#include "editor/properties/oper_attribute_commands.h"

#include <algorithm>
#include <cstdio>

#include "editor/common/code_page_text.h"
#include "editor/common/messages.h"
#include "editor/doc/drawing_attributes.h"
#include "editor/elements/list_texts.h"
#include "editor/properties/arrange_parts.h"
#include "editor/properties/oper_dialog.h"
#include "editor/res/command_ids.h"
#include "editor/res/message_ids.h"
#include "model/drawing_record.h"
#include "model/part_record.h"

namespace {

constexpr uint32_t kPartTitle = msg::PropertyArrangementParts;     // "Property of arrangement parts (%3d,%3d)-(%3d,%3d)"
constexpr uint32_t kGroupParent = msg::GroupParentParts;   // "Group parent parts"
constexpr uint32_t kGroupChild = msg::ChildPartsGroup;    // "Child parts of group %s"
constexpr uint32_t kDash = msg::SymDash;          // " -"
constexpr uint32_t kAttribute = msg::Attribute;     // "Attribute"
// Least size of the record copy that StoreDrawAttributes writes into; shorter records are padded
// with zeros up to it.
constexpr size_t kDrawingBuffer = 232;

// Smallest box around both, given ordered corners: (10,10)-(20,20) and (15,5)-(30,12) give
// (10,5)-(30,20).
Rect16 Union(const Rect16& a, const Rect16& b) {
  return Rect16{Point16{std::min(a.tl.x, b.tl.x), std::min(a.tl.y, b.tl.y)},
                Point16{std::max(a.br.x, b.br.x), std::max(a.br.y, b.br.y)}};
}

std::string PartTitle(CQxDoc& doc, const PartSlot& slot) {
  const RecordBytes& r = slot.record;
  char text[160];
  std::snprintf(text, sizeof text, EditorString(kPartTitle), RecI16(r, kPartBox), RecI16(r, kPartBox + 2),
                RecI16(r, kPartBox + 4), RecI16(r, kPartBox + 6));
  std::string title = text;
  uint16_t type = GetPartType(slot);
  if (type == kPartGroupHead) {
    title += ' ';
    title += EditorString(kGroupParent);
  } else if (type == kPartGroupMember) {
    std::string head;
    int h = doc.FindGroupPart(GetPartGroupNumber(slot));
    // The group's name is kept in the code page; the title shows it as the user typed it.
    if (const PartSlot* s = h >= 0 ? GetPartSlot(doc.content.parts, h) : nullptr) head = ShownText(GetPartName(*s));
    // The box text is already copied into title, so the buffer can be reused. If the group's head
    // isn't found, the name put in here is empty.
    std::snprintf(text, sizeof text, EditorString(kGroupChild), head.c_str());
    title += ' ';
    title += text;
  }
  return title;
}

// The box of a part, or of its whole group for a head.
Rect16 PartArea(CQxDoc& doc, const PartSlot& slot) {
  Rect16 box{};
  if (GetPartType(slot) == kPartGroupHead) doc.GetGroupBounds(box, GetPartGroupNumber(slot));
  else GetPartBounds(slot, box);
  return box;
}

bool Selected(uint16_t flags) { return (flags & kSlotSelected) != 0; }

}  // namespace

// Returns 0 for a bad index, an unused slot or a dialog left without OK, and 1 once the record is
// replaced. The caller passes recordUndo as false when it records the change itself.
int EditPartProperties(AttributeCommandView& view, int index, bool recordUndo, bool showEditContents) {
  CQxDoc& doc = view.Document();
  PartTable& parts = doc.content.parts;
  PartSlot* slot = GetPartSlot(parts, index);
  if (!slot || !slot->Used()) return 0;
  RecordBytes buffer = slot->record;
  std::string title = PartTitle(doc, *slot);

  CDlgArrangeProperty dlg(0, showEditContents ? 1 : 0, title, &parts, &buffer, &view.DisplayInfo());
  // While the dialog is open this flag makes EditSelectedParts and OnEditPartContents pass over
  // the part. It is cleared before the result is tested, so a cancelled dialog doesn't leave the
  // part locked.
  slot->flags |= kSlotBeingEdited;
  int result = dlg.DoModal();
  slot->flags &= uint16_t(~kSlotBeingEdited);
  if (result != plat::kIdOk) return 0;
  bool editContents = dlg.editContentsRequest != 0;

  int shown = index;
  if (recordUndo) {
    view.RepaintArea(doc.ChangePart(index, buffer, shown));
  } else {
    // Part of a change that records its own entry (a paste): the record is replaced as it is.
    const uint16_t group = GetPartGroupNumber(*slot);
    const bool head = GetPartType(*slot) == kPartGroupHead;
    // Group, head state and old area have to be read before the record is replaced, as they come
    // from it. Repainting the union of old and new area also wipes the part from the place it
    // left.
    const Rect16 before = PartArea(doc, *slot);
    ReplacePartRecord(*slot, buffer);
    if (head) doc.SetGroupStatus(group, GetPartStatus(*slot));
    view.RepaintArea(Union(before, PartArea(doc, *slot)));
  }
  doc.modified = 1;
  if (editContents && view.OpenPartEditor(shown)) view.DrawPartCross(shown);
  return 1;
}

// Returns 0 with the drawing untouched when the slot is unusable or the dialog is refused.
int EditDrawingAttributes(AttributeCommandView& view, int index) {
  CQxDoc& doc = view.Document();
  ElementSlot* slot = GetElementSlot(doc.content.drawings, index);
  if (!slot || !slot->Used()) return 0;
  std::string title;
  DescribeDrawing(*slot, title, 0);
  title += EditorString(kDash);
  title += EditorString(kAttribute);

  const ScreenDisplayInfo& info = view.DisplayInfo();
  DrawingDefaults block(info.colorBits);
  RecordBytes buffer = slot->record;
  if (buffer.size() < kDrawingBuffer) buffer.resize(kDrawingBuffer, 0);
  LoadDrawAttributes(block, slot->record, info.colorBits);
  uint16_t type = GetElementType(*slot);
  // A bitmap's or a texture's member name is kept in the code page; the title shows it as typed.
  if (!view.RunDrawingAttributes(type, ShownText(title), info.palette.data(), ColorCountOf(info.colorBits), block))
    return 0;

  // The buffer began as a copy of the record, so bytes that the attribute block doesn't cover keep
  // their values.
  StoreDrawAttributes(buffer, block);
  view.RepaintArea(doc.ChangeDrawing(index, buffer));
  doc.modified = 1;
  return 1;
}

// The count is read once, so slots appended during the dialogs aren't visited. Without
// stopAtFailure the result is 1 even if dialogs were cancelled.
int EditSelectedParts(AttributeCommandView& view, bool stopAtFailure, bool recordUndo, bool showEditContents) {
  PartTable& parts = view.Document().content.parts;
  const int count = parts.count;
  for (int i = 0; i < count; ++i) {
    const PartSlot& s = parts.slots[size_t(i)];
    if (!Selected(s.flags) || (s.flags & kSlotBeingEdited)) continue;
    if (!EditPartProperties(view, i, recordUndo, showEditContents) && stopAtFailure) return 0;
  }
  return 1;
}

int EditSelectedControls(AttributeCommandView& view, bool stopAtFailure) {
  ControlTable& controls = view.Document().content.controls;
  const int count = controls.count;
  for (int i = 0; i < count; ++i) {
    if (!Selected(controls.slots[size_t(i)].flags)) continue;
    if (!EditControlProperties(view, i) && stopAtFailure) return 0;
  }
  return 1;
}

int EditSelectedDrawings(AttributeCommandView& view, bool stopAtFailure) {
  DrawingTable& drawings = view.Document().content.drawings;
  const int count = drawings.count;
  for (int i = 0; i < count; ++i) {
    if (!Selected(drawings.slots[size_t(i)].flags)) continue;
    if (!EditDrawingAttributes(view, i) && stopAtFailure) return 0;
  }
  return 1;
}

// With two parts and a drawing selected, cancelling the second part's dialog keeps the first
// part's change and the drawing's dialog doesn't open.
void OnChangeAttribute(AttributeCommandView& view) {
  if (!EditSelectedParts(view, true, true, true)) return;
  if (!EditSelectedControls(view, true)) return;
  EditSelectedDrawings(view, true);
}

// Searches from the highest index down and tries one part: with slots 2 and 5 selected it takes 5,
// and returns even if the editor doesn't open.
void OnEditPartContents(AttributeCommandView& view) {
  PartTable& parts = view.Document().content.parts;
  for (int i = parts.count - 1; i >= 0; --i) {
    const PartSlot& s = parts.slots[size_t(i)];
    if (!Selected(s.flags) || (s.flags & kSlotBeingEdited)) continue;
    if (view.OpenPartEditor(i)) view.DrawPartCross(i);
    return;
  }
}

// Works as a toggle: an open panel is closed, otherwise one is shown for the current drawing type,
// where 0 means there is none to show.
void OnSetAttribute(AttributeCommandView& view) {
  if (view.AttributePanelOpen()) {
    view.CloseAttributePanel();
    return;
  }
  uint16_t type = view.CurrentDrawingType();
  if (type == 0) return;
  const ScreenDisplayInfo& info = view.DisplayInfo();
  view.ShowAttributePanel(type, info.palette.data(), ColorCountOf(info.colorBits));
  view.FocusView();
}

// The handlers hold view by reference, so it must outlive their registration in target.
void RegisterAttributeCommands(AttributeCommandView& view, plat::CommandTarget& target) {
  target.OnCommand(cmd::ChangeAttribute, [&view] { OnChangeAttribute(view); });
  target.OnCommand(cmd::EditPartContents, [&view] { OnEditPartContents(view); });
  target.OnCommand(cmd::SetAttribute, [&view] { OnSetAttribute(view); });
  target.OnUpdate(cmd::SetAttribute, [&view](plat::CmdUI& ui) {
    ui.enabled = view.CurrentDrawingType() != 0;
    ui.checked = view.AttributePanelOpen() ? 1 : 0;
  });
}
