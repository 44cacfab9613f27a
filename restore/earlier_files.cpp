#include "restore/earlier_files.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/block_header.h"
#include "model/control_record.h"
#include "model/drawing_record.h"
#include "model/part_record.h"
#include "model/data_file.h"
#include "model/part_content.h"
#include "model/reports.h"
#include "platform/base/codepage.h"

namespace draxel {

namespace {

constexpr size_t kEarlierHead = 90;
constexpr uint16_t kEarlierVersion = 3;
constexpr uint16_t kBlockExtChars = 6;
constexpr uint16_t kKindExtCharsFile = 5;
constexpr const char* kTextSeparator = "<******>------------------------";

struct KindNames {
  const char* earlier;
  const char* current;
};
constexpr KindNames kKindNames[] = {
    {"PAC", "PAD"}, {"FIG", "TEX"}, {"BTM", "BMP"}, {"FON", "F16"}, {"CHR", "STR"}, {"SRV", "REG"}, {"PTS", "APT"},
};

// A failure inside a conversion: the error byte travels up to the caller.
struct Failure {
  uint8_t error;
};

// The title text of an earlier head (80 bytes at 10), optionally mapped.
std::string EarlierTitle(std::span<const uint8_t> in, bool convert) {
  std::string title = RecText(in, 10, 80);
  if (convert && !title.empty()) MapEarlierText(reinterpret_cast<uint8_t*>(title.data()), title.size());
  return title;
}

uint16_t DepthCode(int mono) { return mono == kColour ? 4 : 1; }

void WriteHeader(plat::ByteWriter& w, DataFileHeader& h, std::string_view title, uint16_t kind, int16_t width,
                 int16_t height, uint16_t depth, uint16_t icon) {
  h.Create(title, kind, 0, width, height, 128, depth, 20, icon);
  h.ToMemory(w);
}

// A block of the given kind: its header, then the body.
void WriteBlock(plat::ByteWriter& w, uint16_t kind, size_t count, const plat::ByteWriter& body) {
  BlockHeader h;
  h.Set(kind, 0, uint32_t(body.size()), uint16_t(count), 0);
  EncodeBlockHeader(w, h);
  w.bytes(body.data());
}

// Converts a counted list of earlier records into a block of the given kind; the first record
// that fails ends the conversion with its error.
template <typename Convert, typename Write>
void RecordsBlock(uint16_t kind, plat::ByteReader& r, size_t count, const RecordContext& ctx, plat::ByteWriter& w,
                  Convert convert, Write write) {
  plat::ByteWriter body;
  for (size_t i = 0; i < count; ++i) {
    auto got = convert(r, ctx);
    if (got.error) throw Failure{got.error};
    write(body, got.record);
  }
  WriteBlock(w, kind, count, body);
}

void DrawingsBlock(plat::ByteReader& r, size_t count, const RecordContext& ctx, plat::ByteWriter& w) {
  RecordsBlock(kBlockDrawings, r, count, ctx, w, ConvertEarlierDrawing,
               [](plat::ByteWriter& body, const RecordBytes& rec) { WriteDrawingRecord(body, rec, Point16{}); });
}

void ControlsBlock(plat::ByteReader& r, size_t count, const RecordContext& ctx, plat::ByteWriter& w) {
  RecordsBlock(kBlockControls, r, count, ctx, w, ConvertEarlierControl,
               [](plat::ByteWriter& body, const RecordBytes& rec) { WriteControlRecord(body, rec, Point16{}, false); });
}

// An earlier list: 4 bytes not used and a 16-bit count.
size_t ListCount(plat::ByteReader& r) {
  r.skip(4);
  size_t n = r.u16();
  if (!r.ok()) throw Failure{kErrConvert};
  return n;
}

// Template table: a 32-bit length and that body (16-bit count, then per pair two texts, each a
// 16-bit length and its bytes); written with 32-bit lengths and the texts mapped.
void TemplateBlock(plat::ByteReader& r, plat::ByteWriter& w) {
  uint32_t length = r.u32();
  if (!r.ok() || !r.has(length)) throw Failure{kErrConvert};
  plat::ByteReader t(r.view(length));
  plat::ByteWriter body;
  size_t count = length >= 2 ? t.u16() : 0;
  for (size_t i = 0; i < 2 * count; ++i) {
    uint16_t n = t.u16();
    if (!t.ok() || !t.has(n)) throw Failure{kErrConvert};
    plat::Bytes text = t.bytes(n);
    MapEarlierText(text.data(), text.size());
    body.u32(n);
    body.bytes(text);
  }
  WriteBlock(w, kBlockTemplates, count, body);
}

// Program text: a 16-bit length and the text; written mapped with one NUL behind it.
void ProgramBlock(plat::ByteReader& r, plat::ByteWriter& w) {
  uint16_t length = r.u16();
  if (!r.ok() || !r.has(length)) throw Failure{kErrConvert};
  plat::Bytes text = r.bytes(length);
  MapEarlierText(text.data(), text.size());
  BlockHeader h;
  h.Set(kBlockProgram, 0, uint32_t(length) + 1, 1, 0);
  EncodeBlockHeader(w, h);
  w.bytes(text);
  w.u8(0);
}

// A library part image (earlier head, 7-byte part head, drawings, controls, template table,
// program text) as the current part file image. Offsets never apply inside a part.
void PartImage(std::span<const uint8_t> in, const FileSettings& s, plat::ByteWriter& w) {
  if (in.size() < kEarlierHead + 7) throw Failure{kErrConvert};
  if (RecU16(in, 8) != kEarlierVersion) throw Failure{kErrVersion};
  RecordContext ctx;
  ctx.mono = s.mono;
  ctx.px = int16_t(in[95]);
  ctx.py = int16_t(in[96]);
  DataFileHeader h;
  h.Create(EarlierTitle(in, true), kFilePart, 0, RecI16(in, 90), RecI16(in, 92), 128, DepthCode(s.mono), 20, 4);
  PartInfo info;
  info.aligned = in[94];
  info.gridX = in[95];
  info.gridY = in[96];
  info.backColor = s.mono == kColour ? 0 : 2;
  h.SetPartInfo(info);
  h.ToMemory(w);
  plat::ByteReader r(in);
  r.seek(kEarlierHead + 7);
  DrawingsBlock(r, ListCount(r), ctx, w);
  ControlsBlock(r, ListCount(r), ctx, w);
  TemplateBlock(r, w);
  ProgramBlock(r, w);
}

struct EmbeddedPart {
  std::string key;
  std::span<const uint8_t> data;
};

// The 40-byte part records of a screen's parts table, each followed by its converted part.
void PartsBlock(std::span<const uint8_t> table, size_t count, const std::vector<EmbeddedPart>& parts,
                const FileSettings& s, plat::ByteWriter& w) {
  plat::ByteWriter body;
  for (size_t i = 0; i < count; ++i) {
    auto e = table.subspan(32 * i, 32);
    uint16_t kind = RecU16(e, 0), group = RecU16(e, 2);
    std::string key = RecText(e, 22, 4);
    plat::ByteWriter image;
    for (const auto& p : parts) {
      if (p.key != key) continue;
      PartImage(p.data, s, image);
      break;
    }
    uint16_t type = kind == 1 ? kPartGroupHead : (group != 0 ? kPartGroupMember : kPartSingle);
    RecordBytes rec(kPartImage, 0);
    SetRecU16(rec, 0, type);
    SetRecU32(rec, 4, uint32_t(32 + image.size()));
    SetRecText(rec, kPartName, 10, RecText(e, 12, 10));
    for (size_t k = 0; k < 4; ++k) {
      int v = RecI16(e, 4 + 2 * k) + ((k % 2) ? s.dy : s.dx);
      SetRecU16(rec, kPartBox + 2 * k, uint16_t(v));
    }
    SetRecU16(rec, kPartGroup, group);
    SetRecU16(rec, kPartStatus, e[26]);
    SetRecU16(rec, kPartRemovable, e[27]);
    if (type == kPartGroupHead) {
      uint16_t followers = 0;
      for (size_t j = i + 1; j < count && RecU16(table, 32 * j + 2) == group; ++j) ++followers;
      SetRecU16(rec, kPartMemberCount, followers);
    }
    SetRecU32(rec, kPartImageLength, uint32_t(image.size()));
    rec.insert(rec.end(), image.data().begin(), image.data().end());
    WritePartRecord(body, rec, Point16{}, false);
  }
  WriteBlock(w, kBlockParts, count, body);
}

plat::Bytes Screen(std::span<const uint8_t> in, const FileSettings& s) {
  if (in.size() < kEarlierHead + 32) throw Failure{kErrConvert};
  if (RecU16(in, 8) != kEarlierVersion) throw Failure{kErrVersion};
  uint16_t words[16];
  for (size_t i = 0; i < 16; ++i) words[i] = RecU16(in, kEarlierHead + 2 * i);
  uint32_t palette[256];
  ConvertEarlierPalette(words, s, palette);

  RecordContext ctx;
  ctx.mono = s.mono;
  ctx.offsetsApply = true;
  ctx.dx = s.dx;
  ctx.dy = s.dy;
  plat::ByteReader r(in);
  r.seek(kEarlierHead + 32);
  plat::ByteWriter drawings;
  DrawingsBlock(r, ListCount(r), ctx, drawings);
  size_t partCount = ListCount(r);
  if (!r.has(32 * partCount)) throw Failure{kErrConvert};
  auto table = r.view(32 * partCount);
  plat::ByteWriter tail;
  TemplateBlock(r, tail);
  ProgramBlock(r, tail);
  size_t embedded = r.u16();
  std::vector<EmbeddedPart> parts;
  for (size_t i = 0; i < embedded && r.ok() && r.remaining() >= 8; ++i) {
    std::string key = RecText(r.view(4), 0, 4);
    uint32_t length = r.u32();
    if (!r.has(length)) throw Failure{kErrConvert};
    parts.push_back({key, r.view(length)});
  }

  plat::ByteWriter w;
  DataFileHeader h;
  h.Create(EarlierTitle(in, true), kFileScreen, 0, s.width, s.height, 128, DepthCode(s.mono), 20, 0);
  for (size_t i = 0; i < 256; ++i) SetRecU32(h.payload, 4 * i, palette[i]);
  h.ToMemory(w);
  w.bytes(drawings.data());
  PartsBlock(table, partCount, parts, s, w);
  w.bytes(tail.data());
  return w.take();
}

plat::Bytes Texture(std::span<const uint8_t> in, const FileSettings& s) {
  if (in.size() < kEarlierHead + 6) throw Failure{kErrConvert};
  RecordContext ctx;
  ctx.mono = s.mono;
  plat::ByteWriter w;
  DataFileHeader h;
  WriteHeader(w, h, EarlierTitle(in, false), kFileTexture, RecI16(in, 90), RecI16(in, 92), DepthCode(s.mono), 5);
  plat::ByteReader r(in);
  r.seek(kEarlierHead + 4);
  DrawingsBlock(r, r.u16(), ctx, w);
  return w.take();
}

plat::Bytes Part(std::span<const uint8_t> in, const FileSettings& s) {
  plat::ByteWriter w;
  PartImage(in, s, w);
  return w.take();
}

// The 16-colour palette of a converted bitmap (red, green, blue).
constexpr uint8_t kBitmapColours[16][3] = {
    {0, 0, 0},     {0, 0, 255},     {255, 0, 0},     {255, 0, 255}, {0, 255, 0}, {0, 255, 255},
    {255, 255, 0}, {255, 255, 255}, {0, 0, 1},       {96, 144, 96}, {160, 208, 160}, {255, 255, 255},
    {0, 0, 255},   {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
};

// The longest side of a bitmap that the editor opens.
constexpr uint32_t kMaxBitmapSide = 32768;

plat::Bytes Bitmap(std::span<const uint8_t> in, const FileSettings& s) {
  // A file shorter than the bitmap it declares is damaged.
  if (in.size() < kEarlierHead + 4) throw Failure{kErrConvert};
  uint32_t width = RecU16(in, 90), height = RecU16(in, 92);
  // A bitmap without dots, or with a side longer than the editor opens, is no bitmap to restore.
  if (width == 0 || height == 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) throw Failure{kErrConvert};
  size_t planeRow = width / 8, plane = planeRow * height;
  if (in.size() < kEarlierHead + 4 + 4 * plane) throw Failure{kErrConvert};
  auto planes = in.subspan(kEarlierHead + 4);
  bool mono = s.mono != kColour;
  uint16_t bits = mono ? 1 : 4;
  // Rows padded to 4 bytes, as the bitmap file format wants for the stated width.
  size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
  uint32_t offset = mono ? 62 : 118;
  plat::ByteWriter w;
  w.u8('B');
  w.u8('M');
  w.u32(uint32_t(offset + stride * height));
  w.u16(0);
  w.u16(0);
  w.u32(offset);
  w.u32(40);
  w.u32(width);
  w.u32(height);
  w.u16(1);
  w.u16(bits);
  w.zeros(24);
  auto colour = [&](int i) {
    w.u8(kBitmapColours[i][2]);
    w.u8(kBitmapColours[i][1]);
    w.u8(kBitmapColours[i][0]);
    w.u8(0);
  };
  if (mono) {
    colour(0);
    colour(7);
  } else {
    for (int i = 0; i < 16; ++i) colour(i);
  }
  for (size_t row = height; row-- > 0;) {
    plat::Bytes line(stride, 0);
    if (mono) {
      std::copy_n(planes.begin() + ptrdiff_t(row * planeRow), planeRow, line.begin());
    } else {
      for (size_t x = 0; x < 8 * planeRow; ++x) {
        uint8_t v = 0;
        for (size_t k = 0; k < 4; ++k)
          if (planes[k * plane + row * planeRow + x / 8] & (0x80 >> (x % 8))) v |= uint8_t(1 << k);
        line[x / 2] |= uint8_t((x % 2) ? v : v << 4);
      }
    }
    w.bytes(line);
  }
  return w.take();
}

plat::Bytes ExtChars(std::span<const uint8_t> in, const FileSettings&) {
  if (in.size() < kEarlierHead + 2) throw Failure{kErrConvert};
  size_t count = RecU16(in, 90);
  if (in.size() < kEarlierHead + 2 + 34 * count) throw Failure{kErrConvert};
  plat::ByteWriter w;
  DataFileHeader h;
  WriteHeader(w, h, EarlierTitle(in, false), kKindExtCharsFile, 16, 16, 4, 5);
  BlockHeader b;
  b.Set(kBlockExtChars, 0, uint32_t(34 * count), uint16_t(count), 0);
  EncodeBlockHeader(w, b);
  w.bytes(in.subspan(kEarlierHead + 2, 34 * count));
  return w.take();
}

void Line(plat::ByteWriter& w, std::string_view text) {
  w.bytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  w.u8('\r');
  w.u8('\n');
}

plat::Bytes Texts(std::span<const uint8_t> in, const FileSettings&) {
  plat::ByteReader r(in);
  r.seek(kEarlierHead);
  size_t count = r.u16();
  if (!r.ok()) throw Failure{kErrConvert};
  plat::ByteWriter w;
  for (size_t i = 0; i < count; ++i) {
    std::string name = r.fixedString(9);
    uint16_t length = r.u16();
    if (!r.ok() || !r.has(length) || !IsPlainFileName(name)) throw Failure{kErrConvert};
    auto raw = r.view(length);
    std::string text = RecText(raw, 0, raw.size());
    if (!text.empty()) MapEarlierText(reinterpret_cast<uint8_t*>(text.data()), text.size());
    // A text that holds the separator line would read back as two entries; the editor refuses
    // such a text, and so does the conversion (the caller writes nothing and names the file).
    if (text.find(kTextSeparator) != std::string::npos) throw Failure{kErrConvert};
    Line(w, name);
    Line(w, kTextSeparator);
    // Each line end of the text (CR, CR LF or LF) becomes one line end of the file.
    std::string lines;
    for (size_t k = 0; k < text.size(); ++k) {
      const char c = text[k];
      if (c == '\r' || c == '\n') {
        lines += "\r\n";
        if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
      } else {
        lines.push_back(c);
      }
    }
    Line(w, lines);
    Line(w, kTextSeparator);
  }
  return w.take();
}

plat::Bytes Registrations(std::span<const uint8_t> in, const FileSettings&) {
  plat::ByteReader r(in);
  r.seek(kEarlierHead);
  std::vector<std::string> lists[3];
  for (auto& list : lists) {
    size_t n = r.u16();
    for (size_t i = 0; i < n && r.ok(); ++i) {
      uint16_t number = r.u16();
      std::string name = r.fixedString(9);
      if (!r.ok() || !IsPlainFileName(name)) throw Failure{kErrConvert};
      char line[32];
      std::snprintf(line, sizeof line, "%04d=%s", number, name.c_str());
      list.push_back(line);
    }
    if (!r.ok()) throw Failure{kErrConvert};
  }
  // The file lists screens, texts and textures; the earlier file holds screens, textures, texts.
  const std::pair<const char*, int> sections[] = {{"[PAD]", 0}, {"[STR]", 2}, {"[TEX]", 1}};
  plat::ByteWriter w;
  for (auto [title, list] : sections) {
    Line(w, title);
    for (const auto& line : lists[list]) Line(w, line);
    Line(w, "");
  }
  return w.take();
}

// Whether the editor opens the converted file: it is read back with the editor's own readers,
// which check the header (sizes, colour depth) and every record; the embedded parts of a screen
// are read as the editor reads them when a part is opened. The readers' reports are kept from
// the user: a refused file is reported once, as a failed conversion.
bool EditorReads(int kind, std::span<const uint8_t> file) {
  ReportCapture quiet;
  DataFileHeader head;
  plat::ByteReader r(file);
  const bool dataFile = kind == kKindScreen || kind == kKindTexture || kind == kKindPart;
  if (dataFile && !head.FromMemory(r)) return false;
  switch (kind) {
    case kKindScreen: {
      auto screen = std::make_unique<ScreenData>();
      if (head.Kind() != kFileScreen || !ReadScreenData(*screen, file, {})) return false;
      for (int i = 0; i < screen->parts.count; ++i) {
        const RecordBytes& rec = screen->parts.slots[size_t(i)].record;
        if (RecU32(rec, kPartImageLength) == 0) continue;  // a part without contents of its own
        auto content = std::make_unique<LibraryPartData>();
        if (!LoadPartContent(rec, *content)) return false;
      }
      return true;
    }
    case kKindTexture: {
      auto texture = std::make_unique<DrawingListData>();
      return head.Kind() == kFileTexture && ReadDrawingListData(*texture, file, {});
    }
    case kKindPart: {
      auto part = std::make_unique<LibraryPartData>();
      return head.Kind() == kFilePart && ReadLibraryPartData(*part, file, {});
    }
    default: return true;
  }
}

}  // namespace

const char* EarlierExtension(int kind) { return kind >= 1 && kind <= 7 ? kKindNames[kind - 1].earlier : nullptr; }
const char* CurrentExtension(int kind) { return kind >= 1 && kind <= 7 ? kKindNames[kind - 1].current : nullptr; }

int KindOfEarlierExtension(std::string_view ext) {
  if (ext.size() != 4 || ext[0] != '.') return 0;
  for (int kind = 1; kind <= 7; ++kind)
    if (plat::EqualsNoCase(ext.substr(1), kKindNames[kind - 1].earlier)) return kind;
  return 0;
}

void ConvertEarlierPalette(const uint16_t (&in)[16], const FileSettings& s, uint32_t (&out)[256]) {
  auto entry = [](uint32_t red, uint32_t green, uint32_t blue) {
    return red | (green << 8) | (blue << 16) | (2u << 24);
  };
  std::fill(std::begin(out), std::end(out), 0u);
  if (s.mono == kMono640) {
    out[0] = entry(0, 0, 0);
    out[1] = entry(255, 255, 0);
    out[2] = entry(0, 0, 1);
    return;
  }
  if (s.mono == kMonoOther) {
    out[0] = entry(192, 192, 192);
    out[1] = entry(0, 0, 255);
    out[2] = entry(192, 192, 192);
    return;
  }
  static const uint16_t kFixed[8] = {0x000, 0x00F, 0x0F0, 0x0FF, 0xF00, 0xF0F, 0xFF0, 0xFFF};
  uint16_t words[16];
  std::copy(std::begin(in), std::end(in), words);
  if (!s.hasBpl && s.globalScreen && s.hasBitmaps) std::copy(std::begin(kFixed), std::end(kFixed), words);
  auto level = [](uint32_t v) { return v == 15 ? 255u : v * 16; };
  for (int i = 0; i < 16; ++i) {
    uint16_t c = words[i];
    out[i] = entry(level((c >> 4) & 0xF), level((c >> 8) & 0xF), level(c & 0xF));
  }
  out[8] = (out[8] & ~0x00FF0000u) | (1u << 16);  // a black distinct from colour 0
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (plat::IsLeadByte(c)) {
      // The second byte of a double-byte character may be '\\' or '|', never a byte below 0x40
      // ('/', ':', control bytes), 0x7F or 0xFF, nor missing.
      if (i + 1 >= name.size()) return false;
      auto trail = static_cast<unsigned char>(name[++i]);
      if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
      continue;
    }
    if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

FileResult ConvertEarlierFile(int kind, std::span<const uint8_t> in, const FileSettings& settings) {
  FileResult result;
  try {
    switch (kind) {
      case kKindScreen: result.bytes = Screen(in, settings); break;
      case kKindTexture: result.bytes = Texture(in, settings); break;
      case kKindBitmap: result.bytes = Bitmap(in, settings); break;
      case kKindExtChars: result.bytes = ExtChars(in, settings); break;
      case kKindTexts: result.bytes = Texts(in, settings); break;
      case kKindRegistrations: result.bytes = Registrations(in, settings); break;
      case kKindPart: result.bytes = Part(in, settings); break;
      default: result.error = kErrConvert; break;
    }
    if (!result.error && !EditorReads(kind, result.bytes)) throw Failure{kErrConvert};
  } catch (const Failure& f) {
    result.error = f.error;
    result.bytes.clear();
  } catch (const std::bad_alloc&) {
    result.error = kErrMemory;
    result.bytes.clear();
  }
  return result;
}

}  // namespace draxel
