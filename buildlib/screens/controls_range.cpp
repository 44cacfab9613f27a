// Free, slider and meter records, with the meter's geometry.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/screens/pob_converter.h"
#include "model/record_fields.h"

namespace kiltrum::screens {

namespace blk = ctrl_block;

// Turns an offset from the meter's centre into whole degrees from 0 to 359, clockwise from the top
// because y grows downwards. Straight up gives 0, right 90, down 180 and left 270. A zero offset
// gives 90, since atan2(0, 0) is 0.
int32_t MeterAngle(int32_t dx, int32_t dy) {
  // The 90 moves zero from the right to the top, and the extra 0.5 makes the truncating cast round
  // positive results. An offset of (10, 0) gives 90.5 and so 90.
  int32_t a = int32_t(std::atan2(double(dy), double(dx)) * 57.29577950560105 + 90.5);
  if (a >= 360) a -= 360;
  // Directions between left and top come out of atan2 below -90 degrees, so their sum is negative
  // and has to be lifted by a full turn.
  if (a < 0) a += 360;
  return a;
}

// Inverse of MeterAngle: the x (axis 0) or y (other axis) of the point at this angle on a circle
// of radius r. The angle is split into a quadrant and a rest below 90 degrees, and the quadrant
// picks the sign and whether sine or cosine applies. Centre 100, radius 50 and angle 90 give x 150
// and y 100.
int32_t MeterPointCoordinate(int32_t cx, int32_t cy, int32_t r, int32_t angle, int axis) {
  const int32_t q = angle / 90;
  const double t = (angle % 90) * 0.017453292522222223;
  const double c = r * std::cos(t), s = r * std::sin(t);
  double v = 0;
  if (axis == 0) {
    const double xs[4] = {cx + s, cx + c, cx - s, cx - c};
    v = xs[q & 3];
  } else {
    const double ys[4] = {cy - c, cy + s, cy + c, cy - s};
    v = ys[q & 3];
  }
  // The cast drops the fraction, so the coordinates are not rounded to the nearest dot.
  return int32_t(v);
}

// Works out centre, radii, angles and the tightest box around the ring sector that runs clockwise
// from the start point to the end point. The start and end points are used as they are as outer
// corners, so they have to lie on the outer circle; the inner corners are computed here.
MeterGeometry ComputeMeterGeometry(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx,
                                   int32_t sy, int32_t ex, int32_t ey, int32_t insideDiameter) {
  MeterGeometry g;
  // The radius comes from the width alone, so the ring's box is taken to be square.
  const int32_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, R = (x2 - x1) / 2;
  g.cx = cx;
  g.cy = cy;
  g.outer = R;
  g.inner = insideDiameter / 2;
  g.start = MeterAngle(sx - cx, sy - cy);
  g.end = MeterAngle(ex - cx, ey - cy);
  const int32_t Q = g.start / 90;
  // k counts the quadrant borders that the sector crosses on its way from start to end.
  int32_t k = g.end / 90 - Q;
  // A sector that passes the top wraps round. Start 300 and end 30 give 0 - 3 + 4 = 1 border.
  // Equal angles give k = 4, a full ring.
  if (g.start >= g.end) k += 4;
  const int32_t isx = MeterPointCoordinate(cx, cy, g.inner, g.start, 0);
  const int32_t isy = MeterPointCoordinate(cx, cy, g.inner, g.start, 1);
  const int32_t iex = MeterPointCoordinate(cx, cy, g.inner, g.end, 0);
  const int32_t iey = MeterPointCoordinate(cx, cy, g.inner, g.end, 1);
  int32_t x = 0, y = 0, w = 0, h = 0;
  auto set = [&](int32_t a, int32_t b, int32_t c, int32_t d) { x = a, y = b, w = c, h = d; };
  // The key is k * 4 plus the quadrant of the start. Start 45 and end 135 give k 1 and Q 0, so
  // case 4: the sector crosses the rightmost point, which puts the right edge at cx + R, the outer
  // points give top and bottom, and the smaller inner x gives the left. With k = 4 the quadrant no
  // longer matters and the default takes the whole circle. Widths and heights add 1 because both
  // border dots belong to the box.
  switch (k * 4 + (k == 4 ? 0 : Q)) {
    case 0: set(isx, sy, ex - isx + 1, iey - sy + 1); break;
    case 1: set(iex, isy, sx - iex + 1, ey - isy + 1); break;
    case 2: set(ex, iey, isx - ex + 1, sy - iey + 1); break;
    case 3: set(sx, ey, iex - sx + 1, isy - ey + 1); break;
    case 4: x = std::min(isx, iex); set(x, sy, R + cx - x + 1, ey - sy + 1); break;
    case 5: y = std::min(isy, iey); set(ex, y, sx - ex + 1, R + cy - y + 1); break;
    case 6: set(cx - R, ey, R + std::max(iex, isx) - cx + 1, sy - ey + 1); break;
    case 7: set(sx, cy - R, ex - sx + 1, R + std::max(iey, isy) - cy + 1); break;
    case 8: set(ex, sy, R + cx - ex + 1, R + cy - sy + 1); break;
    case 9: set(cx - R, ey, R + sx - cx + 1, R + cy - ey + 1); break;
    case 10: set(cx - R, cy - R, R + ex - cx + 1, sy + R - cy + 1); break;
    case 11: set(sx, cy - R, R + cx - sx + 1, ey + R - cy + 1); break;
    case 12: y = std::min(sy, ey); set(cx - R, y, 2 * R + 1, R + cy - y + 1); break;
    case 13: set(cx - R, cy - R, R + std::max(ex, sx) - cx + 1, 2 * R + 1); break;
    case 14: set(cx - R, cy - R, 2 * R + 1, R + std::max(ey, sy) - cy + 1); break;
    case 15: x = std::min(sx, ex); set(x, cy - R, R + cx - x + 1, 2 * R + 1); break;
    default: set(cx - R, cy - R, 2 * R + 1, 2 * R + 1); break;
  }
  g.x = x;
  g.y = y;
  g.w = w;
  g.h = h;
  return g;
}

// Builds the record of a free control, queues its device reference and filter when it has an
// operation, then registers the control and appends the record. The patch offset is computed from
// HeadLength() before the append, so it points into the record that is about to be written.
int16_t PobConverter::ConvertFree(const ControlInput& c) {
  const bool operation = c.U16(free_rec::kOperation) != 0;
  const float ranges[2] = {c.F32(free_rec::kFrom), c.F32(free_rec::kTo)};
  const ValueClass vc =
      ComputeValueClass(c.U16(free_rec::kCalculate), operation, c.U16(free_rec::kDataType), ranges);
  // A vertical project adds a quarter turn, and the mask wraps it: rotation 3 becomes 0.
  const unsigned direction = (c.U16(free_rec::kRotation) + (vertical ? 1 : 0)) & 3;
  PanelRecord r = NewRecord(10, pob_free::kSize);
  // The action sits in bits 6 and 7 and the direction in bits 0 and 1, so the bits from
  // ComputeValueClass must stay between them.
  r.U8(pob_head::kFlagA, (c.U16(free_rec::kAction) & 3) << 6 | vc.bits | direction);
  r.U8(pob_head::kFlagB, operation ? 0x40 : 0);
  r.U8(pob_head::kSmallValue, vc.bcd);
  SetBoxArea(r, c.I16(free_rec::kBox + blk::kRectLeft), c.I16(free_rec::kBox + blk::kRectTop),
             c.I16(free_rec::kBox + blk::kRectRight), c.I16(free_rec::kBox + blk::kRectBottom));
  PutRangeValue(r, pob_free::kFrom, ranges[0], vc.integers);
  PutRangeValue(r, pob_free::kTo, ranges[1], vc.integers);
  r.U8(pob_free::kOutsideFore, Colour(c.U16(free_rec::kOutside + blk::kFore)));
  r.U8(pob_free::kOutsideBack, Colour(c.U16(free_rec::kOutside + blk::kBack)));
  r.U8(pob_free::kOutsideTile, c.U16(free_rec::kOutside + blk::kTile));
  r.U8(pob_free::kZoneFore, Colour(c.U16(free_rec::kZone + blk::kFore)));
  r.U8(pob_free::kZoneBack, Colour(c.U16(free_rec::kZone + blk::kBack)));
  r.U8(pob_free::kZoneTile, c.U16(free_rec::kZone + blk::kTile));
  if (operation) {
    BeginDeviceReference(c, free_rec::kOperation + blk::kStation, 1, 1).decl.patchOffset =
        HeadLength() + pob_head::kDeviceSlot;
    CompileFilterField(r, pob_free::kFilter, c.Text(free_rec::kFilter, blk::kFilterSize),
                       vc.kindFlag, c.name);
  }
  RegisterControl(c.name, 1, -1);
  AppendControlRecord(r, c.name, 0, 11, 48, false);
  return 0;
}

// Builds a slider record whose area is the track's bounding box widened by the pointer texture. A
// missing or short texture file sets status to -1 but the record is still written and 0 returned,
// so a caller learns of the failure from status.
int16_t PobConverter::ConvertSlider(const ControlInput& c) {
  const bool operation = c.U16(slider_rec::kOperation) != 0;
  const float ranges[2] = {c.F32(slider_rec::kFrom), c.F32(slider_rec::kTo)};
  const ValueClass vc = ComputeValueClass(c.U16(slider_rec::kCalculate), operation,
                                          c.U16(slider_rec::kDataType), ranges);
  const unsigned direction = c.U16(slider_rec::kRotation) & 3;
  const std::string texture = c.Text(slider_rec::kPointer, slider_rec::kPointerNameSize);

  int32_t pw = 0, ph = 0;
  if (!texture.empty()) {
    auto file = ReadKindFile(session, kKindTextureFile, texture.c_str());
    if (!file) {
      LogControl(c.name, ("no Texture[" + texture + ".TEX].(EL030)").c_str());
      LogKindFileWhy(session, kKindTextureFile, texture.c_str());
      status = -1;
    } else {
      if (file->size() < 288) {
        Log("Texture[%s.TEX] corrupted.(EL031)\n", texture.c_str());
        status = -1;
      }
      // Width and height are signed words at bytes 270 and 272. Each is read as soon as the file
      // reaches past it, even when the file is shorter than 288 bytes and has been reported;
      // otherwise it stays 0.
      if (file->size() >= 272) pw = int16_t(plat::LoadU16(file->data() + 270, plat::Endian::Little));
      if (file->size() >= 274) ph = int16_t(plat::LoadU16(file->data() + 272, plat::Endian::Little));
    }
  }
  int32_t x1 = c.I16(slider_rec::kTrackStart + blk::kPointX),
          y1 = c.I16(slider_rec::kTrackStart + blk::kPointY),
          x2 = c.I16(slider_rec::kTrackEnd + blk::kPointX),
          y2 = c.I16(slider_rec::kTrackEnd + blk::kPointY);
  if (vertical) {
    RotatePoint(x1, y1);
    RotatePoint(x2, y2);
    std::swap(pw, ph);
  }
  // An odd quarter turn exchanges the pointer's sides. On a vertical project this undoes the
  // exchange above, because two quarter turns keep width and height.
  if (direction & 1) std::swap(pw, ph);

  PanelRecord r = NewRecord(11, pob_slider::kSize);
  r.U8(pob_head::kFlagA, (c.U16(slider_rec::kAction) & 3) << 6 | vc.bits | direction);
  r.U8(pob_head::kFlagB, operation ? 0x40 : 0);
  r.U8(pob_head::kSmallValue, vc.bcd);
  // The pointer is centred on the track, so it sticks out by half its size at both ends. A track
  // from (10, 50) to (110, 50) with a pointer of 20 by 30 gives x 0, y 35, width 120 and height
  // 30. The points are already rotated here.
  SetArea(r, std::min(x1, x2) - pw / 2, std::min(y1, y2) - ph / 2, std::abs(x2 - x1) + pw,
          std::abs(y2 - y1) + ph);
  r.U16(pob_slider::kTrackStart + blk::kPointX, uint16_t(x1));
  r.U16(pob_slider::kTrackStart + blk::kPointY, uint16_t(y1));
  r.U16(pob_slider::kTrackEnd + blk::kPointX, uint16_t(x2));
  r.U16(pob_slider::kTrackEnd + blk::kPointY, uint16_t(y2));
  PutRangeValue(r, pob_slider::kFrom, ranges[0], vc.integers);
  PutRangeValue(r, pob_slider::kTo, ranges[1], vc.integers);
  // Stays 0xFFFF in the record; the name reference below carries the position of this word
  // together with the pointer's size after the exchanges.
  r.U16(pob_slider::kPointer, 0xFFFF);
  const uint32_t at = HeadLength();
  if (operation) {
    BeginDeviceReference(c, slider_rec::kOperation + blk::kStation, 1, 1).decl.patchOffset =
        at + pob_head::kDeviceSlot;
    CompileFilterField(r, pob_slider::kFilter, c.Text(slider_rec::kFilter, blk::kFilterSize),
                       vc.kindFlag, c.name);
  }
  if (!texture.empty())
    AddNameReference(texture, uint16_t(pw), uint16_t(ph), at + pob_slider::kPointer);
  RegisterControl(c.name, 1, -1);
  AppendControlRecord(r, c.name, 0, 12, 52, false);
  return 0;
}

// Builds a meter record. The geometry is computed in unrotated coordinates and turned afterwards
// as a whole, so ComputeMeterGeometry needs no knowledge of vertical projects.
int16_t PobConverter::ConvertMeter(const ControlInput& c) {
  const bool operation = c.U16(meter_rec::kOperation) != 0;
  const float ranges[2] = {c.F32(meter_rec::kFrom), c.F32(meter_rec::kTo)};
  const ValueClass vc = ComputeValueClass(c.U16(meter_rec::kCalculate), operation,
                                          c.U16(meter_rec::kDataType), ranges);
  MeterGeometry g = ComputeMeterGeometry(
      c.I16(meter_rec::kRing + blk::kPointX), c.I16(meter_rec::kRing + blk::kPointY),
      c.I16(meter_rec::kOuterBottomRight + blk::kPointX),
      c.I16(meter_rec::kOuterBottomRight + blk::kPointY), c.I16(meter_rec::kStart + blk::kPointX),
      c.I16(meter_rec::kStart + blk::kPointY), c.I16(meter_rec::kEnd + blk::kPointX),
      c.I16(meter_rec::kEnd + blk::kPointY), c.I16(meter_rec::kInner + blk::kPointX));
  if (vertical) {
    // The old bottom edge, y + h - 1, becomes the left edge. With rotationBase 239, y 10 and h 20
    // that is 239 - 29 = 210. It is taken before y is overwritten, and y takes the old x before x
    // changes.
    int32_t nx = rotationBase - g.y - g.h + 1;
    g.y = g.x;
    g.x = nx;
    std::swap(g.w, g.h);
    RotatePoint(g.cx, g.cy);
    // The same quarter turn moves the top to the right, which is 90 degrees more; 300 becomes 30.
    g.start = (g.start + 90) % 360;
    g.end = (g.end + 90) % 360;
  }
  PanelRecord r = NewRecord(12, pob_meter::kSize);
  r.U8(pob_head::kFlagA, (c.U16(meter_rec::kAction) & 3) << 6 | vc.bits);
  r.U8(pob_head::kFlagB, operation ? 0x40 : 0);
  r.U8(pob_head::kSmallValue, vc.bcd);
  SetArea(r, g.x, g.y, g.w, g.h);
  r.U16(pob_meter::kCentreX, uint16_t(g.cx));
  r.U16(pob_meter::kCentreY, uint16_t(g.cy));
  r.U16(pob_meter::kOuterRadius, uint16_t(g.outer));
  r.U16(pob_meter::kInnerRadius, uint16_t(g.inner));
  r.U16(pob_meter::kStartAngle, uint16_t(g.start));
  r.U16(pob_meter::kEndAngle, uint16_t(g.end));
  PutRangeValue(r, pob_meter::kFrom, ranges[0], vc.integers);
  PutRangeValue(r, pob_meter::kTo, ranges[1], vc.integers);
  r.U8(pob_meter::kNeedleColor, Colour(c.U16(meter_rec::kNeedleColor)));
  r.U8(pob_meter::kNeedle, c.U16(meter_rec::kNeedle));
  if (operation) {
    BeginDeviceReference(c, meter_rec::kOperation + blk::kStation, 1, 1).decl.patchOffset =
        HeadLength() + pob_head::kDeviceSlot;
    CompileFilterField(r, pob_meter::kFilter, c.Text(meter_rec::kFilter, blk::kFilterSize),
                       vc.kindFlag, c.name);
  }
  RegisterControl(c.name, 1, -1);
  AppendControlRecord(r, c.name, 0, 13, 56, false);
  return 0;
}

}  // namespace kiltrum::screens
