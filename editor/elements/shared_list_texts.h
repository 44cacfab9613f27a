#pragma once
// What the editor's list controls and printed lists share: column widths from the headings, the
// two sort comparers of list rows, the readable signature of a script function and the framed
// header block that opens every printed list.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/elements/list_texts.h"

// Appends one width per heading; measure gives the pixel width of a text in the list's font.
int MeasureColumnWidths(std::vector<int>& widths, const std::function<int(const std::string&)>& measure,
                        const std::vector<std::string>& headings, const StringLookup& lookup = EditorString);

// List row data: the row's name in a 10-byte field, then one u32 per further column (column k at
// byte 6 + 4k). Null data compares equal.
int CompareTextItems(const uint8_t* a, const uint8_t* b, int order);
int CompareItemNumbers(const uint8_t* a, const uint8_t* b, uint32_t sortParam);

// The readable signature of a function header line (name, kind, result type, argument count,
// argument types).
class FunctionSignature {
 public:
  explicit FunctionSignature(const StringLookup& lookup = EditorString);
  const std::string& Format(std::string_view headerLine);

 private:
  std::string typeNames_[4];
  std::string typeFormat_, argFormat_, eachFormat_, unusable_;
  std::string buffer_;
};

// The header block of a printed list (kind 0 project, 1 screen, 2 library part, 3 library
// texture, 4 arrangement parts); 0 for another kind. now gives the date line.
int MakeListHeader(std::string& out, int kind, std::string_view name, std::string_view comment,
                   std::time_t now = std::time(nullptr), const StringLookup& lookup = EditorString);
