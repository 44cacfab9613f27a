/*
 * Keeps a library index per kind: numbered classes that form trees through parent numbers, and
 * named members filed under a class. Lookups search the lists from the front, and edits of classes
 * and members set the changed mark that Save tests. For textures and bitmaps, each member edit
 * also rebuilds a cache of raw name and text pointers. Load feeds the file through AddClass and
 * AddMember, so a file has to name a class before its subclasses and members. Category slots
 * remember one class number per top class, by its position among the top classes.
 */
#include "editor/projectdata/library_index.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "editor/projectdata/list_file.h"
#include "editor/common/file_classes.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "model/member_file.h"
#include "platform/base/codepage.h"
#include "platform/base/path.h"

namespace {

// The position in both tables is the kind, which also indexes the class, member, cache and slot
// arrays, so the order is fixed.
const char* const kClassSections[LibraryIndex::kKinds] = {"[APT]", "[TEX]", "[BMP]"};
const char* const kMemberSections[LibraryIndex::kKinds] = {"[APT-MEMBER]", "[TEX-MEMBER]", "[BMP-MEMBER]"};
constexpr uint64_t kNumberLimit = 4294967295u;  // class numbers stay below this
const std::vector<LibraryMemberRef> kNoCache;

// A decimal field as an unsigned 32-bit number (a negative text wraps as the number it was
// written from).
uint32_t FieldNumber(const std::string& field) {
  // The fixed base 10 keeps zero-padded numbers such as "00000010" at ten. "-1" becomes
  // 4294967295, which undoes the signed form Encode uses for class values.
  return static_cast<uint32_t>(std::strtoll(field.c_str(), nullptr, 10));
}

// Whether the text is one the code page reads: every byte part of a character that converts,
// and back to the same bytes.
bool ReadsInCodePage(const std::string& text) {
  const std::optional<std::string> back = plat::FromUtf8(plat::ToUtf8(text));
  return back && *back == text;
}

}  // namespace

LibraryIndex::LibraryIndex() = default;
LibraryIndex::~LibraryIndex() = default;

int LibraryIndex::GetClassCount(int kind) const {
  return ValidKind(kind) ? static_cast<int>(classes_[static_cast<size_t>(kind)].size()) : 0;
}

const LibraryClass* LibraryIndex::GetClassAt(int i, int kind) const {
  if (i < 0 || i >= GetClassCount(kind)) return nullptr;
  return classes_[static_cast<size_t>(kind)][static_cast<size_t>(i)].get();
}

// 0 stands for no class, as in the parent of a top class, so it is never looked up.
int LibraryIndex::FindClassIndex(uint32_t number, int kind) const {
  if (!ValidKind(kind) || number == 0) return -1;
  const auto& list = classes_[static_cast<size_t>(kind)];
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->number == number) return static_cast<int>(i);
  return -1;
}

const LibraryClass* LibraryIndex::FindClass(uint32_t number, int kind) const {
  return GetClassAt(FindClassIndex(number, kind), kind);
}

bool LibraryIndex::IsTopClass(uint32_t number, int kind) const {
  const LibraryClass* c = FindClass(number, kind);
  return c && c->parent == 0;
}

// 0 can mean no match because AddClass refuses it as a number. With equal names the first class
// wins.
uint32_t LibraryIndex::FindClassByName(std::string_view name, int kind) const {
  for (int i = 0; i < GetClassCount(kind); ++i)
    if (plat::EqualsNoCase(GetClassAt(i, kind)->name, name)) return GetClassAt(i, kind)->number;
  return 0;
}

uint32_t LibraryIndex::GetParentClass(uint32_t number, int kind) const {
  const LibraryClass* c = FindClass(number, kind);
  return c ? c->parent : 0;
}

// Climbs parent by parent: with 10110000 under 10100000 under 10000000, the first leads to the
// last. A number without a class comes back as it is.
uint32_t LibraryIndex::GetTopClass(uint32_t number, int kind) const {
  if (number == 0) return 0;
  // A chain can be no longer than the class list; the bound also ends a loop in a damaged tree.
  for (int guard = 0; guard <= GetClassCount(kind); ++guard) {
    const LibraryClass* c = FindClass(number, kind);
    // A class whose parent is not in the list ends the climb and counts as the top.
    if (!c || c->parent == 0 || !HasClass(c->parent, kind)) return number;
    number = c->parent;
  }
  return number;
}

// Counts top classes only: in the order 10000000, 10100000 (a subclass), 20000000, the last has
// position 1. ResetCategorySlots counts the same way, so the position serves as slot index.
int LibraryIndex::GetTopClassPosition(uint32_t number, int kind) const {
  int position = 0;
  for (int i = 0; i < GetClassCount(kind); ++i) {
    const LibraryClass* c = GetClassAt(i, kind);
    if (c->parent != 0) continue;
    if (c->number == number) return position;
    ++position;
  }
  return -1;
}

// A class naming itself as parent does not count. Asking for 0 tells whether there are top
// classes.
bool LibraryIndex::HasSubClasses(uint32_t number, int kind) const {
  for (int i = 0; i < GetClassCount(kind); ++i)
    if (GetClassAt(i, kind)->parent == number && GetClassAt(i, kind)->number != number) return true;
  return false;
}

bool LibraryIndex::ClassHasMembers(uint32_t number, int kind) const {
  for (int i = 0; i < GetMemberCount(kind); ++i)
    if (GetMemberAt(i, kind)->classNumber == number) return true;
  return false;
}

// Takes the first free number of 10000000, 10100000, 10200000 and so on, so numbers of removed
// classes are used again. The 64-bit counter cannot wrap at the limit; 0 means none is free.
uint32_t LibraryIndex::NextTopClassNumber(int kind) const {
  for (uint64_t n = 10000000; n < kNumberLimit; n += 100000)
    if (!HasClass(static_cast<uint32_t>(n), kind)) return static_cast<uint32_t>(n);
  return 0;
}

// Tries numbers one decimal place finer than the parent, then steps of ten: under 10100000 it
// starts with 10110000, under 10110000 with 10111000.
uint32_t LibraryIndex::NextSubClassNumber(uint32_t parent, int kind) const {
  uint64_t step = 1;
  // For 10100000, rest starts at 1010000 and loses four zeros, each multiplying step by ten, until
  // 101 ends the loop with step 10000.
  if (parent >= 10) {
    // One decimal place below the lowest non-zero digit, the units place left out.
    for (uint32_t rest = parent / 10; rest % 10 == 0 && rest != 0; rest /= 10) step *= 10;
  }
  // Step 1 means the parent's tens digit is already in use, as in 10111110; then only the steps of
  // ten below remain, starting with 10111120.
  if (step >= 10) {
    for (uint64_t n = uint64_t{parent} + step; n < kNumberLimit; n += step)
      if (!HasClass(static_cast<uint32_t>(n), kind)) return static_cast<uint32_t>(n);
  }
  for (uint64_t n = uint64_t{parent} + 10; n < kNumberLimit; n += 10)
    if (!HasClass(static_cast<uint32_t>(n), kind)) return static_cast<uint32_t>(n);
  return 0;
}

// Rejects number 0, a number already taken and a parent not yet in the list, so parents have to be
// added before their subclasses.
int LibraryIndex::AddClass(uint32_t number, uint32_t parent, std::string_view name, uint32_t value, int kind) {
  if (!ValidKind(kind) || number == 0 || HasClass(number, kind)) return 0;
  if (parent != 0 && !HasClass(parent, kind)) return 0;
  try {
    auto c = std::make_unique<LibraryClass>();
    c->number = number;
    c->parent = parent;
    c->name = std::string(name);
    c->value = value;
    classes_[static_cast<size_t>(kind)].push_back(std::move(c));
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return 0;
  }
  changed_ = 1;
  return 1;
}

int LibraryIndex::SetClass(uint32_t number, std::string_view name, uint32_t value, int kind) {
  int i = FindClassIndex(number, kind);
  if (i < 0) return 0;
  auto& c = *classes_[static_cast<size_t>(kind)][static_cast<size_t>(i)];
  c.name = std::string(name);
  c.value = value;
  changed_ = 1;
  return 1;
}

int LibraryIndex::RemoveClassAt(int i, int kind) {
  if (i < 0 || i >= GetClassCount(kind)) return 0;
  auto& list = classes_[static_cast<size_t>(kind)];
  if (ClassHasMembers(list[static_cast<size_t>(i)]->number, kind)) return 0;
  list.erase(list.begin() + i);
  changed_ = 1;
  return 1;
}

int LibraryIndex::RemoveClass(uint32_t number, int kind) { return RemoveClassAt(FindClassIndex(number, kind), kind); }

int LibraryIndex::GetMemberCount(int kind) const {
  return ValidKind(kind) ? static_cast<int>(members_[static_cast<size_t>(kind)].size()) : 0;
}

const LibraryMember* LibraryIndex::GetMemberAt(int i, int kind) const {
  if (i < 0 || i >= GetMemberCount(kind)) return nullptr;
  return members_[static_cast<size_t>(kind)][static_cast<size_t>(i)].get();
}

const char* LibraryIndex::GetMemberNameAt(int i, int kind) const {
  const LibraryMember* m = GetMemberAt(i, kind);
  return m ? m->name.c_str() : nullptr;
}

const char* LibraryIndex::GetMemberTextAt(int i, int kind) const {
  const LibraryMember* m = GetMemberAt(i, kind);
  return m ? m->text.c_str() : nullptr;
}

int64_t LibraryIndex::GetMemberClassAt(int i, int kind) const {
  const LibraryMember* m = GetMemberAt(i, kind);
  // The wider type keeps -1 apart from 4294967295, the largest class number a member can hold.
  return m ? int64_t{m->classNumber} : -1;
}

int LibraryIndex::FindMemberIndex(std::string_view name, int kind) const {
  for (int i = 0; i < GetMemberCount(kind); ++i)
    if (plat::EqualsNoCase(GetMemberAt(i, kind)->name, name)) return i;
  return -1;
}

const LibraryMember* LibraryIndex::FindMember(std::string_view name, int kind) const {
  return GetMemberAt(FindMemberIndex(name, kind), kind);
}

LibraryMember* LibraryIndex::FindMemberMutable(std::string_view name, int kind) {
  int i = FindMemberIndex(name, kind);
  return i < 0 ? nullptr : members_[static_cast<size_t>(kind)][static_cast<size_t>(i)].get();
}

uint32_t LibraryIndex::GetMemberClass(std::string_view name, int kind) const {
  const LibraryMember* m = FindMember(name, kind);
  return m ? m->classNumber : 0;
}

int LibraryIndex::GetMemberText(std::string& text, std::string_view name, int kind) const {
  const LibraryMember* m = FindMember(name, kind);
  if (!m) return 0;
  text = m->text;
  return 1;
}

std::string LibraryIndex::GetMemberFile(std::string_view name, int kind) const {
  const LibraryMember* m = FindMember(name, kind);
  return m ? MemberFileOf(*m) : std::string();
}

std::string LibraryIndex::MemberFileOf(const LibraryMember& m) const {
  // The file system names the file in UTF-8; the editor holds paths in the code page, as the
  // index and the dialogs do, and every file routine turns them back once.
  const std::string disk = ResolveMemberFile(programFolder_, m.text);
  return disk.empty() ? disk : plat::StoredPath(disk);
}

int LibraryIndex::PutMemberFile(std::string_view name, uint32_t classNumber, std::string_view path, int kind) {
  return PutMember(name, classNumber, StoredMemberText(programFolder_, path), kind);
}

bool LibraryIndex::IsNewMemberNameValid(std::string_view name, int kind) const {
  return IsValidBaseName(name) && !HasMember(name, kind);
}

int LibraryIndex::AddMember(std::string_view name, uint32_t classNumber, std::string_view text, int kind) {
  if (!HasClass(classNumber, kind) || !IsNewMemberNameValid(name, kind)) return 0;
  try {
    auto m = std::make_unique<LibraryMember>();
    m->name = std::string(name);
    m->classNumber = classNumber;
    m->text = std::string(text);
    members_[static_cast<size_t>(kind)].push_back(std::move(m));
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return 0;
  }
  changed_ = 1;
  UpdateMemberCache(kind);
  return 1;
}

// The class number is stored without a lookup, so the caller has to pass one that exists;
// AddMember does check it.
int LibraryIndex::SetMember(std::string_view name, uint32_t classNumber, std::string_view text, int kind) {
  LibraryMember* m = FindMemberMutable(name, kind);
  if (!m) return 0;
  m->classNumber = classNumber;
  m->text = std::string(text);
  changed_ = 1;
  UpdateMemberCache(kind);
  return 1;
}

int LibraryIndex::PutMember(std::string_view name, uint32_t classNumber, std::string_view text, int kind) {
  return HasMember(name, kind) ? SetMember(name, classNumber, text, kind) : AddMember(name, classNumber, text, kind);
}

int LibraryIndex::RemoveMemberAt(int i, int kind) {
  if (i < 0 || i >= GetMemberCount(kind)) return 0;
  auto& list = members_[static_cast<size_t>(kind)];
  list.erase(list.begin() + i);
  changed_ = 1;
  UpdateMemberCache(kind);
  return 1;
}

int LibraryIndex::RemoveMember(std::string_view name, int kind) { return RemoveMemberAt(FindMemberIndex(name, kind), kind); }

// The new name goes in unchecked, so testing it, for instance with IsNewMemberNameValid, is up to
// the caller.
int LibraryIndex::RenameMember(std::string_view name, std::string_view newName, int kind) {
  LibraryMember* m = FindMemberMutable(name, kind);
  if (!m) return 0;
  m->name = std::string(newName);
  changed_ = 1;
  UpdateMemberCache(kind);
  return 1;
}

int LibraryIndex::SetMemberClass(std::string_view name, uint32_t classNumber, int kind) {
  LibraryMember* m = FindMemberMutable(name, kind);
  if (!m) return 0;
  m->classNumber = classNumber;
  changed_ = 1;
  UpdateMemberCache(kind);
  return 1;
}

// The cache holds pointers into the members' strings, and an edit can move or free those, so each
// member change ends with this call. Rows follow member order. Pointers copied out of the cache
// before a change must not be used after it.
void LibraryIndex::UpdateMemberCache(int kind) {
  // During Load the rebuild is put off, since doing it for every added member would walk the whole
  // list each time. The kind without a cache is skipped and keeps an empty one.
  if (loading_ || (kind != kLibraryTextures && kind != kLibraryBitmaps)) return;
  auto& cache = caches_[static_cast<size_t>(kind)];
  cache.clear();
  try {
    for (const auto& m : members_[static_cast<size_t>(kind)]) cache.push_back({m->name.c_str(), m->text.c_str()});
  } catch (const std::bad_alloc&) {
    cache.clear();
    ShowOutOfMemory();
  }
}

const std::vector<LibraryMemberRef>& LibraryIndex::GetMemberCache(int kind) const {
  return ValidKind(kind) ? caches_[static_cast<size_t>(kind)] : kNoCache;
}

// Points each slot at its top class itself. Slots beyond the last top class keep their number, and
// with more than kCategorySlots top classes it stops with 0, leaving the later kinds as they were.
int LibraryIndex::ResetCategorySlots() {
  for (int kind = 0; kind < kKinds; ++kind) {
    int slot = 0;
    for (int i = 0; i < GetClassCount(kind); ++i) {
      const LibraryClass* c = GetClassAt(i, kind);
      if (c->parent != 0) continue;
      if (slot >= kCategorySlots) return 0;
      slots_[static_cast<size_t>(kind)][static_cast<size_t>(slot++)] = c->number;
    }
  }
  return 1;
}

// Files a class under the slot of its top class: with top classes 10000000 and 20000000, choosing
// 20100000 below the second stores it in slot 1.
int LibraryIndex::SetCategorySlot(uint32_t number, int kind) {
  if (!HasClass(number, kind)) return 0;
  int position = GetTopClassPosition(GetTopClass(number, kind), kind);
  if (position < 0 || position >= kCategorySlots) return 0;
  slots_[static_cast<size_t>(kind)][static_cast<size_t>(position)] = number;
  return 1;
}

uint32_t LibraryIndex::GetCategorySlot(int i, int kind) const {
  if (!ValidKind(kind) || i < 0 || i >= kCategorySlots) return 0;
  return slots_[static_cast<size_t>(kind)][static_cast<size_t>(i)];
}

// Leaves changed_ alone, so emptying the index does not by itself cause or cancel a save.
void LibraryIndex::Clear() {
  for (int k = 0; k < kKinds; ++k) {
    classes_[static_cast<size_t>(k)].clear();
    members_[static_cast<size_t>(k)].clear();
    caches_[static_cast<size_t>(k)].clear();
    slots_[static_cast<size_t>(k)].fill(0);
  }
  loaded_ = 0;
}

int LibraryIndex::Load(std::string_view path) {
  if (!FileExists(path)) {
    // A missing file counts as success, and the mark makes the next Save create it.
    changed_ = 1;
    return 1;
  }
  LoadErrorDetail.clear();
  undecodedLines_.clear();
  CQxStdioFile file;
  if (!OpenListFile(file, path, plat::InputKind::Library)) return 0;
  int lineNo = 0;
  int kind = -1;
  bool memberSection = false;
  std::vector<std::string> f;
  // Keeps AddMember from rebuilding the caches; it must be false again before the two rebuilds
  // after the loop.
  loading_ = true;
  // Section headers choose the kind of the lines that follow and whether they are classes or
  // members. Lines before the first known header are ignored.
  bool ok = ReadListLines(file, lineNo, [&](const std::string& line) {
    bool header = false;
    for (int k = 0; k < kKinds && !header; ++k) {
      if (IsSectionHeader(line, kClassSections[k])) {
        kind = k, memberSection = false, header = true;
      } else if (IsSectionHeader(line, kMemberSections[k])) {
        kind = k, memberSection = true, header = true;
      }
    }
    if (header || kind < 0) return true;
    int n = SplitFields(f, line, 32);
    // "10100000=10000000, Pumps, 5" gives number, parent, name and value; a member line such as
    // "VALVE=10100000, VALVE.BMP" gives name, class and text.
    if (!memberSection) return n == 4 && AddClass(FieldNumber(f[0]), FieldNumber(f[1]), f[2], FieldNumber(f[3]), kind);
    if (n != 3 || !AddMember(f[0], FieldNumber(f[1]), f[2], kind)) return false;
    if (!ReadsInCodePage(f[0]) || !ReadsInCodePage(f[2])) undecodedLines_.push_back(lineNo);
    return true;
  });
  file.Close();
  loading_ = false;
  changed_ = 0;
  // Runs after a failed line too, so the caches match the entries read before it.
  UpdateMemberCache(kLibraryTextures);
  UpdateMemberCache(kLibraryBitmaps);
  ResetCategorySlots();
  if (!ok) {
    loaded_ = 0;
    LoadErrorDetail = LineErrorDetail(lineNo);
    return 0;
  }
  loaded_ = 1;
  return 1;
}

// Writes what Load reads: per kind a class section, then its members, so classes exist before the
// members that need them. Both keep their list order.
std::string LibraryIndex::Encode() const {
  std::string out;
  char buf[64];
  for (int k = 0; k < kKinds; ++k) {
    out += kClassSections[k];
    out += "\r\n";
    for (int i = 0; i < GetClassCount(k); ++i) {
      const LibraryClass* c = GetClassAt(i, k);
      std::snprintf(buf, sizeof buf, "%08u=%08u, ", c->number, c->parent);
      out += buf;
      out += c->name;
      std::snprintf(buf, sizeof buf, ", %d\r\n", static_cast<int32_t>(c->value));
      out += buf;
    }
    out += "\r\n";
    out += kMemberSections[k];
    out += "\r\n";
    for (int i = 0; i < GetMemberCount(k); ++i) {
      const LibraryMember* m = GetMemberAt(i, k);
      out += m->name;
      std::snprintf(buf, sizeof buf, "=%08u, ", m->classNumber);
      out += buf;
      out += m->text;
      out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

int LibraryIndex::Save(std::string_view path) {
  if (!changed_) return 1;
  if (!WriteListFile(path, Encode())) return 0;
  changed_ = 0;
  return 1;
}
