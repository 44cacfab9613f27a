#pragma once
// The project's named texts (names of at most 8 bytes, texts of any number of lines), kept packed
// and sorted by name, with the time of their last change; stored in the text file of the project
// folder, whose modification time carries the change time from one run to the next.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

struct TextEntry {
  std::string name;
  std::string text;  // line breaks CR LF
};

// The line between a name and its text, and after the text.
inline constexpr const char* kListSeparator = "<******>------------------------";

class TextList {
 public:
  static constexpr int kSlots = 10240;
  static constexpr size_t kMaxNameBytes = 8;

  // Sets the change time to now.
  void Touch();
  // Empties every slot and touches.
  void Clear();
  int GetCount() const { return static_cast<int>(entries_.size()); }
  // Slot of the name (without regard to case), -1 when none.
  int Find(std::string_view name) const;
  int FindFreeSlot() const { return GetCount() < kSlots ? GetCount() : -1; }
  bool IsFree(int slot) const { return slot < 0 || slot >= GetCount(); }
  int GetAt(std::string& text, std::string& name, int slot) const;
  // 1 with the text of the name, 0 when the name is absent.
  int GetText(std::string& text, std::string_view name) const;
  // The stored strings (empty for a free slot), null outside 0..10239.
  const char* GetNameAt(int slot) const;
  const char* GetTextAt(int slot) const;
  // Replaces the text of the name, or stores a new entry and sorts: 1; 0 when all slots are used.
  int Put(std::string_view text, std::string_view name);
  // 1, or 0 when the name is absent; the later slots move down by one.
  int Remove(std::string_view name);
  // Orders the entries by name without regard to case.
  void Sort();

  int Load(std::string_view path);
  int Save(std::string_view path);
  std::string Encode() const;

  std::time_t GetChangeTime() const { return changeTime_; }
  void SetChangeTime(std::time_t t) { changeTime_ = t; }
  bool IsChanged() const { return changed_ != 0; }
  void SetChanged(bool changed) { changed_ = changed ? 1 : 0; }

 private:
  std::vector<TextEntry> entries_;  // the used slots, in slot order
  uint32_t changed_ = 0;
  std::time_t changeTime_ = 0;
};
