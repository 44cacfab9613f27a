#pragma once
// What this process writes to standard error while a capture lives (the toolkit writes its
// complaints there): the descriptor is sent into a file and given back by Stop or at the end.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class StderrCapture {
 public:
  // Into the given file, or into a file of this process's own in the temporary folder.
  explicit StderrCapture(std::filesystem::path file = {})
      : path_(file.empty() ? std::filesystem::temp_directory_path() / ("stderr-" + std::to_string(getpid()))
                           : std::move(file)),
        own_(file.empty()) {
    std::fflush(stderr);
    saved_ = dup(2);
    const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      dup2(fd, 2);
      close(fd);
    }
  }
  ~StderrCapture() { Stop(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // What was written; the descriptor is standard error again from here on.
  std::string Stop() {
    if (saved_ >= 0) {
      std::fflush(stderr);
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
      std::ifstream in(path_, std::ios::binary);
      text_.assign(std::istreambuf_iterator<char>(in), {});
      if (own_) std::filesystem::remove(path_);
    }
    return text_;
  }

 private:
  std::filesystem::path path_;
  bool own_;
  int saved_ = -1;
  std::string text_;
};
