// The project made after an earlier-product restore has finished: the new textures and bitmaps
// are registered in the library index, the project definition file is written from the earlier
// system file's header, and the bitmap pad ties the restored 16-colour bitmaps to the palettes
// of their screens.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "editor/res/message_ids.h"
#include "model/dbcs_map.h"
#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/bitmap_pad_list.h"
#include "editor/projectdata/library_index.h"
#include "editor/projectdata/project.h"
#include "editor/common/file_classes.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/project/earlier/earlier_restore.h"
#include "editor/project/project_names.h"
#include "editor/project/project_services.h"
#include "editor/res/string_table.h"
#include "model/data_file.h"
#include "platform/base/codepage.h"
#include "platform/base/path.h"
#include "platform/ui/cursor.h"

namespace {

constexpr uint32_t kAddingToLibraryFailed = msg::ErrorAddingLibraryFailed;
constexpr uint32_t kProjectCreatingFailed = msg::ErrorProjectCreatingFailed;
constexpr uint32_t kUserFunctionFile = msg::UserFnc;  // "USER.FNC"
constexpr uint32_t kBitmapClassValue = 6;
constexpr uint32_t kTextureClassValue = 5;
// This is the sum of the fields that DecodeSystemFileHeader passes before the comment: 90 + 34 + 2
// + 2 + 2 + 2 + 9 = 141. A change of the header layout there has to be made here too.
constexpr size_t kCommentOffset = 141;
constexpr size_t kCommentField = 41;
constexpr int kNameListCapacity = 1024;

// The 16-colour Windows bitmap's head: file header, information header and 16 colour entries.
constexpr uint32_t kBitmapHead = 118;
// The file header takes 14 bytes and the information header 40, so the colour entries start at 54;
// 16 entries of 4 bytes end at 118, which is kBitmapHead.
constexpr size_t kColorTable = 54;

// A name that fills all ten bytes has no terminating zero, so the length is bounded by the field.
std::string Name(const char (&field)[10]) { return std::string(field, strnlen(field, sizeof field)); }

// The counts come from the restore library's record: a negative one reads as no names, and one
// above 1024 stops at 1024.
int Count(int32_t n) { return std::clamp<int32_t>(n, 0, kNameListCapacity); }

}  // namespace

bool BuildRestoredProject(uint32_t& messageId, RestoreEnv& env, const std::string& panelCode, ProjectServices* app) {
  plat::WaitCursor wait;
  OVR_ENV* rec = env.record();
  if (!rec) {
    messageId = kProjectCreatingFailed;
    return false;
  }
  LibraryIndex* index = env.library;
  const int newBitmaps = Count(rec->newBitmapCount), newTextures = Count(rec->newTextureCount);
  const bool added = newBitmaps > 0 || newTextures > 0;

  // Every new member goes into the class named after the project, made when it is missing.
  bool failed = false;
  // A missing index is an error only when there are names to register. Once the bitmaps have
  // failed, the call for the textures does nothing.
  auto registerMembers = [&](int kind, int count, const char (*names)[10], uint32_t value, const std::string& folder,
                             const char* extension) {
    if (count == 0 || failed) return;
    if (!index) {
      failed = true;
      return;
    }
    // Class number 0 means not found. A class already named after the project is reused, so
    // restoring the same project again adds to it instead of making a second one.
    uint32_t cls = index->FindClassByName(env.projectName, kind);
    if (cls == 0) {
      cls = index->NextTopClassNumber(kind);
      if (!index->AddClass(cls, 0, env.projectName, value, kind)) {
        failed = true;
        return;
      }
    }
    for (int i = 0; i < count; ++i) {
      const std::string name = Name(names[i]);
      // The path is put together from folder, name and extension: "PUMP" among the new bitmaps
      // becomes bitmapFolder + "PUMP.BMP".
      if (!index->PutMemberFile(name, cls, folder + name + extension, kind)) {
        failed = true;
        return;
      }
    }
  };
  registerMembers(kLibraryBitmaps, newBitmaps, rec->newBitmaps, kBitmapClassValue, env.bitmapFolder, ".BMP");
  registerMembers(kLibraryTextures, newTextures, rec->newTextures, kTextureClassValue, env.textureFolder, ".TEX");
  // The mark is set before the failure test, so members registered ahead of a failure still count
  // as unsaved changes.
  if (index) index->SetChanged(true);
  if (failed) {
    messageId = kAddingToLibraryFailed;
    return false;
  }

  auto& head = env.headerBytes();
  char* comment = reinterpret_cast<char*>(head.data() + kCommentOffset);
  // The comment is mapped in place in the raw header bytes, while env.header() keeps the text
  // decoded at load. The project's comment is therefore taken from the bytes, and a second call
  // with the same env would map them again.
  MapDoubleByteText(comment, strnlen(comment, kCommentField));
  const SystemFileHeader& h = env.header();

  std::unique_ptr<Project> project;
  try {
    project = std::make_unique<Project>();
  } catch (const std::bad_alloc&) {
    ShowWarningId(msg::E000);
    messageId = kProjectCreatingFailed;
    return false;
  }
  Project& p = *project;
  p.Clear(true);
  if (app) p.libraryFolder = app->libraryFolder();
  p.name = env.projectName;
  p.comment = std::string(comment, strnlen(comment, kCommentField));
  p.panel = panelCode;
  p.htColor = h.htColor;
  p.compress = h.compress;
  p.SetFolder(app ? StoredProjectFolder(app->programFolder(), env.projectFolder) : env.projectFolder);
  p.filePad = env.globalScreenName;
  p.filePlb = env.libraryFileName;
  p.fileFnc = qxres::LoadString(kUserFunctionFile);
  p.fileStr = env.projectName + ".STR";
  p.fileReg = env.projectName + ".REG";
  // An empty name must stay empty, otherwise the project would refer to a font file called just
  // ".F16". With extChars "KANA" the result is projectFolder + "KANA.F16".
  p.gFont = h.extChars.empty() ? std::string() : env.projectFolder + h.extChars + ".F16";
  for (int i = 0; i < Project::kOptions; ++i)
    p.options[i] = i < SystemFileHeader::kOptions ? (h.options[static_cast<size_t>(i)].empty() ? ".." : h.options[static_cast<size_t>(i)]) : "";
  // Only the definition file is written: the lists the restore library wrote stay as they are.
  p.registrations.SetChanged(false);
  p.texts.SetChanged(false);
  p.library.SetChanged(false);
  p.functions.SetChanged(false);
  p.bitmapPads.SetChanged(false);
  const std::string projectFile = env.systemFolder + env.projectName + ".PRO";
  const bool saved = p.Save(projectFile) != 0;
  project.reset();
  if (!saved) {
    messageId = kProjectCreatingFailed;
    return false;
  }

  // The editor may have a project of this name open, with contents from before the restore. It is
  // loaded again from the definition file just written, which is why this follows Save. A panel
  // entry that cannot be selected only brings a warning; the restore still counts as done.
  if (app && app->project().IsOpen() && plat::EqualsNoCase(app->project().name, env.projectName)) {
    Project& open = app->project();
    open.Clear(!added);
    open.name = env.projectName;
    open.libraryFolder = app->libraryFolder();
    open.Load(projectFile, !added);
    if (!app->SelectPanelEntry()) ShowWarning(msg::E103, msg::WhyPanel);
    app->UpdateProjectInfo();
  }
  return true;
}

// Recolours a 16-colour bitmap without touching its pixels. Palette values hold red in the lowest
// byte, whereas the file stores blue first: 0x00FF8040 is written as FF 80 40. The fourth byte of
// an entry stays as read.
bool WriteBitmapPalette16(const std::string& bitmapPath, const uint32_t* palette) {
  if (!palette || !FileExists(bitmapPath)) return false;
  CQxFile file;
  if (!file.Open(bitmapPath, CQxFile::modeReadWrite)) return false;
  uint8_t head[kBitmapHead];
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(head[at] | head[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  // The order matters: the head is examined only after it has been read in full. Planes times bits
  // per pixel must leave 4 modulo 32, as 1 * 4 does; 1 * 8 is refused and the file stays
  // unchanged.
  bool ok = file.GetLength() >= kBitmapHead && file.ReadBytes(head, kBitmapHead) && head[0] == 'B' &&
            head[1] == 'M' && u32(14) == 40 && (u16(26) * u16(28)) % 32 == 4;
  if (ok) {
    for (size_t i = 0; i < 16; ++i) {
      uint8_t* entry = head + kColorTable + 4 * i;
      entry[0] = static_cast<uint8_t>(palette[i] >> 16);  // blue
      entry[1] = static_cast<uint8_t>(palette[i] >> 8);   // green
      entry[2] = static_cast<uint8_t>(palette[i]);        // red
    }
    // Reading left the position at 118, so it has to go back to the start before the whole head is
    // written over itself.
    ok = file.Seek(0, CQxFile::begin) == 0 && file.WriteBytes(head, kBitmapHead);
  }
  file.Close();
  return ok;
}

bool ApplyScreenPaletteToBitmap(const std::string& bitmapPath, const std::string& screenPath) {
  plat::WaitCursor wait;
  if (bitmapPath.empty() || screenPath.empty()) return false;
  if (GetDataFileKind(screenPath) != 1) return false;
  std::unique_ptr<uint32_t[]> palette;
  try {
    // ReadDataFilePalette is given no length, so the buffer holds a full 256 colours, of which
    // WriteBitmapPalette16 uses the first 16.
    palette = std::make_unique<uint32_t[]>(256);
  } catch (const std::bad_alloc&) {
    ShowWarningId(msg::E000);
    return false;
  }
  return ReadDataFilePalette(palette.get(), screenPath) && WriteBitmapPalette16(bitmapPath, palette.get());
}

// False means that one of the two lists could not be loaded. A pair whose bitmap is not in the
// library, or whose palette cannot be applied, is passed over without a report.
bool ApplyBitmapPadPalettes(const std::string& projectFolder, const std::string& libraryPath,
                            const std::string& bitmapPadPath) {
  BitmapPadList pads;
  if (!pads.Load(bitmapPadPath)) return false;
  LibraryIndex index;
  // The library list lies in the program folder's "LIB" folder, which its member texts start from.
  index.SetProgramFolder(plat::FolderOf(plat::FolderOf(plat::NativePath(libraryPath))) + "/");
  if (!index.Load(libraryPath)) return false;
  for (int i = 0; i < pads.GetCount(); ++i) {
    std::string screen, bitmap;
    pads.GetAt(screen, bitmap, i);
    // The pad file may come with a backup: a screen is a name in the project folder, never a path.
    if (screen.empty() || !IsValidBaseName(screen)) continue;
    const LibraryMember* member = index.FindMember(bitmap, kLibraryBitmaps);
    if (member) ApplyScreenPaletteToBitmap(index.MemberFileOf(*member), projectFolder + screen + ".PAD");
  }
  return true;
}

bool RunBitmapPadAssignment(ProjectServices& app, const OVR_ENV& rec, const std::string& projectFolder,
                            const std::string& bitmapPadPath, const std::string& libraryPath) {
  std::vector<BitmapPadEntry> entries;
  for (int i = 0; i < Count(rec.writeBitmapCount); ++i) entries.push_back({Name(rec.writeBitmaps[i]), std::string()});
  // When RunBitmapPad returns false nothing is written, and the caller gets true because this is
  // no error.
  if (!app.RunBitmapPad(entries)) return true;
  BitmapPadList list;
  for (const auto& e : entries)
    if (!e.screen.empty()) list.Add(e.screen, e.bitmap);
  list.SetChanged(true);
  // The list has to be on disk before the next call, which reads the pairs back from this path.
  // Bitmaps left without a screen are not in it.
  list.Save(bitmapPadPath);
  return ApplyBitmapPadPalettes(projectFolder, libraryPath, bitmapPadPath);
}
