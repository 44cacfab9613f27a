/*
 * Keeps a program text and the table of name and value pairs that its bracketed references call
 * for, and stores each as a block. ScanTemplateRefs collects the distinct names from the text, and
 * SyncTemplateTable rebuilds the table from them, carrying over values whose names remain. Names
 * and values sit in two parallel vectors, so both must change together.
 */
#include "model/template_table.h"

#include <algorithm>
#include <cstdio>

#include "model/block_header.h"
#include "platform/base/codepage.h"

void TemplateTable::RemoveAll() {
  names_.clear();
  values_.clear();
}

// On a bad index the two output strings are left as they were.
int TemplateTable::GetAt(int index, std::string& name, std::string& value) const {
  if (index < 0 || index >= GetCount()) return 0;
  name = names_[size_t(index)];
  value = values_[size_t(index)];
  return 1;
}

int TemplateTable::SetValueAt(int index, std::string_view value) {
  if (index < 0 || index >= GetCount()) return 0;
  values_[size_t(index)] = std::string(value);
  return 1;
}

// Changes the first pair with this name; Add does not look for duplicates.
int TemplateTable::SetValue(std::string_view name, std::string_view value) {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) {
      values_[i] = std::string(value);
      return 1;
    }
  return 0;
}

int TemplateTable::Add(std::string_view name, std::string_view value) {
  if (GetCount() >= kMaxPairs) return 0;
  names_.emplace_back(name);
  values_.emplace_back(value);
  return 1;
}

uint32_t TemplateTable::GetImageSize() const {
  uint32_t size = BlockHeader::kSize;
  // The 10 bytes are two 4-byte lengths and two terminators: name A with value 12 takes 1 + 2 + 10
  // = 13. Keep this in step with ToMemory, which derives the header's body size from it.
  for (size_t i = 0; i < names_.size(); ++i) size += uint32_t(names_[i].size() + values_[i].size() + 10);
  return size;
}

size_t TemplateTable::ToMemory(plat::ByteWriter& w) const {
  size_t start = w.size();
  BlockHeader h;
  h.Set(kBlockTemplates, 0, GetImageSize() - uint32_t(BlockHeader::kSize), uint16_t(GetCount()), 0);
  EncodeBlockHeader(w, h);
  for (size_t i = 0; i < names_.size(); ++i) {
    w.u32(uint32_t(names_[i].size() + 1));
    w.cString(names_[i]);
    w.u32(uint32_t(values_[i].size() + 1));
    w.cString(values_[i]);
  }
  return w.size() - start;
}

size_t TemplateTable::FromMemory(plat::ByteReader& r) {
  auto head = DecodeBlockHeader(r, kBlockTemplates);
  if (!head || head->count > kMaxPairs) return 0;
  // The old pairs are dropped here, so a failure further down does not bring them back; a rejected
  // header leaves them in place.
  names_.assign(head->count, {});
  values_.assign(head->count, {});
  // A separate reader over the body keeps a text length from reaching into whatever follows the
  // block.
  plat::ByteReader body(r.view(head->bodySize));
  // Each stored text is 1..33 bytes; its last byte counts as the terminator whatever it holds.
  auto text = [&](std::string& out) {
    uint32_t n = body.u32();
    if (!body.ok() || n < 1 || n > kMaxText + 1 || !body.has(n)) return false;
    auto bytes = body.view(n);
    std::string s(bytes.begin(), bytes.end() - 1);
    // Cuts at an embedded zero: stored bytes A, B, 0, C, 0 give AB. Without one, find returns npos
    // and substr keeps the whole text.
    out = s.substr(0, s.find('\0'));
    return true;
  };
  for (size_t i = 0; i < head->count; ++i)
    if (!text(names_[i]) || !text(values_[i])) return 0;
  // Leftover bytes mean the count and the body size disagree, so the block is refused.
  if (body.remaining() != 0) return 0;
  return BlockHeader::kSize + head->bodySize;
}

int TemplateTable::GetListText(std::string& out) const {
  out.clear();
  for (size_t i = 0; i < names_.size(); ++i) {
    // Two texts of up to 32 bytes make a line of 71 characters, which fits.
    char line[128];
    std::snprintf(line, sizeof line, "[%-32s]-[%-32s]\r\n", names_[i].c_str(), values_[i].c_str());
    out += line;
  }
  return 1;
}

size_t ProgramText::ToMemory(plat::ByteWriter& w) const {
  size_t start = w.size();
  BlockHeader h;
  h.Set(kBlockProgram, 0, uint32_t(text_.size() + 1), 1, 0);
  EncodeBlockHeader(w, h);
  w.cString(text_);
  return w.size() - start;
}

size_t ProgramText::FromMemory(plat::ByteReader& r) {
  auto head = DecodeBlockHeader(r, kBlockProgram);
  // An empty body must be refused before body.back(), which is undefined on an empty view.
  if (!head || head->bodySize == 0 || head->bodySize > kMaxBody) return 0;
  auto body = r.view(head->bodySize);
  if (body.back() != 0) return 0;
  std::string s(body.begin(), body.end() - 1);
  text_ = s.substr(0, s.find('\0'));
  return BlockHeader::kSize + head->bodySize;
}

int ProgramText::GetListText(std::string& out) const {
  out = text_ + "\r\n";
  return 1;
}

bool ProgramText::FindTemplateRefs(int& error, int& line, std::vector<std::string>& names) const {
  return ScanTemplateRefs(error, line, names, text_);
}

bool ScanTemplateRefs(int& error, int& line, std::vector<std::string>& names, std::string_view text) {
  // An apostrophe starts a comment that ends with the line, and a quote starts a string that ends
  // at the next quote, even lines later. Brackets in either are ignored: [X] ' [Y] yields just X.
  enum { Plain, Bracket, Comment, String } state = Plain;
  std::string name;
  error = 0;
  line = 1;
  names.clear();
  for (size_t i = 0; i < text.size() && error == 0;) {
    // Steps by whole characters, because in a double-byte code page a second byte can equal a
    // bracket or quote.
    size_t len = plat::CharLength(text, i);
    char c = text[i];
    bool single = len == 1;
    if (single && c == '\n') ++line;
    switch (state) {
      case Plain:
        if (single && c == '[') {
          state = Bracket;
          name.clear();
        } else if (single && c == '\'') {
          state = Comment;
        } else if (single && c == '"') {
          state = String;
        }
        break;
      case Comment:
        if (single && c == '\n') state = Plain;
        break;
      case String:
        if (single && c == '"') state = Plain;
        break;
      case Bracket:
        if (single && c == ']') {
          // A repeated name is not added again, so the limit counts distinct names.
          if (std::find(names.begin(), names.end(), name) == names.end()) {
            if (names.size() < size_t(TemplateTable::kMaxPairs))
              names.push_back(name);
            else
              error = 1;
          }
          state = Plain;
          name.clear();
        } else if (single && c == '\'') {
          error = 2;
        } else {
          name.append(text.substr(i, len));
          // Measured in bytes, so double-byte characters use up the limit twice as fast.
          if (name.size() > TemplateTable::kMaxText) error = 3;
        }
        break;
    }
    i += len;
  }
  // An open bracket shows up only once the text ends. Testing error first keeps an earlier code
  // from being replaced.
  if (error == 0 && state == Bracket) error = 4;
  return error == 0;
}

void FormatTemplateRefError(std::string& out, int error, int line) {
  const char* what;
  switch (error) {
    case 1: what = "exceed maximum."; break;
    case 2: what = "Comment existed in template."; break;
    case 3: what = "characters of template exceeds maximum."; break;
    case 4: what = "Template is not closed."; break;
    default: what = "???"; break;
  }
  char buf[160];
  std::snprintf(buf, sizeof buf, "on %d line, <%s> error exists.", line, what);
  out = buf;
}

// With A=1 and B=2 in the table and references to B and C, the result is B=2 and an empty C, and
// false is returned because C is new. Dropping A does not affect the return value.
bool SyncTemplateTable(TemplateTable& table, const ProgramText& program) {
  int error = 0, line = 0;
  std::vector<std::string> refs;
  program.FindTemplateRefs(error, line, refs);
  // Copied out first, since RemoveAll clears the values that are looked up below.
  std::vector<std::pair<std::string, std::string>> old;
  for (int i = 0; i < table.GetCount(); ++i) {
    std::string n, v;
    table.GetAt(i, n, v);
    old.emplace_back(n, v);
  }
  table.RemoveAll();
  bool allKnown = true;
  for (const auto& n : refs) {
    auto it = std::find_if(old.begin(), old.end(), [&](const auto& p) { return p.first == n; });
    table.Add(n, it != old.end() ? std::string_view(it->second) : std::string_view());
    if (it == old.end()) allKnown = false;
  }
  return allKnown;
}
