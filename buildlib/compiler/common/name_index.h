#pragma once
// Name lookups of the script compilers in constant time. Names compare as strcasecmp compares
// them: every byte that is an ASCII letter folds to upper case (also the trail byte of a
// double-byte character, which the compilers have always compared that way), so a key is the
// name with its ASCII letters upper-cased.
#include <algorithm>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kiltrum::compiler {

inline char FoldChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string FoldName(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = FoldChar(c);
  return key;
}

// The folded form of a name for one lookup, on the stack unless the name is long: the lexers
// look up every name they read, most of them several times.
class FoldedName {
 public:
  explicit FoldedName(std::string_view name) {
    if (name.size() <= sizeof buffer_) {
      for (size_t i = 0; i < name.size(); ++i) buffer_[i] = FoldChar(name[i]);
      view_ = std::string_view(buffer_, name.size());
    } else {
      long_ = FoldName(name);
      view_ = long_;
    }
  }
  FoldedName(const FoldedName&) = delete;
  FoldedName& operator=(const FoldedName&) = delete;
  std::string_view view() const { return view_; }

 private:
  char buffer_[64];
  std::string long_;
  std::string_view view_;
};

// The hash of the name tables: FNV-1a over the folded bytes, looked up with a string or a view
// alike. No table is walked in the order of its buckets, so the hash decides no output.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const {
    uint64_t h = 14695981039346656037ull;
    for (char c : s) {
      h ^= static_cast<uint8_t>(c);
      h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
  }
};

// A filter in front of the name tables that most names miss: a bit for each folded name's first
// and last byte and length. A name whose bit is clear is in no table the filter was filled from,
// so the lookup (and the hash of the name) is spared; a set bit only says to look.
class NameFilter {
 public:
  void Add(std::string_view folded) { bits_[Bit(folded)] = true; }
  bool MayHold(std::string_view folded) const { return bits_[Bit(folded)]; }

 private:
  static constexpr size_t kBits = 4096;
  static size_t Bit(std::string_view s) {
    if (s.empty()) return 0;
    const size_t first = static_cast<uint8_t>(s.front()), last = static_cast<uint8_t>(s.back());
    return ((first * 131 + last) * 64 + std::min<size_t>(s.size(), 63)) % kBits;
  }
  std::bitset<kBits> bits_;
};

// A map from folded names, to be looked up with a folded view.
template <class V>
using FoldedMap = std::unordered_map<std::string, V, NameHash, std::equal_to<>>;

// Every entry of a name, in the order they were added; a lookup walks them in the order its
// list would have been scanned, so the rules for repeated names stay as they were.
template <class T>
class NameIndex {
 public:
  void Add(std::string_view name, T* item) {
    const FoldedName key(name);
    auto it = map_.find(key.view());
    if (it == map_.end()) it = map_.emplace(std::string(key.view()), std::vector<T*>()).first;
    it->second.push_back(item);
  }
  // The entries of the name, oldest first; nothing when there are none.
  const std::vector<T*>* Find(std::string_view name) const {
    if (map_.empty()) return nullptr;
    return FindFolded(FoldedName(name).view());
  }
  // The same for a name folded already.
  const std::vector<T*>* FindFolded(std::string_view key) const {
    if (map_.empty()) return nullptr;
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  // The oldest or the newest entry of the name, or null.
  T* First(std::string_view name) const {
    const std::vector<T*>* v = Find(name);
    return v ? v->front() : nullptr;
  }
  T* Last(std::string_view name) const {
    const std::vector<T*>* v = Find(name);
    return v ? v->back() : nullptr;
  }
  bool Empty() const { return map_.empty(); }
  void Clear() { map_.clear(); }

 private:
  FoldedMap<std::vector<T*>> map_;
};

}  // namespace kiltrum::compiler

namespace kiltrum::compiler {

// The rows of a fixed table by name, the first row of each name kept (as a scan in order finds
// it). Built once, then only read.
template <class Row>
class FixedNameTable {
 public:
  template <class Range, class NameOf>
  FixedNameTable(const Range& rows, NameOf nameOf) {
    for (const Row& row : rows) map_.emplace(FoldName(nameOf(row)), &row);
  }
  const Row* Find(std::string_view name) const { return FindFolded(FoldedName(name).view()); }
  const Row* FindFolded(std::string_view key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  FoldedMap<const Row*> map_;
};

}  // namespace kiltrum::compiler
