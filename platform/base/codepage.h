#pragma once
// Code pages. Texts of the panel and of the project files stay bytes in the configured ANSI code
// page (default 932, Japanese Shift-JIS); the lead-byte test follows that code page, and text is
// converted to UTF-8 only where it is shown.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

constexpr int kDefaultCodePage = 932;

// The code page that IsLeadByte and the conversions use (932, 936, 949, 950 are double-byte; any
// other number is taken as a single-byte page).
void SetCodePage(int codePage);
int CodePage();

// True when b opens a double-byte character in the given code page.
bool IsLeadByteIn(int codePage, uint8_t b);
// The same for the configured code page.
bool IsLeadByte(uint8_t b);

// Bytes of the character that starts at s[i]: 2 for a lead byte followed by a byte that can be
// its second byte, else 1. A lead byte at the very end, or before a byte that cannot follow it
// (a control character, a blank, "/", ".", a digit), stands alone: such a byte is never swallowed,
// which also keeps the separators of a UTF-8 folder name in front of code-page names.
size_t CharLength(std::string_view s, size_t i);

// Text of the configured code page to UTF-8 for display; bytes that do not convert become U+FFFD.
std::string ToUtf8(std::string_view text);
// UTF-8 to the configured code page; nothing when a character cannot be represented.
std::optional<std::string> FromUtf8(std::string_view utf8);

// True when the text is well-formed UTF-8 (no stray, overlong or surrogate sequences). A check of
// what should be UTF-8, never a test of which encoding a text has: that is known from where the
// text comes from (records, list files, INI files and the panel hold the code page; the toolkit,
// the command line and the file system give UTF-8).
bool IsUtf8(std::string_view text);
// A UTF-8 text with each malformed sequence replaced by U+FFFD (a toolkit drops a malformed text
// whole).
std::string ShownUtf8(std::string_view utf8);

// Bytes of the UTF-8 sequence that starts at utf8[i]: 1 to 4, 1 for a stray byte; never past the end.
size_t Utf8CharLength(std::string_view utf8, size_t i);
// Bytes a UTF-8 text takes in the configured code page, as an edit control of that code page counts
// its limit: a character below 0x80 (and a half-width katakana in 932) is 1, any other character of
// a double-byte page 2, every character of a single-byte page 1.
size_t CodePageLength(std::string_view utf8);
// The first character of a UTF-8 text that the configured code page cannot hold; empty when every
// character converts.
std::string FirstUnconvertible(std::string_view utf8);

// Comparison without regard to case, as the system compares names: ASCII letters fold, the trail
// byte of a double-byte character is compared as it stands (it may look like a letter).
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
// ASCII letters upper-cased, trail bytes kept.
std::string UpperCase(std::string_view s);

}  // namespace plat
