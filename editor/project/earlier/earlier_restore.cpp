/*
 * Restores an earlier-product backup by decoding its system file header, filling a record for the
 * restore library and running that library step by step until it is done, stopped or failed. A run
 * goes through LoadSystemFile, GetScreenSize, SetTargetScreen and Fill in that order, then
 * RunRestoreSteps and BuildRestoredProject, and ends by saving the library index. RestoreEnv owns
 * the strings and tables to which the record holds bare pointers, so it must stay alive and
 * unchanged while the library works. The context keeps the same RestoreEnv afterwards, because
 * RunRestoredBitmapPad still reads the record's list of written bitmaps.
 */
#include "editor/project/earlier/earlier_restore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/library_index.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/common/file_classes.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/project/earlier/earlier_dialogs.h"
#include "editor/project/earlier/earlier_messages.h"
#include "editor/project/project_services.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/base/path.h"
#include "platform/ui/backend.h"
#include "platform/ui/cursor.h"
#include "platform/ui/message_box.h"

namespace {

using namespace earlier_msg;

constexpr uint32_t kAlreadyExists = msg::AlreadyExistOverwrite;
constexpr uint32_t kNewLibraryCreated = msg::NewLibraryCreatedBecauseLibrary;
constexpr uint32_t kChangeDisk = msg::ChangeFdAndPushOk;
constexpr uint32_t kStopped = msg::Stopped;
constexpr uint32_t kPaletteInitialised = msg::ColorPaletteRestoredBmpInitialized;
constexpr uint32_t kLibraryNotExisting = msg::ErrorLibraryFileNeededBy;
constexpr uint32_t kMonoLibrary = msg::Bm3libPlb2;   // "BM3LIB.PLB"
constexpr uint32_t kColorLibrary = msg::Bc3libPlb2;  // "BC3LIB.PLB"
constexpr uint32_t kSignature = msg::Yrasysf;
constexpr uint32_t kTextureFolder = msg::LibTex, kBitmapFolder = msg::LibBmp, kMonoTextureFolder = msg::LibTexm,
                   kMonoBitmapFolder = msg::LibBmpm;

// The backup files a build of the earlier project left beside the system file; the project
// folder takes them over as they are.
const char* const kBuildFilePatterns[] = {".SH?", ".S6?"};

std::string Text(uint32_t id) { return qxres::LoadString(id); }

std::string Format(uint32_t id, const std::string& value) {
  return FormatText(Text(id).c_str(), value.c_str());
}

// Runs once for each disk in the drive, since the build files may be spread over the set. The
// first copy that fails ends it without a report, and the restore goes on.
void CopyBuildFiles(const std::string& from, const std::string& to) {
  for (const char* pattern : kBuildFilePatterns) {
    std::vector<std::string> names;
    ListFolderFiles(names, from, pattern);
    for (const auto& name : names)
      if (!CopyFileKeepTime(from + name, to + name)) return;
  }
}

}  // namespace

// ---- System-file header ----------------------------------------------------------------------

bool SystemFileHeader::SignatureValid() const { return plat::EqualsNoCase(signature, Text(kSignature)); }

// These ranges are the values that GetScreenSize has cases for; a header outside them would leave
// its results unset.
bool SystemFileHeader::FieldsValid() const {
  return colorKind() <= 2 && displayKind() <= 2 && resolution() <= 2 && direction() <= 1;
}

// Reads the fields at fixed offsets and gives nothing for input shorter than kSize; longer input
// is cut to that size. Bytes 8 to 89 and 128 to 129 are passed over and so are lost to the decoded
// form. The signature is not judged here, so callers must test SignatureValid themselves.
std::optional<SystemFileHeader> DecodeSystemFileHeader(std::span<const uint8_t> bytes) {
  if (bytes.size() < SystemFileHeader::kSize) return std::nullopt;
  plat::ByteReader r(bytes.first(SystemFileHeader::kSize));
  SystemFileHeader h;
  h.signature = r.fixedString(8);
  r.seek(90);
  h.folder = r.fixedString(34);
  h.config = r.u16();
  h.htColor = r.i16();
  r.skip(2);
  h.compress = r.i16();
  h.extChars = r.fixedString(9);
  h.comment = r.fixedString(41);
  for (auto& o : h.options) o = r.fixedString(3);
  if (!r.ok()) return std::nullopt;
  return h;
}

// The mirror of DecodeSystemFileHeader, field for field: 8 + 82 brings the folder to offset 90,
// where the decoder seeks. The stretches that the decoder skips are written as zeros, so decoding
// and encoding a file does not give back its exact bytes.
plat::Bytes EncodeSystemFileHeader(const SystemFileHeader& h) {
  plat::ByteWriter w;
  w.fixedString(h.signature, 8);
  w.zeros(82);
  w.fixedString(h.folder, 34);
  w.u16(h.config);
  w.i16(h.htColor);
  w.zeros(2);
  w.i16(h.compress);
  w.fixedString(h.extChars, 9);
  w.fixedString(h.comment, 41);
  for (const auto& o : h.options) w.fixedString(o, 3);
  return w.take();
}

// ---- RestoreEnv -------------------------------------------------------------------------------

RestoreEnv::RestoreEnv() {
  try {
    record_ = std::make_unique<OVR_ENV>();
  } catch (const std::bad_alloc&) {
    // The object exists even without its record; LoadSystemFile, CopyLibraryMembers and Fill then
    // return false.
    ShowWarningId(msg::E000);
  }
}

RestoreEnv::~RestoreEnv() = default;

// Accepts a file of at least kSize bytes with a valid signature and fields in range.
bool RestoreEnv::LoadSystemFile(const std::string& path) {
  if (!record_) return false;
  CQxFile file;
  if (!file.Open(path, CQxFile::modeRead)) return false;
  const int64_t length = file.GetLength();
  std::array<uint8_t, SystemFileHeader::kSize> bytes{};
  if (length < static_cast<int64_t>(bytes.size()) || !file.ReadBytes(bytes.data(), bytes.size())) {
    file.Close();
    return false;
  }
  file.Close();
  auto decoded = DecodeSystemFileHeader(bytes);
  if (!decoded || !decoded->SignatureValid()) return false;
  // The header and the four kinds are stored before the range test, so they may change even when
  // the result is false. Only headerLoaded and systemFilePath tell that a file was accepted, and
  // Fill depends on that path.
  headerBytes_ = bytes;
  header_ = *decoded;
  colorKind = header_.colorKind();
  displayKind = header_.displayKind();
  resolution = header_.resolution();
  direction = header_.direction();
  if (!header_.FieldsValid()) return false;
  headerLoaded = 1;
  systemFilePath = path;
  return true;
}

// Unknown values leave the caller's variables as they were, so callers set them to 0 first.
void RestoreEnv::GetScreenSize(uint32_t& width, uint32_t& height, uint32_t& colorBits) const {
  switch (resolution) {
    case 0: width = 640, height = 400; break;
    case 1: width = 320, height = 240; break;
    case 2: width = 640, height = 480; break;
    default: break;
  }
  // The table gives the upright size of direction 0. Direction 1 swaps the sides: resolution 1
  // then yields 240 by 320 instead of 320 by 240.
  if (direction == 1) std::swap(width, height);
  switch (colorKind) {
    case 0: colorBits = 1; break;
    case 1: colorBits = 3; break;
    case 2: colorBits = 4; break;
    default: break;
  }
}

// Must come before Fill, which copies these values into the record. It also drops the library
// index, so an index set earlier does not survive a change of target.
void RestoreEnv::SetTargetScreen(uint32_t width, uint32_t height, uint32_t colorBits, uint32_t place) {
  targetWidth = width;
  targetHeight = height;
  targetColorBits = colorBits;
  placement = place;
  targetSet = 1;
  library = nullptr;
}

// Builds one table for textures and one for bitmaps, replacing those of an earlier call. The
// entries point into the path strings kept beside them, so neither those vectors nor the index may
// change while the restore library uses the record.
bool RestoreEnv::CopyLibraryMembers(LibraryIndex& index) {
  if (!record_) return false;
  // The restore library writes over a member's file at the path it is given: the member's file as
  // every reader finds it.
  auto copy = [&](int kind, std::vector<OVR_MEMBER>& table, std::vector<std::string>& files, int32_t& count,
                  const OVR_MEMBER*& pointer) {
    table.clear();
    files.clear();
    const int n = index.GetMemberCount(kind);
    try {
      table.reserve(static_cast<size_t>(n));
      files.reserve(static_cast<size_t>(n));
      // All paths are stored before the first pointer is taken in the loop below. If the vector
      // grew between the two, strings could move and the pointers already in the table would
      // dangle.
      for (int i = 0; i < n; ++i) files.push_back(index.MemberFileOf(*index.GetMemberAt(i, kind)));
    } catch (const std::bad_alloc&) {
      ShowWarningId(msg::E000);
      return false;
    }
    for (int i = 0; i < n; ++i) table.push_back({index.GetMemberNameAt(i, kind), files[static_cast<size_t>(i)].c_str()});
    count = n;
    // An empty library gives a count of 0 and a null pointer.
    pointer = table.empty() ? nullptr : table.data();
    return true;
  };
  OVR_ENV& rec = *record_;
  return copy(kLibraryTextures, textureMembers_, textureFiles_, rec.textureMemberCount, rec.textureMembers) &&
         copy(kLibraryBitmaps, bitmapMembers_, bitmapFiles_, rec.bitmapMemberCount, rec.bitmapMembers);
}

// Needs an accepted system file and a target screen. Without an index the member tables stay as
// they are, and a path that cannot be split makes the call fail before the record's folders and
// sizes are set.
bool RestoreEnv::Fill(const std::string& project, const std::string& folder, const std::string& globalScreen,
                      const std::string& system, const std::string& textures, const std::string& bitmaps,
                      LibraryIndex* index, const std::string& libraryFile) {
  if (!record_) return false;
  projectName = project;
  projectFolder = folder;
  globalScreenName = globalScreen;
  systemFolder = system;
  textureFolder = textures;
  bitmapFolder = bitmaps;
  library = index;
  libraryFileName = libraryFile;
  if (index && !CopyLibraryMembers(*index)) return false;

  PathParts parts;
  if (!parts.Split(systemFilePath)) return false;
  // The system file's own folder is where the library looks for the backup: "A:/BACKUP/PUMP.SYS"
  // splits into "A:/BACKUP/" and "PUMP.SYS".
  sourceFolder = parts.drive + parts.dir;
  systemFileName = parts.fname + parts.ext;

  OVR_ENV& rec = *record_;
  // The record takes addresses inside this object's strings, not copies. Assigning to one of these
  // members later, projectName for instance, can leave the record with a dead pointer until Fill
  // runs again.
  rec.sourceFolder = sourceFolder.c_str();
  rec.systemFile = systemFileName.c_str();
  rec.baseName = projectName.c_str();
  rec.screenFolder = projectFolder.c_str();
  rec.systemFolder = systemFolder.c_str();
  rec.bitmapFolder = bitmapFolder.c_str();
  rec.textureFolder = textureFolder.c_str();
  rec.width = static_cast<int16_t>(targetWidth);
  rec.height = static_cast<int16_t>(targetHeight);
  rec.placement = static_cast<int16_t>(placement);
  rec.colorBits = static_cast<int16_t>(targetColorBits);
  return true;
}

// ---- Panel and folders -------------------------------------------------------------------------

int FindEarlierPanel(const PanelModelTable& table, uint32_t width, uint32_t height, uint32_t colorBits) {
  const char* kind = colorBits == 1 ? "EL" : colorBits == 2 ? "LCD" : "???";
  for (int i = 0; i < table.GetModelCount(); ++i) {
    const PanelModel* m = table.GetModel(i);
    if (!m || !IsPanelModel200To399(m->code)) continue;
    if (static_cast<uint32_t>(m->colorBits) != colorBits || static_cast<uint32_t>(m->width) != width ||
        static_cast<uint32_t>(m->height) != height)
      continue;
    if (colorBits < 4 && m->displayKind != kind) continue;
    return i;
  }
  return -1;
}

// Depth 1 takes the mono folder, and all others the colour one. BitmapFolderFor and the choice of
// library file in RestoreEarlierBackup use the same test, and the three must agree or members
// would be listed in one library and stored in the folders of the other.
std::string TextureFolderFor(const std::string& programFolder, uint32_t colorBits) {
  return programFolder + plat::NativePath(Text(colorBits == 1 ? kMonoTextureFolder : kTextureFolder));
}

std::string BitmapFolderFor(const std::string& programFolder, uint32_t colorBits) {
  return programFolder + plat::NativePath(Text(colorBits == 1 ? kMonoBitmapFolder : kBitmapFolder));
}

// Answers other than the three listed, such as 2 for stop, give -1, which RunRestoreSteps takes as
// the end of the run.
int OverwriteAnswerStep(int answer) {
  switch (answer) {
    case plat::kIdOk: return OVR_STEP_OVERWRITE;
    case CDlgOverwrite::kWriteOverAll: return OVR_STEP_OVERWRITE_ALL;
    case CDlgOverwrite::kNo: return OVR_STEP_SKIP;
    default: return -1;
  }
}

// The bound covers a message that fills the field without a terminating zero.
std::string RecordMessage(const OVR_ENV& rec) {
  return std::string(rec.message, strnlen(rec.message, sizeof rec.message));
}

// Calls the restore library again as long as it reports an existing member, turning the user's
// answer into the next step. Callers therefore never see OVR_RESULT_EXISTS, only another library
// result or kRestoreStopped. For example, a start that meets an existing member and is answered 4
// goes on with OVR_STEP_SKIP.
int RunRestoreSteps(OVR_ENV& rec, int step, const OverwriteQuestion& ask) {
  for (;;) {
    int result;
    {
      // The inner block ends the wait cursor before the question appears.
      plat::WaitCursor busy;
      result = Ov3Restore(&rec, step);
    }
    if (result != OVR_RESULT_EXISTS) return result;
    plat::MessageBeep(plat::kBeepExclamation);
    // Here the record's message is the text put into the question, and it has to be read before
    // the next step can replace it.
    step = OverwriteAnswerStep(ask(Format(kAlreadyExists, RecordMessage(rec))));
    if (step < 0) return kRestoreStopped;
  }
}

// ---- The earlier-product restore of the "Restore project" dialog --------------------------------

EarlierRestoreOutcome RestoreEarlierBackup(EarlierRestoreContext& c) {
  EarlierRestoreOutcome out;
  auto append = [&](const std::string& text, bool selected) {
    if (c.append) c.append(text, selected);
  };
  auto fail = [&] { append(Text(kRestorationFailed), true); };
  c.restored = false;
  ProjectServices* app = c.services;
  if (!app) {
    fail();
    return out;
  }
  plat::WaitCursor wait;
  auto env = std::make_shared<RestoreEnv>();
  // The context shares ownership, so the record outlives this call for RunRestoredBitmapPad.
  c.env = env;
  if (!env->LoadSystemFile(c.systemFile)) {
    append(Text(kSystemFileInvalid), true);
    return out;
  }
  uint32_t width = 0, height = 0, colorBits = 0;
  env->GetScreenSize(width, height, colorBits);
  // The target equals the backup's own screen with placement 0, so this path does not change the
  // size.
  env->SetTargetScreen(width, height, colorBits, 0);

  const std::string program = app->programFolder();
  PathParts parts;
  parts.Split(c.systemFile);
  c.earlierProjectName = parts.fname;
  const std::string& earlier = c.earlierProjectName;
  const std::string libraryFile = Text(colorBits == 1 ? kMonoLibrary : kColorLibrary);
  c.libraryPath = app->libraryFolder() + libraryFile;

  // The open project's index when it uses this library file, else one of the restore's own.
  LibraryIndex* index = nullptr;
  if (c.openProjectIndex) {
    // When the caller supplies this function, its answer alone counts: a null result leads to an
    // index of the restore's own, even if the open project uses the same library.
    index = c.openProjectIndex(libraryFile);
  } else if (app->project().IsOpen() && plat::EqualsNoCase(app->project().filePlb, libraryFile)) {
    index = &app->project().library;
  }
  std::unique_ptr<LibraryIndex> own;
  if (!index) {
    own = std::make_unique<LibraryIndex>();
    own->SetProgramFolder(program);
    // A library that cannot be loaded ends the restore here, before folders are made or files
    // copied.
    if (!own->Load(c.libraryPath)) {
      append(Text(kLibraryNotExisting), true);
      return out;
    }
    index = own.get();
  }
  // The record points into the index only while the run lasts.
  struct Unhook {
    // Locals are destroyed in reverse order, so this runs before own frees its index. The env
    // lives on in the context and would otherwise keep a pointer to a deleted index, whichever
    // return is taken.
    RestoreEnv& env;
    ~Unhook() { env.library = nullptr; }
  } unhook{*env};

  if (!env->Fill(earlier, c.projectFolder, earlier, app->systemFolder(), TextureFolderFor(program, colorBits),
                 BitmapFolderFor(program, colorBits), index, libraryFile)) {
    fail();
    return out;
  }
  // The panel is looked up before the project folders are created, so a screen without a matching
  // model leaves nothing behind on disk.
  const int model = FindEarlierPanel(app->panelTable(), width, height, colorBits);
  if (model < 0) {
    ShowWarningId(msg::E103);
    fail();
    return out;
  }
  const std::string panelCode = app->panelTable().GetModel(model)->code;
  CreateProjectFolders(c.projectFolder);

  // The backup's bitmap pad goes with the project; a copy that fails ends the restore with a report.
  const std::string bitmapPad = env->sourceFolder + earlier + Text(app_text::kBitmapPadExtension);
  const std::string projectPad = c.projectFolder + earlier + Text(app_text::kBitmapPadExtension);
  // Remembered now because it decides the ending: a pad from the backup is applied at once, while
  // a missing one has to be made by the user.
  const bool hadBitmapPad = FileExists(bitmapPad);
  if (hadBitmapPad && !CopyFileKeepTime(bitmapPad, projectPad)) {
    fail();
    return out;
  }

  OVR_ENV& rec = *env->record();
  const OverwriteQuestion ask = [&c](const std::string& question) {
    return c.askOverwrite ? c.askOverwrite(question) : AskOverwrite(question, c.parent);
  };
  int step = OVR_STEP_START;
  for (;;) {
    const int result = RunRestoreSteps(rec, step, ask);
    if (result == kRestoreStopped) return out;
    if (result == OVR_RESULT_NEXT_DISK) {
      // The files are taken while this disk is still in the drive; after the question another may
      // be in its place. A set of two disks runs as start, next disk, continue, done.
      CopyBuildFiles(env->sourceFolder, c.projectFolder);
      plat::MessageBeep(plat::kBeepQuestion);
      if (AskOkCancel(kChangeDisk) != plat::kIdOk) {
        append(Text(kStopped), true);
        return out;
      }
      step = OVR_STEP_CONTINUE;
      continue;
    }
    if (result == OVR_RESULT_DONE) {
      CopyBuildFiles(env->sourceFolder, c.projectFolder);
      plat::MessageBeep(plat::kBeepExclamation);
      uint32_t messageId = 0;
      // This adds the new members to the index in memory, so it has to come before the index is
      // saved below.
      if (!BuildRestoredProject(messageId, *env, panelCode, app)) {
        append(Text(messageId), false);
        fail();
        return out;
      }
      break;
    }
    plat::MessageBeep(plat::kBeepExclamation);
    // Results other than those handled above are errors, and the record's message then holds the
    // details.
    append(Text(kErrorDetailsHead) + RecordMessage(rec) + Text(kErrorDetailsFoot), false);
    fail();
    return out;
  }

  // The test has to precede Save, which creates the file.
  if (!FileExists(c.libraryPath)) ShowInfo(kNewLibraryCreated);
  const bool saved = index->Save(c.libraryPath) != 0;
  if (own) own->Clear();
  if (!saved) {
    append(Text(kLibraryUpdatingFailed), true);
    return out;
  }
  out.restored = c.restored = true;
  // A mono restore, or one that wrote no bitmaps, has no palettes to assign and is complete.
  if (rec.writeBitmapCount < 1 || colorBits <= 1) {
    out.finished = true;
    append(Text(kFinished), true);
  } else if (!hadBitmapPad) {
    // An empty pad file is put in the project, and the caller is told to offer the bitmap pad;
    // finished stays unset because the bitmaps still lack their screens' colours.
    WriteFileBytes({}, projectPad);
    out.showBitmapPad = true;
    append(Text(kFinishedRunBitmapPad), true);
  } else if (ApplyBitmapPadPalettes(c.projectFolder, c.libraryPath, projectPad)) {
    out.finished = true;
    append(Text(kPaletteInitialised), false);
    append(Text(kFinished), true);
  } else {
    // The project and library are already saved at this point, so restored remains true and only
    // the palettes are reported as failed.
    append(Text(kReadingLibraryFailed), true);
  }
  return out;
}

// The second half of a restore that returned showBitmapPad, to be called with the same context. It
// repeats the tests for written bitmaps and colour depth, and does nothing when the restore did
// not succeed.
void RunRestoredBitmapPad(EarlierRestoreContext& c) {
  if (!c.restored || !c.env || !c.services || !c.env->record()) return;
  const OVR_ENV& rec = *c.env->record();
  if (rec.writeBitmapCount < 1 || c.env->targetColorBits <= 1) return;
  const std::string pad = c.projectFolder + c.earlierProjectName + Text(app_text::kBitmapPadExtension);
  if (!RunBitmapPadAssignment(*c.services, rec, c.projectFolder, pad, c.libraryPath) && c.append)
    c.append(Text(kReadingLibraryFailed), true);
}

// Looks only at the header and starts no restore. No value means that the system file was not
// accepted; an accepted file can still give an empty folder text.
std::optional<std::string> EarlierBackupFolder(const std::string& systemFile) {
  RestoreEnv env;
  if (!env.LoadSystemFile(systemFile)) return std::nullopt;
  return env.header().folder;
}
