/*
 * Runs a restore as a resumable state machine and also converts single files. Step 0 resets the
 * session, reads the backup's lists, asks about textures and bitmaps the project library already
 * has, then converts file after file. A question or a missing source file returns to the caller
 * with the position kept in the session, and the next nonzero step goes on from there. The
 * caller's OVR_ENV pointer is kept between steps, so that record must stay valid until the run
 * ends. Single drops any run and works from its INFO record alone.
 */
#include "restore/restore_session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/record_access.h"
#include "model/data_file.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/input_limits.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"
#include "platform/base/read_refusal.h"

namespace draxel {

namespace {

constexpr int kNameListCapacity = 1024;
// Nine name bytes and the closing NUL, matching the 9-byte names in the backup lists.
constexpr size_t kNameField = 10;
// The registration file's lists start after this head; the listing file has no head and is read
// from its first byte.
constexpr size_t kEarlierHead = 90;
constexpr int kAnswerStart = 0;
constexpr int kAnswerOverwrite = 16;
constexpr int kAnswerOverwriteAll = 17;
constexpr int kAnswerSkip = 18;
constexpr int kAnswerAll = -1;  // the bitmap phase after "overwrite all" at a texture

std::string Text(const char* s) { return s ? std::string(s) : std::string(); }

// Reads a whole file, telling a missing file, one that cannot be opened and one that cannot be read
// apart: 1, 2 or 3 (the kind nibble of the error byte); 0 when read.
int ReadWhole(const std::string& path, plat::Bytes& out) {
  if (!plat::IsFile(path)) return 1;
  plat::File f;
  if (!f.open(path, plat::OpenMode::Read, plat::InputLimit(plat::InputKind::EarlierFile))) return 2;
  int64_t length = f.length();
  if (length < 0) return 3;
  out.assign(size_t(length), 0);
  size_t got = 0;
  // A short read counts as a failure too, so a converter is not handed a buffer whose tail is only
  // the zero fill.
  if (!f.read(out.data(), out.size(), &got) || got != out.size()) return 3;
  f.abort();
  return 0;
}

// Writes a whole file through a temporary file: a failure leaves an older file as it was. 0, or
// the kind nibble of the failure (2 the file cannot be created, 4 not written).
int WriteWhole(const std::string& path, const plat::Bytes& bytes) {
  if (SaveDataFile(path, bytes, false)) return 0;
  // The cause is worked out after the failure: without the target folder the result is 2 and
  // becomes error 0x25, with it the result is 4 and becomes 0x45.
  return plat::IsFolder(plat::FolderOf(plat::ResolvePath(path))) ? 4 : 2;
}

// The counted 11-byte name entries {number, 9-byte name} of a registration or used-name list.
bool ReadNameList(plat::ByteReader& r, std::vector<BackupName>& out) {
  size_t n = r.u16();
  // The count comes from the file, so the loop also ends when the reader fails. The entry being
  // read at that moment is still added, so callers must drop the list when the result is false.
  for (size_t i = 0; i < n && r.ok(); ++i) {
    BackupName e;
    e.number = r.u16();
    e.name = r.fixedString(9);
    out.push_back(e);
  }
  return r.ok();
}

bool AllPlain(const std::vector<BackupName>& names) {
  // An empty list passes, so a backup without textures or texts is not refused.
  return std::all_of(names.begin(), names.end(), [](const BackupName& n) { return IsPlainFileName(n.name); });
}

void CopyName(char (&field)[kNameField], const std::string& name) {
  std::memset(field, 0, kNameField);
  // At most nine bytes are copied over the zeroed field, which keeps the last byte as the
  // terminator.
  std::memcpy(field, name.data(), std::min(name.size(), kNameField - 1));
}

// Index of the library member whose name equals name without regard to case; -1 when none.
int FindMember(const OVR_MEMBER* members, int32_t count, const std::string& name) {
  // A null table gives no match, and members without a name are passed over. With duplicate names
  // the lowest index wins.
  for (int32_t i = 0; members && i < count; ++i)
    if (members[i].name && plat::EqualsNoCase(members[i].name, name)) return i;
  return kMemberNew;
}

// Looks each backup name up in the project library; a name the library lacks is also listed in
// the new-name output (as far as it has room).
void MatchMembers(const std::vector<BackupName>& names, const OVR_MEMBER* members, int32_t memberCount,
                  std::vector<BackupMember>& out, char (*newNames)[kNameField], int32_t& newCount) {
  for (const auto& n : names) {
    int status = FindMember(members, memberCount, n.name);
    // Each name goes into the session's list in backup order, even when the caller's list of 1024
    // new names is full. The conversion therefore does not depend on that limit.
    out.push_back({n.name, status});
    if (status == kMemberNew && newCount < kNameListCapacity) CopyName(newNames[newCount++], n.name);
  }
}

// The text of a fixed field of an INFO record, up to its first NUL.
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

void SetField(char* field, size_t size, const std::string& text) {
  // Text longer than the field is cut and still terminated. The fixed "%s" keeps a percent sign in
  // a file name from being taken as a format.
  std::snprintf(field, size, "%s", text.c_str());
}

}  // namespace

RestoreSession& TheSession() {
  // Lives for the whole process, which is what lets separate calls of Step continue the same run.
  static RestoreSession session;
  return session;
}

// Assigning a fresh object also clears env_, so after a reset a nonzero step is refused until step
// 0 starts a new run.
void RestoreSession::Reset() { *this = RestoreSession(); }

// Needs env_, so it may only be used once Step has stored the pointer.
void RestoreSession::SetMessage(const std::string& text) { SetField(env_->message, sizeof env_->message, text); }

// Step 0 starts over even when a run is in progress. With any other value the stored env_ is used,
// and the env argument serves only to report that no run is in progress.
int RestoreSession::Step(OVR_ENV* env, int32_t step) {
  if (step == kAnswerStart) {
    if (!env) return kStepError;
    Reset();
    env_ = env;
    running_ = true;
    std::memset(env_->message, 0, sizeof env_->message);
    int got = Start();
    if (got != kStepDone) return got;
  } else {
    if (!running_ || !env_) {
      if (env) SetField(env->message, sizeof env->message, "No restore is in progress.\r\n");
      return kStepError;
    }
    std::memset(env_->message, 0, sizeof env_->message);
    error_ = 0;
  }
  int got = kStepDone;
  // Start leaves this state set, so the first call falls straight into the questions with answer
  // 0. Once they are finished the state has moved on, and later steps go directly to Convert,
  // whatever their value.
  if (state_ == kStateQuestions) {
    got = Questions(step);
    if (got != kStepDone) return got;
  }
  got = Convert();
  // Only an end or an error closes the run; a request for the next disk keeps it open so the same
  // file is tried again.
  if (got == kStepDone || got == kStepError) running_ = false;
  return got;
}

int RestoreSession::Fail(uint8_t error, const std::string& name) {
  error_ = error;
  // A missing source file (0x14) is the one failure that can be continued, since the file may be
  // on another disk. Every other error ends the run.
  int result = error == kErrSourceMissing ? kStepNextDisk : kStepError;
  SetMessage(ComposeRestoreMessage(result, state_, error, name));
  if (result == kStepError) running_ = false;
  return result;
}

// Reads the environment, registration and optional listing files and fills the lists, offsets and
// output counts. Nothing is written here. Its errors are about files 1 to 3 or the panel size, so
// their messages need no run state.
int RestoreSession::Start() {
  source_ = Text(env_->sourceFolder);
  std::string system = Text(env_->systemFile);
  project_ = std::string(plat::WithoutExtension(system));

  plat::Bytes cfg;
  // The folder text is joined directly to the file name, so it must already end in a separator.
  // The low nibble 1 marks the environment file: a missing one gives 0x11.
  if (int k = ReadWhole(plat::NativePath(source_ + system), cfg)) return Fail(uint8_t(k << 4 | 1), project_);
  if (cfg.size() < kEarlierHead + 44) return Fail(kErrEnvRead, project_);

  settings_ = FileSettings{};
  settings_.width = env_->width;
  settings_.height = env_->height;
  if (env_->colorBits == 1) settings_.mono = env_->width == 640 ? kMono640 : kMonoOther;
  uint16_t display = RecU16(cfg, 124);
  int earlierW = 640, earlierH = 400;
  // Bits 8 to 11 hold the earlier panel size and a nonzero value in bits 12 to 15 turns it on its
  // side. For example 0x1100 selects 320 x 240 and swaps it to 240 x 320.
  switch ((display >> 8) & 0xF) {
    case 1: earlierW = 320; earlierH = 240; break;
    case 2: earlierW = 640; earlierH = 480; break;
    default: break;
  }
  if ((display >> 12) & 0xF) std::swap(earlierW, earlierH);
  int dx = env_->width - earlierW, dy = env_->height - earlierH;
  // Tested before the placement is applied, so a panel smaller than the earlier one is refused
  // even when no shift is wanted.
  if (dx < 0 || dy < 0) return Fail(kErrPanelSmall, project_);
  // Placement 0 keeps the top left corner, 1 centres, and other values use the whole difference.
  // From 240 x 320 to 640 x 480 the difference is 400 and 160, so centring gives 200 and 80.
  if (env_->placement == 0) {
    dx = dy = 0;
  } else if (env_->placement == 1) {
    dx /= 2;
    dy /= 2;
  }
  settings_.dx = int16_t(dx);
  settings_.dy = int16_t(dy);
  extChars_ = RecText(cfg, 132, 9);
  settings_.hasBpl = plat::IsFile(plat::NativePath(source_ + project_ + ".BPL"));

  plat::Bytes srv;
  if (int k = ReadWhole(plat::NativePath(source_ + project_ + ".SRV"), srv)) return Fail(uint8_t(k << 4 | 2), project_);
  std::vector<BackupName> screens, textures, texts;
  plat::ByteReader r(srv);
  r.seek(kEarlierHead);
  // Every name is checked before anything is written: the names become file names and lines of
  // the restored registration and text files.
  if (!r.ok() || !ReadNameList(r, screens) || !ReadNameList(r, textures) || !ReadNameList(r, texts) ||
      !AllPlain(screens) || !AllPlain(textures) || !AllPlain(texts))
    return Fail(kErrRegRead, project_);
  if (!extChars_.empty() && !IsPlainFileName(extChars_)) return Fail(kErrEnvRead, project_);
  // Slot 0 is the project's own screen file, converted as the global screen; the registered
  // screens follow from slot 1. The reported count includes it, so three registered screens give
  // 4.
  slots_.assign(1, project_);
  for (const auto& s : screens) slots_.push_back(s.name);
  env_->screenCount = int32_t(slots_.size());

  std::vector<BackupName> bitmaps;
  std::string fsb = plat::NativePath(source_ + project_ + ".FSB");
  // When the listing file exists, its textures and texts replace those of the registration file,
  // and it is the only source of bitmap names. The screens still come from the registration file.
  if (plat::IsFile(fsb)) {
    plat::Bytes list;
    // Only a listing file that cannot be opened gets 0x13, the byte whose message adds the
    // download hint; other failures give 0x33.
    if (int k = ReadWhole(fsb, list)) return Fail(k == 2 ? kErrListOpen : kErrListRead, project_);
    textures.clear();
    texts.clear();
    plat::ByteReader lr(list);
    if (!ReadNameList(lr, textures) || !ReadNameList(lr, texts) || !ReadNameList(lr, bitmaps) ||
        !AllPlain(textures) || !AllPlain(texts) || !AllPlain(bitmaps))
      return Fail(kErrListRead, project_);
  }
  textCount_ = texts.size();

  // MatchMembers appends at these counts, so they must be zero before the lists are matched.
  env_->newTextureCount = 0;
  env_->newBitmapCount = 0;
  env_->writeBitmapCount = 0;
  MatchMembers(textures, env_->textureMembers, env_->textureMemberCount, textures_, env_->newTextures,
               env_->newTextureCount);
  MatchMembers(bitmaps, env_->bitmapMembers, env_->bitmapMemberCount, bitmaps_, env_->newBitmaps,
               env_->newBitmapCount);
  settings_.hasBitmaps = !bitmaps_.empty();
  state_ = kStateQuestions;
  return kStepDone;
}

// ---- Questions ----

int RestoreSession::Questions(int answer) {
  // Textures are asked about first, and the flag keeps later answers from reaching them again. An
  // answer that finishes the textures is replaced before the bitmap phase, which would otherwise
  // apply it to its own first member.
  if (!texturesAsked_) {
    int got = TextureQuestions(answer);
    if (got != kStepDone) return got;
    answer = overwriteAll_ ? kAnswerAll : kAnswerStart;
    cursor_ = -1;
  }
  if (!bitmapsAsked_) {
    int got = BitmapQuestions(answer);
    if (got != kStepDone) return got;
  }
  state_ = kStateStart;
  return kStepDone;
}

int RestoreSession::TextureQuestions(int answer) {
  if (answer == kAnswerStart) {
    cursor_ = -1;
  } else if (answer == kAnswerSkip && cursor_ >= 0) {
    // The answer belongs to the member that the cursor was left on by the last question.
    // Overwriting needs no branch: the status stays the library index, and the file is later
    // written to that member's path.
    textures_[size_t(cursor_)].status = kMemberSkipped;
  } else if (answer == kAnswerOverwriteAll) {
    overwriteAll_ = true;
    texturesAsked_ = true;
    return kStepDone;
  }
  return AskNext(textures_, "Texture ", texturesAsked_);
}

int RestoreSession::AskNext(const std::vector<BackupMember>& list, const char* what, bool& asked) {
  for (size_t i = size_t(cursor_ + 1); i < list.size(); ++i) {
    // Negative status means new or already skipped, and neither needs a question.
    if (list[i].status < 0) continue;
    cursor_ = int(i);
    SetMessage(what + list[i].name);
    return kStepAsk;
  }
  asked = true;
  return kStepDone;
}

void RestoreSession::AddWriteBitmap(const std::string& name) {
  for (int32_t i = 0; i < env_->writeBitmapCount; ++i)
    if (FieldText(env_->writeBitmaps[i], kNameField) == name.substr(0, kNameField - 1)) return;
  if (env_->writeBitmapCount >= kNameListCapacity) return;
  CopyName(env_->writeBitmaps[env_->writeBitmapCount++], name);
}

int RestoreSession::BitmapQuestions(int answer) {
  auto copyNew = [&] {
    for (int32_t i = 0; i < env_->newBitmapCount; ++i) AddWriteBitmap(FieldText(env_->newBitmaps[i], kNameField));
  };
  if (answer == kAnswerAll) {
    copyNew();
    // New bitmaps were just added by copyNew; AddWriteBitmap drops the repeats.
    for (const auto& b : bitmaps_) AddWriteBitmap(b.name);
    bitmapsAsked_ = true;
    return kStepDone;
  }
  if (answer == kAnswerStart) {
    copyNew();
    cursor_ = -1;
  } else if (cursor_ >= 0 && answer == kAnswerOverwrite) {
    AddWriteBitmap(bitmaps_[size_t(cursor_)].name);
  } else if (cursor_ >= 0 && answer == kAnswerSkip) {
    bitmaps_[size_t(cursor_)].status = kMemberSkipped;
  } else if (cursor_ >= 0 && answer == kAnswerOverwriteAll) {
    // Starts at the member asked about, so earlier skips stay skipped. With A and C in the
    // library, B new and the question at A, the list goes from B to B, A, C.
    for (size_t i = size_t(cursor_); i < bitmaps_.size(); ++i) AddWriteBitmap(bitmaps_[i].name);
    bitmapsAsked_ = true;
    return kStepDone;
  }
  return AskNext(bitmaps_, "Bitmap ", bitmapsAsked_);
}

// ---- Conversion ----

std::string RestoreSession::NameOfState() const {
  switch (state_) {
    case kStateScreens: return index_ < slots_.size() ? slots_[index_] : std::string();
    case kStateTextures: return index_ < textures_.size() ? textures_[index_].name : std::string();
    case kStateBitmaps: return index_ < bitmaps_.size() ? bitmaps_[index_].name : std::string();
    case kStateExtChars: return extChars_;
    default: return project_;
  }
}

std::string RestoreSession::MemberPath(bool texture, int status) const {
  const OVR_MEMBER* members = texture ? env_->textureMembers : env_->bitmapMembers;
  int32_t count = texture ? env_->textureMemberCount : env_->bitmapMemberCount;
  // An empty result covers new members and library members without a path; the caller then builds
  // the path from the folder and name.
  if (status < 0 || status >= count || !members || !members[status].path) return {};
  return members[status].path;
}

// Converts one backup file completely before writing, so a failed conversion leaves the
// destination untouched. Works on a copy of the settings, because the global flag holds for one
// file only.
int RestoreSession::ConvertFile(int kind, const std::string& name, const std::string& destination, bool global) {
  if (!IsPlainFileName(name)) return Fail(kErrConvert, name);
  std::string path = plat::NativePath(source_ + name + "." + EarlierExtension(kind));
  plat::Bytes in;
  // Low nibble 4 marks the source, so a missing file becomes 0x14, which Fail turns into a request
  // for the next disk.
  if (int k = ReadWhole(path, in)) return Fail(uint8_t(k << 4 | 4), name);
  FileSettings s = settings_;
  s.globalScreen = global;
  FileResult out = ConvertEarlierFile(kind, in, s);
  if (out.error) return Fail(out.error, name);
  if (int k = WriteWhole(plat::NativePath(destination), out.bytes)) return Fail(uint8_t(k << 4 | 5), name);
  return kStepDone;
}

// Goes through registrations, the global screen, external characters, the other screens, texts,
// textures and bitmaps. state_ and index_ move on only after a file succeeds, so a return for the
// next disk repeats the same file on the next step.
int RestoreSession::Convert() {
  std::string screens = Text(env_->screenFolder);
  std::string base = Text(env_->baseName);
  for (;;) {
    int got = kStepDone;
    switch (state_) {
      case kStateStart:
        state_ = kStateRegistrations;
        index_ = 0;
        continue;
      case kStateRegistrations:
        got = ConvertFile(kKindRegistrations, project_, screens + base + ".REG", false);
        if (got != kStepDone) return got;
        state_ = kStateScreens;
        index_ = 0;
        continue;
      case kStateScreens:
        if (index_ >= slots_.size()) {
          state_ = kStateTexts;
          index_ = 0;
          continue;
        }
        got = ConvertFile(kKindScreen, slots_[index_], screens + slots_[index_] + ".PAD", index_ == 0);
        if (got != kStepDone) return got;
        // The external characters come between the global screen and the first registered screen.
        // Their state sets index_ to 1 afterwards, so slot 0 is not converted twice.
        if (index_ == 0 && !extChars_.empty()) {
          state_ = kStateExtChars;
          continue;
        }
        ++index_;
        continue;
      case kStateExtChars:
        got = ConvertFile(kKindExtChars, extChars_, screens + extChars_ + ".F16", false);
        if (got != kStepDone) return got;
        state_ = kStateScreens;
        index_ = 1;
        continue;
      case kStateTexts:
        // Without texts the file is not looked for, so its absence does not cause a request for
        // another disk.
        if (textCount_ != 0) {
          got = ConvertFile(kKindTexts, project_, screens + base + ".STR", false);
          if (got != kStepDone) return got;
        }
        state_ = kStateTextures;
        index_ = 0;
        continue;
      case kStateTextures:
      case kStateBitmaps: {
        bool texture = state_ == kStateTextures;
        auto& list = texture ? textures_ : bitmaps_;
        while (index_ < list.size() && list[index_].status == kMemberSkipped) ++index_;
        if (index_ >= list.size()) {
          if (!texture) return kStepDone;
          state_ = kStateBitmaps;
          index_ = 0;
          continue;
        }
        const BackupMember& m = list[index_];
        // A member that is in the library is written to its own path there, which may lie outside
        // the folder for new ones.
        std::string dest = MemberPath(texture, m.status);
        if (dest.empty())
          dest = Text(texture ? env_->textureFolder : env_->bitmapFolder) + m.name + (texture ? ".TEX" : ".BMP");
        got = ConvertFile(texture ? kKindTexture : kKindBitmap, m.name, dest, false);
        if (got != kStepDone) return got;
        ++index_;
        continue;
      }
      default:
        return kStepDone;
    }
  }
}

// ---- Single file ----

int RestoreSession::Single(INFO* info) {
  // Comes before the null check, so even a call without a record ends a run in progress.
  Reset();
  if (!info) return 0;
  std::memset(info->message, 0, sizeof info->message);
  std::string source = FieldText(info->source, sizeof info->source);
  std::string destination = FieldText(info->destination, sizeof info->destination);

  auto extensionAt = [](const std::string& path) { return plat::ExtensionDot(path); };
  size_t dot = extensionAt(source);
  int kind = dot == std::string::npos ? 0 : KindOfEarlierExtension(source.substr(dot));
  // An unknown extension returns 0 with an empty message, unlike the later failures, which leave a
  // text.
  if (kind == 0) return 0;
  size_t destDot = extensionAt(destination);
  // The destination's extension is replaced by the one for the kind: for a texture, "out.bmp"
  // becomes "out.TEX", and "out" without a dot becomes "out.TEX" too.
  std::string target = destination.substr(0, destDot) + "." + CurrentExtension(kind);

  FileSettings s;
  s.width = info->width;
  s.height = info->height;
  if (info->colorBits == 1) s.mono = info->width == 640 ? kMono640 : kMonoOther;

  plat::Bytes in;
  const std::string native = plat::NativePath(source);
  if (int k = ReadWhole(native, in)) {
    // The system's reason after the text: nothing there, something that is no file, or refused.
    std::string why = plat::ReadRefusal(native, plat::InputLimit(plat::InputKind::EarlierFile));
    if (why.empty()) why = k == 1 ? (plat::PathExists(native) ? "not a plain file" : "no such file") : "cannot be read";
    SetField(info->message, sizeof info->message, "Failed to read file[" + source + "]. " + why + "\r\n");
    return 0;
  }
  FileResult out = ConvertEarlierFile(kind, in, s);
  if (out.error) {
    // A file that does not convert is named with what went wrong, never left without a word.
    std::string why = RestoreErrorText(out.error);
    // An error byte whose kind has no text falls back to the general conversion text.
    if (why.empty()) why = RestoreErrorText(0x70);
    SetField(info->message, sizeof info->message, "Failed to convert file[" + source + "]. " + why + "\r\n");
    return 0;
  }
  if (WriteWhole(plat::NativePath(target), out.bytes)) {
    SetField(info->message, sizeof info->message, "Failed to write file[" + target + "].\r\n");
    return 0;
  }
  return 1;
}

}  // namespace draxel
