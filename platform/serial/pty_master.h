#pragma once
// The panel's end of a pseudo-terminal: the simulated panel and the tests open one and hand the
// slave's path to the loader as its serial device.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class PtyMaster {
 public:
  // Creates a pseudo-terminal in raw mode; null with a reason on failure.
  static std::unique_ptr<PtyMaster> Open(std::string* error);
  ~PtyMaster();
  PtyMaster(const PtyMaster&) = delete;
  PtyMaster& operator=(const PtyMaster&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  // Waits up to ms for input and reads what is there (0 when nothing came, -1 on failure).
  int Read(uint8_t* buf, size_t n, uint32_t ms);
  // Writes all n bytes; false on failure.
  bool Write(const uint8_t* buf, size_t n);

 private:
  PtyMaster(int master, int slave, std::string path)
      : master_(master), slave_(slave), slavePath_(std::move(path)) {}
  int master_;
  int slave_;  // kept open so that the pair survives the loader closing and reopening its end
  std::string slavePath_;
};

}  // namespace plat
