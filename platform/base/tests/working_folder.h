#pragma once
// Runs a test in another working folder and goes back when the scope ends: programs that name
// files relative to their program folder (the editor's library members) run in it.
#include <filesystem>
#include <string>

class WorkingFolder {
 public:
  explicit WorkingFolder(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingFolder() { std::filesystem::current_path(old_); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path old_;
};
