/*
 * Two scans, FindCharOf and FindLastCharOf, carry the path helpers, which look for the last
 * separator, then for the last dot behind it, and cut the path at those positions. The scans over
 * double-byte text start at byte 0, because the role of a byte depends on those before it.
 * Returned views point into the caller's text and must not outlive it. ReplaceChar and LowerCase
 * change bytes in place, so lengths and positions stay the same.
 */
#include "platform/base/mbcs_name.h"

#include "platform/base/codepage.h"

namespace plat {
namespace {

constexpr size_t npos = std::string_view::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool SingleBytesOnly(std::string_view s) {
  for (char c : s)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

}  // namespace

bool IsTrailByteAt(std::string_view s, size_t i) {
  if (i >= s.size()) return false;
  size_t at = 0;
  while (at < i) at += CharLength(s, at);
  // In 932, with 95 5C and i = 1, the walk jumps from 0 to 2 and passes i, so that byte is a
  // second one; a walk that stops exactly on i has found a character's start.
  return at != i;
}

// No byte below 0x80 leads a double-byte letter in any code page: in a text of such bytes alone
// every byte is a letter of its own, and the searches take the bytes as they stand.
size_t FindCharOf(std::string_view s, std::string_view set, size_t from) {
  if (SingleBytesOnly(s)) return s.find_first_of(set, from);
  for (size_t i = 0; i < s.size();) {
    const size_t n = CharLength(s, i);
    // Hits before from are skipped here rather than by starting there, which keeps the walk in
    // step.
    if (i >= from && n == 1 && set.find(s[i]) != npos) return i;
    i += n;
  }
  return npos;
}

size_t FindLastCharOf(std::string_view s, std::string_view set) {
  if (SingleBytesOnly(s)) return s.find_last_of(set);
  // The last hit is found going forward, since a backward step could not tell a second byte from a
  // character.
  size_t found = npos;
  for (size_t i = 0; i < s.size();) {
    const size_t n = CharLength(s, i);
    if (n == 1 && set.find(s[i]) != npos) found = i;
    i += n;
  }
  return found;
}

size_t FindChar(std::string_view s, char c, size_t from) { return FindCharOf(s, std::string_view(&c, 1), from); }

size_t FindLastChar(std::string_view s, char c) { return FindLastCharOf(s, std::string_view(&c, 1)); }

void ReplaceChar(std::string& s, char from, char to) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = CharLength(s, i);
    if (n == 1 && s[i] == from) s[i] = to;
    i += n;
  }
}

size_t LastSeparator(std::string_view path) { return FindLastCharOf(path, "/\\"); }

bool EndsWithSeparator(std::string_view path) {
  const size_t k = LastSeparator(path);
  return k != npos && k + 1 == path.size();
}

std::string_view FileNameOf(std::string_view path) {
  const size_t k = LastSeparator(path);
  return k == npos ? path : path.substr(k + 1);
}

std::string_view FolderPartOf(std::string_view path) {
  const size_t k = LastSeparator(path);
  return k == npos ? std::string_view() : path.substr(0, k + 1);
}

size_t ExtensionDot(std::string_view path) {
  const size_t k = LastSeparator(path);
  // Searching behind the separator keeps a folder's dot out: "a.b/c" has no extension, "a.b/c.d"
  // gives 4 + 1 = 5.
  const size_t start = k == npos ? 0 : k + 1;
  const size_t dot = FindLastChar(path.substr(start), '.');
  return dot == npos ? npos : start + dot;
}

std::string_view ExtensionOf(std::string_view path) {
  const size_t dot = ExtensionDot(path);
  return dot == npos ? std::string_view() : path.substr(dot);
}

// Without a dot the count is npos, which keeps the whole path.
std::string_view WithoutExtension(std::string_view path) { return path.substr(0, ExtensionDot(path)); }

std::string_view TitleOf(std::string_view path) { return FileNameOf(WithoutExtension(path)); }

std::string_view TrimBlanksOf(std::string_view s) {
  size_t begin = npos, end = 0;
  for (size_t i = 0; i < s.size();) {
    const size_t n = CharLength(s, i);
    if (n != 1 || !IsBlank(s[i])) {
      if (begin == npos) begin = i;
      // Blanks move neither mark, so inner ones survive: "  a b " gives begin 2, end 5.
      end = i + n;
    }
    i += n;
  }
  return begin == npos ? std::string_view() : s.substr(begin, end - begin);
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size();) {
    const size_t n = CharLength(out, i);
    if (n == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
    i += n;
  }
  return out;
}

// An empty name passes as plain.
bool IsPlainName(std::string_view name) {
  return FindCharOf(name, "\\/") == std::string_view::npos && name != "." && name != "..";
}

}  // namespace plat
