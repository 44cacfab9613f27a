#include "editor/library/library_commands.h"

#include <string>

#include "editor/app/app_settings.h"
#include "editor/projectdata/library_index.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/library/lib_register.h"
#include "editor/res/command_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "model/data_file.h"

namespace {

constexpr uint32_t kGroupComment = msg::Group;                              // "Group :"
constexpr uint16_t kPartIcon = 4, kGroupIcon = 12;
constexpr size_t kImageComment = 8, kImageIcon = 280;

// The file of a texture member, or empty after the report.
std::string TextureFile(const std::string& name) {
  const LibraryIndex* index = GetLibraryEnvironment().library();
  const std::string file = index ? index->GetMemberFile(name, kLibraryTextures) : std::string();
  if (!index || !index->HasMember(name, kLibraryTextures)) {
    ShowWarning(msg::E232, msg::WhyNotInLibrary);
    return {};
  }
  if (!FileExists(file)) {
    ShowWarning(msg::E245, msg::WhyLibraryFileMissing);
    return {};
  }
  return file;
}

// Reads a texture file's drawings before the document changes, so a file that cannot be read
// leaves the document as it was (and nothing is lost without an undo entry).
bool ReadTexture(const std::string& file, DrawingListData& out) {
  if (LoadTextureFile(file, out)) return true;
  ShowFileError(msg::E226, file.c_str(), msg::WhyTextureFile);
  return false;
}

// Appends the texture's drawings at the origin, maps them from the texture's own box onto the
// target box and selects them; the indexes added.
std::vector<uint16_t> AppendTexture(CQxDoc& doc, DrawingListData& tex, const Rect16& target) {
  DrawingTable& t = doc.content.drawings;
  std::vector<uint16_t> added;
  const Point16 size{tex.header.Width(), tex.header.Height()};
  const Rect16 stored{target.tl, CornerFromSize16(target.tl, size)};
  for (int i = 0; i < tex.drawings.count; ++i) {
    ElementSlot& src = tex.drawings.slots[static_cast<size_t>(i)];
    const int at = t.count;
    if (at >= DrawingTable::kCapacity) break;
    ElementSlot& slot = t.slots[static_cast<size_t>(at)];
    slot = ElementSlot{};
    slot.record = src.record;
    ++t.count;
    MoveDrawing(slot, target.tl);
    ResizeDrawing(slot, target, stored, 6, 1);
    slot.flags = static_cast<uint16_t>(slot.flags | GetDrawingSelectFlag(slot));
    added.push_back(static_cast<uint16_t>(at));
  }
  return added;
}

bool FitsTable(const CQxDoc& doc, int removed, const DrawingListData& tex) {
  if (doc.content.drawings.count - removed + tex.drawings.count <= DrawingTable::kCapacity) return true;
  ShowWarning(msg::E206, msg::WhyElementLimit);
  return false;
}

}  // namespace

int ExpandSelectedTexture(CQxDoc& doc, const LibraryViewSite& site) {
  DrawingTable& t = doc.content.drawings;
  int index = -1;
  for (int i = t.count - 1; i >= 0; --i) {
    const ElementSlot& s = t.slots[static_cast<size_t>(i)];
    if (s.Used() && (s.flags & kSlotSelected) && GetElementType(s) == kDrawTexture) {
      index = i;
      break;
    }
  }
  if (index < 0) return 0;
  ElementSlot& slot = t.slots[static_cast<size_t>(index)];
  const std::string file = TextureFile(RecText(slot.record, kTextureName, 10));
  if (file.empty()) return 0;
  DrawingListData tex;
  if (!ReadTexture(file, tex) || !FitsTable(doc, 1, tex)) return 0;
  Rect16 oldBounds;
  GetDrawingRecordBounds(slot.record, oldBounds);
  const Rect16 target{{RecI16(slot.record, kTextureBox), RecI16(slot.record, kTextureBox + 2)},
                      {RecI16(slot.record, kTextureBox + 4), RecI16(slot.record, kTextureBox + 6)}};
  if (site.clearAllMarks) site.clearAllMarks();
  doc.ExpandDrawing(index, [&] { return AppendTexture(doc, tex, target); });
  doc.modified = 1;
  if (site.repaint) site.repaint(oldBounds);
  return 1;
}

int ExpandPartBackground(CQxDoc& doc, const LibraryViewSite& site) {
  if (doc.kind != kDocLibraryPart || doc.backgroundTexture.empty()) return 0;
  const std::string name = doc.backgroundTexture;
  const std::string file = TextureFile(name);
  if (file.empty()) return 0;
  const Rect16 area = doc.EditingArea();
  if (site.clearAllMarks) site.clearAllMarks();
  if (name.size() > 8) return 0;
  DrawingListData tex;
  if (!ReadTexture(file, tex) || !FitsTable(doc, 0, tex)) return 0;
  doc.ExpandBackground([&] { return AppendTexture(doc, tex, area); });
  doc.modified = 1;
  if (site.repaintAll) site.repaintAll();
  return 1;
}

int AddPartsToLibrary(CQxDoc& doc, const LibraryViewSite&) {
  if (!doc.IsCommandEnabled(cmd::AddPartsToLibrary)) return 0;
  if (!doc.IsGroupSelectionWhole()) {
    ShowWarning(msg::E216, msg::WhyGroupSelection);
    return 0;
  }
  PartTable& parts = doc.content.parts;
  int single = -1;
  for (int i = 0; i < parts.count; ++i)
    if (parts.slots[static_cast<size_t>(i)].flags & kSlotSelected) single = i;
  const bool group = doc.CountSelectedParts() > 1 || doc.HasSelectedGroupPart() ||
                     GetPartType(parts.slots[static_cast<size_t>(single)]) != kPartSingle;
  const std::string comment =
      group ? qxres::LoadString(kGroupComment) : GetPartComment(parts.slots[static_cast<size_t>(single)]);
  const uint16_t icon = group ? kGroupIcon : kPartIcon;
  CDlgLibRegister dlg(group ? kLibraryGroup : uint32_t{kLibraryParts}, 0, nullptr, comment.c_str(), nullptr, 0, icon, nullptr);
  if (dlg.DoModal() != plat::kIdOk) return 0;
  // The file holds the selected parts only: its origin and size are those of their bounding box
  // (a drawing selected with them, such as a texture repeated past the screen, is no part of it).
  Rect16 bounds{};
  bool any = false;
  for (int i = 0; i < parts.count; ++i) {
    Rect16 b;
    if (!(parts.slots[static_cast<size_t>(i)].flags & kSlotSelected) || !GetPartBounds(parts.slots[static_cast<size_t>(i)], b))
      continue;
    bounds = any ? UnionRect16(bounds, b) : b;
    any = true;
  }
  const Point16 origin = bounds.tl;
  const Point16 size = GetSize16(bounds.tl, bounds.br);

  plat::Bytes bytes;
  if (!group) {
    // The part's embedded image with the dialog's comment and icon; the part itself keeps its own.
    const RecordView image = GetPartRecordImage(parts.slots[static_cast<size_t>(single)].record);
    bytes.assign(image.begin(), image.end());
    if (bytes.size() >= DataFileHeader::kSize) {
      std::fill(bytes.begin() + kImageComment, bytes.begin() + kImageComment + DataFileHeader::kCommentSize, 0);
      std::copy_n(dlg.comment.begin(), std::min(dlg.comment.size(), DataFileHeader::kCommentSize - 1),
                  bytes.begin() + kImageComment);
      SetRecU16(bytes, kImageIcon, static_cast<uint16_t>(dlg.icon));
    }
  } else {
    const DataFileHeader& screen = doc.content.header;
    DataFileHeader head;
    const LibraryEnvironment& env = GetLibraryEnvironment();
    head.Create(dlg.comment, kFileGroup, kDataFileFormat, size.x, size.y,
                static_cast<uint16_t>(env.settings ? env.settings->FontDraw : 0), screen.DepthCode(),
                screen.CellPitch(), static_cast<uint16_t>(dlg.icon));
    GroupInfo info;
    const int pitch = screen.CellPitch();
    if (doc.HasSelectedAlignedItem() && pitch > 0) {
      // The offsets put the origin on the panel's switch grid (no grid without a pitch).
      info.aligned = 1;
      info.gridX = static_cast<uint16_t>((pitch - origin.x % pitch) % pitch);
      info.gridY = static_cast<uint16_t>((pitch - origin.y % pitch) % pitch);
    }
    head.SetGroupInfo(info);
    plat::ByteWriter w;
    head.ToMemory(w);
    WriteSelectedPartsToMemory(w, parts, origin, true);
    bytes = w.take();
  }
  // A library without a folder of its kind yet gets one (the installation may not have made it).
  PathParts where;
  if (where.Split(dlg.file) && !where.dir.empty() && !FolderExists(where.drive + where.dir) &&
      !MakeFolder(where.drive + where.dir)) {
    ShowFileError(msg::E002, dlg.file.c_str(), msg::WhyFile);
    return 0;
  }
  if (!SaveDataFile(dlg.file, bytes, false)) {
    ShowFileError(msg::E008, dlg.file.c_str(), msg::WhySaveFile);
    return 0;
  }
  LibraryIndex* index = GetLibraryEnvironment().library();
  if (!index || !index->PutMemberFile(dlg.name, dlg.classNumber, dlg.file, kLibraryParts)) {
    ShowWarning(msg::E240, msg::WhySaving);
    return 0;
  }
  return 1;
}
