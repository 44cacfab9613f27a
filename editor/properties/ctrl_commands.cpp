/*
 * Carries out the commands that create, place and edit controls and library parts.
 * RegisterControlCommands() binds one command per control kind to PlaceNewControl() and one per
 * part category to PlaceLibraryMember(). Both check the document kind, fill the view's prepared
 * placement with a record, size and snap data, and call BeginPlacement() last, so an early return
 * starts no placement. Editing an existing control goes through EditControlInTable(), which runs
 * the property sheet on a copy of the record and writes it back only on OK.
 */
#include "editor/properties/ctrl_commands.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "editor/projectdata/library_index.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/new_control.h"
#include "editor/elements/list_texts.h"
#include "editor/properties/control_kind_rows.h"
#include "editor/res/command_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "model/curve_geometry.h"
#include "model/data_file.h"
#include "model/part_record.h"
#include "model/record_fields.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"

namespace {

// Row 0 serves the later panels and row 1 the first generation, matching the index
// IsErrorPartName() forms from its flag.
constexpr uint32_t kErrorPartKeys[2][2] = {{msg::Maa100, msg::Caa100}, {msg::Mt1a, msg::Ct1a}};  // later panels, 200-399
// Bytes a part record has beyond the image file. The file is copied in at kPartImageAt, so that
// offset must not exceed this number or the copy would run past the record.
constexpr size_t kPartRecordHead = 42;
constexpr size_t kPartImageAt = kPartImage;  // a plain number, to add the image header's offsets to

// The width (or height) of a box as the placement takes it.
int16_t Extent(int16_t a, int16_t b) { return static_cast<int16_t>(a >= 0 ? b - a + 1 : a - b - 1); }

// The placement size of a prepared control, and the outlines of the meter and the pipe.
void MeasurePrepared(Placement& pl, uint16_t type) {
  // The record must already be in pl.control; PlaceNewControl() moves it there just before the
  // call.
  RecordView rec = pl.control;
  // Stays zero when the bounds of a pipe or of a kind in the default case cannot be determined.
  pl.size = Point16{0, 0};
  switch (type) {
    case kCtrlCircle: pl.size = GetSize16(RecPt(rec, circle_rec::kBox), RecPt(rec, circle_rec::kBox + ctrl_block::kRectRight)); break;
    case kCtrlSlider:
      pl.size = SubtractPoint16(RecPt(rec, slider_rec::kTrackEnd), RecPt(rec, slider_rec::kTrackStart));
      break;
    case kCtrlMeter: {
      RingSector rs = RecRing(rec, meter_rec::kRing);
      // Copied before the loop, because the loop's first step turns rs.tl itself into (0,0). With
      // tl (100,50), a br of (180,130) becomes (80,80).
      Point16 o = rs.tl;
      for (Point16* p : {&rs.tl, &rs.br, &rs.start, &rs.end, &rs.inner}) *p = SubtractPoint16(*p, o);
      pl.meterOutline = rs;
      // The size covers what the outer and the inner arc span together, instead of being read from
      // the ring's own tl and br.
      Rect16 b = UnionRect16(GetArcBounds(rs), GetArcBounds(GetInnerArc(rs)));
      pl.size = GetSize16(b.tl, b.br);
      break;
    }
    case kCtrlPipe: {
      pl.pointCount = RecI16(rec, pipe_rec::kCount);
      // The placement belongs to the view and may still hold the points of an earlier pipe.
      pl.pipeOutline.clear();
      Point16 o = RecPt(rec, pipe_rec::kPoints);
      // The clamp keeps the reads within the record's kMaxPoints points and makes a negative count
      // yield none. Each point takes 4 bytes, so point 2 is read at kPoints + 8, and the first one
      // becomes (0,0) as all are taken relative to it.
      for (int i = 0; i < std::clamp<int>(pl.pointCount, 0, int(pipe_rec::kMaxPoints)); ++i)
        pl.pipeOutline.push_back(SubtractPoint16(RecPt(rec, pipe_rec::kPoints + size_t(4 * i)), o));
      Rect16 b;
      if (GetControlRecordBounds(rec, b)) pl.size = GetSize16(b.tl, b.br);
      break;
    }
    default: {
      Rect16 b;
      // Extent() counts both edges, and an axis that starts below zero gets a negative length: 10
      // to 19 gives 10, -5 to 3 gives -9.
      if (GetControlRecordBounds(rec, b)) pl.size = Point16{Extent(b.tl.x, b.br.x), Extent(b.tl.y, b.br.y)};
      break;
    }
  }
}

// The library member's file, from the library index.
std::optional<std::string> MemberPath(std::string_view name) {
  // Each failure shows its own warning before nullopt is returned, so the caller has nothing left
  // to report.
  const DocEnvironment& env = GetDocEnvironment();
  if (!env.library || !env.library->HasMember(name, 0)) {
    ShowWarning(msg::E232, msg::WhyNotInLibrary);
    return std::nullopt;
  }
  const std::string path = env.library->GetMemberFile(name, 0);
  // The index can list a member whose file is no longer there.
  if (!FileExists(path)) {
    ShowWarning(msg::E245, msg::WhyLibraryFileMissing);
    return std::nullopt;
  }
  return path;
}

// Turns a member's grid position into snap offsets. With pitch 20, x 5 gives 15 and x 0 gives 0; x
// 25 gives -5, since the remainder keeps the sign of the dividend.
void SnapToMember(Placement& pl, const ScreenDisplayInfo& info, uint32_t aligned, int x, int y) {
  int pitch = info.cellPitch;
  pl.snap.on = aligned != 0;
  pl.snap.pitch = pitch;
  // Remainders by the pitch; a display without a pitch has no offsets.
  pl.snap.x = pitch > 0 ? (pitch - x) % pitch : 0;
  pl.snap.y = pitch > 0 ? (pitch - y) % pitch : 0;
}

}  // namespace

// The category number is passed on unchanged to the selectPart service.
const PartCategoryCommand kPartCategoryCommands[14] = {
    {cmd::PartsNumeral, 0},     {cmd::PartsCharacter, 1},     {cmd::PartsLamp, 2},   {cmd::PartsSwitch, 3},
    {cmd::PartsTenKey, 4},      {cmd::PartsScreenSelect, 5},  {cmd::PartsMeter, 6},  {cmd::PartsGraph, 7},
    {cmd::PartsClock, 8},       {cmd::PartsAlarm, 9},         {cmd::PartsTexture, 10}, {cmd::PartsSpecial, 11},
    {cmd::PartsHostCommand, 12}, {cmd::PartsUser, 13},
};

// One shared object, created on first use and returned by reference, so what is set here applies
// to later commands. While selectPart is empty, PlaceLibraryMember() does nothing.
ControlCommandServices& GetControlCommandServices() {
  static ControlCommandServices services;
  return services;
}

// The sheet gets pointers to the caller's table, record and display info, so these must outlive
// it. A null result means the type has no row.
std::unique_ptr<CCtrlSheet> MakeControlSheet(uint16_t type, ControlTable* table, RecordBytes* record,
                                             const ScreenDisplayInfo* info, std::string title, uint32_t arrangeMode,
                                             int32_t restrictedMode, plat::Window* parent, int firstPage) {
  const ControlKind* kind = FindControlKind(type);
  if (!kind) return nullptr;
  return kind->makeSheet(table, record, info, std::move(title), arrangeMode, restrictedMode, parent, firstPage);
}

// Returns 1 only after OK and 0 in the other cases: a bad index, an unused slot, an unknown kind,
// a kind barred from restricted editing, or a cancelled sheet.
int EditControlInTable(ControlTable& table, int index, const ScreenDisplayInfo& info, bool restricted,
                       const std::function<void(RecordView)>& replace) {
  if (index < 0 || index >= table.count) return 0;
  ElementSlot& slot = table.slots[size_t(index)];
  if (!slot.Used()) return 0;
  uint16_t type = GetElementType(slot);
  const ControlKind* kind = FindControlKind(type);
  if (!kind || (restricted && kind->notInParts)) return 0;
  // The sheet edits this zero-filled copy of fixed size, so cancelling leaves the slot's record as
  // it was.
  RecordBytes buffer(kControlBufferSize, 0);
  CopyControlRecordOut(slot, buffer);
  std::string title;
  LoadControlTypeName(type, title);
  auto sheet = MakeControlSheet(type, &table, &buffer, &info, plat::ToUtf8(title), 0, restricted ? 1 : 0);
  if (!sheet) return 0;
  // Set only once the sheet exists and cleared straight after the dialog, before the result is
  // tested, so that Cancel does not leave the slot marked. The slot is held by reference and must
  // not move while the dialog is open.
  slot.flags |= kSlotBeingEdited;
  int result = sheet->DoModal();
  slot.flags &= static_cast<uint16_t>(~kSlotBeingEdited);
  // The sheet was given pointers to the table and the buffer, so it goes before the record is
  // replaced.
  sheet.reset();
  if (result != plat::kIdOk) return 0;
  if (replace)
    replace(buffer);
  else
    ReplaceControlRecord(slot, buffer);
  return 1;
}

int EditControlProperties(ControlCommandView& view, int index) {
  CQxDoc& doc = view.Document();
  Rect16 area{};
  // Runs inside EditControlInTable() on OK and takes over the replacing, because the document's
  // ChangeControl() also returns the area to repaint. After a result of 1, area is therefore set.
  auto change = [&](RecordView rec) { area = doc.ChangeControl(index, rec); };
  if (!EditControlInTable(doc.content.controls, index, view.DisplayInfo(), false, change)) return 0;
  view.RepaintArea(area);
  doc.modified = 1;
  return 1;
}

void PlaceNewControl(ControlCommandView& view, uint16_t type) {
  CQxDoc& doc = view.Document();
  if (!IsLibraryPartDocKind(static_cast<uint16_t>(doc.kind))) return;
  const ControlKind* kind = FindControlKind(type);
  if (!kind) return;
  const ScreenDisplayInfo& info = view.DisplayInfo();
  const ControlCommandServices& services = GetControlCommandServices();
  Placement& pl = view.PreparedPlacement();
  // Emptied first and filled again only after OK, so a cancelled sheet leaves no old control in
  // the placement.
  pl.control.clear();

  NewControlArea area;
  // Both corners belong to the area, hence the 1: x from 0 to 319 is a width of 320.
  area.width = info.area.br.x - info.area.tl.x + 1;
  area.height = info.area.br.y - info.area.tl.y + 1;
  area.depthCode = info.colorBits;
  area.pitch = info.cellPitch;
  RecordBytes defaults = InitNewControlRecord(type, area, services.editionNumber);
  if (defaults.empty()) return;
  RecordBytes buffer(kControlBufferSize, 0);
  // Copies at most the buffer's size; what a shorter default record does not cover stays zero.
  std::copy_n(defaults.begin(), std::min(defaults.size(), buffer.size()), buffer.begin());
  std::string name;
  if (services.AutoName()) name = MakeUniqueControlName(doc.content.controls, type).value_or("");
  // Written even when name is empty, so with automatic naming off, or no unique name found, the
  // control starts without one.
  SetRecText(buffer, kControlNameOffset, kControlNameSize, name);

  pl.kind = PlacementKindOf(type);
  std::string title;
  LoadControlTypeName(type, title);
  auto sheet = MakeControlSheet(type, &doc.content.controls, &buffer, &info, plat::ToUtf8(title), 1, 0);
  if (!sheet) return;
  int result = sheet->DoModal();
  sheet.reset();
  if (result != plat::kIdOk) return;

  // Moved only after the sheet that pointed to the buffer is gone, and before MeasurePrepared(),
  // which reads pl.control.
  pl.control = std::move(buffer);
  MeasurePrepared(pl, type);
  if (IsSwitchType(type)) {
    // Switches snap to the cell grid with no offset; for other kinds pl.snap is left as it stands.
    pl.snap = Placement::Snap{true, info.cellPitch, 0, 0};
    view.SetSnapSource();
  }
  view.BeginPlacement();
}

// Looks for the keys anywhere in the upper-cased name. The keys are compared as loaded, so they
// must be in upper case to match.
bool IsErrorPartName(std::string_view name, bool firstGeneration) {
  std::string upper = plat::UpperCase(name);
  for (uint32_t id : kErrorPartKeys[firstGeneration ? 1 : 0]) {
    std::string key = qxres::LoadString(id);
    // An empty key is skipped because find() would locate it in every name.
    if (!key.empty() && upper.find(key) != std::string::npos) return true;
  }
  return false;
}

// Chooses a member, checks its file and size, then prepares either a single part with its record
// or a group by its path, depending on the kind in the file header.
void PlaceLibraryMember(ControlCommandView& view, int category) {
  CQxDoc& doc = view.Document();
  if (!IsScreenDocKind(static_cast<uint16_t>(doc.kind))) return;
  const ScreenDisplayInfo& info = view.DisplayInfo();
  const ControlCommandServices& services = GetControlCommandServices();
  if (!services.selectPart) return;
  std::optional<std::string> member = services.selectPart(info, category);
  if (!member) return;
  std::optional<std::string> path = MemberPath(*member);
  if (!path) return;

  std::array<uint8_t, DataFileHeader::kSize> head{};
  if (!ReadDataFileHeader(head, *path)) {
    ShowFileError(msg::E203, path->c_str(), msg::WhyBadPart);
    return;
  }
  const int w = RecI16(head, DataFileHeader::kWidth), h = RecI16(head, DataFileHeader::kHeight);
  // A member exactly as large as the screen still passes: on a width of 320, 320 is accepted and
  // 321 refused.
  if (w > info.area.br.x - info.area.tl.x + 1 || h > info.area.br.y - info.area.tl.y + 1) {
    ShowWarning(msg::E215, msg::WhyTooLarge);
    return;
  }
  Placement& pl = view.PreparedPlacement();
  uint32_t aligned = 0, alignX = 0, alignY = 0;
  switch (RecU16(head, DataFileHeader::kKind)) {
    case kFilePart: {
      auto bytes = plat::LoadFile(*path);
      if (!bytes.ok()) {
        ShowFileError(msg::E203, path->c_str(), msg::WhyBadPart);
        return;
      }
      RecordBytes rec(bytes->size() + kPartRecordHead, 0);
      SetRecU16(rec, kRecordType, kPartSingle);
      std::string name;
      // An error part gets a fixed name, closed status and the removable mark, whether or not
      // automatic naming is on.
      if (IsErrorPartName(*member, services.firstGeneration)) {
        name = "ERRPTS";
        SetRecU16(rec, kPartStatus, kPartClose);
        SetRecU16(rec, kPartRemovable, 1);
      } else if (services.AutoName()) {
        name = MakeUniquePartName(doc.content.parts, kPartSingle).value_or("");
      }
      SetPartRecordName(rec, name);
      SetRecU32(rec, kPartImageLength, uint32_t(bytes->size()));
      // The box includes its last pixel, so a width of 32 ends at x 31.
      SetRecRect(rec, kPartBox, Rect16{{0, 0}, {int16_t(w - 1), int16_t(h - 1)}});
      std::copy(bytes->begin(), bytes->end(), rec.begin() + kPartImageAt);
      // Depth and pitch are set in the record's copy of the file header, so this has to come after
      // the copy, which would overwrite them.
      SetRecU16(rec, kPartImageAt + DataFileHeader::kDepth, uint16_t(info.colorBits));
      SetRecU16(rec, kPartImageAt + DataFileHeader::kPitch, uint16_t(info.cellPitch));
      // Returning here leaves the prepared placement untouched, as rec is moved into it only
      // afterwards.
      if (!services.arrangeProperty || !services.arrangeProperty(doc.content.parts, rec, info)) return;
      pl.part = std::move(rec);
      pl.kind = 1;
      // Read after the property step, which was handed the record, so the alignment is the one the
      // record ends up with.
      aligned = RecU16(pl.part, kPartAligned);
      alignX = RecU16(pl.part, kPartGridX);
      alignY = RecU16(pl.part, kPartGridY);
      break;
    }
    case kFileGroup: {
      uint32_t a = 0, b = 0;
      ReadDataFilePayload8(a, b, *path);
      pl.kind = 2;
      pl.groupPath = *path;
      // Two 16-bit values share the first word: 0x00080001 means aligned 1 and grid x 8. Grid y is
      // the low half of the second.
      aligned = a & 0xFFFF;
      alignX = a >> 16;
      alignY = b & 0xFFFF;
      break;
    }
    default: ShowFileError(msg::E203, path->c_str(), msg::WhyBadPart); return;
  }
  // The casts bring back the sign of the 16-bit grid values: 0xFFFF becomes -1, which at pitch 20
  // gives an offset of 1.
  SnapToMember(pl, info, aligned, int16_t(alignX), int16_t(alignY));
  pl.size = Point16{int16_t(w), int16_t(h)};
  if (pl.snap.on) view.SetSnapSource();
  view.BeginPlacement();
}

// The handlers keep a reference to the view, so it must live as long as the target can call them.
// Type and category are captured by value, because the loop variables are gone by then.
void RegisterControlCommands(ControlCommandView& view, plat::CommandTarget& target) {
  for (const ControlKindEntry& k : ControlKinds())
    target.OnCommand(k.row->createCommand, [&view, type = k.type] { PlaceNewControl(view, type); });
  for (const PartCategoryCommand& c : kPartCategoryCommands) {
    int category = c.category;
    target.OnCommand(c.command, [&view, category] { PlaceLibraryMember(view, category); });
  }
}
