/*
 * Builds sample screens in memory, covering eleven kinds of drawing and twenty kinds of control,
 * and lists library files found in a folder. DrawingOfType and AppendControlOfType make one sample
 * of a numbered kind at a given corner; the screen functions lay these out on a grid. Drawings go
 * straight into the screen's table, while controls are collected in a library part that PartOf
 * serialises into a single part record. Table order matters, since a fill needs its outline drawn
 * before it. Field positions not covered by a named constant are plain byte offsets into the
 * record.
 */
#include "editor/render/render_fixtures.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "model/control_record.h"
#include "model/drawing_record.h"
#include "model/part_record.h"

namespace render_fixtures {

// The position of an entry is its colour index, so this order must match the enum below. Entry 1
// is 0x800000: the high byte is blue, hence kNavy.
const uint32_t kPanelColors16[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                     0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

namespace {

// Colour indices of the sixteen-colour panel (0x00BBGGRR order above).
enum : uint16_t { kBlack = 0, kNavy = 1, kGreen = 2, kTeal = 3, kMaroon = 4, kPurple = 5, kOlive = 6, kSilver = 7,
                  kGrey = 8, kBlue = 9, kLime = 10, kAqua = 11, kRed = 12, kFuchsia = 13, kYellow = 14, kWhite = 15 };

ShapeStyle Pen(uint16_t color, uint16_t width = 1, uint16_t style = 0) {
  ShapeStyle s;
  s.penColor = color;
  s.penWidth = width;
  s.penStyle = style;
  return s;
}
ShapeStyle Filled(uint16_t pen, uint16_t tile, uint16_t fore, uint16_t back) {
  // Pen supplies the rest, so a filled shape has an outline of width 1 and style 0.
  ShapeStyle s = Pen(pen);
  s.tile = tile;
  s.fore = fore;
  s.back = back;
  return s;
}

void Append(DrawingTable& t, const RecordBytes& rec) {
  // A full table drops the record without notice, so callers that need an exact number watch
  // count.
  if (t.count >= DrawingTable::kCapacity) return;
  CopyDrawingRecord(t.slots[size_t(t.count)], rec);
  ++t.count;
}
void Append(ControlTable& t, const RecordBytes& rec) {
  if (t.count >= ControlTable::kCapacity) return;
  CopyControlRecord(t.slots[size_t(t.count)], rec);
  ++t.count;
}

// Writes repeat count and interval for x, then for y, as four 16-bit fields: with at = 26 it fills
// bytes 26 to 33. Counts are unsigned, intervals signed.
void Ream(RecordBytes& r, size_t at, int rx, int ix, int ry, int iy) {
  SetRecU16(r, at, uint16_t(rx));
  SetRecI16(r, at + 2, int16_t(ix));
  SetRecU16(r, at + 4, uint16_t(ry));
  SetRecI16(r, at + 6, int16_t(iy));
}

RecordBytes Named(uint16_t type, int index, int16_t count = 0) {
  RecordBytes r = MakeControlRecord(type, count);
  char name[10];
  // The remainder keeps a non-negative index to three digits: 12 gives the type's letters followed
  // by 012, and 1012 gives the same name again.
  std::snprintf(name, sizeof name, "%s%03d", GetControlTypeLetters(type), index % 1000);
  SetControlRecordName(r, name);
  return r;
}

// ---- Drawings, each placed with its top-left corner at o ----

RecordBytes DrawingOfType(int kind, Point16 o) {
  // Sample coordinates are relative to the slot's corner; P turns them into panel dots.
  auto P = [&](int x, int y) { return MakePoint16(o.x + x, o.y + y); };
  switch (kind % 11) {
    case 0: {
      RecordBytes r = MakeLineDrawing(P(4, 50), P(70, 8), Pen(kYellow));
      SetRecU16(r, kDrawArrowPos, 3);
      SetRecU16(r, kDrawArrowAngle, 40);
      SetRecU16(r, kDrawArrowLength, 10);
      return r;
    }
    case 1: {
      const Point16 pts[5] = {P(4, 50), P(20, 10), P(40, 40), P(56, 6), P(72, 46)};
      RecordBytes r = MakePolylineDrawing(pts, 5, Pen(kLime, 3));
      SetRecU16(r, kDrawArrowPos, 2);
      SetRecU16(r, kDrawArrowAngle, 50);
      SetRecU16(r, kDrawArrowLength, 12);
      return r;
    }
    case 2: {
      // Both ends lie at y 34, halfway between the box's 4 and 64, so the arc spans half of the
      // ellipse.
      RecordBytes r = MakeArcDrawing(RingSector{P(6, 4), P(66, 64), P(6, 34), P(66, 34), {}}, Pen(kAqua));
      SetRecU16(r, kDrawLinkEnds, 1);
      return r;
    }
    case 3: {
      // Splines have no builder in the library, so the points and pen are written by hand. The 5
      // given here must agree with the number of points stored below.
      RecordBytes r = MakeDrawingRecord(kDrawSpline, 5);
      const Point16 pts[5] = {P(4, 40), P(20, 6), P(38, 50), P(56, 8), P(74, 36)};
      for (int i = 0; i < 5; ++i) SetRecPt(r, kDrawPoints + 4 * size_t(i), pts[i]);
      SetRecU16(r, kDrawPenColor, kFuchsia);
      SetRecU16(r, kDrawPenWidth, 1);
      SetRecU16(r, kDrawResolution, 2);
      return r;
    }
    case 4: {
      RecordBytes r = MakeRectDrawing(Rect16{P(4, 6), P(74, 56)}, Filled(kWhite, 6, kBlue, kNavy));
      SetRecU16(r, kDrawResolution, 8);
      return r;
    }
    case 5: {
      RecordBytes r = MakeDrawingRecord(kDrawParallelogram);
      SetRecU16(r, kDrawPenColor, kYellow);
      SetRecU16(r, kDrawPenWidth, 1);
      SetRecU16(r, kDrawTile, 1);
      SetRecU16(r, kDrawFillColor, kOlive);
      // Three corner points, 4 bytes each, fill bytes 32 to 43.
      SetRecPt(r, 32, P(4, 56));
      SetRecPt(r, 36, P(74, 6));
      SetRecPt(r, 40, P(24, 6));
      return r;
    }
    case 6:
      return MakeEllipseDrawing(Rect16{P(4, 8), P(74, 56)}, Filled(kRed, 3, kRed, kMaroon));
    case 7: {
      // The fill drawing is seeded inside the last drawn outline; on its own it floods around o.
      RecordBytes r = MakeDrawingRecord(kDrawFill);
      SetRecU16(r, kDrawPenColor, kWhite);
      SetRecU16(r, kDrawTile, 1);
      SetRecU16(r, kDrawFillColor, kTeal);
      // The screen functions draw an ellipse from (4, 4) to (60, 60) around this seed, whose
      // centre is (32, 32). Moving the seed or that ellipse means checking the other.
      SetRecPt(r, 32, P(30, 30));
      return r;
    }
    case 8:
      return MakeTextDrawing(P(4, 16), "Text", 0, 0, 0, kWhite, kNavy, kGrey);
    case 9:
      return MakeBitmapDrawing(Rect16{P(4, 4), P(74, 60)}, "LOGO", 1, 0);
    default:
      // Corners are inclusive, so the tile is 32 by 16 dots. The tile is repeated 2 times across
      // and 3 times down with gaps of 2.
      return MakeTextureDrawing(Rect16{P(4, 4), P(35, 19)}, "BRICK", 2, 3, 2, 2, 0, 1);
  }
}

// ---- Controls, each placed with its top-left corner at o in a slot of about 140 x 90 dots ----

void AppendControlOfType(ControlTable& t, DrawingTable& under, int kind, Point16 o, int index) {
  // Offsets passed to P are relative to the slot, as in DrawingOfType. The record goes to t;
  // drawings that must lie beneath the control go to under, and the caller decides whether those
  // are kept.
  auto P = [&](int x, int y) { return MakePoint16(o.x + x, o.y + y); };
  switch (kind % 20) {
    case 0: {  // switch: two cells, the first textured, drawn ON
      RecordBytes r = Named(kCtrlSwitch, index);
      SetRecRect(r, 18, Rect16{P(0, 0), P(39, 39)});
      // Two cells of 40 dots with 20 between them take 100 dots across, which stays inside the
      // slot.
      Ream(r, 26, 2, 20, 1, 0);
      SetRecText(r, 36, 10, "STEEL");
      SetRecU16(r, 68, kLime);
      SetRecU16(r, 70, kGreen);
      SetRecU16(r, 72, 1);
      Append(t, r);
      break;
    }
    case 1: {  // selector switch 2 x 2, position 3
      RecordBytes r = Named(kCtrlSelector, index);
      SetRecRect(r, 18, Rect16{P(0, 0), P(29, 29)});
      // Cells of 30 dots with gaps of 4 make a block of 64 by 64 dots.
      Ream(r, 26, 2, 4, 2, 4);
      SetRecU16(r, 62, kYellow);
      SetRecU16(r, 64, kOlive);
      SetRecI16(r, 66, 3);
      Append(t, r);
      break;
    }
    case 2: {  // special switch: drawn as nothing, so a drawing marks its place
      RecordBytes r = Named(kCtrlSpecialSwitch, index);
      SetRecRect(r, 18, Rect16{P(0, 0), P(39, 39)});
      Ream(r, 26, 1, 0, 1, 0);
      // The frame has the same box as the switch, so the two have to be changed together.
      Append(under, MakeRectDrawing(Rect16{P(0, 0), P(39, 39)}, Pen(kGrey, 1, 1)));
      Append(t, r);
      break;
    }
    case 3: {  // number indicator: Fixed2 with 2 places
      RecordBytes r = Named(kCtrlNumber, index);
      SetRecPt(r, 18, P(0, 0));
      Ream(r, 22, 1, 0, 2, 4);
      SetRecU16(r, 34, 2);
      SetRecI16(r, 36, 2);
      SetRecU16(r, 42, 0);
      SetRecI16(r, 46, 6);
      SetRecI16(r, 48, 1);
      SetRecU16(r, 50, 2);
      SetRecU16(r, 52, kYellow);
      SetRecU16(r, 58, kNavy);
      // By FormatNumberText's Fixed2 rule with 2 decimals, the 1234 stored here reads as 12.34.
      SetRecF32(r, 60, 1234.0f);
      Append(t, r);
      break;
    }
    case 4: {  // character indicator, two lines, centred, blinking
      RecordBytes r = Named(kCtrlCharacter, index);
      SetRecPt(r, 18, P(0, 0));
      Ream(r, 22, 1, 0, 1, 0);
      SetRecU16(r, 30, 2);
      SetRecI16(r, 38, 8);
      SetRecI16(r, 40, 2);
      SetRecU16(r, 48, 1);
      SetRecU16(r, 50, kWhite);
      SetRecU16(r, 56, kPurple);
      // The CR splits the text into its two lines of five characters each.
      SetRecText(r, 58, 88, "HELLO\rPANEL");
      Append(t, r);
      break;
    }
    case 5: {  // clock indicator
      RecordBytes r = Named(kCtrlClock, index);
      SetRecPt(r, 18, P(0, 0));
      SetRecU16(r, 30, 1);
      SetRecI16(r, 32, 1);
      // The separators follow the seconds: in font 0, 09:05:07 gives " 9:05:07", and one second
      // later both colons are blanks.
      SetRecText(r, 34, 34, "%H%S%m%S%s");
      SetRecU16(r, 68, kLime);
      SetRecU16(r, 74, kBlack);
      Append(t, r);
      break;
    }
    case 6: {  // figure indicator: a texture repeated in two cells
      RecordBytes r = Named(kCtrlFigure, index);
      SetRecRect(r, 18, Rect16{P(0, 0), P(31, 31)});
      Ream(r, 26, 2, 8, 1, 0);
      SetRecU16(r, 38, 1);
      SetRecU16(r, 44, kGrey);
      SetRecText(r, 46, 16, "BRICK");
      Append(t, r);
      break;
    }
    case 7: {  // plot
      RecordBytes r = Named(kCtrlPlot, index);
      SetRecRect(r, 18, Rect16{P(0, 0), P(99, 69)});
      SetRecU16(r, 32, 1);
      SetRecU16(r, 34, 12);
      SetRecF32(r, 36, 0);
      SetRecF32(r, 40, 100);
      SetRecF32(r, 44, 0);
      SetRecF32(r, 48, 100);
      SetRecU16(r, 52, kYellow);
      SetRecU16(r, 58, kNavy);
      Append(t, r);
      break;
    }
    case 8: {  // bar graph, four bars with a base line and two reference lines
      // The count of 4 must agree with the number of bar entries written at the end of this case.
      RecordBytes r = Named(kCtrlBar, index, 4);
      SetRecRect(r, 18, Rect16{P(0, 0), P(99, 69)});
      SetRecI16(r, 34, 14);
      SetRecF32(r, 36, 0);
      SetRecF32(r, 40, 100);
      SetRecF32(r, 44, 20);
      SetRecF32(r, 48, 60);
      SetRecF32(r, 52, 90);
      SetRecU16(r, 60, kBlack);
      const uint16_t refs[3] = {kWhite, kRed, kYellow};
      for (int i = 0; i < 3; ++i) {
        // One entry of three fields for the base line and each reference line, 6 bytes apart: the
        // entries start at 62, 68 and 74. Only the first has 0 in its second field.
        SetRecU16(r, 62 + 6 * size_t(i), refs[i]);
        SetRecU16(r, 62 + 6 * size_t(i) + 2, uint16_t(i == 0 ? 0 : 1));
        SetRecU16(r, 62 + 6 * size_t(i) + 4, 1);
      }
      const uint16_t bars[4] = {kRed, kLime, kBlue, kYellow};
      for (int k = 0; k < 4; ++k) {
        // Bar entries also step by 6 bytes, from 180; the fourth starts at 198 and differs from
        // the others in its first field, 5 instead of 1.
        SetRecU16(r, 180 + 6 * size_t(k), uint16_t(k == 3 ? 5 : 1));
        SetRecU16(r, 182 + 6 * size_t(k), bars[k]);
        SetRecU16(r, 184 + 6 * size_t(k), kGrey);
      }
      Append(t, r);
      break;
    }
    case 9: {  // break line: two series of eight points
      RecordBytes r = Named(kCtrlBreakLine, index, 2);
      SetRecRect(r, 18, Rect16{P(0, 0), P(99, 69)});
      SetRecI16(r, 34, 8);
      SetRecF32(r, 36, 0);
      SetRecF32(r, 40, 100);
      SetRecF32(r, 44, 25);
      SetRecF32(r, 48, 75);
      SetRecU16(r, 60, kNavy);
      SetRecU16(r, 62, kGrey);
      SetRecU16(r, 64, 1);
      SetRecU16(r, 66, 1);
      SetRecU16(r, 68, kGrey);
      SetRecU16(r, 70, 1);
      SetRecU16(r, 72, 1);
      // The two series use entries 6 bytes apart: 176 and 180 belong to the first, 182 and 186 to
      // the second.
      SetRecU16(r, 176, kLime);
      SetRecU16(r, 180, 1);
      SetRecU16(r, 182, kYellow);
      SetRecU16(r, 186, 2);
      Append(t, r);
      break;
    }
    case 10: {  // band of three zones
      RecordBytes r = Named(kCtrlBand, index, 3);
      SetRecRect(r, 18, Rect16{P(0, 0), P(29, 79)});
      const uint16_t zones[3] = {kRed, kYellow, kLime};
      for (int k = 0; k < 3; ++k) {
        // A zone's entry is 6 bytes long, with the colour 2 bytes in: the third zone is at 112 and
        // its colour at 114. The record's count must cover all the zones written.
        SetRecU16(r, 100 + 6 * size_t(k), 1);
        SetRecU16(r, 102 + 6 * size_t(k), zones[k]);
      }
      Append(t, r);
      break;
    }
    case 11: {  // circle of four zones
      RecordBytes r = Named(kCtrlCircle, index, 4);
      SetRecRect(r, 18, Rect16{P(0, 0), P(69, 69)});
      SetRecI16(r, 32, 0);
      const uint16_t zones[4] = {kRed, kYellow, kLime, kAqua};
      for (int k = 0; k < 4; ++k) {
        // Same entry layout as the band, with four zones and therefore a count of 4 in the record.
        SetRecU16(r, 100 + 6 * size_t(k), 1);
        SetRecU16(r, 102 + 6 * size_t(k), zones[k]);
      }
      Append(t, r);
      break;
    }
    case 12: {  // free: a level inside a drawn tank outline
      // The outline and the control share one box; if they drift apart, the level no longer
      // matches its tank.
      Append(under, MakeEllipseDrawing(Rect16{P(0, 0), P(59, 79)}, Pen(kWhite)));
      RecordBytes r = Named(kCtrlFree, index);
      SetRecRect(r, 18, Rect16{P(0, 0), P(59, 79)});
      SetRecF32(r, 32, 0);
      SetRecF32(r, 36, 100);
      SetRecU16(r, 40, 1);
      SetRecU16(r, 42, kBlue);
      SetRecF32(r, 52, 60);
      Append(t, r);
      break;
    }
    case 13: {  // slider with a textured knob on a drawn track
      // The track runs between the same two points the slider record receives, so both have to
      // move together.
      Append(under, MakeLineDrawing(P(8, 30), P(120, 30), Pen(kSilver, 3)));
      RecordBytes r = Named(kCtrlSlider, index);
      SetRecPt(r, 18, P(8, 30));
      SetRecPt(r, 22, P(120, 30));
      SetRecText(r, 32, 10, "STEEL");
      SetRecPt(r, 42, {32, 16});
      SetRecF32(r, 46, 0);
      SetRecF32(r, 50, 100);
      SetRecF32(r, 54, 70);
      Append(t, r);
      break;
    }
    case 14: {  // meter: the needle over a drawn scale
      // One sector serves both records, which keeps the needle's geometry on the scale. Its fifth
      // member reaches only the control, because MakeArcDrawing does not store it.
      const RingSector rs{P(0, 0), P(79, 79), P(0, 79), P(79, 79), {20, 20}};
      Append(under, MakeArcDrawing(rs, Pen(kWhite)));
      RecordBytes r = Named(kCtrlMeter, index);
      SetRecRing(r, 18, rs);
      SetRecF32(r, 42, 0);
      SetRecF32(r, 46, 100);
      SetRecU16(r, 50, 1);
      SetRecU16(r, 52, kRed);
      SetRecF32(r, 54, 65);
      Append(t, r);
      break;
    }
    case 15: {  // lamps: two cells lit over drawings in the colour when OFF
      Append(under, MakeEllipseDrawing(Rect16{P(0, 0), P(29, 29)}, Filled(kWhite, 1, kGreen, 0)));
      Append(under, MakeEllipseDrawing(Rect16{P(40, 0), P(69, 29)}, Filled(kWhite, 1, kGreen, 0)));
      RecordBytes r = Named(kCtrlLamp, index);
      SetRecRect(r, 18, Rect16{P(0, 0), P(29, 29)});
      // Cells of 30 dots plus an interval of 10 put the second lamp at x 40, exactly where the
      // second ellipse was drawn. A change to either number must be carried over to that ellipse.
      Ream(r, 26, 2, 10, 1, 0);
      SetRecU16(r, 36, 1);
      SetRecU16(r, 40, kLime);
      SetRecU16(r, 42, kGreen);
      SetRecU16(r, 44, 1);
      Append(t, r);
      break;
    }
    case 16: {  // pipe
      RecordBytes r = Named(kCtrlPipe, index);
      const Point16 pts[4] = {P(0, 10), P(60, 10), P(60, 60), P(120, 60)};
      // The four points fill bytes 18 to 33, and neighbouring ones differ in only one coordinate,
      // so the pipe runs in right angles.
      for (int i = 0; i < 4; ++i) SetRecPt(r, 18 + 4 * size_t(i), pts[i]);
      SetRecI16(r, 50, 4);
      SetRecU16(r, 54, 3);
      SetRecU16(r, 58, kSilver);
      SetRecU16(r, 60, kGrey);
      SetRecU16(r, 62, kAqua);
      SetRecU16(r, 64, kBlue);
      SetRecU16(r, 66, 1);
      Append(t, r);
      break;
    }
    case 17: {  // number lamp, lit, over its OFF colour
      Append(under, MakeRectDrawing(Rect16{P(0, 0), P(59, 39)}, Filled(kWhite, 1, kMaroon, 0)));
      RecordBytes r = Named(kCtrlNumberLamp, index);
      SetRecRect(r, 18, Rect16{P(0, 0), P(59, 39)});
      Ream(r, 26, 1, 0, 1, 0);
      SetRecU16(r, 48, 1);
      SetRecI16(r, 50, 3);
      SetRecI16(r, 52, 2);
      SetRecU16(r, 54, 2);
      SetRecU16(r, 56, kMaroon);
      SetRecU16(r, 58, kRed);
      // The layout gets only the record, so the box, repeats and number format have to be written
      // before this call. The value and the lit state follow it.
      LayoutNumberLamp(r);
      SetRecI32(r, 72, 123);
      SetRecU16(r, 76, 1);
      Append(t, r);
      break;
    }
    case 18: {  // character lamp, lit
      RecordBytes r = Named(kCtrlCharLamp, index);
      SetRecRect(r, 18, Rect16{P(0, 0), P(79, 47)});
      Ream(r, 26, 1, 0, 1, 0);
      SetRecU16(r, 34, 1);
      SetRecU16(r, 62, 0);
      SetRecU16(r, 72, 1);
      SetRecU16(r, 74, kGrey);
      SetRecU16(r, 76, kYellow);
      SetRecText(r, 94, 38, "RUN\rSTOP");
      // Both calls work on the record alone, so the box and text must be in place first. The fit
      // precedes the layout, and the lit state is set last.
      FitCharacterLampText(r);
      LayoutCharacterLamp(r);
      SetRecU16(r, 92, 1);
      Append(t, r);
      break;
    }
    default: {  // large character lamp, with its ON texture
      const std::string text = "PUMP 1\rREADY";
      // The text has 12 characters counting the CR, so the record is made with a count of 13,
      // leaving one byte after the last character.
      RecordBytes r = Named(kCtrlLargeCharLamp, index, int16_t(text.size() + 1));
      SetRecRect(r, 18, Rect16{P(0, 0), P(99, 47)});
      Ream(r, 26, 1, 0, 1, 0);
      SetRecU16(r, 34, 3);
      SetRecText(r, 36, 10, "STEEL");
      SetRecU16(r, 62, 0);
      SetRecU16(r, 72, 1);
      SetRecU16(r, 74, kGrey);
      SetRecU16(r, 76, kBlue);
      // The characters are copied directly from byte 176 on; the count given at creation is what
      // provides the room for them.
      for (size_t i = 0; i < text.size(); ++i) r[176 + i] = uint8_t(text[i]);
      FitLargeCharacterLampText(r);
      LayoutLargeCharacterLamp(r);
      SetRecU16(r, 90, 1);
      SetRecU16(r, 92, 0);
      Append(t, r);
      break;
    }
  }
}

std::unique_ptr<ScreenData> NewScreen(int16_t w, int16_t h) {
  // The screen starts with empty drawing and part tables as far as this function goes: it only
  // fills in the header, with the size and the sixteen-colour palette, and hands ownership to the
  // caller.
  auto s = std::make_unique<ScreenData>();
  s->header.Create("", kFileScreen, kDataFileFormat, w, h, 0, 4, 20, 0, kPanelColors16);
  return s;
}

// An arrangement part of the given content placed at box.
RecordBytes PartOf(LibraryPartData& lib, const char* name, const Rect16& box) {
  // The whole part is first written to a memory buffer, and those bytes become the content of the
  // record. The contents were placed in screen coordinates, so the box's top-left corner is passed
  // along.
  plat::ByteWriter w;
  WriteLibraryPartDataToMemory(w, lib, box.tl);
  return MakePartRecord(kPartSingle, name, box, w.data());
}

}  // namespace

std::unique_ptr<ScreenData> EveryTypeScreen() {
  auto s = NewScreen(640, 480);
  // Drawings: two rows across the top; the fill is seeded inside an outline drawn before it.
  for (int k = 0; k < 11; ++k) {
    // Six places to a row, 104 by 72 dots each: k = 7 falls in column 1 of row 1, at (112, 80).
    const Point16 o = MakePoint16(8 + (k % 6) * 104, 8 + (k / 6) * 72);
    // Kind 7 is the fill, seeded at (142, 110). The ellipse covers 116 to 172 across and 84 to 140
    // down, and has to come first in the table to bound the flood.
    if (k == 7) Append(s->drawings, MakeEllipseDrawing(Rect16{MakePoint16(o.x + 4, o.y + 4), MakePoint16(o.x + 60, o.y + 60)}, Pen(kWhite)));
    Append(s->drawings, DrawingOfType(k, o));
  }
  // Controls: a part of 5 columns by 4 rows of slots below them.
  LibraryPartData lib;
  const Rect16 area{MakePoint16(0, 152), MakePoint16(639, 479)};
  lib.header.Create("every control", kFilePart, kDataFileFormat, 640, 328, 0, 4, 20, 0);
  for (int k = 0; k < 20; ++k) {
    // The slots start from the part's corner: k = 13 is column 3 of row 2, at (392, 320).
    const Point16 o = MakePoint16(area.tl.x + 8 + (k % 5) * 128, area.tl.y + 4 + (k / 5) * 82);
    // Here the drawings beneath the controls go into the same part as the controls, so they are
    // serialised with them.
    AppendControlOfType(lib.controls, lib.drawings, k, o, k);
  }
  CopyPartRecord(s->parts.slots[0], PartOf(lib, "CTRLS", area));
  s->parts.count = 1;
  return s;
}

std::unique_ptr<ScreenData> LoadedScreen(int drawings, int controls) {
  auto s = NewScreen(1600, 1200);
  // 20 x 15 places of 80 x 80 dots, visited again once full; a fill is seeded inside an outline
  // drawn just before it, so that it floods only its own place.
  for (int k = 0; s->drawings.count < drawings; ++k) {
    // k = 25 gives column 5 of row 1, at (400, 80), and k = 300 is back at the first place. The
    // loop is bounded by the drawing count, not by k, because a fill adds two records.
    const int col = k % 20, row = (k / 20) % 15;
    const Point16 o = MakePoint16(col * 80, row * 80);
    if (k % 11 == 7)
      Append(s->drawings, MakeEllipseDrawing(Rect16{MakePoint16(o.x + 4, o.y + 4), MakePoint16(o.x + 60, o.y + 60)}, Pen(kWhite)));
    // The outline may have taken the last wanted place, so the count is checked again; in that
    // case the fill is left out and the total stays exact.
    if (s->drawings.count < drawings) Append(s->drawings, DrawingOfType(k, o));
  }
  LibraryPartData lib;
  const Rect16 area{MakePoint16(0, 0), MakePoint16(1599, 1199)};
  lib.header.Create("load", kFilePart, kDataFileFormat, 1600, 1200, 0, 4, 20, 0);
  // Controls beyond the table's capacity would be dropped by Append anyway, so the loop is cut to
  // what fits.
  controls = std::min(controls, ControlTable::kCapacity);
  // Takes the drawings that some controls want beneath them and is then discarded, which keeps the
  // number of drawings at what the caller asked for.
  DrawingTable unused;
  for (int k = 0; k < controls; ++k) {
    // 12 columns by 12 rows of 130 x 96 slots, visited again with a small shift once full.
    const int slot = k % 144, lap = k / 144;
    // k = 150 is slot 6 on lap 1, at (794, 2). The shift keeps a later control from covering an
    // earlier one in exactly the same place.
    const Point16 o = MakePoint16((slot % 12) * 132 + lap * 2, (slot / 12) * 98 + lap * 2);
    // Kinds repeat every 20 controls, so k / 20 numbers the controls within their own kind and
    // their names stay distinct up to index 999.
    AppendControlOfType(lib.controls, unused, k, o, k / 20);
  }
  CopyPartRecord(s->parts.slots[0], PartOf(lib, "LOAD", area));
  s->parts.count = 1;
  return s;
}

LibraryMemberList MembersInFolder(const std::string& folder, const std::string& extension) {
  // The lookup function stays unset, so FindMemberPath searches the members gathered here.
  LibraryMemberList list;
  std::error_code ec;
  // With the error code passed in, a folder that cannot be opened yields an empty list instead of
  // an exception.
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // The file's extension is in capitals and includes its dot, so the argument must be written
    // the same way: ".BMP" matches logo.bmp, while "bmp" matches nothing.
    if (ext != extension) continue;
    std::string name = e.path().stem().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    list.members.push_back({name, e.path().string()});
  }
  // Directory order is unspecified; sorting by name gives a steady order from run to run.
  std::sort(list.members.begin(), list.members.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return list;
}

}  // namespace render_fixtures
