#pragma once
// Name lookups of the script compilers in constant time. Names compare as strcasecmp compares
// them: every byte that is an ASCII letter folds to upper case (also the trail byte of a
// double-byte character, which the compilers have always compared that way), so a key is the
// name with its ASCII letters upper-cased.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kiltrum::compiler {

inline std::string FoldName(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

// Every entry of a name, in the order they were added; a lookup walks them in the order its
// list would have been scanned, so the rules for repeated names stay as they were.
template <class T>
class NameIndex {
 public:
  void Add(std::string_view name, T* item) { map_[FoldName(name)].push_back(item); }
  // The entries of the name, oldest first; nothing when there are none.
  const std::vector<T*>* Find(std::string_view name) const {
    auto it = map_.find(FoldName(name));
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
  void Clear() { map_.clear(); }

 private:
  std::unordered_map<std::string, std::vector<T*>> map_;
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
  const Row* Find(std::string_view name) const {
    auto it = map_.find(FoldName(name));
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string, const Row*> map_;
};

}  // namespace kiltrum::compiler
