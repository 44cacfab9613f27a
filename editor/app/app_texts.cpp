/*
 * Looks up texts by number and formats them printf-style. A lookup asks the string table first and
 * falls back to the list built in here, so a text in that list is found even when the table lacks
 * it. FormatText only packs its arguments into a va_list and leaves the measuring and building to
 * FormatTextV.
 */
#include "editor/app/app_texts.h"

#include <cstdio>
#include <vector>

#include "editor/res/string_table.h"

namespace {

// The pointer refers to a string literal, so a text handed out from this list stays valid for the
// whole run.
struct Text {
  uint32_t id;
  const char* text;
};

// The texts as the string table holds them.
const Text kTexts[] = {
    {16388, "E002: File cannot be opened"},
    {16389, "E003: File cannot be read"},
    {16390, "E004: File cannot be written in"},
    {17409, "%s %3dx%3d %-3s %d colors %s"},
    {17546, "Exist the existing library %s and\nthe installed library %s."},
    {17551, "Parts or texture or bitmap being saved in\nthe existing library will cannot be used, ok ?"},
    {17616, "Error exist on %d line."},
    {17617, "(the number of items or value invalid)"},
    {17618, "%s section invalid."},
    {17619, "%s section %s entry invalid."},
    {17621, "on %d line, error %s exists."},
    {17625, "Updated Color library is detected\n"},
    {17626, "Updated Monocrome library is detected\n"},
    {17627, "Updated Color library (for previous panel) is detected\n"},
    {17628, "Updated Monocrome library (for previous panel) is detected\n"},
    {17981, "%s, %s"},
    {18448, "???"},
    {18548, ".BPL"},
    {18577, "GENERAL.FNC"},
    {18580, "BCLIB.PLB"},
    {18582, "BMLIB.PLB"},
    {18585, "HAIKEI.BMP"},
    {18590, "BCLIB.$$$"},
    {18591, "BMLIB.$$$"},
    {18603, "BC3LIB.PLB"},
    {18604, "BM3LIB.PLB"},
    {18611, "Normal"},
    {18612, "Vertical"},
    {18615, "Fixedsys"},
    {18616, "Fixedsys"},
    {18618, "0"},
    {18619, "13, 6, 0"},
    {18642, "LIB\\"},
    {18688, "BC3LIB.$$$"},
    {18689, "BM3LIB.$$$"},
    {20482, "No"},
    {20483, "Yes"},
    {21079, "+++++++++++ Property of project +++++++\r\n"},
    {22016, "Project name      [%s]\r\n"},
    {22017, "Comment           [%s]\r\n"},
    {22018, "Panel             [%s]\r\n"},
    {22019, "Halftone color    [%d]\r\n"},
    {22020, "compress bitmap   [%s]\r\n"},
    {22021, "Project folder    [%s]\r\n"},
    {22022, "Library file      [%s]\r\n"},
    {22023, "Function file     [%s]\r\n"},
    {22024, "Text file         [%s]\r\n"},
    {22025, "Registration file [%s]\r\n"},
    {22026, "Global screen     [%s].PAD\r\n"},
    {22030, "%-16s = [%s]\r\n"},
};

}  // namespace

// The table's wording wins over the built-in one. Some results are passed to FormatText as the
// format, so both wordings must take the same arguments in the same order.
const char* AppText(uint32_t id) {
  if (const char* t = qxres::FindString(id)) return t;
  for (const Text& t : kTexts)
    if (t.id == id) return t.text;
  // The result is never null, so callers can append it to a string without a check.
  return "";
}

// Formats twice: the first pass only measures, the second writes into a buffer with one more byte
// for the closing zero. "%s, %s" with "a" and "b" measures 4 and takes 5 bytes. An empty result
// and a formatting error both give an empty string.
std::string FormatTextV(const char* format, va_list args) {
  va_list copy;
  // Measuring uses up its va_list, so it runs on a copy and args is still fresh for the second
  // pass.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), format, args);
  return std::string(buf.data(), static_cast<size_t>(n));
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = FormatTextV(format, args);
  va_end(args);
  return s;
}
