#pragma once
// What another process may do to a file the loader is about to send: put a new build in its place
// (a rename over the name), cut it in place, or write other bytes into it in place.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ferrandy::testing {

enum class FileChange { Replace, Truncate, Rewrite };

inline const char* FileChangeName(FileChange c) {
  return c == FileChange::Replace ? "replaced" : c == FileChange::Truncate ? "cut to 4096 bytes" : "rewritten in place";
}

// Replace puts `other` in the file's place; Rewrite writes `other` over the file's bytes without
// truncating it first (other is as long as the file); Truncate cuts the file to 4096 bytes.
inline void ChangeFile(const std::filesystem::path& file, FileChange change, const std::vector<uint8_t>& other) {
  namespace fs = std::filesystem;
  if (change == FileChange::Truncate) {
    fs::resize_file(file, 4096);
    return;
  }
  const fs::path target = change == FileChange::Replace ? fs::path(file.string() + ".new") : file;
  const int fd = ::open(target.c_str(), change == FileChange::Replace ? O_WRONLY | O_CREAT | O_TRUNC : O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, other.data(), other.size()), static_cast<ssize_t>(other.size()));
  ::close(fd);
  if (change == FileChange::Replace) fs::rename(target, file);
}

}  // namespace ferrandy::testing
