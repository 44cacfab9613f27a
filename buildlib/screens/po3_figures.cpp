// Figure lists of the PO3: the PAC drawing records of the screen and of each part are copied
// into the figure buffer in the panel's form (big-endian, even lengths, rotated on vertical
// projects, bitmaps by number).
#include <algorithm>
#include <array>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/gen1_common.h"
#include "buildlib/screens/po3_converter.h"
#include "model/pac_codes.h"
#include "platform/base/codepage.h"

namespace kiltrum::screens {

namespace {

// Coordinate words of the shape records, kFigDot to kFigEllipticArc, after their attribute.
constexpr std::array<size_t, 9> kShapeCoordinates = {2, 2, 4, 4, 8, 4, 8, 4, 8};

// High byte first whatever the host's byte order. A negative coordinate cast to uint16_t goes out
// in two's complement, so -1 becomes FF FF.
void Put16(plat::Bytes& out, uint16_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

}  // namespace

// Converts the record whose code the caller has just read; cursor stands on the byte behind the
// code and must not lie past end, since end - at is unsigned. The length checks come before the
// first write, so a -1 leaves both cursor and figures as they were. On 0 the cursor stands on the
// next code. bitmap is set here but not cleared.
int16_t Po3Converter::FigureRecord(uint16_t code, size_t end, int mode, bool& bitmap) {
  if (code < kFigDot || code > kFigBitmap) return -1;
  const size_t index = code - kFigDot;
  const size_t at = cursor;
  auto in = [&](size_t off) { return InU16(pac, at + off); };
  // The shape codes are consecutive, which lets index pick the coordinate count from
  // kShapeCoordinates.
  if (code <= kFigEllipticArc) {
    const size_t payload = GetFigureBodySize(code);
    if (payload > end - at) return -1;
    Put16(figures, code);
    // The four attribute bytes go out in reverse: 01 02 03 04 becomes 04 03 02 01.
    for (int k = 3; k >= 0; --k) figures.push_back(pac[at + size_t(k)]);
    std::array<int32_t, 8> c{};
    // Sign extension to 32 bits keeps negative coordinates right in the subtractions of the
    // rotation.
    for (size_t k = 0; k < kShapeCoordinates[index]; ++k) c[k] = int16_t(in(4 + 2 * k));
    if (vertical) {
      switch (code) {
        case kFigRectangle: {
          // A copy is needed because the assignments below overwrite their own inputs. The corners
          // change roles so that the smaller values stay in front: with rotationBase 99, (10, 20,
          // 30, 40) becomes (59, 10, 79, 30).
          const std::array<int32_t, 4> o = {c[0], c[1], c[2], c[3]};
          c[0] = rotationBase - o[3];
          c[1] = o[0];
          c[2] = rotationBase - o[1];
          c[3] = o[2];
          break;
        }
        case kFigCircle:
        case kFigArc:
        case kFigEllipse:
        case kFigEllipticArc:
          TurnPoint(c[0], c[1]);
          // The second pair of an ellipse is no point: a quarter turn just exchanges its two
          // values. For a circle and an arc it stays as it is.
          if (code == kFigEllipse || code == kFigEllipticArc) std::swap(c[2], c[3]);
          if (code == kFigArc || code == kFigEllipticArc) {
            TurnPoint(c[4], c[5]);
            TurnPoint(c[6], c[7]);
          }
          break;
        default:
          for (size_t k = 0; k + 1 < kShapeCoordinates[index]; k += 2) TurnPoint(c[k], c[k + 1]);
      }
    }
    for (size_t k = 0; k < kShapeCoordinates[index]; ++k) Put16(figures, uint16_t(c[k]));
    // Bytes behind the coordinates are copied unchanged. This needs a body size of at least 4 plus
    // the coordinate bytes, or the range would run backwards.
    const size_t rest = 4 + 2 * kShapeCoordinates[index];
    figures.insert(figures.end(), pac.begin() + long(at + rest), pac.begin() + long(at + payload));
    // With the two-byte code in front, an odd payload would leave the next code on an odd offset:
    // 2 + 13 bytes get one zero to make 16.
    if (payload & 1) figures.push_back(0);
    cursor = at + payload;
    return 0;
  }
  if (code == kFigPolyline || code == kFigSpline) {
    // The fixed part is four attribute bytes, one single byte and the u16 point count, and must be
    // there before the count is read.
    if (end - at < 7) return -1;
    const uint16_t m = in(5);
    if (size_t(7) + 4 * size_t(m) > end - at) return -1;
    Put16(figures, code);
    for (int k = 3; k >= 0; --k) figures.push_back(pac[at + size_t(k)]);
    figures.push_back(pac[at + 4]);
    // The filler after the single byte puts the count on an even offset.
    figures.push_back(0);
    Put16(figures, m);
    std::vector<int32_t> xs(m), ys(m);
    for (size_t k = 0; k < m; ++k) {
      xs[k] = int16_t(in(7 + 2 * k));
      // All x values come first, then all y values: with 3 points x lies at 7, 9, 11 and y at 13,
      // 15, 17. A point has to be gathered from both halves before it can be turned.
      ys[k] = int16_t(in(7 + 2 * (m + k)));
      if (vertical) TurnPoint(xs[k], ys[k]);
    }
    for (int32_t v : xs) Put16(figures, uint16_t(v));
    for (int32_t v : ys) Put16(figures, uint16_t(v));
    cursor = at + 7 + 4 * size_t(m);
    return 0;
  }
  if (code == kFigText) {
    if (end - at < 13) return -1;
    const uint8_t length = pac[at + 12];
    if (size_t(13) + length > end - at) return -1;
    int32_t x = int16_t(in(0)), y = int16_t(in(2));
    uint8_t direction = pac[at + 9];
    if (vertical) {
      TurnPoint(x, y);
      // A quarter turn more in the two low bits. The mask drops the carry, so 3 wraps to 0 and
      // 0x13 to 0x10, with the upper four bits kept.
      direction = uint8_t((direction + 1) & 0xF3);
    }
    Put16(figures, code);
    Put16(figures, uint16_t(x));
    Put16(figures, uint16_t(y));
    figures.push_back(pac[at + 8]);
    figures.push_back(direction);
    const uint8_t v = pac[at + 11];
    figures.push_back(v == 5 ? 0 : pac[at + 10]);
    figures.push_back(v == 5 ? 8 : v);
    figures.push_back(length);
    // The characters are mapped in a copy, so pac stays unchanged. The length byte is already
    // written and stays true because the mapping works in place.
    std::string text(reinterpret_cast<const char*>(pac.data() + at + 13), length);
    session.MapDbcsToLocal(text.data(), length);
    figures.insert(figures.end(), text.begin(), text.end());
    // Eleven bytes precede the text, so here an even length needs the filler: 11 + 4 + 1 is 16,
    // while 11 + 5 is already even.
    if (length % 2 == 0) figures.push_back(0);
    cursor = at + 13 + length;
    return 0;
  }
  // Bitmap.
  if (end - at < GetFigureBodySize(kFigBitmap)) return -1;
  int32_t x = int16_t(in(0)), y = int16_t(in(2));
  if (vertical) {
    // The turned box starts at the old bottom edge, so the second corner's y is needed: with
    // rotationBase 99, x 10, y 20 and y2 40 give x 59, y 10.
    const int32_t y2 = int16_t(in(6));
    y = x;
    x = rotationBase - y2;
  }
  Put16(figures, code);
  Put16(figures, uint16_t(x));
  Put16(figures, uint16_t(y));
  figures.push_back(pac[at + 8]);
  figures.push_back(0);
  const std::string name = InText(pac, at + 9, 9);
  uint32_t number = 0xFFFFFFFF;
  if (mode == 0) {
    plat::ByteWriter w(plat::Endian::Little);
    w.fixedString(name, 10);
    // The offset is taken before the number is pushed, so it points at the four placeholder bytes
    // that follow and the number can be filled in there.
    w.u32(uint32_t(figures.size()));
    bitmapRefs.insert(bitmapRefs.end(), w.data().begin(), w.data().end());
    ++bitmapRefCount;
  } else {
    auto found = std::find_if(bitmapNames.begin(), bitmapNames.end(),
                              [&](const auto& e) { return plat::EqualsNoCase(e.second, name); });
    if (found == bitmapNames.end()) {
      // The number is the list size before the append, so the first name gets 0. A name met again,
      // in either case of letters, gets its earlier number.
      bitmapNames.push_back({uint16_t(bitmapNames.size()), name});
      number = bitmapNames.back().first;
    } else {
      number = found->first;
    }
  }
  Put16(figures, uint16_t(number >> 16));
  Put16(figures, uint16_t(number));
  bitmap = true;
  cursor = at + GetFigureBodySize(kFigBitmap);
  return 0;
}

// Converts the list at cursor, which stands on the count; modes 0 and 2 also need the block's u32
// length right before it. Returns -1 for a damaged list, 2 when nothing was converted, 1 when a
// bitmap was among the figures, else 0. After a failure the figures already converted remain in
// the buffer.
int16_t Po3Converter::ConvertFigureListPac(int mode) {
  if (mode == 2) {
    // Skip the block: the u32 length precedes the count.
    cursor = cursor - 4 + 4 + InU32(pac, cursor - 4);
    return 2;
  }
  const uint16_t count = InU16(pac, cursor);
  // A figure file's list runs to the end of the file (its length field holds the size).
  const size_t blockEnd =
      mode == 1 ? pac.size() : std::min(pac.size(), size_t(cursor) + InU32(pac, cursor - 4));
  cursor += 2;
  if (count == 0) {
    // An empty figure file still yields a terminator, while an empty list of a screen or part adds
    // nothing and its caller stores kPo3Absent.
    if (mode == 1) Put16(figures, 0xFFFF);
    return 2;
  }
  bool bitmap = false;
  for (uint16_t i = 0; i < count; ++i) {
    // Also keeps cursor from passing blockEnd, on which the unsigned subtractions in FigureRecord
    // depend.
    if (cursor + 2 > blockEnd) return -1;
    const uint16_t code = InU16(pac, cursor);
    cursor += 2;
    // One bad or unknown record fails the whole list, as the start of the next one cannot be found
    // without its length.
    if (FigureRecord(code, blockEnd, mode, bitmap) != 0) return -1;
  }
  Put16(figures, 0xFFFF);
  return bitmap ? 1 : 0;
}

namespace {

// The figure conversion of a texture file compiles nothing.
class NoCompiler : public Po3Compiler {
 public:
  int16_t Setup(const std::string&, bool) override { return 0; }
  int16_t CompileProgram(Po3Program&, uint32_t& offset) override {
    offset = kPo3Absent;
    return 0;
  }
  int16_t End(uint32_t&, uint32_t&) override { return 0; }
  void GlobalScreenKept() override {}
  void FreeLists() override {}
  int16_t DeclareControlDevice(const std::string&, Po3ControlDevice&) override { return 0; }
  bool IsDoubleWordDevice(const std::string&) const override { return false; }
  int16_t CompileOperationCode(const std::string&, int, plat::Bytes&) override { return -1; }
  // The interface hands out references, so empty tables must exist even though nothing fills them.
  std::array<plat::Bytes, 22>& Tables() override { return tables_; }
  plat::Bytes& Code() override { return code_; }
  // Called by the converter's constructor; the finder is dropped since no program is compiled.
  void SetControlDeviceFinder(ControlDeviceFinder) override {}

 private:
  std::array<plat::Bytes, 22> tables_;
  plat::Bytes code_;
};

}  // namespace

// Works on copies inside a converter and hands results back at the end, so on failure out and
// bitmapNames are unchanged. The names go in and come out again, which continues the numbering
// over several files: with two names known, the next new bitmap gets 2.
int16_t ConvertFigureFilePac(BuildSession& session, std::span<const uint8_t> fig, plat::Bytes& out,
                             std::vector<std::pair<uint16_t, std::string>>& bitmapNames) {
  constexpr size_t kCountAt = 94;
  if (fig.size() < kCountAt + 2) return -1;
  NoCompiler none;
  Po3Converter c(session, none);
  c.pac.assign(fig.begin(), fig.end());
  c.cursor = kCountAt;
  // The last row of the figure's height: 240 gives 239, so row 0 turns into column 239.
  c.rotationBase = int32_t(InU16(fig, 92)) - 1;
  c.bitmapNames = bitmapNames;
  // An empty list returns 2 and counts as success.
  if (c.ConvertFigureListPac(1) < 0) return -1;
  bitmapNames = c.bitmapNames;
  out.insert(out.end(), c.figures.begin(), c.figures.end());
  return 0;
}

}  // namespace kiltrum::screens
