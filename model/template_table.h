#pragma once
// The template table and the program text of a screen or library part, their stored blocks and
// the scanner that finds the bracketed template references of a program.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/bytes.h"

class TemplateTable {
 public:
  static constexpr int kMaxPairs = 64;
  static constexpr size_t kMaxText = 32;

  virtual ~TemplateTable() = default;

  int GetCount() const { return int(names_.size()); }
  void RemoveAll();
  int GetAt(int index, std::string& name, std::string& value) const;
  int SetValueAt(int index, std::string_view value);
  // Replaces the value of the first pair with exactly this name.
  int SetValue(std::string_view name, std::string_view value);
  // 0 when 64 pairs are held.
  int Add(std::string_view name, std::string_view value);

  uint32_t GetImageSize() const;
  // Block 4; returns the bytes written.
  size_t ToMemory(plat::ByteWriter& w) const;
  // Reads block 4 and returns the bytes consumed, 0 on failure (the table then holds the stored
  // count of pairs, those not yet read empty).
  size_t FromMemory(plat::ByteReader& r);

  // One line per pair: "[name padded to 32]-[value padded to 32]" and CR LF.
  virtual int GetListText(std::string& out) const;

 private:
  std::vector<std::string> names_;
  std::vector<std::string> values_;
};

class ProgramText {
 public:
  static constexpr size_t kMaxLength = 1048575;
  static constexpr uint32_t kMaxBody = 0x100000;

  virtual ~ProgramText() = default;

  void GetText(std::string& out) const { out = text_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string_view text) { text_ = std::string(text); }

  uint16_t flags = 0;        // bit 0 while a program editor is open on the text
  void* editor = nullptr;    // that editor's frame window

  uint32_t GetImageSize() const { return uint32_t(text_.size()) + 17; }
  size_t ToMemory(plat::ByteWriter& w) const;
  // The body must be 1..0x100000 bytes and end in a zero byte.
  size_t FromMemory(plat::ByteReader& r);

  // The text and CR LF.
  virtual int GetListText(std::string& out) const;
  bool FindTemplateRefs(int& error, int& line, std::vector<std::string>& names) const;

 private:
  std::string text_;
};

// Collects the distinct [name] references of a program in order of first appearance. Error
// codes: 1 more than 64 names, 2 an apostrophe inside brackets, 3 a name above 32 bytes, 4 a
// reference not closed. True when the error code is 0.
bool ScanTemplateRefs(int& error, int& line, std::vector<std::string>& names, std::string_view text);
// "on %d line, <%s> error exists." with the error's text.
void FormatTemplateRefError(std::string& out, int error, int line);
// Rebuilds the table from the program's references, keeping known values; true when every
// referenced name already had a pair.
bool SyncTemplateTable(TemplateTable& table, const ProgramText& program);
