#pragma once
// Why the system refuses to read a file or a folder, in the system's own words, for the reports
// that name it.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// The system's reason why an existing file cannot be opened for reading, or an existing folder
// cannot be listed (also when a folder on the way cannot be searched); empty when it can be read
// and when nothing is there. With a limit (not -1), a file of more bytes is refused as well
// (TooLargeText).
std::string ReadRefusal(std::string_view path, int64_t limit = -1);

// Opens an existing file of a native path for reading (flags O_RDONLY, or O_RDWR / O_WRONLY to
// write into it) without waiting at a pipe or a device, and takes a plain file only, or a link to
// one: anything else at the name is refused (errno EINVAL, and *why says what it is, as
// NotPlainFileText). With a limit (not -1), a file of more bytes is refused by its size before
// anything is read (errno EFBIG, *why TooLargeText). The descriptor comes back blocking, as an
// ordinary open gives it, unless flags hold O_NONBLOCK; -1 on a failure with errno set (and *why
// its text). With status, the file's status as the open found it is stored there (the caller
// need not ask for it again).
int OpenPlainFile(const std::string& native, int flags, std::string* why = nullptr, int64_t limit = -1,
                  struct stat* status = nullptr);

// What a file of this mode is when it is no plain file: "a pipe, not a plain file", "a device,
// not a plain file", ...; empty for a plain file.
std::string NotPlainFileText(unsigned mode);

}  // namespace plat
