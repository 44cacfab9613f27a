/*
 * Builds a part group out of the selected parts. The box around the selection, widened by margins,
 * becomes the rectangle of a head record, which carries a complete part image in memory. Appending
 * that record turns the selected parts into members, and the returned index goes into the key
 * builder, whose keys suit CQxDoc::SortParts.
 */
#include "editor/doc/doc_group.h"

#include "editor/doc/qx_doc.h"
#include "model/slot_table.h"
#include "model/template_table.h"

// The margins are left, top, right and bottom: (10,20)-(50,40) with {4,12,4,4} gives
// (6,8)-(54,44).
bool GetGroupBox(const ScreenData& screen, const int (&m)[4], Rect16& box) {
  Rect16 r{};
  if (!GetSelectedPartsBounds(screen.parts, r)) return false;
  box = Rect16{MakePoint16(r.tl.x - m[0], r.tl.y - m[1]), MakePoint16(r.br.x + m[2], r.br.y + m[3])};
  return true;
}

std::optional<RecordBytes> MakeGroupHeadRecord(const ScreenData& screen, const GroupHeadSpec& spec,
                                               const Rect16& box, uint16_t group) {
  const Point16 size = GetSize16(box.tl, box.br);
  LibraryPartData holder;
  DataFileHeader& head = holder.header;
  head.Create(spec.comment, kFilePart, kDataFileFormat, size.x, size.y, spec.fontDraw, screen.header.DepthCode(),
              screen.header.CellPitch(), 0);
  PartInfo info;
  info.backTexture = spec.texture;
  info.backColor = spec.backColor;
  if (!head.SetPartInfo(info)) return std::nullopt;

  plat::ByteWriter w;
  if (!head.ToMemory(w)) return std::nullopt;
  // The blocks must keep this order: header, drawings, controls, templates, program.
  if (spec.copyDrawings)
    WriteSelectedDrawingsToMemory(w, screen.drawings, box.tl);
  else
    WriteDrawingTableToMemory(w, holder.drawings, Point16{});
  WriteControlTableToMemory(w, holder.controls, Point16{});
  holder.templates.ToMemory(w);
  holder.program.ToMemory(w);
  const plat::Bytes image = w.take();

  RecordBytes rec = MakePartRecord(kPartGroupHead, spec.name, box, image);
  SetRecU16(rec, kPartGroup, group);
  SetRecU16(rec, kPartStatus, spec.status);
  SetRecU16(rec, kPartRemovable, spec.removable);
  return rec;
}

int AppendGroupHead(CQxDoc& doc, RecordView head, uint16_t group, uint16_t status) {
  PartTable& parts = doc.content.parts;
  const int before = parts.count;
  const int index = AppendPart(parts, head);
  // On failure the selected parts are still ungrouped, as they are changed only after the append
  // has succeeded.
  if (parts.count != before + 1 || index != before) return -1;
  doc.GroupSelectedParts(group);
  doc.SetGroupStatus(group, status);
  return index;
}

std::vector<uint16_t> GroupOrderKeys(const CQxDoc& doc, int head) {
  const PartTable& parts = doc.content.parts;
  std::vector<uint16_t> keys(size_t(parts.count));
  // With A, selected B, C, selected D and the head last, the keys are 0, 0x8001, 1, 0x8002,
  // 0x8000. Sorting gives A, C, head, B, D, the unbroken run that the group walks of CQxDoc rely
  // on.
  uint16_t other = 0, member = 0x8001;
  for (int i = 0; i < parts.count; ++i) {
    if (i == head)
      keys[size_t(i)] = 0x8000;
    else if (parts.slots[size_t(i)].flags & kSlotSelected)
      keys[size_t(i)] = member++;
    else
      keys[size_t(i)] = other++;
  }
  return keys;
}
