#pragma once
// The project's registrations: a number for every screen, text and texture that the panel refers
// to by number, kept in the registration file of the project folder.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Index of every RegistrationList operation.
enum RegistrationKind : int {
  kRegistrationScreen = 0,   // "[PAD]", numbers 1-1023
  kRegistrationText = 1,     // "[STR]", numbers 1-10240
  kRegistrationTexture = 2,  // "[TEX]", numbers 1-1024
};

// The highest number of each kind.
inline constexpr int kMaxScreenNumber = 1023;
inline constexpr int kMaxTextNumber = 10240;
inline constexpr int kMaxTextureNumber = 1024;

class RegistrationList {
 public:
  static constexpr int kKinds = 3;

  RegistrationList();

  // Empties every number of every kind; the changed flag stays.
  void Clear();
  // The number registered for the name (first match without regard to case), 0 when none.
  int Find(std::string_view name, int kind) const;
  int GetUsedCount(int kind) const;
  // 1 with the name; 0 with an empty string for a number out of range.
  int GetName(std::string& name, int number, int kind) const;
  // The stored name, null for a number out of range.
  const char* GetNameAt(int number, int kind) const;
  // 1 and marks the list changed; 0 for a number out of range.
  int SetName(std::string_view name, int number, int kind);
  int Remove(int number, int kind) { return SetName("", number, kind); }
  // Highest number of the kind, 0 for an unknown kind.
  static int Capacity(int kind);
  static const char* SectionName(int kind);

  int Load(std::string_view path);
  int Save(std::string_view path);
  // The file's text as Save writes it.
  std::string Encode() const;

  bool IsChanged() const { return changed_ != 0; }
  void SetChanged(bool changed) { changed_ = changed ? 1 : 0; }

 private:
  bool InRange(int number, int kind) const { return kind >= 0 && kind < kKinds && number >= 1 && number <= Capacity(kind); }
  std::array<std::vector<std::string>, kKinds> names_;  // index number - 1
  uint32_t changed_ = 0;
};
