#pragma once
// Modem lines carried through a small shared file. A pseudo-terminal has no RTS, DTR, CTS or DSR,
// so a test or the simulated panel names such a file in the environment variable QX_SERIAL_LINES
// and both sides read and write the line states there: byte 0 RTS, 1 DTR (written by the PC side),
// byte 2 CTS, 3 DSR (written by the panel side). Each byte is 0 or 1.
#include <memory>
#include <string>

namespace plat {

enum class Line { Rts = 0, Dtr = 1, Cts = 2, Dsr = 3 };

constexpr const char* kLineFileVariable = "QX_SERIAL_LINES";

class LineFile {
 public:
  // Opens (create: creates and clears) the file; null on failure.
  static std::unique_ptr<LineFile> Open(const std::string& path, bool create);
  // Makes a new file with every line off; null (errno EEXIST) when the path already exists, so
  // that no file of someone else's is taken over or cleared.
  static std::unique_ptr<LineFile> CreateNew(const std::string& path);
  ~LineFile();
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;

  bool Get(Line line) const;
  bool Set(Line line, bool on);

 private:
  explicit LineFile(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace plat
