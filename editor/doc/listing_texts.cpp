/*
 * Builds the listing texts of parts, controls, operation parameters and programs, and joins them
 * for a single arrangement part. Each maker replaces the text it is given and stops with false at
 * the first item that cannot be described, which can leave a partial text in out. The single-part
 * listing decodes the part's stored image into its own tables and runs the same makers on them.
 */
#include "editor/doc/listing_texts.h"

#include <string>
#include <string_view>

#include "editor/elements/control_listing.h"
#include "editor/elements/list_texts.h"
#include "model/part_record.h"
#include "model/reports.h"

namespace {

// A program as the listing's lines end: the editor may hold its lines ended by a line feed alone,
// and every line of a listing ends in CR LF. No byte of a double-byte character is a line feed.
std::string WithCrLf(std::string_view text) {
  // The extra sixteenth is only a guess at the line feeds to be widened; the string grows if it is
  // short.
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // A line feed already preceded by CR is left alone: a LF b CR LF becomes a CR LF b CR LF.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string Count(const char* fmt, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, n);
  return buf;
}
}  // namespace

bool MakePartListText(std::string& out, const PartTable& parts) {
  out = "+++++++++++ Arrangement parts list ++++\r\n" + Count("> exist %d parts\r\n", parts.count);
  for (int i = 0; i < parts.count; ++i) {
    std::string line;
    if (!DescribePart(parts.slots[size_t(i)], line, 0)) return false;
    out += line + "\r\n";
  }
  return true;
}

bool MakeControlListText(std::string& out, const ControlTable& controls, int gridUnit) {
  out = "+++++++++++ Control list ++++++++++++++\r\n" + Count("> exist %d controls\r\n", controls.count);
  for (int i = 0; i < controls.count; ++i) {
    std::string line;
    if (!DescribeControl(controls.slots[size_t(i)], line, gridUnit, 0)) return false;
    out += line + "\r\n";
  }
  return true;
}

bool MakeControlDetailText(std::string& out, const ControlTable& controls, int gridUnit) {
  out = "+++++++++++ Details of control ++++++++\r\n" + Count("> exist %d controls\r\n", controls.count);
  const ListWordTable words = LoadListWords();
  // Each listing replaces the text it is given: one piece per control, appended.
  std::string piece;
  for (int i = 0; i < controls.count; ++i) {
    if (!WriteControlDetail(words, piece, controls.slots[size_t(i)].record, gridUnit)) return false;
    out += piece;
  }
  return true;
}

bool MakeOperationParamText(std::string& out, const TemplateTable& templates, const ControlTable& controls) {
  out = "+++++++++++ Operation parameter +++++++\r\n";
  // Without templates the heading is followed directly by the controls, with no line saying 0
  // templates.
  if (templates.GetCount() > 0) {
    std::string list;
    if (!templates.GetListText(list)) return false;
    out += Count("> exist %d templates\r\n", templates.GetCount()) + list;
  }
  const ListWordTable words = LoadListWords();
  std::string piece;
  for (int i = 0; i < controls.count; ++i) {
    const ElementSlot& s = controls.slots[size_t(i)];
    if (!IsControlOperationEnabled(s)) continue;
    if (!WriteControlOperationParams(words, piece, s.record)) return false;
    out += piece;
  }
  return true;
}

bool MakeProgramListText(std::string& out, const ProgramText& program) {
  // Fetched into a local first, so a failure leaves out as it was.
  std::string text;
  if (!program.GetListText(text)) return false;
  out = "+++++++++++ Program +++++++++++++++++++\r\n" + WithCrLf(text);
  return true;
}

bool MakePartDetailText(std::string& out, const PartTable& parts, int index, const int* options, int gridUnit) {
  if (index < 0 || index >= parts.count) return false;
  const PartSlot& slot = parts.slots[size_t(index)];
  LibraryPartData data;
  plat::ByteReader r(GetPartRecordImage(slot.record));
  // The image is decoded before out is cleared, so an index or image error leaves the caller's
  // text untouched.
  if (!ReadLibraryPartDataFromMemory(data, r)) {
    ReportWarning(kMsgE203, kMsgE203Explanation);
    return false;
  }
  out.clear();
  // The makers replace their text, so the sections go through piece and are appended to out.
  std::string piece;
  // The options are read at indexes 7 to 11, so the array needs at least 12 entries.
  if (options[7]) {
    if (!DescribePart(slot, piece, 1)) return false;
    out += piece;
  }
  if (options[8]) {
    if (!MakeControlListText(piece, data.controls, gridUnit)) return false;
    out += piece;
  }
  if (options[9]) {
    if (!MakeOperationParamText(piece, data.templates, data.controls)) return false;
    out += piece;
  }
  if (options[10]) {
    if (!MakeProgramListText(piece, data.program)) return false;
    out += piece;
  }
  if (options[11]) {
    if (!MakeControlDetailText(piece, data.controls, gridUnit)) return false;
    out += piece;
  }
  return true;
}
