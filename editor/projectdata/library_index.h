#pragma once
// The library index (".PLB"): which arrangement parts, textures and bitmaps exist, under which
// name, in which class of the browsing tree, and which file holds each member.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Every LibraryIndex operation takes the kind as its last argument.
enum LibraryKind : int { kLibraryParts = 0, kLibraryTextures = 1, kLibraryBitmaps = 2 };

struct LibraryClass {
  uint32_t number = 0;  // unique within its kind; 0 never names a class
  uint32_t parent = 0;  // 0 for a top-level class
  std::string name;
  uint32_t value = 0;   // kept and written back unchanged
  uint32_t reserved1 = 0;
  uint32_t reserved2 = 0;
};

struct LibraryMember {
  std::string name;     // a valid base name, unique within its kind
  uint32_t classNumber = 0;
  std::string text;     // the member's file
};

// One row of the member caches of textures and bitmaps, pointing into the member list.
struct LibraryMemberRef {
  const char* name;
  const char* text;
};

class LibraryIndex {
 public:
  static constexpr int kKinds = 3;
  static constexpr int kCategorySlots = 32;

  LibraryIndex();
  ~LibraryIndex();
  LibraryIndex(const LibraryIndex&) = delete;
  LibraryIndex& operator=(const LibraryIndex&) = delete;

  // Classes.
  int GetClassCount(int kind) const;
  const LibraryClass* GetClassAt(int i, int kind) const;
  const LibraryClass* FindClass(uint32_t number, int kind) const;
  int FindClassIndex(uint32_t number, int kind) const;
  bool HasClass(uint32_t number, int kind) const { return FindClass(number, kind) != nullptr; }
  bool IsTopClass(uint32_t number, int kind) const;
  uint32_t FindClassByName(std::string_view name, int kind) const;
  uint32_t GetParentClass(uint32_t number, int kind) const;
  uint32_t GetTopClass(uint32_t number, int kind) const;
  int GetTopClassPosition(uint32_t number, int kind) const;
  bool HasSubClasses(uint32_t number, int kind) const;
  bool ClassHasMembers(uint32_t number, int kind) const;
  uint32_t NextTopClassNumber(int kind) const;
  uint32_t NextSubClassNumber(uint32_t parent, int kind) const;
  int AddClass(uint32_t number, uint32_t parent, std::string_view name, uint32_t value, int kind);
  int SetClass(uint32_t number, std::string_view name, uint32_t value, int kind);
  int RemoveClassAt(int i, int kind);
  int RemoveClass(uint32_t number, int kind);

  // Members.
  int GetMemberCount(int kind) const;
  const LibraryMember* GetMemberAt(int i, int kind) const;
  const char* GetMemberNameAt(int i, int kind) const;
  const char* GetMemberTextAt(int i, int kind) const;
  int64_t GetMemberClassAt(int i, int kind) const;  // -1 out of range
  const LibraryMember* FindMember(std::string_view name, int kind) const;
  int FindMemberIndex(std::string_view name, int kind) const;
  bool HasMember(std::string_view name, int kind) const { return FindMember(name, kind) != nullptr; }
  uint32_t GetMemberClass(std::string_view name, int kind) const;
  int GetMemberText(std::string& text, std::string_view name, int kind) const;
  // The file a member's text names (ResolveMemberFile against the program folder), held in the
  // code page as every path of the editor is (not as the file system spells it); every reader
  // of a member's file takes it from here. Empty for a member that is absent.
  std::string GetMemberFile(std::string_view name, int kind) const;
  std::string MemberFileOf(const LibraryMember& m) const;
  // Adds or changes a member whose file is at path, stored in the library's own form: relative
  // to the program folder when the file lies below it ("LIB\APT\JP2.APT").
  int PutMemberFile(std::string_view name, uint32_t classNumber, std::string_view path, int kind);
  // The folder that relative member texts are below (with its trailing separator).
  void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }
  const std::string& programFolder() const { return programFolder_; }
  bool IsNewMemberNameValid(std::string_view name, int kind) const;
  int AddMember(std::string_view name, uint32_t classNumber, std::string_view text, int kind);
  int SetMember(std::string_view name, uint32_t classNumber, std::string_view text, int kind);
  int PutMember(std::string_view name, uint32_t classNumber, std::string_view text, int kind);
  int RemoveMemberAt(int i, int kind);
  int RemoveMember(std::string_view name, int kind);
  int RenameMember(std::string_view name, std::string_view newName, int kind);
  int SetMemberClass(std::string_view name, uint32_t classNumber, int kind);
  void UpdateMemberCache(int kind);
  // The cache of kind 1 or 2 (empty for parts).
  const std::vector<LibraryMemberRef>& GetMemberCache(int kind) const;

  // Category slots.
  int ResetCategorySlots();
  int SetCategorySlot(uint32_t number, int kind);
  uint32_t GetCategorySlot(int i, int kind) const;

  // Whole index.
  void Clear();
  int Load(std::string_view path);
  int Save(std::string_view path);
  std::string Encode() const;

  // The lines of the last load whose member name or file the code page cannot read (written in
  // another encoding): each member is kept with its bytes as they stand, to be named to the user.
  const std::vector<int>& undecodedLines() const { return undecodedLines_; }

  bool IsChanged() const { return changed_ != 0; }
  void SetChanged(bool changed) { changed_ = changed ? 1 : 0; }
  bool IsLoaded() const { return loaded_ != 0; }

 private:
  static bool ValidKind(int kind) { return kind >= 0 && kind < kKinds; }
  LibraryMember* FindMemberMutable(std::string_view name, int kind);

  std::array<std::vector<std::unique_ptr<LibraryClass>>, kKinds> classes_;
  std::array<std::vector<std::unique_ptr<LibraryMember>>, kKinds> members_;
  std::array<std::vector<LibraryMemberRef>, kKinds> caches_;
  std::array<std::array<uint32_t, kCategorySlots>, kKinds> slots_{};
  std::string programFolder_;
  std::vector<int> undecodedLines_;
  uint32_t changed_ = 0;
  uint32_t loaded_ = 0;
  bool loading_ = false;  // the caches are rebuilt once at the end of a load
};
