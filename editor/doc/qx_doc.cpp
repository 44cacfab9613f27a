// The screen document: construction, loading, the three saves with their checks and questions,
// the compile of a saved screen, titles and command enabling.
#include "editor/doc/qx_doc.h"

#include <cstdio>

#include "editor/projectdata/build_records.h"
#include "editor/projectdata/library_index.h"
#include "editor/projectdata/project.h"
#include "editor/common/file_messages.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/doc/doc_messages.h"
#include "editor/res/message_ids.h"
#include "model/reports.h"
#include "model/record_fields.h"
#include "platform/base/file.h"
#include "platform/ui/backend.h"
#include "platform/ui/message_box.h"

// One environment for the whole program, made on the first call. Its hooks and pointers may be
// unset, so the code here tests them before use.
DocEnvironment& GetDocEnvironment() {
  static DocEnvironment env;
  return env;
}

CQxDoc::CQxDoc() = default;
CQxDoc::~CQxDoc() {
  redo.Clear();
  undo.Clear();
}

Rect16 CQxDoc::EditingArea() const {
  // A screen goes by its header size alone; the other kinds use area unless its corners are
  // reversed, and then fall back to the header. Corners are inclusive: a width of 640 gives a
  // right edge of 639.
  if (kind != kDocScreen && area.br.x >= area.tl.x && area.br.y >= area.tl.y) return area;
  return Rect16{{0, 0}, {int16_t(content.header.Width() - 1), int16_t(content.header.Height() - 1)}};
}

// ---- Loading ----

int CQxDoc::ReadDocumentFile(const std::string& path, Point16 origin) {
  auto file = LoadDataFile(path);
  if (!file.ok()) return 0;
  switch (kind) {
    case kDocScreen:
      // The screen is read straight into content, while the library kinds read into a local first
      // and leave content alone on failure.
      if (!ReadScreenData(content, *file, path, origin)) return 0;
      break;
    case kDocLibraryPart: {
      LibraryPartData d;
      if (!ReadLibraryPartData(d, *file, path, origin)) return 0;
      content.header = std::move(d.header);
      content.drawings = std::move(d.drawings);
      content.controls = std::move(d.controls);
      content.templates = std::move(d.templates);
      content.program = std::move(d.program);
      PartInfo info;
      if (content.header.GetPartInfo(info)) {
        backgroundTexture = info.backTexture;
        backgroundColor = info.backColor;
      }
      break;
    }
    case kDocLibraryTexture: {
      DrawingListData d;
      if (!ReadDrawingListData(d, *file, path)) return 0;
      content.header = std::move(d.header);
      content.drawings = std::move(d.drawings);
      break;
    }
    default:
      return 0;
  }
  // Comes after the read because it works on the elements now in content. Only a library part has
  // its sliders remeasured here.
  RemeasureBitmaps();
  if (IsLibraryPartDocKind(uint16_t(kind))) RemeasureSliders();
  if (IsProgramOwnerDocKind(uint16_t(kind))) SyncTemplateTable(content.templates, content.program);
  // Cleared after the remeasuring, so sizes taken over from the library do not count as an edit.
  modified = 0;
  loaded = 1;
  return 1;
}

// The size stored in a file follows the library member as it was then; take the member's size now.
bool CQxDoc::RemeasureBitmap(ElementSlot& slot) {
  const DocEnvironment& env = GetDocEnvironment();
  if (GetElementType(slot) != kDrawBitmap || !env.library) return false;
  std::string name = RecText(slot.record, kBitmapName, 9);
  const LibraryMember* m = env.library->FindMember(name, kLibraryBitmaps);
  if (!m) return false;
  uint32_t w = 0, h = 0;
  // An unreadable bitmap file leaves the stored box as it is.
  if (!ReadBitmapFileSize(w, h, env.library->MemberFileOf(*m))) return false;
  Rect16 box = RecRect(slot.record, kBitmapBox);
  // The top left corner stays and the right and bottom edges follow: a left edge at 10 and a width
  // of 32 give 41. The rectangle is four 16-bit words, with the lower corner at +4 and +6.
  SetRecU16(slot.record, kBitmapBox + 4, uint16_t(box.tl.x + int(w) - 1));
  SetRecU16(slot.record, kBitmapBox + 6, uint16_t(box.tl.y + int(h) - 1));
  return true;
}

// The slider stores the size of its pointer texture; take the texture member's size now.
bool CQxDoc::RemeasureSlider(ElementSlot& slot) {
  using namespace slider_rec;
  const DocEnvironment& env = GetDocEnvironment();
  if (GetElementType(slot) != kCtrlSlider || !env.library) return false;
  const LibraryMember* m = env.library->FindMember(RecText(slot.record, kPointer, kPointerNameSize), kLibraryTextures);
  if (!m) return false;
  uint32_t w = 0, h = 0;
  // Unlike a bitmap, a texture whose file cannot be read gets the size 0 by 0, and the slider
  // counts as remeasured.
  if (!ReadDataFileSize(w, h, env.library->MemberFileOf(*m))) w = h = 0;
  SetRecPt(slot.record, kPointerSize, Point16{int16_t(w), int16_t(h)});
  return true;
}

bool CQxDoc::RemeasureBitmaps() {
  bool any = false;
  // The |= calls RemeasureBitmap for each drawing; with || the loop would stop measuring after the
  // first hit.
  for (int i = 0; i < content.drawings.count; ++i) any |= RemeasureBitmap(content.drawings.slots[size_t(i)]);
  return any;
}
bool CQxDoc::RemeasureSliders() {
  bool any = false;
  for (int i = 0; i < content.controls.count; ++i) any |= RemeasureSlider(content.controls.slots[size_t(i)]);
  return any;
}

// ---- Writing ----

namespace {

// WriteDocumentFile with the system's reason for a failure in reason when given.
int WriteDocumentFileWhy(CQxDoc& doc, const std::string& path, const Rect16& area, Point16 origin, bool globalScreen,
                         std::string* reason) {
  plat::Bytes bytes;
  bool dropped = false;
  switch (doc.kind) {
    case kDocScreen:
      if (globalScreen && doc.content.drawings.count > 0) {
        ShowWarning(msg::W004, msg::WhyGlobalBackground);
        dropped = true;
      }
      if (globalScreen && doc.HasFixedPart()) {
        // Has to come before the encoding, so that the file gets the removable parts. It changes
        // the open document too.
        doc.MakePartsRemovable();
        ShowWarning(msg::W007, msg::WhyGlobalRemovable);
      }
      bytes = EncodeScreenFile(doc.content, area, origin, globalScreen);
      break;
    case kDocLibraryPart: {
      LibraryPartData d;
      d.header = doc.content.header;
      d.drawings = doc.content.drawings;
      d.controls = doc.content.controls;
      d.templates = doc.content.templates;
      d.program = doc.content.program;
      bytes = EncodeLibraryPartFile(d, area, origin);
      break;
    }
    case kDocLibraryTexture: {
      DrawingListData d;
      d.header = doc.content.header;
      d.drawings = doc.content.drawings;
      bytes = EncodeTextureFile(d, origin);
      break;
    }
    default:
      return 0;
  }
  // The file is replaced only once the new one is complete on disk.
  if (auto saved = plat::SaveFile(path, bytes); !saved) {
    // The failure reads "path: reason"; the box names the path itself.
    const std::string& text = saved.error();
    // The last colon and space are searched for, as the path in front may contain the same pair; +
    // 2 skips them. Without them the whole text is the reason.
    const size_t colon = text.rfind(": ");
    if (reason) *reason = colon == std::string::npos ? text : text.substr(colon + 2);
    return 0;
  }
  // Drawings of the global screen are not in the file: the document still holds what the file
  // lacks, so it stays modified and closing asks again.
  doc.modified = dropped ? 1 : 0;
  return 1;
}

}  // namespace

int WriteDocumentFile(CQxDoc& doc, const std::string& path, const Rect16& area, Point16 origin, bool globalScreen) {
  return WriteDocumentFileWhy(doc, path, area, origin, globalScreen, nullptr);
}

// ---- Saving ----

int CQxDoc::SaveDocument() {
  switch (kind) {
    case kDocScreen: return SaveScreen();
    case kDocLibraryPart: return SaveLibraryPart();
    case kDocLibraryTexture: return SaveLibraryTexture();
    default: return 0;
  }
}

namespace {

std::string Fmt(const char* f, const std::string& a) {
  // Room for the name plus 256 bytes of fixed text; snprintf cuts off what would not fit. The
  // format must hold exactly one %s.
  std::vector<char> buf(a.size() + 256);
  std::snprintf(buf.data(), buf.size(), f, a.c_str());
  return buf.data();
}

// The questions about elements outside the area; false when the user cancels.
bool AskOutside(const CQxDoc& d, const Rect16& area, bool controls) {
  // Names only the first element found outside; a single OK lets the save go on for all of them.
  int i = controls ? FindControlOutsideRect(d.content.controls, area) : FindPartOutsideRect(d.content.parts, area);
  if (i >= 0) {
    std::string name = controls ? GetControlName(d.content.controls.slots[size_t(i)])
                                : GetPartName(d.content.parts.slots[size_t(i)]);
    const char* q = controls ? "Control(%s) is out of screen area.\nthe part outing of area will cannot be saved. continue ?"
                             : "Part(%s) is out of screen area.\nthe part outing of area will cannot be saved. continue ?";
    if (AskOkCancelText(Fmt(q, name).c_str()) != plat::kIdOk) return false;
  }
  return true;
}

bool AskDrawingOutside(const CQxDoc& d, const Rect16& area) {
  if (FindDrawingOutsideRect(d.content.drawings, area) < 0) return true;
  return AskOkCancel(kDocAskDrawingOutside) == plat::kIdOk;
}

}  // namespace

// Runs in stages: checks and questions, the dialog, the write, the registration and last the
// compile. A return of 0 means that the save was refused, cancelled or failed; once the file is
// written the result is 1, whatever the compile says.
int CQxDoc::SaveScreen() {
  if (kind != kDocScreen) return 0;
  DocEnvironment& env = GetDocEnvironment();
  int i = 0, j = 0;
  if (FindOverlappingFixedParts(i, j)) {
    std::string text = GetPartName(content.parts.slots[size_t(i)]) + " and " + GetPartName(content.parts.slots[size_t(j)]);
    ShowWarningIdsWithText(msg::E243, text.c_str(), msg::WhyFixedPartsOverlap);
    return 0;
  }
  const Rect16 screen = EditingArea();
  if (!AskOutside(*this, screen, false) || !AskDrawingOutside(*this, screen)) return 0;
  if (!env.saveScreenDialog) return 0;
  ScreenSaveRequest req;
  if (env.project) {
    req.projectFolder = env.project->dir;
    req.registration = env.project->registrations.Find(memberName, kRegistrationScreen);
  }
  req.memberName = memberName;
  req.comment = content.header.GetName();
  auto answer = env.saveScreenDialog(req);
  if (!answer) return 0;

  RecountGroups();
  // The header is set before the write because the file is encoded from it.
  content.header.SetName(answer->comment);
  content.header.SetWord(DataFileHeader::kWidth, uint16_t(screen.br.x - screen.tl.x + 1));
  content.header.SetWord(DataFileHeader::kHeight, uint16_t(screen.br.y - screen.tl.y + 1));
  // Goes by the name chosen in the dialog, which may differ from the present one.
  const bool global = env.project && env.project->IsGlobalScreen(answer->name);
  if (std::string why; !WriteDocumentFileWhy(*this, answer->path, screen, Point16{}, global, &why)) {
    ShowFileErrorWhy(msg::E008, answer->path.c_str(), why, msg::WhySaveFile);
    return 0;
  }
  // The document takes its new name only after the write, so a failed save keeps the old one.
  memberName = answer->name;
  name = answer->name;
  if (env.project && answer->registration > 0)
    env.project->registrations.SetName(answer->name, answer->registration, kRegistrationScreen);

  // The compile works on the file just written, hence its place here, and is skipped when a hook
  // or the build data is unset.
  if (env.compile && env.build && env.makeScreen) {
    MakeStructureSet records;
    if (BuildMakeStructures(*env.build, records)) {
      for (const char* folder : {records.project->head.outputFolder, records.project->ext.workFolder})
        if (folder && *folder && !FolderExists(folder)) MakeFolder(folder);
      records.project->ext.logReset = 1;
      int r = env.makeScreen(answer->path.c_str(), records.project, records.registrations, records.texts,
                             records.functions, records.textures);
      // 0 reports an error and 2 a warning; other results pass in silence. The screen is already
      // saved in each case.
      if (r == 0) ShowWarning(msg::E207, msg::WhyCompile);
      if (r == 2) ShowWarning(msg::W019, msg::WhyCompileWarning);
      if (env.refreshReference) env.refreshReference();
    }
  }
  return 1;
}

namespace {

// The grid offsets that put the area's corner on the switch grid; 0 without a grid.
PartInfo LibraryInfo(const CQxDoc& d, const Rect16& area) {
  PartInfo info;
  const int pitch = d.content.header.CellPitch();
  info.aligned = HasSwitchInRect(d.content.controls, area) ? 1 : 0;
  // SavePartEditing refuses an aligned part without a grid; here it is saved with the offsets
  // PartInfo starts with.
  if (info.aligned && pitch > 0) {
    // With pitch 20 a corner at 50 gives 10, since 50 + 10 = 60 lies on the grid.
    info.gridX = uint16_t(((pitch - area.tl.x % pitch) % pitch + pitch) % pitch);
    info.gridY = uint16_t(((pitch - area.tl.y % pitch) % pitch + pitch) % pitch);
  }
  info.backTexture = d.backgroundTexture;
  info.backColor = d.backgroundColor;
  return info;
}

// The request of the save dialog for a library member of a kind: its name, comment, icon (the
// kind's default when it has none), area, and class and text from the library.
LibrarySaveRequest MemberSaveRequest(const CQxDoc& d, DocEnvironment& env, const Rect16& area, uint16_t defaultIcon,
                                     int libraryKind) {
  LibrarySaveRequest req;
  req.memberName = d.memberName;
  req.comment = d.content.header.GetName();
  req.icon = d.content.header.Icon() ? d.content.header.Icon() : defaultIcon;
  req.area = area;
  if (env.library) {
    // Class and text are read under the present name, before the dialog can change it.
    req.classNumber = env.library->GetMemberClass(d.memberName, libraryKind);
    req.text = env.library->GetMemberFile(d.memberName, libraryKind);
  }
  return req;
}

// A library without a folder of its kind yet gets one (the installation may not have made it,
// and a new member is proposed there): false only when the folder cannot be made.
bool MakeMemberFolder(const std::string& path) {
  PathParts where;
  // A path that cannot be split or names no folder counts as success here, which leaves it to the
  // write that follows to fail.
  if (!where.Split(path) || where.dir.empty() || FolderExists(where.drive + where.dir)) return true;
  return MakeFolder(where.drive + where.dir);
}

// The header words of a library member from the dialog's answer and the area saved.
void SetMemberHeader(CQxDoc& d, const LibrarySaveAnswer& answer, const Rect16& area) {
  // Must run before the file is encoded, with the area from the dialog: inclusive corners 8 and 47
  // give a width of 40.
  d.content.header.SetName(answer.comment);
  d.content.header.SetWord(DataFileHeader::kIcon, answer.icon);
  d.content.header.SetWord(DataFileHeader::kWidth, uint16_t(area.br.x - area.tl.x + 1));
  d.content.header.SetWord(DataFileHeader::kHeight, uint16_t(area.br.y - area.tl.y + 1));
}

}  // namespace

int CQxDoc::SaveLibraryPart() {
  if (kind != kDocLibraryPart) return 0;
  DocEnvironment& env = GetDocEnvironment();
  if (WarnOverlappingSwitches()) return 0;
  Rect16 a = EditingArea();
  if (!AskOutside(*this, a, true) || !AskDrawingOutside(*this, a)) return 0;
  if (!env.librarySaveDialog) return 0;
  const LibrarySaveRequest req = MemberSaveRequest(*this, env, a, 4, kLibraryParts);
  auto answer = env.librarySaveDialog(req);
  if (!answer) return 0;
  // The dialog may change the area. It is kept in the document at once, so it stays in force even
  // when a later step is cancelled or fails.
  area = answer->area;
  a = area;
  // Asked again because a control inside the old area may lie outside the new one.
  if (!AskOutside(*this, a, true)) return 0;
  SetMemberHeader(*this, *answer, a);
  // The grid offsets depend on the final corner, so this waits for the answer.
  content.header.SetPartInfo(LibraryInfo(*this, a));
  // The folder is made first; when that fails the write is not tried and why stays empty.
  if (std::string why;
      !MakeMemberFolder(answer->path) || !WriteDocumentFileWhy(*this, answer->path, a, a.tl, false, &why)) {
    ShowFileErrorWhy(msg::E008, answer->path.c_str(), why, msg::WhySaveFile);
    return 0;
  }
  memberName = name = answer->name;
  // The file is on disk by now and the name taken over; a failure here concerns just the library's
  // entry, yet the save returns 0.
  if (env.library && !env.library->PutMemberFile(answer->name, answer->classNumber, answer->text, kLibraryParts)) {
    ShowWarning(msg::E240, msg::WhySaving);
    return 0;
  }
  return 1;
}

int CQxDoc::SaveLibraryTexture() {
  if (kind != kDocLibraryTexture) return 0;
  DocEnvironment& env = GetDocEnvironment();
  // A texture is saved from its drawings alone, so there is no question about controls, no overlap
  // check and no part info.
  Rect16 a = EditingArea();
  if (!AskDrawingOutside(*this, a)) return 0;
  if (!env.librarySaveDialog) return 0;
  LibrarySaveRequest req = MemberSaveRequest(*this, env, a, 5, kLibraryTextures);
  req.textureMode = true;
  if (env.project) req.registration = env.project->registrations.Find(memberName, kRegistrationTexture);
  auto answer = env.librarySaveDialog(req);
  if (!answer) return 0;
  area = answer->area;
  a = area;
  SetMemberHeader(*this, *answer, a);
  if (std::string why;
      !MakeMemberFolder(answer->path) || !WriteDocumentFileWhy(*this, answer->path, a, a.tl, false, &why)) {
    ShowFileErrorWhy(msg::E008, answer->path.c_str(), why, msg::WhySaveFile);
    return 0;
  }
  memberName = name = answer->name;
  // A number of 0 or less leaves the project's registrations unchanged.
  if (env.project && answer->registration > 0)
    env.project->registrations.SetName(answer->name, answer->registration, kRegistrationTexture);
  if (env.library && !env.library->PutMemberFile(answer->name, answer->classNumber, answer->text, kLibraryTextures)) {
    ShowWarning(msg::E240, msg::WhySaving);
    return 0;
  }
  return 1;
}

// ---- Titles and commands ----

void CQxDoc::GetTitleText(std::string& out, bool shortForm) const {
  // An editor opened from a screen names both: Main.Pump in short, screen Main.parts Pump in full.
  if (owner) {
    out = shortForm ? owner->name + "." + name : "screen " + owner->name + ".parts " + name;
    return;
  }
  // A screen without a name shows its number in both forms, such as Screen3.
  if (kind == kDocScreen && name.empty() && untitledNumber > 0) {
    out = "Screen" + std::to_string(untitledNumber);
    return;
  }
  if (shortForm) {
    out = name;
    return;
  }
  const char* word = kind == kDocScreen ? "Screen" : kind == kDocLibraryPart ? "Library parts" : "Library texture";
  out = word;
  if (!name.empty()) out += " " + name;  // a part not yet saved has no name: the word alone
}

int CQxDoc::UpdateTemplateTable() {
  if (!IsProgramOwnerDocKind(uint16_t(kind))) return 0;
  // When SyncTemplateTable returns false the parameter dialog is called for; the result 1 says
  // just that, not that the user confirmed it.
  if (SyncTemplateTable(content.templates, content.program)) return 0;
  OnEditOperationParams();
  return 1;
}

int CQxDoc::OnEditOperationParams() {
  DocEnvironment& env = GetDocEnvironment();
  if (!IsProgramOwnerDocKind(uint16_t(kind)) || !env.operationParamDialog) return 0;
  if (!env.operationParamDialog(*this)) return 0;
  modified = 1;
  return 1;
}

// The low bit of the program's flags is the one OnEditProgram tests for an open window; a part
// counts through the mark OpenPartEditor sets.
bool CQxDoc::IsAnyEditorOpen() const {
  if (content.program.flags & 1) return true;
  for (int i = 0; i < content.parts.count; ++i)
    if (content.parts.slots[size_t(i)].flags & kSlotBeingEdited) return true;
  return false;
}

