#pragma once
// "Bitmap pad": links each bitmap of the last build to the screen used as its bitmap pad. The
// command fills the (screen, bitmap) pairs before and reads them after the dialog; the rows can
// be sorted, their screen typed in place, emptied or chosen from the project's screens.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/window.h"

class CDlgBitmapPad : public plat::Dialog {
 public:
  explicit CDlgBitmapPad(std::string screenFolder, plat::Window* parent = nullptr);

  int SetEntryCount(int n);
  int SetEntry(const std::string& screen, const std::string& bitmap, int i);
  int GetEntry(std::string& screen, std::string& bitmap, int i) const;
  int entryCount() const { return static_cast<int>(screens_.size()); }

  bool OnInitDialog() override;
  void OnOK() override;

  // The copy of a row's names that the row carries: the screen, then the bitmap, each in a
  // 10-byte zero-terminated field.
  struct RowNames {
    std::array<char, 10> screen{};
    std::array<char, 10> bitmap{};
  };
  // Case-blind order of two rows by a column; a row without names equals every row.
  static int CompareRows(const RowNames* a, const RowNames* b, int column);

 private:
  void SetRowScreen(int row, const std::string& screen);
  void OnReference();

  int directions_[2] = {0, 1};  // 1 ascending, 0 descending
  std::string folder_;
  std::vector<std::string> screens_;
  std::vector<std::string> bitmaps_;
  std::vector<std::unique_ptr<RowNames>> rowNames_;
};
