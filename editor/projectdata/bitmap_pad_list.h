#pragma once
// The project's bitmap pad (".BPL"): pairs of a bitmap and the screen whose palette the bitmap
// uses in the build.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class BitmapPadList {
 public:
  int GetCount() const { return static_cast<int>(screens_.size()); }
  int Add(std::string_view screen, std::string_view bitmap);
  int GetAt(std::string& screen, std::string& bitmap, int i) const;
  const char* GetBitmapAt(int i) const;
  const char* GetScreenAt(int i) const;
  // Empties both lists and clears the changed flag.
  void Clear();
  int Load(std::string_view path);
  int Save(std::string_view path);
  std::string Encode() const;

  bool IsChanged() const { return changed_ != 0; }
  void SetChanged(bool changed) { changed_ = changed ? 1 : 0; }

 private:
  std::vector<std::string> screens_;
  std::vector<std::string> bitmaps_;
  uint32_t changed_ = 0;
};
