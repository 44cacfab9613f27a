// Comparison of a newly built ".YP3" with a reference copy in the project folder. The copy is
// adjusted in memory for the differences that older builds are allowed to show (colour folding
// of monochrome panels, angle rounding, unused attribute bits, figures of the system head), then
// compared byte for byte; the outcome is only reported in the log.
#include <cstdlib>

#include "buildlib/download/yp3_build.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "model/pac_codes.h"

namespace kiltrum {

namespace {

constexpr plat::Endian kBig = plat::Endian::Big;
constexpr uint32_t kDifferenceLimit = 99;

struct Images {
  plat::Bytes& ref;
  std::span<const uint8_t> fresh;
  bool mono;

  bool Fits(size_t at, size_t n) const { return at <= fresh.size() && n <= fresh.size() - at && at + n <= ref.size(); }
  uint16_t New16(size_t at) const { return plat::LoadU16(fresh.data() + at, kBig); }
  uint32_t New32(size_t at) const { return plat::LoadU32(fresh.data() + at, kBig); }
  uint16_t Ref16(size_t at) const { return plat::LoadU16(ref.data() + at, kBig); }
  void SetRef16(size_t at, uint16_t v) { plat::StoreU16(ref.data() + at, v, kBig); }

  // A word that differs from the new one by 1, 2 or 359 (degrees) takes the new value.
  void Angle(size_t at) {
    const int d = std::abs(int(Ref16(at)) - int(New16(at)));
    if (d == 1 || d == 2 || d == 359) SetRef16(at, New16(at));
  }
  // A 4-bit colour of the reference against the new one.
  uint16_t Colour(uint16_t mine, uint16_t theirs) const {
    if (mono && mine == 1) mine = 7;
    if (mono && mine != theirs && (mine & 1) == (theirs & 1)) mine = theirs;
    return mine;
  }
};

size_t DrawingLength(uint16_t type, std::span<const uint8_t> f, size_t body) {
  auto byteAt = [&](size_t k) -> size_t { return body + k < f.size() ? f[body + k] : 0; };
  if (type >= kFigDot && type <= kFigEllipticArc) return (GetFigureBodySize(type) + 1) / 2 * 2;
  switch (type) {
    case kFigPolyline: case kFigSpline:
      return body + 8 <= f.size() ? 8 + 4 * size_t(plat::LoadU16(f.data() + body + 6, kBig)) : 8;
    case kFigText: return (byteAt(8) + 9 + 1) / 2 * 2;
    case kFigBitmap: return 10;  // the bitmap by its number
    default: return 0;
  }
}

// Adjusts the drawing list of the reference at the place of the new file's list.
void AdjustDrawings(Images& im, size_t at) {
  while (im.Fits(at, 2)) {
    const uint16_t type = im.New16(at);
    if (type == 0xFFFF || im.Ref16(at) != type) return;
    const size_t body = at + 2;
    const size_t length = DrawingLength(type, im.fresh, body);
    if (length == 0 || !im.Fits(body, length)) return;
    uint8_t* r = im.ref.data() + body;
    const uint8_t* n = im.fresh.data() + body;
    // Bits the comparison ignores are taken from the new record rather than cleared, so that a
    // record equal to the new one always stays equal.
    if (type <= kFigSpline && length >= 4) {
      uint16_t w0 = im.Ref16(body), w1 = im.Ref16(body + 2);
      const uint16_t n0 = im.New16(body), n1 = im.New16(body + 2);
      const uint16_t c1 = im.Colour((w1 >> 4) & 15, (n1 >> 4) & 15);
      const uint16_t c2 = im.Colour((w1 >> 8) & 15, (n1 >> 8) & 15);
      const uint16_t c3 = im.Colour(w0 & 15, n0 & 15);
      w1 = uint16_t((w1 & 0xF00F) | c1 << 4 | c2 << 8);
      w0 = uint16_t((n0 & 0xFFF0) | c3);  // only the third colour counts in the first word
      bool ignoreThird = type <= kFigEllipticArc && (w1 & 3) != 0;
      if ((type == kFigArc || type == kFigEllipticArc) && r[20] == 0) ignoreThird = true;
      if (ignoreThird) {
        w1 = uint16_t((w1 & 0x0FFF) | (n1 & 0xF000));
        w0 = n0;
      }
      im.SetRef16(body, w0);
      im.SetRef16(body + 2, w1);
    }
    switch (type) {
      case kFigRectangle: r[12] = n[12]; break;
      case kFigParallelogram: im.Angle(body + 16), im.Angle(body + 18); break;
      case kFigArc: case kFigEllipticArc:
        for (size_t k : {12, 14, 16, 18}) im.Angle(body + k);
        break;
      case kFigPolyline: r[4] = uint8_t((r[4] & 0xFC) | (n[4] & 0x03)); break;
      case kFigText:
        if (im.mono && r[4] != n[4] && (r[4] & 1) == (n[4] & 1)) r[4] = n[4];
        break;
      case kFigBitmap:
        if (!(r[4] & 0x10)) r[4] = uint8_t((r[4] & 0xF0) | (n[4] & 0x0F));
        break;
      default: break;
    }
    at = body + length;
  }
}

// Colour bytes of the control kinds; "tail" bytes follow a fixed record.
struct ControlColours {
  std::initializer_list<int> bytes;
  int tailAfter = 0;  // record length before the tail, 0 for none
};

void AdjustControl(Images& im, size_t at) {
  if (!im.Fits(at, 1)) return;
  const int kind = im.fresh[at] / 4;
  if (kind == 12 && im.Fits(at, 34)) {
    im.Angle(at + 30);
    im.Angle(at + 32);
  }
  if (!im.mono) return;
  std::vector<size_t> colours;
  auto add = [&](std::initializer_list<int> list) { for (int k : list) colours.push_back(size_t(k)); };
  auto tail = [&](size_t from, size_t count) { for (size_t k = 0; k < count; ++k) colours.push_back(from + k); };
  auto byteAt = [&](size_t k) -> size_t { return im.Fits(at + k, 1) ? im.fresh[at + k] : 0; };
  auto wordAt = [&](size_t k) -> size_t { return im.Fits(at + k, 2) ? im.New16(at + k) : 0; };
  switch (kind) {
    case 1: add({30, 31, 32}); break;
    case 2: add({26, 27, 28}); break;
    case 3: add({24, 25, 26}); break;
    case 4: case 13: case 15: add({22, 23}); break;
    case 5: add({50, 51, 52}); break;
    case 6: add({44, 45, 46, 54, 55}); tail(56, 2 * wordAt(22)); break;
    case 7: add({40, 41, 50, 51}); tail(52, byteAt(42)); break;
    case 8: tail(24, 2 * byteAt(22)); break;
    case 9: tail(32, 2 * byteAt(30)); break;
    case 10: add({34, 35, 36, 37}); break;
    case 12: add({46}); break;
    case 14: add({22, 23, 24, 25}); break;
    case 17: case 18: add({24, 25}); break;
    default: return;
  }
  // The colour is the byte's low 4 bits; the upper bits carry other attributes and are compared
  // as they stand, so a byte equal to the new one is never changed.
  for (size_t k : colours) {
    if (!im.Fits(at + k, 1)) continue;
    uint8_t& r = im.ref[at + k];
    const uint8_t mine = r & 0x0F, theirs = im.fresh[at + k] & 0x0F;
    if (mine != theirs && (mine & 1) == (theirs & 1)) r = uint8_t((r & 0xF0) | theirs);
  }
}

void AdjustTextures(Images& im, size_t section) {
  if (!im.Fits(section, 6)) return;
  const uint16_t count = im.New16(section);
  const size_t table = section + im.New32(section + 2);
  if (count == 0) return;
  for (uint16_t i = 0; i < count; ++i) {
    if (!im.Fits(table + 4u * i, 4)) return;
    const uint32_t item = im.New32(table + 4u * i);
    if (item) AdjustDrawings(im, table + item + 4);
  }
}

void AdjustScreens(Images& im, size_t section, size_t length) {
  if (!im.Fits(section, 4)) return;
  const uint32_t firstBlock = im.New32(section);
  const size_t slots = firstBlock / 4;
  // The global screen's system head.
  const size_t global = section + firstBlock;
  if (im.Fits(global, 4)) {
    const size_t head = global + im.New32(global);
    if (im.Fits(head, 54) && std::equal(im.ref.begin() + long(head), im.ref.begin() + long(head) + 14,
                                        im.fresh.begin() + long(head))) {
      if (im.ref[head + 16] == 0 && im.fresh[head + 16] == 8) im.ref[head + 16] = 8;
      for (size_t k : {20, 21, 22, 23, 24, 25, 52, 53}) im.ref[head + k] = im.fresh[head + k];
    }
  }
  for (size_t i = 0; i < slots && 4 * i + 4 <= length; ++i) {
    const uint32_t offset = im.New32(section + 4 * i);
    if (offset == 0) continue;
    const size_t block = section + offset;
    if (!im.Fits(block, 16)) continue;
    const uint32_t headAt = im.New32(block), figures = im.New32(block + 8), parts = im.New32(block + 12);
    if (im.mono && i != 0 && headAt && im.Fits(block + headAt + 14, 16))
      for (size_t k = 0; k < 16; ++k) im.ref[block + headAt + 14 + k] = im.fresh[block + headAt + 14 + k];
    if (figures) AdjustDrawings(im, block + figures);
    if (!parts || !im.Fits(block + parts, 4)) continue;
    const size_t list = block + parts;
    const size_t partCount = im.New32(list) / 4;
    // Every slot list ends where the next section starts: the next part's slots or the first
    // figure list, code or head behind them.
    std::vector<size_t> bounds;
    for (uint32_t w : {figures, headAt, im.New32(block + 4)})
      if (w) bounds.push_back(block + w);
    struct Part { size_t figures = 0, slots = 0; };
    std::vector<Part> entries;
    for (size_t p = 0; p < partCount && im.Fits(list + 4 * p, 4); ++p) {
      const size_t entry = list + im.New32(list + 4 * p);
      if (!im.Fits(entry, 20)) break;
      Part e;
      if (uint32_t f = im.New32(entry + 8)) e.figures = entry + f;
      if (uint32_t s = im.New32(entry + 12)) e.slots = entry + s;
      for (size_t k : {0, 4, 8, 16})
        if (uint32_t w = im.New32(entry + k)) bounds.push_back(entry + w);
      entries.push_back(e);
    }
    for (size_t p = 0; p < entries.size(); ++p) {
      if (entries[p].figures) AdjustDrawings(im, entries[p].figures);
      if (!entries[p].slots) continue;
      size_t end = section + length;
      for (size_t q = 0; q < entries.size(); ++q)
        if (entries[q].slots > entries[p].slots) end = std::min(end, entries[q].slots);
      for (size_t bnd : bounds)
        if (bnd > entries[p].slots) end = std::min(end, bnd);
      for (size_t s = entries[p].slots; s + 4 <= end && im.Fits(s, 4); s += 4)
        if (uint32_t d = im.New32(s)) AdjustControl(im, entries[p].slots + d);
    }
  }
}

}  // namespace

uint32_t CompareYp3Images(plat::Bytes reference, std::span<const uint8_t> fresh, bool monochrome) {
  auto layout = DecodeYp3(fresh);
  uint32_t differences = 0;
  for (size_t i = 0; i < kYp3TitleSize && i < reference.size() && i < fresh.size(); ++i) {
    if (reference[i] == 0 && fresh[i] == 0) break;
    if (reference[i] != fresh[i]) ++differences;
  }
  if (!layout) return differences + 1;
  Images im{reference, fresh, monochrome};
  for (size_t k = 0; k < kYp3SectionCount; ++k) {
    const Yp3DirectoryEntry& e = layout->directory[k];
    if (k == 2) AdjustTextures(im, e.offset);
    if (k == 3) AdjustScreens(im, e.offset, e.length);
    for (size_t i = 0; i < e.length; ++i) {
      const size_t at = e.offset + i;
      if (at >= reference.size() || reference[at] != fresh[at]) ++differences;
      if (differences > kDifferenceLimit) return differences;
    }
  }
  return differences;
}

void CompareWithReferenceYp3(Yp3Build& b) {
  BuildSession& s = b.session;
  if (AccessKindFile(s, kKindYp3Reference) != 0 || (!s.holdTransmission && AccessKindFile(s, kKindYp3) != 0)) return;
  auto reference = ReadKindFile(s, kKindYp3Reference, nullptr);
  auto fresh = ReadTransmissionFile(s, kKindYp3);
  if (!reference || !fresh) return;
  const MKC_PROJ* p = s.project;
  if (fresh->size() > reference->size()) {
    s.Log("File size is not same.(Check YP3 001)\n");
    s.LogF("[%s%s.YP3]=[%ld] < [%s%s.YP3]=[%ld]\n", p->projectFolder, p->projectName,
           long(reference->size()), p->outputFolder, p->projectName, long(fresh->size()));
    return;
  }
  if (CompareYp3Images(std::move(*reference), *fresh, p->colorBits == 1) == 0)
    s.LogF("Same Data [%s%s.YP3]:[%s%s.YP3].\n", p->projectFolder, p->projectName,
           p->outputFolder, p->projectName);
}

}  // namespace kiltrum
