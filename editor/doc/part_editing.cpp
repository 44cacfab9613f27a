// Arrangement parts edited in a window of their own: filling the part editor from the part's
// embedded image, and writing the edited content back into the owner screen.
#include <cstring>

#include "editor/common/messages.h"
#include "editor/doc/doc_messages.h"
#include "editor/doc/qx_doc.h"
#include "editor/res/message_ids.h"
#include "model/part_record.h"
#include "model/record_fields.h"
#include "platform/base/codepage.h"
#include "platform/ui/message_box.h"

namespace {

// Drawings, templates and program are taken whole; a control joins the copy only when it lies
// inside the area, so those outside are lost on a write-back.
LibraryPartData PartDataOf(const CQxDoc& d, const Rect16& area) {
  LibraryPartData data;
  data.header = d.content.header;
  data.drawings = d.content.drawings;
  for (int i = 0; i < d.content.controls.count; ++i)
    if (IsControlInsideRect(d.content.controls.slots[size_t(i)], area))
      AppendControl(data.controls, d.content.controls.slots[size_t(i)].record);
  data.templates = d.content.templates;
  data.program = d.content.program;
  return data;
}

// The offsets that put the area's corner on the switch grid (pitch > 0).
void GridOffsets(int pitch, const Rect16& area, uint16_t& x, uint16_t& y) {
  // The result stays within 0 to pitch - 1 for negative corners too: with pitch 16 a corner at 21
  // gives 11 (21 + 11 = 32), one at -5 gives 5 and one at 32 gives 0.
  x = uint16_t(((pitch - area.tl.x % pitch) % pitch + pitch) % pitch);
  y = uint16_t(((pitch - area.tl.y % pitch) % pitch + pitch) % pitch);
}

}  // namespace

int CQxDoc::WriteToMemory(plat::Bytes& out, const Rect16& a, Point16 origin) {
  if (kind != kDocLibraryPart) return 0;
  plat::ByteWriter w;
  WriteLibraryPartDataToMemory(w, PartDataOf(*this, a), origin);
  out = w.take();
  modified = 0;
  return 1;
}

// Reads into a local first, so a failed read leaves content as it was. SyncTemplateTable works on
// both templates and program and thus comes after the moves.
int CQxDoc::ReadFromMemory(std::span<const uint8_t> image, Point16 origin) {
  if (kind != kDocLibraryPart) return 0;
  LibraryPartData d;
  plat::ByteReader r(image);
  if (!ReadLibraryPartDataFromMemory(d, r, origin)) return 0;
  content.header = std::move(d.header);
  content.drawings = std::move(d.drawings);
  content.controls = std::move(d.controls);
  content.templates = std::move(d.templates);
  content.program = std::move(d.program);
  SyncTemplateTable(content.templates, content.program);
  modified = 0;
  return 1;
}

// Fills the editor and only then links it with the slot. A return of 0 leaves the slot as it was,
// but the editor may already have a new kind, name or content.
int CQxDoc::OpenPartEditor(int index, CQxDoc& editor) {
  if (kind != kDocScreen) return 0;
  PartSlot* slot = GetPartSlot(content.parts, index);
  if (!slot) return 0;
  if (slot->flags & kSlotBeingEdited) {
    ShowWarning(msg::E230, msg::WhyEditedPartProperty);
    return 0;
  }
  editor.kind = kDocLibraryPart;
  editor.name = GetPartName(*slot);
  // A pitch of 0 counts as a bad part, since the shifts below take remainders by it.
  if (!editor.ReadFromMemory(GetPartRecordImage(slot->record)) || editor.content.header.CellPitch() == 0) {
    ShowWarning(msg::E203, msg::WhyBadPart);
    return 0;
  }
  const int p = editor.content.header.CellPitch();
  PartInfo info;
  editor.content.header.GetPartInfo(info);
  Rect16 box;
  GetPartBounds(*slot, box);
  // Shift the content so that the editor's switch grid matches the part's.
  Point16 shift = info.aligned ? Point16{int16_t((p - info.gridX % p) % p), int16_t((p - info.gridY % p) % p)}
                               : Point16{int16_t(box.tl.x % p), int16_t(box.tl.y % p)};
  // With pitch 16 and a stored gridX of 11 the shift is 5, the corner for which GridOffsets gives
  // 11 again. A part that is not aligned keeps its place within the pitch: a left edge at 37 also
  // gives 5.
  if (shift.x || shift.y) {
    MoveAllDrawings(editor.content.drawings, shift);
    MoveAllControls(editor.content.controls, shift);
  }
  editor.backgroundTexture = info.backTexture;
  editor.backgroundColor = info.backColor;
  // SavePartEditing finds the part in the owner by partName.
  editor.partName = editor.name;
  editor.memberName = editor.name;
  editor.loaded = 1;
  editor.owner = this;
  editor.area = Rect16{shift, Point16{int16_t(shift.x + box.br.x - box.tl.x), int16_t(shift.y + box.br.y - box.tl.y)}};
  slot->flags |= kSlotBeingEdited;
  slot->editor = &editor;
  return 1;
}

bool CQxDoc::WarnOverlappingSwitches() const {
  int i = 0, j = 0;
  if (!FindOverlappingSwitches(i, j)) return false;
  std::string text = GetControlName(content.controls.slots[size_t(i)]) + " and " +
                     GetControlName(content.controls.slots[size_t(j)]);
  ShowWarningIdsWithText(msg::E244, text.c_str(), msg::WhySwitchOverlap);
  return true;
}

// Checks, asks, then encodes the content into a new part record for the owner; the slot's record
// is replaced only after the steps that can refuse have passed.
int CQxDoc::SavePartEditing() {
  if (kind != kDocLibraryPart) return 0;
  if (WarnOverlappingSwitches()) return 0;
  const Rect16 a = EditingArea();
  if (FindControlOutsideRect(content.controls, a) >= 0 || FindDrawingOutsideRect(content.drawings, a) >= 0) {
    const int c = FindControlOutsideRect(content.controls, a);
    if (c >= 0) {
      std::string q = "Control(" + GetControlName(content.controls.slots[size_t(c)]) +
                      ") is out of screen area.\nthe part outing of area will cannot be saved. continue ?";
      if (AskOkCancelText(q.c_str()) != plat::kIdOk) return 0;
    }
    if (FindDrawingOutsideRect(content.drawings, a) >= 0 && AskOkCancel(kDocAskDrawingOutside) != plat::kIdOk)
      return 0;
  }
  UpdateTemplateTable();
  if (!owner) return 0;
  // The slot is looked up by name at each write-back, ignoring case, so it may have moved within
  // the owner's list since the editor was opened.
  int index = -1;
  for (int k = 0; k < owner->content.parts.count; ++k)
    if (plat::EqualsNoCase(GetPartName(owner->content.parts.slots[size_t(k)]), partName)) {
      index = k;
      break;
    }
  if (index < 0) {
    ShowWarning(msg::E231, msg::WhyNoParentWindow);
    return 0;
  }
  PartSlot& slot = owner->content.parts.slots[size_t(index)];
  const int pitch = content.header.CellPitch();
  PartInfo info;
  info.aligned = HasSwitchInRect(content.controls, a) ? 1 : 0;
  // Without a grid an aligned part has no place to snap to: the write-back is refused.
  if (info.aligned && pitch == 0) return 0;
  if (info.aligned) GridOffsets(pitch, a, info.gridX, info.gridY);
  info.backTexture = backgroundTexture;
  info.backColor = backgroundColor;
  const int16_t width = int16_t(a.br.x - a.tl.x + 1), height = int16_t(a.br.y - a.tl.y + 1);
  content.header.SetWord(DataFileHeader::kWidth, uint16_t(width));
  content.header.SetWord(DataFileHeader::kHeight, uint16_t(height));
  content.header.SetPartInfo(info);
  const uint32_t wasModified = modified;
  plat::Bytes image;
  if (!WriteToMemory(image, a, a.tl)) {
    modified = wasModified;
    ShowWarning(msg::E009, msg::WhySaveToParent);
    return 0;
  }
  // Keeps the old record's fields in front of the image. The resize pads a shorter record so that
  // the image still begins at kPartImage.
  RecordBytes rec(slot.record.begin(), slot.record.begin() + std::min<size_t>(kPartImage, slot.record.size()));
  rec.resize(kPartImage);
  rec.insert(rec.end(), image.begin(), image.end());
  // Both lengths depend on the new image; the record length leaves out the head.
  SetRecU32(rec, kRecordLength, uint32_t(rec.size() - kRecordHeadSize));
  SetRecU32(rec, kPartImageLength, uint32_t(image.size()));
  Rect16 box = RecRect(rec, kPartBox);
  if (info.aligned) {
    // Rounds the corner up to the grid, then steps back by the offset: with pitch 16 and gridX 11,
    // a left edge at 37 stays (48 - 11), while 30 becomes 21 (32 - 11).
    box.tl.x = int16_t((box.tl.x + pitch - 1) / pitch * pitch - info.gridX);
    box.tl.y = int16_t((box.tl.y + pitch - 1) / pitch * pitch - info.gridY);
  }
  box.br.x = int16_t(box.tl.x + width - 1);
  box.br.y = int16_t(box.tl.y + height - 1);
  SetRecRect(rec, kPartBox, box);

  // The undo copy must be taken before the slot gets its new record. If the copy or the recording
  // fails, ClearUndo is called instead and the write-back still goes through.
  auto copies = MakeCopies();
  if (!owner->CopyPartAt(copies->parts.emplace_back(), index) ||
      !owner->RecordUndo(kUndoPartWriteBack, std::move(copies)))
    owner->ClearUndo(false);
  // The slot stays marked as being edited: only its record changes.
  slot.record = std::move(rec);
  // The change is so far only in the owner's memory; saving the screen puts it on disk.
  owner->modified = 1;
  return 1;
}
