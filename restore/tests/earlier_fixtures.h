/*
 * Builds the byte images field by field in memory, so a test can vary a single value and know
 * where it lands. Records are zero-filled bodies that chained setters fill in; the list and figure
 * builders put each record's type code before its body. A screen image nests complete part images,
 * each with its own head. Sections follow one another without tags, so the order of the append
 * calls is the file layout. Save is the step that puts an image on disk.
 */
#pragma once
// Builders of earlier-generation files for the tests, made in code from their documented layouts:
// the 90-byte system-file head, counted record lists, screens with parts, textures, bitmaps,
// external characters, texts, registration and used-name lists and the environment file.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/file.h"

namespace fx {

// One earlier record: its type code and a body of fixed size with field setters.
struct Rec {
  uint16_t type = 0;
  plat::Bytes body;

  // The body starts as zeros and no setter makes it longer, so size must cover the highest offset
  // written. Fields left unset reach the converter as 0.
  Rec(uint16_t t, size_t size) : type(t), body(size, 0) {}
  Rec& u8(size_t off, uint8_t v) {
    body.at(off) = v;
    return *this;
  }
  // Low byte first: 0x1234 at offset 0 is stored as 34 12. The wider setters build on this one and
  // so share its byte order.
  Rec& u16(size_t off, uint16_t v) {
    body.at(off) = uint8_t(v);
    body.at(off + 1) = uint8_t(v >> 8);
    return *this;
  }
  // The value is cut to 16 bits in two's complement, so -1 is stored as FF FF.
  Rec& i16(size_t off, int v) { return u16(off, uint16_t(int16_t(v))); }
  Rec& u32(size_t off, uint32_t v) {
    u16(off, uint16_t(v));
    return u16(off + 2, uint16_t(v >> 16));
  }
  // Copies the bit pattern and not the numeric value: 1.0f goes in as 0x3F800000.
  Rec& f32(size_t off, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return u32(off, bits);
  }
  Rec& pt(size_t off, int x, int y) { return i16(off, x).i16(off + 2, y); }
  // Writes neither a length nor a NUL. A text shorter than its field is ended by the zeros already
  // in the body.
  Rec& text(size_t off, std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) body.at(off + i) = uint8_t(s[i]);
    return *this;
  }
  // No length is stored with a record, so a reader has to know the body size from the type code or
  // from counts inside the body.
  plat::Bytes Stored() const {
    plat::ByteWriter w;
    w.u16(type);
    w.bytes(body);
    return w.take();
  }
};

// The earlier drawing attribute: line style, width code, paint, line colour, pattern, background.
inline uint32_t Attr(uint32_t style, uint32_t width, uint32_t paint, uint32_t line, uint32_t pattern = 0,
                     uint32_t back = 0) {
  // Attr(2, 1, 0, 5, 3, 6) gives 0x63506. Nothing is masked, so a width above 3 or a paint, line
  // or pattern above 15 would spill into the next field.
  return style | (width << 2) | (paint << 4) | (line << 8) | (pattern << 12) | (back << 16);
}

inline Rec Dot(uint32_t attr, int x, int y) { return Rec(0x100, 8).u32(0, attr).pt(4, x, y); }
inline Rec Rectangle(uint32_t attr, int x1, int y1, int x2, int y2, uint8_t round = 0) {
  return Rec(0x103, 13).u32(0, attr).pt(4, x1, y1).pt(8, x2, y2).u8(12, round);
}
inline Rec LineRec(uint32_t attr, int x1, int y1, int x2, int y2, uint8_t arrow) {
  return Rec(0x102, 13).u32(0, attr).pt(4, x1, y1).pt(8, x2, y2).u8(12, arrow);
}
inline Rec TextRec(int x, int y, std::string_view s) {
  // This record has no attribute; the box comes first. At (5, 6) "ABC" gets 8 dots per character
  // and a height of 16, so its second corner is (29, 22). The length is one byte at offset 12,
  // which limits the text to 255 characters.
  Rec r(0x10B, 13 + s.size());
  r.pt(0, x, y).pt(4, x + 8 * int(s.size()), y + 16).u8(8, 3).u8(12, uint8_t(s.size()));
  return r.text(13, s);
}
inline Rec BitmapRec(int x, int y, std::string_view name) {
  // The box is 16 by 8 dots with both corners included. The name has the 9 bytes from offset 9 to
  // the end, so 8 characters still leave a closing zero.
  return Rec(0x10C, 18).pt(0, x, y).pt(4, x + 15, y + 7).u8(8, 0x80).text(9, name);
}

inline plat::Bytes Head(uint16_t kind, std::string_view title = {}) {
  plat::ByteWriter w;
  w.fixedString("YRASYSF", 8);
  w.u16(kind);
  w.fixedString(title, 80);
  return w.take();
}

inline void Append(plat::Bytes& out, const plat::Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A record list of a screen or part: 4 bytes of length, a 16-bit count and the records.
inline plat::Bytes List(const std::vector<Rec>& recs) {
  // The body is built first because its size goes in front of it. That length includes the two
  // count bytes but not itself: an empty list is length 2 and count 0, six bytes in all.
  plat::ByteWriter body;
  body.u16(uint16_t(recs.size()));
  for (const auto& r : recs) body.bytes(r.Stored());
  plat::ByteWriter w;
  w.u32(uint32_t(body.size()));
  w.bytes(body.data());
  return w.take();
}

// Template table: 32-bit length, 16-bit count, pairs of 16-bit-length texts (with their NUL).
inline plat::Bytes Templates(const std::vector<std::pair<std::string, std::string>>& pairs) {
  plat::ByteWriter body;
  body.u16(uint16_t(pairs.size()));
  for (const auto& [n, v] : pairs) {
    // Both lengths include the NUL: the pair "A", "BC" takes 2 + 2 + 2 + 3 = 9 bytes after the
    // count.
    body.u16(uint16_t(n.size() + 1));
    body.cString(n);
    body.u16(uint16_t(v.size() + 1));
    body.cString(v);
  }
  plat::ByteWriter w;
  w.u32(uint32_t(body.size()));
  w.bytes(body.data());
  return w.take();
}

// The length has 16 bits and counts no NUL, unlike the template texts. An empty program is just
// two zero bytes.
inline plat::Bytes Program(std::string_view text) {
  plat::ByteWriter w;
  w.u16(uint16_t(text.size()));
  w.fixedString(text, text.size());
  return w.take();
}

struct PartSpec {
  int width = 100, height = 60;
  uint8_t aligned = 0, px = 0, py = 0;
  std::vector<Rec> drawings;
  std::vector<Rec> controls;
  std::string title = "part";
  std::string program;
};

// A library part image: head (kind 3), the 7-byte part head and its lists (a ".PTS" file).
inline plat::Bytes PartImage(const PartSpec& p) {
  plat::Bytes out = Head(3, p.title);
  plat::ByteWriter h;
  h.u16(uint16_t(p.width));
  h.u16(uint16_t(p.height));
  h.u8(p.aligned);
  h.u8(p.px);
  h.u8(p.py);
  Append(out, h.data());
  Append(out, List(p.drawings));
  Append(out, List(p.controls));
  // A part here has no templates, yet the empty table must be written, or the program would be
  // read in its place.
  Append(out, Templates({}));
  Append(out, Program(p.program));
  return out;
}

// One placement of a part on a screen. The default corners include both ends and so match the 100
// by 60 dots of a default PartSpec.
struct PartEntry {
  uint16_t kind = 0, group = 0;
  int x1 = 0, y1 = 0, x2 = 99, y2 = 59;
  std::string name;
  std::string key;  // "000", "001", ...
  uint8_t status = 0, removable = 1;
};

// Entries and part images are separate lists joined by key alone. Nothing here checks that they
// agree, so a test can describe an entry without an image or the reverse.
struct ScreenSpec {
  std::string title = "screen";
  uint16_t palette[16] = {0x000, 0x00F, 0x0F0, 0x0FF, 0xF00, 0xF0F, 0xFF0, 0xFFF,
                          0x000, 0x669, 0xAAD, 0xFFF, 0x00F, 0x0F0, 0xF00, 0xFF0};
  std::vector<Rec> drawings;
  std::vector<PartEntry> entries;
  std::vector<std::pair<std::string, PartSpec>> parts;  // key and part
  std::vector<std::pair<std::string, std::string>> templates;
  std::string program;
  uint16_t kind = 3;
};

inline plat::Bytes Pac(const ScreenSpec& s) {
  plat::Bytes out = Head(s.kind, s.title);
  plat::ByteWriter w;
  for (uint16_t c : s.palette) w.u16(c);
  Append(out, w.data());
  Append(out, List(s.drawings));
  plat::ByteWriter t;
  // Each entry takes 32 bytes: 12 for six words, 10 for the name, 4 for the key, 2 single bytes
  // and 4 zeros. One entry therefore gives a length of 34 with the count. A change to the fields
  // below must change this 32 too.
  t.u32(uint32_t(2 + 32 * s.entries.size()));
  t.u16(uint16_t(s.entries.size()));
  for (const auto& e : s.entries) {
    t.u16(e.kind);
    t.u16(e.group);
    t.i16(int16_t(e.x1));
    t.i16(int16_t(e.y1));
    t.i16(int16_t(e.x2));
    t.i16(int16_t(e.y2));
    t.fixedString(e.name, 10);
    t.fixedString(e.key, 4);
    t.u8(e.status);
    t.u8(e.removable);
    t.zeros(4);
  }
  Append(out, t.data());
  Append(out, Templates(s.templates));
  Append(out, Program(s.program));
  plat::ByteWriter p;
  p.u16(uint16_t(s.parts.size()));
  for (const auto& [key, part] : s.parts) {
    // The image is made before its key and size are written, since the size precedes the bytes and
    // lets a reader step over a part.
    plat::Bytes image = PartImage(part);
    p.fixedString(key, 4);
    p.u32(uint32_t(image.size()));
    p.bytes(image);
  }
  Append(out, p.data());
  return out;
}

inline plat::Bytes Fig(int width, int height, const std::vector<Rec>& drawings, std::string_view title = "tex") {
  plat::Bytes out = Head(3, title);
  plat::ByteWriter w;
  w.u16(uint16_t(width));
  w.u16(uint16_t(height));
  // Only a count precedes the records; there is no byte length as in List.
  w.u16(uint16_t(drawings.size()));
  for (const auto& r : drawings) w.bytes(r.Stored());
  Append(out, w.data());
  return out;
}

// A bitmap whose dot (x, y) has the colour value of pick(x, y).
template <typename Pick>
plat::Bytes Btm(int width, int height, Pick pick) {
  plat::Bytes out = Head(0);
  plat::ByteWriter w;
  w.u16(uint16_t(width));
  w.u16(uint16_t(height));
  // The width must be a multiple of 8, as a row has no padding byte for left-over dots.
  size_t row = size_t(width) / 8, plane = row * size_t(height);
  // Plane k holds bit k of each colour, leftmost dot in the top bit. In a 16 by 2 bitmap a row is
  // 2 bytes and a plane 4, so dot (9, 1) of colour 5 sets 0x40 in bytes 3 and 11.
  plat::Bytes planes(4 * plane, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 4; ++k)
        if (pick(x, y) & (1 << k)) planes[size_t(k) * plane + size_t(y) * row + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
  w.bytes(planes);
  Append(out, w.data());
  return out;
}

// Each character has 34 bytes numbered on from the one before, cut to 8 bits: character 1 starts
// with 34 and character 8 with 16. A character read from a wrong place therefore shows up in its
// bytes.
inline plat::Bytes Fon(int count) {
  plat::Bytes out = Head(0, "font");
  plat::ByteWriter w;
  w.u16(uint16_t(count));
  for (int i = 0; i < count; ++i)
    for (int b = 0; b < 34; ++b) w.u8(uint8_t(i * 34 + b));
  Append(out, w.data());
  return out;
}

inline plat::Bytes Chr(const std::vector<std::pair<std::string, std::string>>& texts) {
  plat::Bytes out = Head(0);
  plat::ByteWriter w;
  w.u16(uint16_t(texts.size()));
  for (const auto& [name, text] : texts) {
    w.fixedString(name, 9);
    w.u16(uint16_t(text.size() + 1));
    w.cString(text);
  }
  Append(out, w.data());
  return out;
}

using Names = std::vector<std::pair<uint16_t, std::string>>;

// Two bytes of count, then 11 bytes for each name. An empty list still writes its count, which
// keeps the lists after it in place.
inline plat::Bytes NameList(const Names& names) {
  plat::ByteWriter w;
  w.u16(uint16_t(names.size()));
  for (const auto& [n, name] : names) {
    w.u16(n);
    w.fixedString(name, 9);
  }
  return w.take();
}

inline plat::Bytes Srv(const Names& screens, const Names& textures, const Names& texts) {
  plat::Bytes out = Head(0);
  Append(out, NameList(screens));
  Append(out, NameList(textures));
  Append(out, NameList(texts));
  return out;
}

// Unlike Srv this image has no head, and its lists come in another order.
inline plat::Bytes Fsb(const Names& textures, const Names& texts, const Names& bitmaps) {
  plat::Bytes out = NameList(textures);
  Append(out, NameList(texts));
  Append(out, NameList(bitmaps));
  return out;
}

// Environment file: display word (bits 8-11 size code, 12-15 vertical) and external characters.
inline plat::Bytes Cfg(uint16_t display, std::string_view extChars = {}) {
  plat::Bytes out = Head(0);
  plat::ByteWriter w;
  w.fixedString("C:\\AT\\", 34);
  w.u16(display);
  w.zeros(6);
  w.fixedString(extChars, 9);
  // The fields above take 34 + 2 + 6 + 9 = 51 bytes; the zeros bring the part after the head to
  // 116.
  w.zeros(116 - 51);
  Append(out, w.data());
  return out;
}

// Makes the folder and every missing folder above it.
inline void MakeFolders(const std::string& path) { std::filesystem::create_directories(path); }

// Throws on failure, so a test stops at the file that could not be written and not later at a
// confusing read error.
inline void Save(const std::string& path, const plat::Bytes& bytes) {
  if (!plat::SaveFile(path, bytes)) throw std::runtime_error("cannot save " + path);
}

}  // namespace fx
