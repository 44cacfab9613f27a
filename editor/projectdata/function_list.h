#pragma once
// Script functions that screen and part programs may call: the standard functions of
// "GENERAL.FNC" and the project's user functions, each a body text and a one-line header with its
// name and signature in numbers.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// The binary declaration of a function, as the build library's function check writes it; the
// first 68 bytes of a function row of the build records.
struct FunctionDecl {
  char name[22];  // zero-terminated, at most 21 characters
  uint16_t kind;
  uint16_t resultType;  // 0 integer, 1 real, 2 string, 3 id
  uint16_t argumentCount;  // below 21
  uint16_t argumentTypes[20];
};

bool IsValidFunctionDecl(const FunctionDecl& decl);
// "%s, %d, %d, %d" and ", %d" per argument: 1.
int FormatFunctionDecl(std::string& out, const FunctionDecl& decl);

class FunctionList {
 public:
  static constexpr size_t kMaxHeader = 1024;

  int GetCount() const { return static_cast<int>(bodies_.size()); }
  int GetAt(std::string& body, uint16_t& flag, std::string& header, int i) const;
  const char* GetBodyAt(int i) const;
  const char* GetHeaderAt(int i) const;
  uint16_t GetFlagAt(int i) const;
  // Index of the first function whose name (the header's first field) equals that of the given
  // header without regard to case; -1 for an empty header or no match.
  int Find(std::string_view header) const;
  int SetAt(std::string_view body, uint16_t flag, std::string_view header, int i);
  int Append(std::string_view body, uint16_t flag, std::string_view header);
  // Replaces the function of the same name or appends: its index, -1 when the append fails.
  int Put(std::string_view body, uint16_t flag, std::string_view header);
  int RemoveAt(int i);
  // Empties the lists and sets the change time; the changed flag stays.
  void Clear();

  // Appends the functions of the file with the flag (0 standard, 1 user).
  int Load(std::string_view path, uint16_t flag);
  // Writes the functions with the flag, when the list is changed.
  int Save(std::string_view path, uint16_t flag);
  std::string Encode(uint16_t flag) const;

  bool IsChanged() const { return changed_ != 0; }
  void SetChanged(bool changed) { changed_ = changed ? 1 : 0; }
  std::time_t GetStandardTime() const { return standardTime_; }
  std::time_t GetChangeTime() const { return changeTime_; }
  void SetChangeTime(std::time_t t) { changeTime_ = t; }

 private:
  void Changed();
  std::vector<std::string> bodies_;
  std::vector<uint16_t> flags_;
  std::vector<std::string> headers_;
  uint32_t changed_ = 0;
  std::time_t standardTime_ = 0;
  std::time_t changeTime_ = 0;
};
