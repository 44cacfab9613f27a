/*
 * Turns stored records of drawings, controls and arrangement parts into listing text. The slot
 * forms hand their record to the record forms, which check the type, choose by mode and return 0
 * for what they refuse. One-line texts carry their wording here or come from WriteControlLine.
 * Detailed control and part listings take shared words from a table that is loaded anew for each
 * request.
 */
#include "editor/elements/list_texts.h"

#include <cstdarg>
#include <cstdio>

#include "editor/elements/control_listing.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "model/curve_geometry.h"
#include "model/record_fields.h"

namespace {

// The longest text a format of this file makes.
constexpr size_t kFormatBytes = 1024;

// The arguments must match the conversions in fmt, which the compiler cannot check when fmt comes
// from the string table. Text beyond 1023 characters is cut off.
std::string Format(const char* fmt, ...) {
  char buf[kFormatBytes];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// Word indexes and their string ids, group by group.
struct WordGroup {
  int first;
  uint32_t id;
  int count;
};
// The groups cover indexes 1 to 79 without gap or overlap, leaving word 0 empty. Ids inside a
// group must be consecutive: {3, msg::Momentary, 3} fills words 3, 4 and 5 from that id and the
// two after it. YesNo and OnOff rely on the places of words 1, 2, 8 and 9.
constexpr WordGroup kWordGroups[] = {
    {1, msg::No2, 2},  {3, msg::Momentary, 3},  {6, msg::Draw2, 2},  {8, msg::Off2, 2},  {10, msg::Normal3, 3}, {13, msg::Word, 2},
    {15, msg::Normal2, 4}, {19, msg::Fixed, 3}, {22, msg::Half, 2}, {24, msg::Bin, 5}, {29, msg::X1, 6}, {35, msg::None, 4},
    {39, msg::Word2, 2}, {41, msg::Little, 2}, {43, msg::Bin2, 3}, {46, msg::Horizontal, 2}, {48, msg::Right, 3}, {51, msg::Float, 2},
    {53, msg::Small, 3}, {56, msg::SymDash2, 2}, {58, msg::Thin, 3}, {61, msg::Rectangle, 2}, {63, msg::N12, 4}, {67, msg::Off3, 3},
    {70, msg::General, 4}, {74, msg::NotUsed, 6},
};

// Padding to three places keeps columns aligned up to 999: (5,20) and (100,200) give "(  5,
// 20)-(100,200)", while larger values widen the text.
std::string Corners(Point16 a, Point16 b) { return Format("(%3d,%3d)-(%3d,%3d)", a.x, a.y, b.x, b.y); }

}  // namespace

const char* EditorString(uint32_t id) { return qxres::FindString(id); }

ListWordTable LoadListWords(const StringLookup& lookup) {
  ListWordTable t;
  for (const auto& g : kWordGroups) {
    for (int k = 0; k < g.count; ++k) {
      const char* w = lookup(g.id + uint32_t(k));
      // One missing word ends the load with the flag still false, yet the words found before it
      // stay in the table, so callers must test loaded.
      if (!w) return t;  // not loaded
      t.words[size_t(g.first + k)] = w;
    }
  }
  t.loaded = true;
  return t;
}

int LoadControlTypeName(uint16_t type, std::string& out, const StringLookup& lookup) {
  const uint32_t id = ControlTypeNameId(type);
  // Id 0 means the type has no name and is not looked up; on either failure out keeps its old
  // text.
  const char* s = id ? lookup(id) : nullptr;
  if (!s) return 0;
  out = s;
  return 1;
}

int GetControlTypeName(const ElementSlot& slot, std::string& out) {
  return LoadControlTypeName(RecType(slot.record), out);
}

int DescribeDrawingRecord(RecordView rec, std::string& out, int mode) {
  uint16_t t = RecType(rec);
  if (!IsDrawingType(t)) return 0;
  if (mode == 1) {
    out.clear();
    return LoadListWords().loaded ? 1 : 0;
  }
  if (mode != 0) return 0;
  auto pt = [&](size_t at) { return RecPt(rec, at); };
  switch (t) {
    case kDrawLine:
      out = "Straight line " + Corners(pt(kLineStart), pt(kLineEnd));
      break;
    case kDrawPolyline:
      // A point takes four bytes, so kDrawPoints + 4 is the second one; "-..." stands for the
      // points after it.
      out = Format("Continud straight line %d point ", RecU16(rec, kDrawCount)) +
            Corners(pt(kDrawPoints), pt(kDrawPoints + 4)) + "-...";
      break;
    case kDrawArc:
      out = "Arc " + Corners(pt(kDrawBox), pt(kDrawBoxEnd)) +
            Format(" (%3d,%3d) (%3d,%3d)", pt(kArcStart).x, pt(kArcStart).y, pt(kArcEnd).x, pt(kArcEnd).y);
      break;
    case kDrawSpline:
      out = Format("spline %d point ", RecU16(rec, kDrawCount)) + Corners(pt(kDrawPoints), pt(kDrawPoints + 4)) +
            "-...";
      break;
    case kDrawRect:
      out = "Rectangle " + Corners(pt(kDrawBox), pt(kDrawBoxEnd));
      break;
    case kDrawParallelogram:
      out = "Parallelogram " + Corners(pt(kParallelogramP0), pt(kParallelogramP2));
      break;
    case kDrawEllipse:
      out = "Circle " + Corners(pt(kDrawBox), pt(kDrawBoxEnd));
      break;
    case kDrawFill:
      out = Format("Fill (%3d,%3d)", pt(kFillSeed).x, pt(kFillSeed).y);
      break;
    case kDrawText:
      out = Format("Text (%3d,%3d)", pt(kTextAnchor).x, pt(kTextAnchor).y);
      break;
    case kDrawBitmap:
      out = Format("Bitmap %s (%3d,%3d)", RecText(rec, kBitmapName, kMemberNameSize).c_str(), pt(kBitmapBox).x,
                   pt(kBitmapBox).y);
      break;
    case kDrawTexture:
      out = Format("Texture %s ", RecText(rec, kTextureName, kMemberNameSize).c_str()) +
            Corners(pt(kTextureBox), pt(kTextureBox + 4));
      break;
    default:
      return 0;
  }
  return 1;
}

int DescribeDrawing(const ElementSlot& slot, std::string& out, int mode) {
  return DescribeDrawingRecord(slot.record, out, mode);
}

int DescribeControlRecord(RecordView rec, std::string& out, int u, int mode) {
  uint16_t t = RecType(rec);
  // A u of 0 is refused in every mode, even mode 2, which does not use it.
  if (rec.empty() || u == 0 || !IsControlType(t)) return 0;
  if (mode == 1 || mode == 2) {
    ListWordTable words = LoadListWords();
    return mode == 1 ? WriteControlDetail(words, out, rec, u) : WriteControlOperationParams(words, out, rec);
  }
  if (mode != 0) return 0;
  return WriteControlLine(out, rec, u);
}

int DescribeControl(const ElementSlot& slot, std::string& out, int u, int mode) {
  return DescribeControlRecord(slot.record, out, u, mode);
}

int DescribePartRecord(RecordView rec, std::string& out, int mode, const StringLookup& lookup) {
  uint16_t t = RecType(rec);
  if (!IsPartType(t)) return 0;
  if (mode == 1) return WritePartDetail(LoadListWords(lookup), out, rec, lookup);
  if (mode != 0) return 0;
  char letter = t == kPartGroupHead ? 'G' : t == kPartGroupMember ? 'g' : ' ';
  Rect16 b = RecRect(rec, kPartBox);
  out = Format("Parts %-8s %c ", GetPartRecordName(rec).c_str(), letter) + Corners(b.tl, b.br) +
        Format(" %s %s", RecU16(rec, kPartRemovable) ? "Removable" : "", GetPartRecordComment(rec).c_str());
  return 1;
}

int DescribePart(const PartSlot& slot, std::string& out, int mode) {
  return DescribePartRecord(slot.record, out, mode);
}

int WritePartDetail(const ListWordTable& words, std::string& out, RecordView rec, const StringLookup& lookup) {
  if (!words.loaded || rec.empty() || !IsPartType(RecType(rec))) return 0;
  uint16_t status = RecU16(rec, kPartStatus);
  // Status picks one of the four words 70 to 73; a 4 would reach word 74, which belongs to the
  // next group.
  if (status >= 4) return 0;
  const char* fmt[9];
  // All nine formats are fetched before out is touched, so a missing one leaves the caller's text
  // unchanged.
  for (int i = 0; i < 9; ++i)
    if (!(fmt[i] = lookup(msg::ArrangementParts + uint32_t(i)))) return 0;
  Rect16 b = RecRect(rec, kPartBox);
  std::string comment = GetPartRecordComment(rec);
  // Keeps only the first line: "Pump\rspare" becomes "Pump". Without a carriage return find gives
  // npos and the whole text stays.
  comment = comment.substr(0, comment.find('\r'));
  out = fmt[0];
  out += Format(fmt[1], b.tl.x, b.tl.y);
  out += Format(fmt[2], b.br.x, b.br.y);
  out += Format(fmt[3], GetPartRecordName(rec).c_str());
  out += Format(fmt[4], comment.c_str());
  out += Format(fmt[5], words.Word(70 + status).c_str());
  out += Format(fmt[6], words.YesNo(RecU16(rec, kPartRemovable)).c_str());
  out += Format(fmt[7], RecText(rec, kPartBackTexture, 10).c_str());
  out += Format(fmt[8], int(RecU16(rec, kPartBackColor)));
  return 1;
}
