#pragma once
// Searching and splitting names and paths of the configured code page. A double-byte character's
// second byte may have the code of "\", "|", a letter or another sign (in 932, 表 is 95 5C and 竹 is
// 92 7C), so every routine here walks the text character by character (CharLength) and never
// takes such a byte for a character of its own. Characters searched for are single-byte ones.
// Turning "\" into "/" is NativePath (path.h); upper-casing is UpperCase (codepage.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// True when b can be the second byte of a double-byte character of the code page (in 932:
// 0x40-0x7E and 0x80-0xFC, so "\", "|" and letters among them); CharLength pairs a lead byte
// only with such a byte.
bool IsTrailByteIn(int codePage, uint8_t b);

// True when s[i] is the second byte of a double-byte character.
bool IsTrailByteAt(std::string_view s, size_t i);

// The position of the first character c at or after `from` (a position where a character starts);
// npos when there is none.
size_t FindChar(std::string_view s, char c, size_t from = 0);
// The position of the last character c; npos when there is none.
size_t FindLastChar(std::string_view s, char c);
// The same for any of the single-byte characters of `set`.
size_t FindCharOf(std::string_view s, std::string_view set, size_t from = 0);
size_t FindLastCharOf(std::string_view s, std::string_view set);
// True when the text holds the character c.
inline bool HasChar(std::string_view s, char c) { return FindChar(s, c) != std::string_view::npos; }

// Every character `from` replaced by `to`.
void ReplaceChar(std::string& s, char from, char to);

// The position of the last separator ("\" or "/") of a path; npos when there is none.
size_t LastSeparator(std::string_view path);
// True when the last character of the path is a separator.
bool EndsWithSeparator(std::string_view path);
// The path's last element: everything after its last separator.
std::string_view FileNameOf(std::string_view path);
// True when the name is one element of a path: no separator ("\\" or "/") among its characters
// (second bytes stepped over) and neither "." nor "..".
bool IsPlainName(std::string_view name);
// Everything up to and including the last separator; empty when there is none.
std::string_view FolderPartOf(std::string_view path);

// The position of the dot that opens the extension of the path's last element (its last dot);
// npos when the element has no dot.
size_t ExtensionDot(std::string_view path);
// The extension with its dot; empty when there is none.
std::string_view ExtensionOf(std::string_view path);
// The path without the extension of its last element.
std::string_view WithoutExtension(std::string_view path);
// The last element without its extension (a screen's or a member's name from its file).
std::string_view TitleOf(std::string_view path);

// The text without blanks and tabs at either end.
std::string_view TrimBlanksOf(std::string_view s);
// ASCII letters lower-cased, second bytes kept (the counterpart of UpperCase).
std::string LowerCase(std::string_view s);

}  // namespace plat
