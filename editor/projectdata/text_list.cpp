/*
 * Keeps named texts in one vector held in name order, so that Find can search it by halves and a
 * slot number is simply an index. Put and Remove change the vector, set changed_ and stamp the
 * time. Save writes only while changed_ is set and then gives the file the stamped time, which a
 * later Load takes back as the change time. Load sorts after reading, because Find depends on the
 * order.
 */
#include "editor/projectdata/text_list.h"

#include <algorithm>
#include <cstring>

#include "editor/projectdata/list_file.h"
#include "editor/common/file_classes.h"
#include "editor/common/file_routines.h"
#include "platform/base/codepage.h"

namespace {

// Byte comparison after ASCII letters are lowered.
int CompareLowered(const std::string& a, const std::string& b) {
  // Bytes are compared unsigned, so those from 0x80 up come after all ASCII. When one name is the
  // start of the other, the shorter comes first: "ab" sorts before "ABC", as their first two bytes
  // agree once lowered.
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

const std::string kEmpty;

}  // namespace

void TextList::Touch() { changeTime_ = CurrentSeconds(); }

void TextList::Clear() {
  entries_.clear();
  Touch();
}

int TextList::Find(std::string_view name) const {
  // The entries are always in name order, and names equal without regard to case are also equal
  // in that order, so only the run of entries that compare equal there needs the exact test.
  TextEntry key{std::string(name), std::string()};
  auto less = [](const TextEntry& a, const TextEntry& b) { return CompareLowered(a.name, b.name) < 0; };
  auto [first, last] = std::equal_range(entries_.begin(), entries_.end(), key, less);
  // Load does not merge equal names, so the run can hold several; the first match is the one
  // returned.
  for (auto it = first; it != last; ++it)
    if (plat::EqualsNoCase(it->name, name)) return static_cast<int>(it - entries_.begin());
  return -1;
}

int TextList::GetAt(std::string& text, std::string& name, int slot) const {
  // A slot outside 0..10239 yields a null pointer, which must not be assigned to a std::string, so
  // both strings become empty; the result is 1 even then.
  text = GetTextAt(slot) ? GetTextAt(slot) : "";
  name = GetNameAt(slot) ? GetNameAt(slot) : "";
  return 1;
}

int TextList::GetText(std::string& text, std::string_view name) const {
  int i = Find(name);
  if (i < 0) return 0;
  text = entries_[static_cast<size_t>(i)].text;
  return 1;
}

const char* TextList::GetNameAt(int slot) const {
  if (slot < 0 || slot >= kSlots) return nullptr;
  // The pointer leads into the entry's own string, so use it before the list changes again.
  return slot < GetCount() ? entries_[static_cast<size_t>(slot)].name.c_str() : kEmpty.c_str();
}

const char* TextList::GetTextAt(int slot) const {
  if (slot < 0 || slot >= kSlots) return nullptr;
  return slot < GetCount() ? entries_[static_cast<size_t>(slot)].text.c_str() : kEmpty.c_str();
}

int TextList::Put(std::string_view text, std::string_view name) {
  int i = Find(name);
  if (i >= 0) {
    // Only the text is replaced: the name keeps its stored spelling, and a full list still takes a
    // new text for a name it has.
    entries_[static_cast<size_t>(i)].text = std::string(text);
  } else {
    if (FindFreeSlot() < 0) return 0;
    // The list is kept sorted, so the new entry goes where a sort would put it.
    TextEntry entry{std::string(name), std::string(text)};
    auto at = std::upper_bound(entries_.begin(), entries_.end(), entry, [](const TextEntry& a, const TextEntry& b) {
      return CompareLowered(a.name, b.name) < 0;
    });
    entries_.insert(at, std::move(entry));
  }
  changed_ = 1;
  Touch();
  return 1;
}

int TextList::Remove(std::string_view name) {
  int i = Find(name);
  if (i < 0) return 0;
  entries_.erase(entries_.begin() + i);
  changed_ = 1;
  Touch();
  return 1;
}

void TextList::Sort() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const TextEntry& a, const TextEntry& b) { return CompareLowered(a.name, b.name) < 0; });
}

// A missing file counts as success and leaves the list as it was. Records are added to the entries
// already held.
int TextList::Load(std::string_view path) {
  if (!FileExists(path)) return 1;
  LoadErrorDetail.clear();
  CQxStdioFile file;
  if (!OpenListFile(file, path, plat::InputKind::Texts)) return 0;
  int lines = 0;
  int ok = ReadSeparatedRecords(file, kMaxNameBytes, lines,
                                [](void* self, std::string& name, std::string& text) {
                                  auto& list = static_cast<TextList*>(self)->entries_;
                                  // A text without a name is a free slot: it is neither counted
                                  // nor written back.
                                  if (name.empty()) return true;
                                  if (list.size() >= static_cast<size_t>(kSlots)) return false;
                                  list.push_back(TextEntry{std::move(name), std::move(text)});
                                  return true;
                                },
                                this);
  std::time_t modified = 0;
  if (GetFileModifiedSeconds(path, modified)) changeTime_ = modified;
  file.Close();
  // This runs after a failed read too: the records taken so far stay, in order, and with changed_
  // at 0 a following Save leaves the file alone.
  Sort();
  changed_ = 0;
  if (!ok) {
    LoadErrorDetail = ErrorOnLineDetail(lines);
    return 0;
  }
  return 1;
}

std::string TextList::Encode() const {
  std::string out;
  for (const auto& e : entries_) AppendSeparatedRecord(out, e.name, e.text);
  return out;
}

int TextList::Save(std::string_view path) {
  if (!changed_) return 1;
  if (!WriteListFile(path, Encode())) return 0;
  // Cleared only once the write has succeeded, so a failed Save can be tried again.
  changed_ = 0;
  // Must follow the write, which itself gives the file a new modification time.
  SetFileModifiedSeconds(path, changeTime_);
  return 1;
}
