/*
 * Wraps platform files in two classes: CQxFile for blocks of bytes, which reports failures in
 * message boxes unless it is quiet, and CQxStdioFile for text read line by line. Both turn their
 * open flags into a platform mode through ModeOf. CQxFile keeps the path from a successful open to
 * name it in later errors. In CQxStdioFile, ReadLine takes its bytes from NextByte, which refills
 * a buffer that Open and Close reset.
 */
#include "editor/common/file_classes.h"

#include <new>

#include "editor/common/file_messages.h"
#include "editor/common/messages.h"
#include "editor/res/message_ids.h"

namespace {

// Creating is tested first and wins over the access bits. The low two bits are compared as one
// number, and a value that is neither write nor read-write opens for reading.
plat::OpenMode ModeOf(uint32_t flags) {
  if (flags & CQxFile::modeCreate)
    return (flags & 3) == CQxFile::modeReadWrite ? plat::OpenMode::CreateReadWrite : plat::OpenMode::Create;
  switch (flags & 3) {
    case CQxFile::modeWrite: return plat::OpenMode::Write;
    case CQxFile::modeReadWrite: return plat::OpenMode::ReadWrite;
    default: return plat::OpenMode::Read;
  }
}

}  // namespace

CQxFile::CQxFile() = default;

CQxFile::CQxFile(uint32_t quiet) : quiet_(quiet) {}

CQxFile::~CQxFile() = default;

void CQxFile::Report(uint32_t headlineId, const std::string& path) const {
  // Only the value 1 silences the messages; another nonzero value does not.
  if (quiet_ != 1) ShowFileError(headlineId, path.c_str(), msg::WhyFile);
}

int CQxFile::Open(std::string_view path, uint32_t openFlags) { return OpenBounded(path, openFlags, -1); }

int CQxFile::OpenBounded(std::string_view path, uint32_t openFlags, int64_t limit) {
  if (!file_.open(path, ModeOf(openFlags), limit)) {
    // The system's reason goes with the name: a missing folder, a name too long, no permission.
    if (quiet_ != 1) ShowFileErrorWhy(msg::E002, std::string(path).c_str(), file_.error(), msg::WhyFile);
    return 0;
  }
  // Reached only on success, so a failed open leaves the earlier path, flag and mode in place.
  path_ = std::string(path);
  openFlag_ = 1;
  openMode_ = openFlags;
  return 1;
}

int CQxFile::ReadBytes(void* buffer, uint32_t n) {
  size_t got = 0;
  // A file that ends before n bytes is a failed read: the caller would otherwise go on with
  // whatever the buffer held before.
  if (!file_.read(buffer, n, &got) || got != n) {
    Report(msg::E003, path_);
    return 0;
  }
  return 1;
}

int CQxFile::WriteBytes(const void* buffer, uint32_t n) {
  if (!file_.write(buffer, n)) {
    Report(msg::E004, path_);
    return 0;
  }
  return 1;
}

int64_t CQxFile::Seek(int64_t offset, uint32_t origin) {
  plat::SeekOrigin o = origin == current ? plat::SeekOrigin::Current
                       : origin == end   ? plat::SeekOrigin::End
                                         : plat::SeekOrigin::Begin;
  // An origin above end is refused here without moving the file; the choice above would have taken
  // it for the beginning.
  int64_t r = origin > end ? -1 : file_.seek(offset, o);
  if (r < 0) {
    Report(msg::E003, path_);
    return -1;
  }
  return r;
}

int64_t CQxFile::GetLength() {
  int64_t n = file_.length();
  if (n < 0) Report(msg::E003, path_);
  return n;
}

void CQxFile::Close() {
  // When closing fails, openFlag_ stays set. Abort clears it in any case and reports nothing.
  if (!file_.close()) {
    Report(msg::E005, path_);
    return;
  }
  openFlag_ = 0;
}

void CQxFile::Abort() {
  file_.abort();
  openFlag_ = 0;
}

int CQxFile::SetStatus(std::string_view path, const CFileStatus& status) {
  plat::FileStatus s;
  s.created = status.ctime;
  s.modified = status.mtime;
  s.accessed = status.atime;
  s.size = status.size;
  s.attributes = status.attribute;
  return plat::SetFileStatus(path, s) ? 1 : 0;
}

int CQxFile::GetStatus(std::string_view path, CFileStatus& status) {
  auto s = plat::GetFileStatus(path);
  if (!s) return 0;
  status.ctime = s->created;
  status.mtime = s->modified;
  status.atime = s->accessed;
  status.size = s->size;
  // Only the low eight bits of the attributes fit.
  status.attribute = static_cast<uint8_t>(s->attributes);
  return 1;
}

CQxStdioFile::CQxStdioFile() {
  try {
    // Reserves the line buffer up front. If memory runs out, the object is still built, and
    // ReadLine then returns -1.
    lineBuffer_.reserve(kLineBufferSize);
    hasBuffer_ = true;
  } catch (const std::bad_alloc&) {
    hasBuffer_ = false;
  }
}

CQxStdioFile::~CQxStdioFile() = default;

bool CQxStdioFile::Open(std::string_view path, uint32_t openFlags, int64_t limit) {
  // Drops bytes still buffered from a file read before, which would otherwise come out as the
  // start of this one.
  readPos_ = readLen_ = 0;
  return file_.open(path, ModeOf(openFlags), limit);
}

void CQxStdioFile::Close() {
  file_.abort();
  readPos_ = readLen_ = 0;
}

bool CQxStdioFile::WriteString(std::string_view text) { return file_.write(text.data(), text.size()); }

// Gives the next byte, -1 at the end of the file or -2 when reading fails.
int CQxStdioFile::NextByte() {
  if (readPos_ == readLen_) {
    size_t got = 0;
    if (!file_.read(readBuffer_, sizeof readBuffer_, &got)) return -2;
    readPos_ = 0;
    readLen_ = got;
    if (got == 0) return -1;
  }
  return readBuffer_[readPos_++];
}

// Returns the length with its line end, so an empty line gives 1 and only the end of the file
// gives 0; -1 is a failure. For "AB" with CR LF, the pair counts as one: line is "AB" and the
// result 3. On 0 and -1, line is not changed.
int CQxStdioFile::ReadLine(std::string& line) {
  if (!hasBuffer_) return -1;
  lineBuffer_.clear();
  bool pendingCr = false;  // a CR held back: in text mode a CR LF pair reads as one LF
  while (true) {
    int c = NextByte();
    if (c == -2) {
      ShowWarning(msg::E003, msg::WhyFile);
      return -1;
    }
    if (c < 0) {
      // A CR as the last byte of the file has no LF to join, so it is kept as a character.
      if (pendingCr) lineBuffer_ += '\r';
      break;
    }
    if (pendingCr) {
      pendingCr = false;
      if (c != '\n') lineBuffer_ += '\r';
    }
    if (c == '\r') {
      pendingCr = true;
      continue;
    }
    lineBuffer_ += static_cast<char>(c);
    if (c == '\n') break;
  }
  size_t len = lineBuffer_.size();
  if (len == 0) return 0;
  std::string text = lineBuffer_;
  auto isEnd = [](char ch) { return ch == '\r' || ch == '\n'; };
  if (isEnd(text.back())) {
    text.pop_back();
    // Takes off a second line end as well: "A" CR CR LF is buffered as "A" CR LF, giving the text
    // "A" and the result 3.
    if (len >= 2 && !text.empty() && isEnd(text.back())) text.pop_back();
  }
  line = std::move(text);
  return static_cast<int>(len);
}
