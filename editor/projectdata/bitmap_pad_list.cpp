/*
 * Keeps pad pairs in two lists that share an index, so every change has to leave them equally
 * long. Add appends a pair and marks the list changed, Load appends the pairs of a file through
 * Add, and Save writes the Encode text only while that mark is set. Files hold the bitmap first,
 * whereas Add takes the screen first.
 */
#include "editor/projectdata/bitmap_pad_list.h"

#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/list_file.h"
#include "editor/common/file_classes.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"

int BitmapPadList::Add(std::string_view screen, std::string_view bitmap) {
  size_t n = screens_.size();
  try {
    screens_.emplace_back(screen);
    bitmaps_.emplace_back(bitmap);
  } catch (const std::bad_alloc&) {
    // The failure may come between the two appends; cutting both lists back to the old count keeps
    // the pairs aligned.
    screens_.resize(n);
    bitmaps_.resize(n);
    ShowOutOfMemory();
    return 0;
  }
  changed_ = 1;
  return 1;
}

int BitmapPadList::GetAt(std::string& screen, std::string& bitmap, int i) const {
  if (i < 0 || i >= GetCount()) return 0;
  screen = screens_[static_cast<size_t>(i)];
  bitmap = bitmaps_[static_cast<size_t>(i)];
  return 1;
}

const char* BitmapPadList::GetBitmapAt(int i) const {
  return i >= 0 && i < GetCount() ? bitmaps_[static_cast<size_t>(i)].c_str() : nullptr;
}

const char* BitmapPadList::GetScreenAt(int i) const {
  return i >= 0 && i < GetCount() ? screens_[static_cast<size_t>(i)].c_str() : nullptr;
}

void BitmapPadList::Clear() {
  screens_.clear();
  bitmaps_.clear();
  changed_ = 0;
}

int BitmapPadList::Load(std::string_view path) {
  if (!FileExists(path)) return 1;
  LoadErrorDetail.clear();
  CQxStdioFile file;
  if (!OpenListFile(file, path, plat::InputKind::BitmapPad)) return 0;
  int lineNo = 0;
  std::vector<std::string> f;
  bool ok = ReadListLines(file, lineNo, [&](const std::string& line) {
    // A line such as "A.BMP, MAIN" gives f[0] as the bitmap and f[1] as the screen; another field
    // count fails the load.
    return SplitFields(f, line, 32) == 2 && Add(f[1], f[0]);
  });
  file.Close();
  // Each Add set the mark, but pairs just read need no saving.
  changed_ = 0;
  if (!ok) {
    LoadErrorDetail = LineErrorDetail(lineNo);
    return 0;
  }
  return 1;
}

std::string BitmapPadList::Encode() const {
  std::string out;
  for (int i = 0; i < GetCount(); ++i) {
    out += FormatText(AppText(app_text::kPairFormat), bitmaps_[static_cast<size_t>(i)].c_str(),
                      screens_[static_cast<size_t>(i)].c_str());
    out += "\r\n";
  }
  return out;
}

int BitmapPadList::Save(std::string_view path) {
  if (!changed_) return 1;
  if (!WriteListFile(path, Encode())) return 0;
  changed_ = 0;
  return 1;
}
