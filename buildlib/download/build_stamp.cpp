#include "buildlib/download/build_stamp.h"

#include <cstring>

#include "buildlib/download/yp3_build.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "platform/base/codepage.h"

namespace kiltrum {

namespace {

// The last character counts the revisions of the bytes a build writes: a stamp left by an
// earlier revision is not taken, so that its outputs are built anew.
constexpr char kMagic[8] = {'Q', 'X', 'B', 'L', 'D', 'S', 'T', '2'};

void U64(plat::ByteWriter& w, uint64_t v) {
  w.u32(uint32_t(v));
  w.u32(uint32_t(v >> 32));
}

uint64_t U64(plat::ByteReader& r) {
  const uint64_t lo = r.u32();
  return lo | uint64_t(r.u32()) << 32;
}

void Text(plat::ByteWriter& w, const std::string& s) {
  w.u32(uint32_t(s.size()));
  w.bytes({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
}

std::string Text(plat::ByteReader& r) {
  auto v = r.view(r.u32());
  return std::string(reinterpret_cast<const char*>(v.data()), v.size());
}

// Feeds values into a digest; every text is framed by its length (a null one apart from ""),
// so that no two different records give the same stream.
class Feed {
 public:
  void Value(uint64_t v) {
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(v >> (8 * i));
    digest_ = Digest(b, digest_);
  }
  void Text(const char* s) {
    if (!s) return Value(~uint64_t(0));
    const size_t n = std::strlen(s);
    Value(n);
    digest_ = Digest({reinterpret_cast<const uint8_t*>(s), n}, digest_);
  }
  void Field(const char* s, size_t n) {
    Value(n);
    digest_ = Digest({reinterpret_cast<const uint8_t*>(s), n}, digest_);
  }
  uint64_t digest() const { return digest_; }

 private:
  uint64_t digest_ = Digest({});
};

void FeedLibrary(Feed& f, const MKC_LIB* lib) {
  f.Value(lib ? lib->count : 0xFFFFFFFFu);
  for (uint16_t i = 0; lib && i < lib->count; ++i) {
    f.Text(lib->entries[i].name);
    f.Text(lib->entries[i].file);
  }
}

}  // namespace

plat::Bytes EncodeBuildStamp(const BuildStamp& s) {
  plat::ByteWriter w(plat::Endian::Little);
  w.bytes({reinterpret_cast<const uint8_t*>(kMagic), sizeof kMagic});
  U64(w, s.records);
  w.i16(s.result);
  w.u16(s.rotationBase);
  Text(w, s.log);
  w.u32(uint32_t(s.files.size()));
  for (const FileState& f : s.files) EncodeFileState(w, f);
  return w.take();
}

std::optional<BuildStamp> DecodeBuildStamp(std::span<const uint8_t> bytes) {
  plat::ByteReader r(bytes, plat::Endian::Little);
  auto magic = r.view(sizeof kMagic);
  if (magic.size() != sizeof kMagic || std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  BuildStamp s;
  s.records = U64(r);
  s.result = r.i16();
  s.rotationBase = r.u16();
  s.log = Text(r);
  const uint32_t count = r.u32();
  // Each file takes at least 57 bytes: a count beyond what is left is damage.
  if (!r.ok() || count > r.remaining() / 57) return std::nullopt;
  s.files.resize(count);
  for (FileState& f : s.files)
    if (!DecodeFileState(r, f)) return std::nullopt;
  if (r.remaining() != 0 || (s.result != 1 && s.result != 2)) return std::nullopt;
  return s;
}

uint64_t RecordDigest(const BuildSession& s) {
  Feed f;
  f.Value(uint64_t(s.language));
  f.Value(uint64_t(plat::CodePage()));
  // The PLC selection is no part of it: it follows from the project's first option, which is,
  // and the session holds it only once a call has looked it up (a build that kept every screen
  // has not), so it would make the same records look different.
  if (const MKC_PROJ* p = s.project) {
    f.Text(p->projectName);
    f.Text(p->projectFolder);
    f.Value(uint16_t(p->screenWidth));
    f.Value(uint16_t(p->screenHeight));
    f.Value(p->colorBits);
    f.Value(p->portrait);
    // rotationBase is the build's own scratch field: what it holds on entry is never read.
    f.Value(p->halftoneColor);
    f.Value(p->compressBitmaps);
    f.Text(p->externalCharFile);
    f.Text(p->comment);
    for (const char* o : p->options) f.Text(o);
    f.Text(p->programFolder);
    f.Text(p->outputFolder);
    f.Text(p->systemFolder);
  } else {
    f.Value(~uint64_t(0));
  }
  if (const MKC_PROJ_EXT* e = s.modelExtension) {
    // The log-reset word only decides whether COMPILE.ERR starts afresh, before the build.
    f.Text(e->workFolder);
    f.Value(e->panelModel);
    f.Value(e->edition);
    f.Value(e->invertMonoBitmaps);
    f.Value(e->reserved);
  } else {
    f.Value(~uint64_t(0));
  }
  f.Value(s.registrations ? 1 : 0);
  if (s.registrations)
    for (const char* n : s.registrations->names) f.Text(n);
  f.Value(s.texts ? s.texts->count : 0xFFFFFFFFu);
  if (s.texts) {
    f.Value(uint32_t(s.texts->changeTime));
    for (uint16_t i = 0; i < s.texts->count; ++i) {
      f.Text(s.texts->entries[i].name);
      f.Text(s.texts->entries[i].text);
    }
  }
  f.Value(s.functions ? s.functions->count : 0xFFFFFFFFu);
  if (s.functions) {
    f.Value(s.functions->standardTime);
    f.Value(s.functions->userTime);
    for (uint16_t i = 0; i < s.functions->count; ++i) {
      const FNC_ENTRY& e = s.functions->entries[i];
      f.Field(e.name, sizeof e.name);
      f.Value(e.kind);
      f.Value(e.returnType);
      f.Value(e.argumentCount);
      for (uint16_t t : e.argumentTypes) f.Value(t);
      f.Value(e.origin);
      f.Text(e.body);
    }
  }
  FeedLibrary(f, s.textureLibrary);
  FeedLibrary(f, s.bitmapLibrary);
  f.Value(s.bitmapPad ? s.bitmapPad->count : 0xFFFFFFFFu);
  for (uint16_t i = 0; s.bitmapPad && i < s.bitmapPad->count; ++i) {
    f.Text(s.bitmapPad->entries[i].bitmap);
    f.Text(s.bitmapPad->entries[i].screen);
  }
  return f.digest();
}

std::optional<BuildStamp> CurrentBuildStamp(BuildSession& session, uint64_t records) {
  auto bytes = ReadKindFile(session, kKindBuildStamp, nullptr);
  if (!bytes) return std::nullopt;
  auto stamp = DecodeBuildStamp(*bytes);
  if (!stamp || stamp->records != records) return std::nullopt;
  bool settled = false;
  for (FileState& f : stamp->files) {
    if (!IsCurrent(f, &session.statuses)) return std::nullopt;
    if (!f.digested) continue;
    // A file recorded with its contents' digest (its times were too recent to speak for it)
    // whose contents are the same and whose times are now older than its status: from here on
    // any change of it moves its times, so its status alone answers for it.
    const FileState& now = session.statuses.Status(f.path, false);
    if (IsRacy(now)) continue;
    f = now;
    settled = true;
  }
  // The stamp is kept with those files settled, so that later builds need not read them again;
  // without it the next build merely compares their contents again.
  if (settled) WriteKindFile(session, kKindBuildStamp, nullptr, EncodeBuildStamp(*stamp), 1);
  return stamp;
}

std::optional<int16_t> ReplayCurrentBuild(BuildSession& session, uint64_t records) {
  auto stamp = CurrentBuildStamp(session, records);
  if (!stamp) return std::nullopt;
  session.Log(stamp->log);
  session.project->rotationBase = stamp->rotationBase;
  session.FlushErrorLog(0);
  return stamp->result;
}

void StoreBuildStamp(BuildSession& session, BuildStamp& stamp, uint64_t records, int16_t result,
                     std::vector<FileState> files) {
  if (session.holdTransmission) {
    // The transmission file was held for the caller, which puts it in place: until it tells of
    // that (KeepBuildOutputs), no file under the name answers for this build, so that a caller that
    // failed to put it there finds the next build made anew rather than kept.
    const auto transmission =
        MakeFilePath(session, session.IsPacModel() ? int16_t(kKindYp3) : int16_t(kKindYp5));
    for (FileState& f : files)
      if (transmission && f.path == *transmission) {
        f.exists = true;
        f.size = -1;
        f.digested = false;
      }
  }
  stamp.records = records;
  stamp.result = result;
  stamp.rotationBase = session.project->rotationBase;
  stamp.files = std::move(files);
  // Without a stamp the next build simply builds again.
  WriteKindFile(session, kKindBuildStamp, nullptr, EncodeBuildStamp(stamp), 1);
}

bool KeepBuildOutputs(BuildSession& session) {
  auto bytes = ReadKindFile(session, kKindBuildStamp, nullptr);
  if (!bytes) return false;
  auto stamp = DecodeBuildStamp(*bytes);
  const bool first = session.IsPacModel();
  const auto transmission = MakeFilePath(session, first ? int16_t(kKindYp3) : int16_t(kKindYp5));
  const auto memory = MakeFilePath(session, first ? int16_t(kKindMem3) : int16_t(kKindMemoryReport));
  if (!stamp || !transmission) return false;
  bool found = false;
  for (FileState& f : stamp->files) {
    if (f.path != *transmission && (!memory || f.path != *memory)) continue;
    found = found || f.path == *transmission;
    session.statuses.Forget(f.path);
    // Like every output the build wrote: nobody else writes them, their status speaks for them.
    FileState now = session.statuses.Status(f.path);
    now.digested = false;
    now.digest = 0;
    f = std::move(now);
  }
  return found && WriteKindFile(session, kKindBuildStamp, nullptr, EncodeBuildStamp(*stamp), 1);
}

}  // namespace kiltrum
