// Names and paths of code page 932 (records, list files, a panel's folder names): the splitting,
// searching and case routines give what a plain decoder of the page gives, character by
// character, whatever the bytes. The first byte of the input picks the character searched for,
// the second the position a search starts from; the rest is the name.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/common/fuzz_target.h"
#include "platform/base/codepage.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"

namespace {

using namespace std::string_view_literals;

constexpr size_t npos = std::string::npos;

// One character of the name: where it starts and how many bytes it takes.
struct Char {
  size_t at, size;
};

// Code page 932 as its table defines it: a lead byte (81-9F, E0-FC) followed by a byte of
// 40-7E or 80-FC is one character; every other byte is a character of its own.
std::vector<Char> Decode(const std::string& s) {
  std::vector<Char> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    size_t n = 1;
    if (lead && i + 1 < s.size()) {
      const auto t = static_cast<uint8_t>(s[i + 1]);
      if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC)) n = 2;
    }
    out.push_back({i, n});
    i += n;
  }
  return out;
}

bool Is(const std::string& s, const Char& c, char x) { return c.size == 1 && s[c.at] == x; }

int Entry(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const char wanted = static_cast<char>(data[0]);
  const std::string s(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t from = data[1] % (s.size() + 1);
  plat::SetCodePage(932);
  const std::vector<Char> chars = Decode(s);

  size_t lastSep = npos, firstWanted = npos, lastWanted = npos, firstOfSet = npos;
  std::string native = s, upper = s, lower = s, replaced = s;
  std::vector<bool> trail(s.size(), false);
  bool asciiTrail = false;
  for (const Char& c : chars) {
    if (c.size == 2) {
      trail[c.at + 1] = true;
      asciiTrail = asciiTrail || static_cast<uint8_t>(s[c.at + 1]) < 0x80;
      continue;
    }
    const char b = s[c.at];
    if (b == '/' || b == '\\') lastSep = c.at;
    if (b == '\\') native[c.at] = '/';
    if (b == wanted) {
      if (firstWanted == npos && c.at >= from) firstWanted = c.at;
      lastWanted = c.at;
      replaced[c.at] = '#';
    }
    if (firstOfSet == npos && (b == '|' || b == '\\')) firstOfSet = c.at;
    if (b >= 'a' && b <= 'z') upper[c.at] = static_cast<char>(b - 'a' + 'A');
    if (b >= 'A' && b <= 'Z') lower[c.at] = static_cast<char>(b - 'A' + 'a');
  }
  if (asciiTrail) qxfuzz::Reached();
  const size_t nameAt = lastSep == npos ? 0 : lastSep + 1;
  size_t dot = npos;
  for (const Char& c : chars)
    if (c.at >= nameAt && Is(s, c, '.')) dot = c.at;
  size_t trimBegin = s.size(), trimEnd = 0;
  for (const Char& c : chars) {
    if (Is(s, c, ' ') || Is(s, c, '\t')) continue;
    trimBegin = std::min(trimBegin, c.at);
    trimEnd = c.at + c.size;
  }

  QX_FUZZ_CHECK(plat::NativePath(s) == native, "NativePath turned a second byte round");
  QX_FUZZ_CHECK(plat::LastSeparator(s) == lastSep, "LastSeparator");
  QX_FUZZ_CHECK(plat::FileNameOf(s) == s.substr(nameAt), "FileNameOf");
  QX_FUZZ_CHECK(plat::FolderPartOf(s) == s.substr(0, nameAt), "FolderPartOf");
  QX_FUZZ_CHECK(plat::EndsWithSeparator(s) == (lastSep != npos && lastSep + 1 == s.size()), "EndsWithSeparator");
  QX_FUZZ_CHECK(plat::ExtensionDot(s) == dot, "ExtensionDot");
  QX_FUZZ_CHECK(plat::ExtensionOf(s) == (dot == npos ? std::string() : s.substr(dot)), "ExtensionOf");
  QX_FUZZ_CHECK(plat::WithoutExtension(s) == s.substr(0, dot), "WithoutExtension");
  QX_FUZZ_CHECK(plat::TitleOf(s) == s.substr(nameAt, dot == npos ? npos : dot - nameAt), "TitleOf");
  QX_FUZZ_CHECK(plat::FindChar(s, wanted, from) == firstWanted, "FindChar");
  QX_FUZZ_CHECK(plat::FindLastChar(s, wanted) == lastWanted, "FindLastChar");
  QX_FUZZ_CHECK(plat::FindCharOf(s, "|\\") == firstOfSet, "FindCharOf");
  std::string r = s;
  plat::ReplaceChar(r, wanted, '#');
  QX_FUZZ_CHECK(r == replaced, "ReplaceChar");
  QX_FUZZ_CHECK(plat::UpperCase(s) == upper, "UpperCase");
  QX_FUZZ_CHECK(plat::LowerCase(s) == lower, "LowerCase");
  QX_FUZZ_CHECK(plat::EqualsNoCase(s, lower), "EqualsNoCase");
  QX_FUZZ_CHECK(plat::TrimBlanksOf(s) == (trimEnd == 0 ? std::string() : s.substr(trimBegin, trimEnd - trimBegin)),
                "TrimBlanksOf");
  for (size_t i = 0; i < s.size(); ++i)
    QX_FUZZ_CHECK(plat::IsTrailByteAt(s, i) == trail[i], "IsTrailByteAt " + std::to_string(i));
  for (const Char& c : chars) QX_FUZZ_CHECK(plat::CharLength(s, c.at) == c.size, "CharLength " + std::to_string(c.at));
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  // 水位表示, 能力 and 竹林 below a folder, a search for "\" and for "|".
  out.push_back(qxfuzz::Bytes("\\\x00" "C:\\QX\\\x90\x85\x88\xCA\x95\x5C\x8E\xA6\\\x94\x5C\x97\xCD.PAD"sv));
  out.push_back(qxfuzz::Bytes("|\x03" "\x92\x7C\x97\xD1|\x83\x5C\x83\x74\x83\x67 .p\x83\x61 "sv));
  // A UTF-8 folder in front of a code-page name, and a lead byte that stands alone.
  out.push_back(qxfuzz::Bytes("a\x01" "/home/\xE3\x83\x9D/\x95\x5C.pad\x81/a\x95"sv));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(mbcs_names, Entry, Seeds)
