#pragma once
// The resource script: the one text format in which the programs keep their string tables, dialog
// templates and menus as data. A script is a sequence of lines; each line is a list of tokens:
//   - numbers (decimal, or hexadecimal with 0x),
//   - quoted texts with the escapes \n (line feed), \r (carriage return), \t (tab), \" and \\,
//   - bare words, optionally written key=value (the value a number, a word or a quoted text).
// A '#' outside a quoted text starts a comment that runs to the end of the line; blank lines are
// ignored. The scripts are compiled into the programs (see qx_embed_resource in CMake) and parsed
// once on first use.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct ResToken {
  enum class Kind { Number, Text, Word };
  Kind kind = Kind::Word;
  std::string text;      // the word, the unescaped text, or the number as written
  int64_t number = 0;    // for numbers
  std::string key;       // for key=value tokens: the key; kind and text describe the value
  bool IsWord(std::string_view w) const { return kind == Kind::Word && key.empty() && text == w; }
};

struct ResLine {
  int lineNumber = 0;  // 1-based line in the script
  std::vector<ResToken> tokens;
};

struct ResScript {
  std::vector<ResLine> lines;         // non-empty lines only
  std::vector<std::string> errors;    // "line N: what"; lines with errors are left out
};

ResScript ParseResScript(std::string_view text);

// A table of texts by numeric id, read from script lines of the form:  <id> [name=<Name>] "<text>"
// (the name is the one the code knows the text by, through a generated header; the table keeps
// only the text).
class StringTable {
 public:
  StringTable() = default;
  // Reads every line; a malformed line or a repeated id is reported in errors() and skipped.
  explicit StringTable(std::string_view script);

  // The text of an id, or nullptr when the table has no such id.
  const std::string* Find(uint32_t id) const;
  size_t size() const { return entries_.size(); }
  const std::vector<std::string>& errors() const { return errors_; }
  // Every id in ascending order.
  std::vector<uint32_t> Ids() const;

 private:
  struct Entry {
    uint32_t id;
    std::string text;
  };
  std::vector<Entry> entries_;  // sorted by id
  std::vector<std::string> errors_;
};

}  // namespace plat
