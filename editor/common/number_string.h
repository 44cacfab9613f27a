#pragma once
// Small routines the whole editor shares: panel model generations, the comma/equals lines of the
// project's list files, names that must also be file names, line-break conversions between edit
// controls and stored texts, byte swapping and the 16-bit word sum of panel data, and numbers as
// text. Texts are byte strings in the configured code page; double-byte characters stay whole.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Panel model generations, by the leading decimal number of the model code text (0 without one).
bool IsPanelModel200To399(std::string_view code);
bool IsPanelModel400To599(std::string_view code);
bool IsPanelModel600To799(std::string_view code);
bool IsPanelModel600To699(std::string_view code);

// Fields of a list-file line separated by "," or "=", each trimmed of blanks and tabs; separators
// with nothing between them give no field. At most n fields; the array is sized to n and only the
// first (result) entries mean anything. 0 and the array untouched for a line over 256 characters.
int SplitFields(std::vector<std::string>& fields, std::string_view line, int n);
// The text without leading and trailing blanks and tabs: 1; 0 and an empty result for a text over
// 256 characters.
int TrimBlanks(std::string& out, std::string_view text);
// True when the text holds neither "," nor "=".
bool HasNoFieldSeparator(std::string_view text);
// The text cut at every CR (a LF after a CR stays at the start of the next piece); 1, or 0 and the
// array untouched for a text over 2000 characters.
int SplitLines(std::vector<std::string>& lines, std::string_view text);
// The four lines of a control caption joined by CR, trailing empty lines left out; true when the
// result is at most 37 characters.
bool JoinCaptionLines(std::string& out, std::string_view line1, std::string_view line2,
                      std::string_view line3, std::string_view line4);
// A caption of up to 37 characters split at its CRs into four lines: 1; 0 for a longer caption
// (lines untouched) or a fifth line (the first four already set).
int SplitCaptionLines(std::string& line1, std::string& line2, std::string& line3, std::string& line4,
                      std::string_view caption);
// A LF after every CR: 1 (0 after the out-of-memory report).
int CrToCrLf(std::string& out, std::string_view text);
// The LF of every CR LF pair dropped: 1 (0 after the out-of-memory report).
int CrLfToCr(std::string& out, std::string_view text);
// A CR before every LF that has none (a text control's lines as the list files end them): 1 (0
// after the out-of-memory report).
int LfToCrLf(std::string& out, std::string_view text);
// Every CR and LF replaced by ".".
void FlattenLineBreaks(std::string& out, std::string_view text);
// The text cut to at most n bytes without splitting a double-byte character (unchanged for n < 0 or
// n at or beyond its length); the new length.
int TruncateText(std::string& out, std::string_view text, int n);
// The text up to its first CR; the new length.
int CutAtCarriageReturn(std::string& out, std::string_view text);
// The texts of the ids in order up to the first 0; 1.
int LoadStringList(std::vector<std::string>& out, uint32_t id1, uint32_t id2 = 0, uint32_t id3 = 0,
                   uint32_t id4 = 0, uint32_t id5 = 0, uint32_t id6 = 0, uint32_t id7 = 0,
                   uint32_t id8 = 0);
// CR LF, the line end of every list file.
const char* GetLineEnd();

// Single-byte characters allowed in base names: bytes from 33 up except , . : ; < = > ? [ \ ] |
bool IsFileNameChar(uint8_t c);
// 1 to 8 bytes of file-name characters, double-byte characters accepted whole.
bool IsValidBaseName(std::string_view name);
// CON, AUX, PRN, NUL, CLOCK$, COM1-COM4, LPT1-LPT3, AUX1, AUX2, CLOCK in any case.
bool IsReservedDeviceName(std::string_view name);
bool IsValidFileTitle(std::string_view name);
// An 8.3 name: at most 12 characters, a valid title, and after a dot a valid title of 1 to 3.
bool IsValidShortFileName(std::string_view name);
// True when the path ends in a separator ("\" or "/"; a trail byte of a double-byte character is none).
bool EndsWithBackslash(std::string_view path);

uint16_t SwapBytes16(uint16_t v);
uint32_t SwapBytes32(uint32_t v);
// Sum modulo 65536 of the bytes as 16-bit words (little-endian words when the flag is set); an odd
// last byte pairs with a zero in second place; 0 for an empty buffer.
uint16_t Checksum16(std::span<const uint8_t> data, bool littleEndian);
uint16_t Checksum16(const void* data, long n, bool littleEndian);

// Decimal conversions of the start of a text (leading white space, optional sign; 0 when nothing
// converts). TextToLong and TextToInt stay within 32 bits.
int32_t TextToLong(std::string_view text);
int TextToInt(std::string_view text);
double TextToDouble(std::string_view text);
// Decimal text in the routine's own buffer, valid until the next call of the same routine.
const char* IntToText(int value);
const char* LongToText(long value);
// The value of the trailing run of 0-9, A-F, a-f in the base (a digit counts even when not below it).
int32_t ParseDigits(std::string_view text, int base);
// Up to 16 characters, first most significant: "0" a 0 bit, any other a 1 bit.
uint16_t ParseBitString(std::string_view text);
// 16 characters "0"/"1", bit 15 first.
void FormatBitString(std::string& out, uint16_t value);
// Number text for generated script source, framed by blanks: " -&H1F " in hex, " 5 " for a whole
// value, " 3.250000 " otherwise.
void FormatBasicNumber(std::string& out, bool hex, double value);
// "OK"/"NG", "On"/"Off", "True"/"False" for styles 0, 1, 2 (the first for a non-zero value), "???"
// for any other style.
const char* GetBoolText(int style, int value);
// True while the key is held down.
bool IsKeyDown(int virtualKey);

// Resizes the array: 1, or 0 when memory runs out (no message).
int SetStringArraySize(std::vector<std::string>& a, int n);
int SetDWordArraySize(std::vector<uint32_t>& a, int n);
int SetWordArraySize(std::vector<uint16_t>& a, int n);
// The destination sized to the source and filled with its elements: 1, or 0 when memory runs out.
int CopyWordArray(std::vector<uint16_t>& dst, const std::vector<uint16_t>& src);
