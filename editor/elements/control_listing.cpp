/*
 * Turns a control's record into text by walking the constant row of its kind. Find picks the row
 * by type code. Range checks then guard the codes that index the word table, Evaluate reads one
 * field per placeholder and Fill formats it. The detailed listing prints the lines up to the
 * enable line and adds the operation fields when the control's operation is enabled, while the
 * operation listing puts its own header before those fields. Text is gathered in a local string
 * first, so a missing format leaves no half-written block behind.
 */
#include "editor/elements/control_listing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <variant>
#include <vector>

#include "model/control_record.h"
#include "model/curve_geometry.h"
#include "model/record_fields.h"

namespace {

using namespace listing;

// The longest text a format of this file makes.
constexpr size_t kFormatBytes = 1024;

// Every kind's row, in the order of QX_CONTROL_KINDS.
#define QX_CONTROL_LISTING_ROW(Name, code) {kCtrl##Name, &k##Name##Listing},
// Taking the address of each row makes a kind that is listed in QX_CONTROL_KINDS but has no row
// defined fail at link time.
constexpr ControlKindRow<ControlListing> kListingRows[] = {QX_CONTROL_KINDS(QX_CONTROL_LISTING_ROW)};
#undef QX_CONTROL_LISTING_ROW
static_assert(std::size(kListingRows) == kControlKindCount);

// A null result means an unknown type code; each caller tests for it before using the row.
const ControlListing* Find(uint16_t type) { return FindControlKindRow(kListingRows, type); }

using Value = std::variant<long, double, std::string>;
// Room for one filled placeholder.
constexpr size_t kFieldTextBytes = 4200;

// Fills the placeholders of fmt one by one; each conversion takes the next value, an integer
// for d, u, x and X, a double for f, a text for s (a missing value prints as 0 or empty).
std::string Fill(const char* fmt, const std::vector<Value>& values) {
  std::string out;
  size_t next = 0;
  for (const char* p = fmt; *p;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    // A doubled percent sign takes no value, so the values that follow keep their places.
    if (p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    // Flags, width and precision, then the conversion; length letters are dropped and integers
    // are always printed through a long.
    std::string spec(1, *p++);
    while (*p && std::strchr("-+ #0123456789.", *p)) spec += *p++;
    while (*p == 'l' || *p == 'h') ++p;
    char conv = *p ? *p++ : 'd';
    // A default Value holds the long 0, so a missing value takes the same path as one of the wrong
    // type: get_if gives null and 0 or an empty text is printed.
    Value v = next < values.size() ? values[next] : Value{};
    ++next;
    char buf[kFieldTextBytes];
    if (conv == 's') {
      const std::string* s = std::get_if<std::string>(&v);
      // snprintf cuts a filled placeholder at 4199 characters instead of overrunning buf.
      std::snprintf(buf, sizeof buf, (spec + 's').c_str(), s ? s->c_str() : "");
    } else if (conv == 'f' || conv == 'g' || conv == 'G' || conv == 'e') {
      const double* d = std::get_if<double>(&v);
      std::snprintf(buf, sizeof buf, (spec + conv).c_str(), d ? *d : 0.0);
    } else {
      const long* n = std::get_if<long>(&v);
      std::snprintf(buf, sizeof buf, (spec + 'l' + conv).c_str(), n ? *n : 0L);
    }
    out += buf;
  }
  return out;
}

// Splits a caption at its CRs into exactly four lines: "A\rB" gives "A", "B", "" and "". Text
// after a fourth CR is dropped.
std::vector<std::string> CaptionLines(const std::string& caption) {
  std::vector<std::string> lines(4);
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    size_t cr = caption.find('\r', start);
    lines[size_t(i)] = caption.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
    if (cr == std::string::npos) break;
    start = cr + 1;
  }
  return lines;
}

// Holds references, so it must not outlive the call that builds it. grid is a divisor and must not
// be 0.
struct Context {
  const ListWordTable& words;
  RecordView rec;
  int grid;
  const StringLookup& lookup;
};

// k is the 1-based entry number and entry its byte offset; only Index and Entry use them.
Value Evaluate(const Context& c, const Val& v, int k, size_t entry) {
  RecordView r = c.rec;
  switch (v.kind) {
    case V::Name: return GetControlRecordName(r);
    case V::I16: return long(RecI16(r, v.off));
    case V::U16: return long(RecU16(r, v.off));
    case V::I32: return long(RecI32(r, v.off));
    case V::F32: return double(RecF32(r, v.off));
    case V::Text: return RecText(r, v.off, v.param);
    // With the first index 10 and code 2 this reads word 12. InRange has to run first, or a bad
    // code would land in a neighbouring word group.
    case V::Word: return c.words.Word(v.param + RecU16(r, v.off));
    case V::YesNo: return c.words.YesNo(RecU16(r, v.off));
    case V::OnOff: return c.words.OnOff(RecU16(r, v.off));
    // Integer division drops the remainder towards zero: 50 dots at a grid unit of 16 give cell 3.
    case V::Grid: return long(RecI16(r, v.off) / c.grid);
    case V::GridU: return long(RecU16(r, v.off) / c.grid);
    case V::Diameter: {
      const size_t box = circle_rec::kBox;
      return long(RecI16(r, box + ctrl_block::kRectRight) - RecI16(r, box + ctrl_block::kRectLeft) + 1);
    }
    case V::Meter: {
      RingAngles a = RingSectorToAngles(RecRing(r, meter_rec::kRing));
      // The order must match RingField, whose values index this array.
      const long f[6] = {a.left, a.top, a.diameter, a.inner.x, a.startDegrees, a.endDegrees};
      return f[v.param % 6];
    }
    case V::Caption: return CaptionLines(RecText(r, v.off, char_lamp_rec::kTextSize))[v.param % 4];
    case V::LargeText: {
      // A negative stored length counts as 0.
      std::string text = RecText(r, v.off, size_t(std::max<int>(0, RecI16(r, large_lamp_rec::kTextBytes))));
      std::string out;
      for (char ch : text) {
        out += ch;
        if (ch == '\r') out += '\n';
      }
      return out;
    }
    case V::Index: return long(k);
    case V::Entry: return long(RecI16(r, entry + v.param));
  }
  return long(0);
}

// Codes are read unsigned, so a stored -1 becomes 65535 and fails. An empty list passes.
bool InRange(RecordView rec, const Ranges& ranges) {
  for (const auto& r : ranges)
    if (RecU16(rec, r.off) > r.max) return false;
  return true;
}

// Appends one line (or one line per entry); false when its format is missing.
bool Append(const Context& c, const Line& line, std::string& out) {
  const char* fmt = c.lookup(line.id);
  if (!fmt) return false;
  // A zero or negative count prints no line and still succeeds.
  int count = line.flags & kRepeat ? std::max<int>(0, RecI16(c.rec, line.countOff)) : 1;
  for (int k = 1; k <= count; ++k) {
    // Entry 3 starts at base + 2 * stride.
    size_t entry = line.base + size_t(line.stride) * size_t(k - 1);
    std::vector<Value> values;
    for (const auto& v : line.vals) values.push_back(Evaluate(c, v, k, entry));
    out += Fill(fmt, values);
  }
  return true;
}

// The operation fields (the rows after the enable row); opOnly adds the rows of the operation
// listing only. Returns 0 and appends nothing when an operation code is out of range.
int AppendOperationFields(const Context& c, const ControlListing& l, std::string& out, bool opOnly) {
  // Checked before any word is looked up for these fields.
  if (!InRange(c.rec, l.opRanges)) return 0;
  bool after = false;
  std::string text;
  for (const auto& line : l.lines) {
    if (line.flags & kEnable) {
      after = true;
      continue;
    }
    if (!after || ((line.flags & kOpOnly) && !opOnly)) continue;
    if (!Append(c, line, text)) return 0;
  }
  out += text;
  return 1;
}

}  // namespace

// The enable line is printed even when the operation is off. If the operation fields are refused,
// the general lines still go to out and the return value reports it, except for alwaysOne kinds.
int WriteControlDetail(const ListWordTable& words, std::string& out, RecordView rec, int gridUnit,
                       const StringLookup& lookup) {
  if (!words.loaded || rec.empty() || gridUnit == 0) return 0;
  const ControlListing* l = Find(RecType(rec));
  if (!l || !InRange(rec, l->detailRanges)) return 0;
  Context c{words, rec, gridUnit, lookup};
  std::string text;
  for (const auto& line : l->lines) {
    if (!Append(c, line, text)) return 0;
    if (line.flags & kEnable) break;
  }
  int result = 1;
  if (l->opHeader != 0 && IsControlRecordOperationEnabled(rec)) result = AppendOperationFields(c, *l, text, false);
  out = std::move(text);
  return l->alwaysOne ? 1 : result;
}

// Does not ask whether the operation is enabled. The grid unit of 1 keeps Grid values undivided
// and the divisor non-zero.
int WriteControlOperationParams(const ListWordTable& words, std::string& out, RecordView rec,
                                const StringLookup& lookup) {
  if (!words.loaded || rec.empty()) return 0;
  const ControlListing* l = Find(RecType(rec));
  if (!l || l->opHeader == 0) return 0;
  const char* header = lookup(l->opHeader);
  if (!header) return 0;
  Context c{words, rec, 1, lookup};
  out = Fill(header, {GetControlRecordName(rec)});
  return AppendOperationFields(c, *l, out, true);
}

uint32_t ControlTypeNameId(uint16_t type) {
  const ControlListing* l = Find(type);
  return l ? l->oneLine.typeName : 0;
}

int WriteControlLine(std::string& out, RecordView rec, int gridUnit) {
  const ControlListing* l = Find(RecType(rec));
  if (!l || rec.empty() || gridUnit == 0) return 0;
  const std::string name = GetControlRecordName(rec);
  const char* word = l->oneLine.word;
  char buf[kFormatBytes];
  auto put = [&](const char* fmt, auto... v) {
    std::snprintf(buf, sizeof buf, fmt, v...);
    out = buf;
  };
  // Appends, whereas put replaces out, so put has to run first.
  auto corners = [&](Point16 a, Point16 b) {
    std::snprintf(buf, sizeof buf, "(%3d,%3d)-(%3d,%3d)", a.x, a.y, b.x, b.y);
    out += buf;
  };
  switch (l->oneLine.form) {
    case kLineGrid: {
      const Rect16 b = RecRect(rec, kControlPosition);
      const int u = gridUnit;
      put("%s %-8s ", word, name.c_str());
      corners(MakePoint16(b.tl.x / u, b.tl.y / u), MakePoint16(b.br.x / u, b.br.y / u));
      break;
    }
    case kLineBase: {
      const Point16 b = RecPt(rec, kControlPosition);
      put("%s %-8s (%3d,%3d)", word, name.c_str(), b.x, b.y);
      break;
    }
    case kLineBox:
    case kLinePipe:
      put("%s %-8s ", word, name.c_str());
      // The second point lies 4 bytes on, after the two 16-bit coordinates of the first.
      corners(RecPt(rec, kControlPosition), RecPt(rec, kControlPosition + 4));
      if (l->oneLine.form == kLinePipe) out += "-...";
      break;
    case kLineCircle: {
      const Rect16 b = RecRect(rec, circle_rec::kBox);
      // Both edges belong to the circle: 10 to 109 is a diameter of 100.
      put("%s %-8s (%3d,%3d) (%3d)", word, name.c_str(), b.tl.x, b.tl.y, b.br.x - b.tl.x + 1);
      break;
    }
    case kLineMeter: {
      const RingAngles a = RingSectorToAngles(RecRing(rec, meter_rec::kRing));
      put("%s %-8s (%3d,%3d) (%3d)(%3d) (%d)-(%d)", word, name.c_str(), a.left, a.top, a.diameter, a.inner.x,
          a.startDegrees, a.endDegrees);
      break;
    }
  }
  return 1;
}
