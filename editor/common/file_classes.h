#pragma once
// The editor's binary and text file classes. Their point is the error policy: CQxFile never lets a
// failure reach its caller as anything but a plain result; it shows the numbered file error itself
// (unless made quiet), so every caller can simply open, read or write, close and return 1 or 0.
// CQxStdioFile reads the line-oriented list files.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/file.h"

// Times and attributes of a file, as CQxFile::GetStatus and CQxFile::SetStatus move them.
struct CFileStatus {
  plat::FileTime ctime = 0;  // creation
  plat::FileTime mtime = 0;  // last modification
  plat::FileTime atime = 0;  // last access
  int64_t size = 0;
  uint8_t attribute = 0;  // plat::kAttr... bits
};

class CQxFile {
 public:
  // Open flags, with the class library's values.
  enum : uint32_t {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    modeCreate = 0x1000,
  };
  enum : uint32_t { begin = 0, current = 1, end = 2 };

  static constexpr const char* kClassName = "CQxFile";

  CQxFile();  // reports its errors
  explicit CQxFile(uint32_t quiet);  // 1 = shows no messages
  virtual ~CQxFile();
  CQxFile(const CQxFile&) = delete;
  CQxFile& operator=(const CQxFile&) = delete;

  // 1, or 0 after E002 with the path given (unless quiet); path, open flag and mode then stay.
  virtual int Open(std::string_view path, uint32_t openFlags);
  // Open for an existing file of at most `limit` bytes: a larger one is refused by its size
  // before anything is read, with E002, the path and the bound.
  int OpenBounded(std::string_view path, uint32_t openFlags, int64_t limit);
  // Reads exactly n bytes: 1, or 0 after E003 when the read fails or the file ends first.
  int ReadBytes(void* buffer, uint32_t n);
  // 1, or 0 after E004.
  int WriteBytes(const void* buffer, uint32_t n);
  // The new position, or -1 after E003.
  virtual int64_t Seek(int64_t offset, uint32_t origin);
  // The length in bytes, or -1 after E003.
  virtual int64_t GetLength();
  // Closes; on failure shows E005 and the open flag stays set.
  virtual void Close();
  // Closes without any message and clears the open flag.
  virtual void Abort();

  // Sets the times and the read-only attribute of a closed file by path: 1, or 0 (no message).
  static int SetStatus(std::string_view path, const CFileStatus& status);
  // The status of a file by path: 1, or 0 (no message).
  static int GetStatus(std::string_view path, CFileStatus& status);

  const std::string& GetPath() const { return path_; }
  uint32_t IsOpen() const { return openFlag_; }
  uint32_t GetOpenMode() const { return openMode_; }
  bool IsQuiet() const { return quiet_ == 1; }

 private:
  void Report(uint32_t headlineId, const std::string& path) const;

  uint32_t quiet_ = 0;
  std::string path_;
  uint32_t openFlag_ = 0;
  uint32_t openMode_ = 0;
  plat::File file_;
};

class CQxStdioFile {
 public:
  static constexpr const char* kClassName = "CQxStdioFile";
  static constexpr size_t kLineBufferSize = 2050;

  CQxStdioFile();
  virtual ~CQxStdioFile();
  CQxStdioFile(const CQxStdioFile&) = delete;
  CQxStdioFile& operator=(const CQxStdioFile&) = delete;

  // Opens in text mode (CR LF read as one line end) without any message: true when opened. With
  // a limit (not -1), an existing file of more bytes is refused before anything is read.
  bool Open(std::string_view path, uint32_t openFlags, int64_t limit = -1);
  // The system's reason of the last failure ("a pipe, not a plain file", ...).
  const std::string& GetError() const { return file_.error(); }
  void Close();
  // Writes the bytes as they stand (callers end their lines with GetLineEnd()).
  bool WriteString(std::string_view text);

  // One line without its line end. The result is the length of the line as read, its line end
  // included (at least 1 for a line, even an empty one); 0 at the end of the file, the output then
  // unchanged; -1 after E003 (shown without a path) or when the object has no line buffer. A line
  // longer than the line buffer still comes back whole.
  int ReadLine(std::string& line);

 private:
  // Next byte of the file, -1 at its end, -2 after a read failure.
  int NextByte();

  plat::File file_;
  bool hasBuffer_ = false;
  std::string lineBuffer_;
  static constexpr size_t kReadBufferSize = 4096;
  uint8_t readBuffer_[kReadBufferSize];
  size_t readPos_ = 0;
  size_t readLen_ = 0;
};
