/*
 * Turns a cursor script into pictures and a list of errors, and ties the wait cursor to the life
 * of an object. ParseCursors goes line by line: a header opens a block, rows add pixels, and "end"
 * checks the block and keeps it if nothing failed. A faulty block is left out while reading goes
 * on, so one script can yield both cursors and errors.
 */
#include "platform/ui/cursor.h"

#include <charconv>

#include "platform/ui/backend.h"

namespace plat {

// Returns a pointer into the vector, valid until cursors is changed.
const CursorImage* CursorSet::Find(int id) const {
  for (const auto& c : cursors) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

namespace {

// Stripping the carriage return lets scripts with Windows line ends parse the same way.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The whole text must be a number: "15px", "+5" and an empty string all fail.
bool ToInt(std::string_view s, int& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// "cursor <id> "<name>" hot=<x>,<y>"
bool ParseHeader(std::string_view line, CursorImage& c) {
  // Relies on the caller having matched "cursor " at the start; remove_prefix does not check the
  // length.
  line.remove_prefix(6);  // "cursor"
  line = Trim(line);
  size_t sp = line.find(' ');
  if (sp == std::string_view::npos || !ToInt(line.substr(0, sp), c.id)) return false;
  line = Trim(line.substr(sp));
  if (line.empty() || line.front() != '"') return false;
  // The name runs to the next quote, with no escapes, so it cannot contain one.
  size_t close = line.find('"', 1);
  if (close == std::string_view::npos) return false;
  c.name = std::string(line.substr(1, close - 1));
  line = Trim(line.substr(close + 1));
  if (line.substr(0, 4) != "hot=") return false;
  line.remove_prefix(4);
  size_t comma = line.find(',');
  // No blanks may stand around the comma: "hot=15,15" gives 15 and 15, but "hot=15, 15" fails in
  // ToInt.
  return comma != std::string_view::npos && ToInt(line.substr(0, comma), c.hotSpot.x) &&
         ToInt(line.substr(comma + 1), c.hotSpot.y);
}

bool PixelOf(char ch, CursorPixel& p) {
  switch (ch) {
    case '.': p = CursorPixel::Clear; return true;
    case 'X': p = CursorPixel::Black; return true;
    case 'o': p = CursorPixel::White; return true;
    case '*': p = CursorPixel::Invert; return true;
    default: return false;
  }
}

}  // namespace

CursorSet ParseCursors(std::string_view script) {
  CursorSet set;
  CursorImage cur;
  bool open = false;
  bool broken = false;
  int lineNo = 0;
  int startLine = 0;
  // Marks the current block broken as well as recording the error, which silences the rest of that
  // block.
  auto fail = [&](int n, const std::string& what) {
    set.errors.push_back("line " + std::to_string(n) + ": " + what);
    broken = true;
  };
  while (!script.empty()) {
    size_t nl = script.find('\n');
    std::string_view line = Trim(script.substr(0, nl));
    script.remove_prefix(nl == std::string_view::npos ? script.size() : nl + 1);
    ++lineNo;
    // Blank and comment lines are skipped inside a picture too, so they do not count as rows.
    if (line.empty() || line.front() == ';') continue;
    if (!open) {
      if (line.substr(0, 7) != "cursor ") {
        fail(lineNo, "expected a cursor header");
        continue;
      }
      cur = CursorImage{};
      broken = false;
      open = true;
      startLine = lineNo;
      // The block stays open after a bad header, so its rows are passed over up to "end" instead
      // of each raising an error.
      if (!ParseHeader(line, cur)) fail(lineNo, "malformed cursor header");
      continue;
    }
    if (line == "end") {
      open = false;
      if (broken) continue;
      // The first failing test is the one reported, against the header's line. Of two cursors with
      // the same id, the earlier stays.
      if (cur.size.cy == 0) {
        fail(startLine, "cursor has no rows");
      } else if (cur.id < kFirstResourceCursor) {
        fail(startLine, "cursor id below " + std::to_string(kFirstResourceCursor));
      } else if (set.Find(cur.id)) {
        fail(startLine, "cursor id " + std::to_string(cur.id) + " repeated");
      } else if (cur.hotSpot.x < 0 || cur.hotSpot.y < 0 || cur.hotSpot.x >= cur.size.cx ||
                 cur.hotSpot.y >= cur.size.cy) {
        fail(startLine, "hot spot outside the picture");
      } else {
        set.cursors.push_back(std::move(cur));
      }
      continue;
    }
    if (broken) continue;
    // The first row sets the width, as cy is still 0 then. A header met before "end" is treated as
    // a row here and breaks the block.
    if (cur.size.cy > 0 && static_cast<int>(line.size()) != cur.size.cx) {
      fail(lineNo, "row width differs from the first row");
      continue;
    }
    cur.size.cx = static_cast<int>(line.size());
    for (char ch : line) {
      CursorPixel p;
      if (!PixelOf(ch, p)) {
        fail(lineNo, std::string("unknown pixel '") + ch + "'");
        break;
      }
      cur.pixels.push_back(p);
    }
    ++cur.size.cy;
  }
  if (open) fail(startLine, "cursor without end");
  return set;
}

// Each begin is paired with an end when the object goes out of scope, also when an exception ends
// the work.
WaitCursor::WaitCursor() { CurrentUi().BeginWaitCursor(); }
WaitCursor::~WaitCursor() { CurrentUi().EndWaitCursor(); }

}  // namespace plat
