#pragma once
// The files a download sends, each read once when the loader checks what it is to send. The
// transfers send these bytes and never open a file by name again, so the panel gets exactly what
// was checked, whatever another process does to the file meanwhile (a new build put in its
// place, the file cut or written over).
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/result.h"

namespace ferrandy {

struct FileContent {
  std::vector<uint8_t> bytes;
  time_t modified = 0;  // the file's modification time as it was read
};

// By the name as the command line gives it.
using SentFiles = std::map<std::string, std::shared_ptr<const FileContent>>;

// Reads the whole file, named as the command line names it (UTF-8), through one open. The error
// says why it cannot be read: the system's reason, what it is when no plain file, or that it is
// larger than limit bytes (a file growing past the limit while it is read included).
plat::Result<std::shared_ptr<const FileContent>> ReadFileToSend(const std::string& name, int64_t limit);

}  // namespace ferrandy
