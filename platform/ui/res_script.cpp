#include "platform/ui/res_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace plat {

namespace {

bool IsWordChar(char c) {
  return c != '"' && c != '#' && c != '=' && !std::isspace(static_cast<unsigned char>(c));
}

// Reads a quoted text starting at text[i] == '"'; advances i past the closing quote.
bool ReadQuoted(std::string_view text, size_t& i, std::string& out, std::string& error) {
  ++i;
  while (i < text.size() && text[i] != '\n') {
    // The plain run up to the next quote, backslash or line end goes in at once.
    size_t run = i;
    while (run < text.size() && text[run] != '"' && text[run] != '\\' && text[run] != '\n') ++run;
    out.append(text.data() + i, run - i);
    i = run;
    if (i == text.size() || text[i] == '\n') break;
    char c = text[i++];
    if (c == '"') return true;
    if (i >= text.size() || text[i] == '\n') break;
    char e = text[i++];
    switch (e) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      default:
        error = std::string("unknown escape \\") + e;
        return false;
    }
  }
  error = "unterminated text";
  return false;
}

bool ToNumber(std::string_view w, int64_t& n) {
  bool neg = false;
  if (!w.empty() && (w[0] == '-' || w[0] == '+')) {
    neg = w[0] == '-';
    w.remove_prefix(1);
  }
  int base = 10;
  if (w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
    base = 16;
    w.remove_prefix(2);
  }
  if (w.empty()) return false;
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), n, base);
  if (ec != std::errc() || p != w.data() + w.size()) return false;
  if (neg) n = -n;
  return true;
}

// Reads one value token (number, quoted text or word) at text[i].
bool ReadValue(std::string_view text, size_t& i, ResToken& t, std::string& error) {
  if (text[i] == '"') {
    t.kind = ResToken::Kind::Text;
    return ReadQuoted(text, i, t.text, error);
  }
  size_t start = i;
  while (i < text.size() && IsWordChar(text[i])) ++i;
  if (i == start) {
    error = "value expected";
    return false;
  }
  t.text = std::string(text.substr(start, i - start));
  t.kind = ToNumber(t.text, t.number) ? ResToken::Kind::Number : ResToken::Kind::Word;
  return true;
}

// Reads the line starting at text[i] into line (tokens only); on a malformed line sets error.
// Leaves i at the start of the next line either way.
void ParseLine(std::string_view text, size_t& i, ResLine& line, std::string& error) {
  while (i < text.size() && text[i] != '\n') {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      break;
    }
    ResToken t;
    if (!ReadValue(text, i, t, error)) break;
    if (i < text.size() && text[i] == '=') {
      if (t.kind != ResToken::Kind::Word) {
        error = "key expected before '='";
        break;
      }
      ++i;
      if (i >= text.size() || text[i] == '\n' || text[i] == ' ') {
        error = "value expected after '='";
        break;
      }
      ResToken v;
      if (!ReadValue(text, i, v, error)) break;
      v.key = t.text;
      t = std::move(v);
    }
    line.tokens.push_back(std::move(t));
  }
  // Skip to the start of the next line (also after an error).
  while (i < text.size() && text[i] != '\n') ++i;
  if (i < text.size()) ++i;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

enum class Simple { Entry, Nothing, Other };

// The string table's own line forms, read without tokens: a blank or comment line (Nothing), or
// <decimal id> [name=<Name>] "<text>" with an optional comment after it (Entry, id and text set),
// i left at the start of the next line. Any other line (Other) is left to the general reader, which
// gives it the same meaning, so the table and its errors do not depend on which reader took a line.
Simple ReadSimpleLine(std::string_view text, size_t& i, uint32_t& id, std::string& out) {
  const size_t n = text.size();
  size_t p = i;
  while (p < n && (IsBlank(text[p]) || text[p] == '\r')) ++p;
  auto endOfLine = [&](size_t q) {
    while (q < n && (IsBlank(text[q]) || text[q] == '\r')) ++q;
    if (q < n && text[q] == '#')
      while (q < n && text[q] != '\n') ++q;
    if (q < n && text[q] != '\n') return false;
    i = q < n ? q + 1 : q;
    return true;
  };
  if (p == n || text[p] == '\n' || text[p] == '#') return endOfLine(p) ? Simple::Nothing : Simple::Other;
  uint64_t value = 0;
  const size_t digits = p;
  while (p < n && IsDigit(text[p]) && p - digits < 10) value = value * 10 + uint64_t(text[p++] - '0');
  if (p == digits || value > 0xFFFFFFFFull || p == n || !IsBlank(text[p])) return Simple::Other;
  while (p < n && IsBlank(text[p])) ++p;
  if (text.substr(p, 5) == "name=") {
    p += 5;
    if (p == n || !IsLetter(text[p])) return Simple::Other;
    while (p < n && IsWordChar(text[p])) ++p;
    if (p == n || !IsBlank(text[p])) return Simple::Other;
    while (p < n && IsBlank(text[p])) ++p;
  }
  if (p == n || text[p] != '"') return Simple::Other;
  std::string error;
  out.clear();
  if (!ReadQuoted(text, p, out, error) || !endOfLine(p)) return Simple::Other;
  id = static_cast<uint32_t>(value);
  return Simple::Entry;
}

}  // namespace

ResScript ParseResScript(std::string_view text) {
  ResScript script;
  size_t i = 0;
  int lineNumber = 0;
  while (i < text.size()) {
    ++lineNumber;
    ResLine line;
    line.lineNumber = lineNumber;
    std::string error;
    ParseLine(text, i, line, error);
    if (!error.empty()) {
      script.errors.push_back("line " + std::to_string(lineNumber) + ": " + error);
      continue;
    }
    if (!line.tokens.empty()) script.lines.push_back(std::move(line));
  }
  return script;
}

StringTable::StringTable(std::string_view script) {
  // Lines of the table's own forms are read directly; the general reader takes the others. The
  // errors of malformed lines come first, then those of lines of the wrong shape, each in order.
  std::vector<std::string> shapeErrors;
  size_t i = 0;
  int lineNumber = 0;
  std::string text;
  uint32_t id = 0;
  while (i < script.size()) {
    ++lineNumber;
    const size_t start = i;
    const Simple simple = ReadSimpleLine(script, i, id, text);
    if (simple == Simple::Entry) {
      entries_.push_back({id, std::move(text)});
      text = std::string();
      continue;
    }
    if (simple == Simple::Nothing) continue;
    i = start;
    ResLine line;
    std::string error;
    ParseLine(script, i, line, error);
    if (!error.empty()) {
      errors_.push_back("line " + std::to_string(lineNumber) + ": " + error);
      continue;
    }
    if (line.tokens.empty()) continue;
    const auto& tk = line.tokens;
    const bool named = tk.size() == 3 && tk[1].key == "name" && tk[1].kind == ResToken::Kind::Word;
    const ResToken& last = tk.back();
    if (tk.size() != (named ? 3u : 2u) || tk[0].kind != ResToken::Kind::Number || !tk[0].key.empty() ||
        last.kind != ResToken::Kind::Text || !last.key.empty() || tk[0].number < 0 || tk[0].number > 0xFFFFFFFF) {
      shapeErrors.push_back("line " + std::to_string(lineNumber) + ": expected <id> [name=<Name>] \"<text>\"");
      continue;
    }
    entries_.push_back({static_cast<uint32_t>(tk[0].number), last.text});
  }
  errors_.insert(errors_.end(), std::make_move_iterator(shapeErrors.begin()),
                 std::make_move_iterator(shapeErrors.end()));
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.id < b.id; });
  // A repeated id keeps its first text.
  auto dup = std::adjacent_find(entries_.begin(), entries_.end(),
                                [](const Entry& a, const Entry& b) { return a.id == b.id; });
  while (dup != entries_.end()) {
    errors_.push_back("id " + std::to_string(dup->id) + " appears more than once");
    auto next = dup + 1;
    while (next != entries_.end() && next->id == dup->id) ++next;
    dup = entries_.erase(dup + 1, next);
    dup = std::adjacent_find(dup, entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.id == b.id; });
  }
}

const std::string* StringTable::Find(uint32_t id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const Entry& e, uint32_t v) { return e.id < v; });
  if (it == entries_.end() || it->id != id) return nullptr;
  return &it->text;
}

std::vector<uint32_t> StringTable::Ids() const {
  std::vector<uint32_t> ids;
  ids.reserve(entries_.size());
  for (const auto& e : entries_) ids.push_back(e.id);
  return ids;
}

}  // namespace plat
