// Section 3 of the transmission file: the textures, texts and bitmaps that the screens use, each
// under its slot. The finished section is kept as the ".ENT" cache file together with the lists
// it was built from (".FSB"), and is rebuilt only when a list or a member file changed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "buildlib/download/yra_build.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "model/data_file.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"

namespace kiltrum {

namespace {

constexpr int16_t kKindEnt = 11;
constexpr int16_t kKindFsb = 12;
constexpr int16_t kKindUse = 15;
constexpr size_t kDataHeader = DataFileHeader::kSize;
constexpr uint32_t kNone = 0xFFFFFFFF;

int32_t I32(std::span<const uint8_t> b, size_t at) {
  return static_cast<int32_t>(plat::LoadU32(b.data() + at, plat::Endian::Little));
}
uint16_t U16(std::span<const uint8_t> b, size_t at) {
  return plat::LoadU16(b.data() + at, plat::Endian::Little);
}

// A Windows bitmap file as the packer reads it.
struct BmpView {
  int32_t width = 0, height = 0;
  uint16_t bits = 0;
  uint32_t colours = 0;
  std::span<const uint8_t> table;  // the colour table's entries (blue, green, red, reserved)
  std::span<const uint8_t> pixels;
  size_t stride = 0;
};

std::optional<BmpView> ReadBmp(std::span<const uint8_t> f) {
  if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return std::nullopt;
  BmpView v;
  v.width = I32(f, 18);
  v.height = I32(f, 22);
  v.bits = U16(f, 28);
  if (v.width <= 0 || v.height <= 0 || v.width > 0x7FFF || v.height > 0x7FFF) return std::nullopt;
  if (v.bits != 1 && v.bits != 4 && v.bits != 8 && v.bits != 24) return std::nullopt;
  if (I32(f, 30) != 0) return std::nullopt;  // compressed bitmaps are not read
  uint32_t headerSize = static_cast<uint32_t>(I32(f, 14));
  uint32_t used = static_cast<uint32_t>(I32(f, 46));
  v.colours = v.bits == 24 ? 0 : (used ? used : 1u << v.bits);
  if (v.colours > 256) return std::nullopt;
  size_t tableAt = 14 + size_t(headerSize);
  if (tableAt + 4 * size_t(v.colours) > f.size()) return std::nullopt;
  v.table = f.subspan(tableAt, 4 * size_t(v.colours));
  uint32_t pixelsAt = static_cast<uint32_t>(I32(f, 10));
  v.stride = ((size_t(v.width) * v.bits + 31) / 32) * 4;
  if (pixelsAt > f.size() || v.stride * size_t(v.height) > f.size() - pixelsAt) return std::nullopt;
  v.pixels = f.subspan(pixelsAt, v.stride * size_t(v.height));
  return v;
}

// Pixel x of a row of b bits per pixel (1, 4, 8), or nothing beyond the row's bytes.
std::optional<uint8_t> SourcePixel(std::span<const uint8_t> row, int bits, size_t x) {
  size_t bit = x * size_t(bits);
  if (bit / 8 >= row.size()) return std::nullopt;
  uint8_t byte = row[bit / 8];
  if (bits == 8) return byte;
  int shift = 8 - bits - int(bit % 8);
  return static_cast<uint8_t>((byte >> shift) & ((1 << bits) - 1));
}

// Packs rows of target indices; rowPixels may exceed width by the padding of the last byte.
plat::Bytes PackRows(const std::vector<std::vector<uint8_t>>& rows, int colours, bool invert) {
  plat::Bytes out;
  const int bits = colours == 2 ? 1 : colours == 16 ? 4 : 8;
  for (const auto& row : rows) {
    size_t bytes = (row.size() * size_t(bits) + 7) / 8;
    size_t start = out.size();
    out.resize(start + bytes, 0);
    for (size_t x = 0; x < row.size(); ++x) {
      size_t bit = x * size_t(bits);
      int shift = 8 - bits - int(bit % 8);
      out[start + bit / 8] = static_cast<uint8_t>(out[start + bit / 8] | (row[x] << shift));
    }
    if (invert && colours == 2)
      for (size_t i = start; i < out.size(); ++i) out[i] = static_cast<uint8_t>(0xFF - out[i]);
  }
  return out;
}

struct SlotItems {
  uint16_t slotCount = 0;
  std::vector<uint32_t> offsets;  // per slot, into the member data, or kNone
};

void PadTo4(plat::Bytes& b) {
  while (b.size() % 4) b.push_back(0);
}

}  // namespace

std::unordered_map<std::string, int> TextIndexMap(const BuildSession& s) {
  std::unordered_map<std::string, int> m;
  if (!s.texts) return m;
  for (int i = 0; i < s.texts->count; ++i)
    if (const char* n = s.texts->entries[i].name) m.emplace(plat::UpperCase(n), i);
  return m;
}

uint16_t ImageFlagsWord(const BuildSession& s) {
  uint16_t w = 0x80;
  if (s.project) {
    switch (s.project->colorBits) {
      case 1: w |= 1 << 2; break;
      case 4: w |= 2 << 2; break;
      case 8: w |= 3 << 2; break;
      default: break;
    }
    if (s.project->compressBitmaps) w |= 0x10;
    if (s.project->portrait) w |= 0x20;
  }
  if (s.IsLittleEndianModel()) w |= 0x40;
  return w;
}

plat::Bytes CompressRuns(std::span<const uint8_t> in) {
  plat::Bytes out;
  size_t i = 0;
  while (i < in.size()) {
    size_t n = 1;
    while (i + n < in.size() && in[i + n] == in[i] && n < 255) ++n;
    if (n >= 2) {
      out.insert(out.end(), {in[i], in[i], static_cast<uint8_t>(n)});
    } else {
      out.push_back(in[i]);
    }
    i += n;
  }
  return out;
}

plat::Bytes TextItem(std::string_view text) {
  plat::Bytes out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') continue;
    out.push_back(static_cast<uint8_t>(text[i]));
  }
  out.push_back(0);
  PadTo4(out);
  return out;
}

std::optional<plat::Bytes> BigEndianBitmapItem(std::span<const uint8_t> file, const BitmapPacking& p,
                                               std::span<const PanelRgb> palette) {
  auto bmp = ReadBmp(file);
  if (!bmp) return std::nullopt;
  const size_t w = size_t(bmp->width), h = size_t(bmp->height);
  plat::ByteWriter out(plat::Endian::Big);
  out.u16(static_cast<uint16_t>(p.vertical ? h : w));
  out.u16(static_cast<uint16_t>(p.vertical ? w : h));
  if (p.colours == 0) return out.take();

  // Source rows, bottom row last, and the source colour table.
  std::vector<std::span<const uint8_t>> srcRows(h);
  plat::Bytes converted;
  int bits = bmp->bits;
  std::vector<PanelRgb> table;
  for (uint32_t c = 0; c < bmp->colours; ++c) table.push_back(BitmapTableEntry(bmp->table.data() + 4 * c));
  if (bits == 24) {
    // Eight corner colours of a fixed 16-entry table; rows padded to whole groups of 8 pixels.
    const size_t stride = (w + 7) / 8 * 4;
    converted.assign(stride * h, 0);
    for (size_t y = 0; y < h; ++y) {
      const uint8_t* row = bmp->pixels.data() + y * bmp->stride;
      for (size_t x = 0; x < w; ++x) {
        const uint8_t* px = row + 3 * x;
        uint8_t idx = static_cast<uint8_t>(4 * (px[2] > 0x7F) + 2 * (px[1] > 0x7F) + (px[0] > 0x7F));
        converted[y * stride + x / 2] |= static_cast<uint8_t>(x % 2 ? idx : idx << 4);
      }
      srcRows[y] = {converted.data() + y * stride, stride};
    }
    table.assign(16, PanelRgb{});
    for (uint8_t i = 0; i < 8; ++i)
      table[i] = {uint8_t(i & 4 ? 0xFF : 0), uint8_t(i & 2 ? 0xFF : 0), uint8_t(i & 1 ? 0xFF : 0)};
    bits = 4;
  } else {
    for (size_t y = 0; y < h; ++y) srcRows[y] = bmp->pixels.subspan(y * bmp->stride, bmp->stride);
  }

  std::vector<uint8_t> map(256, 0);
  const std::span<const PanelRgb> targets = palette.first(std::min<size_t>(size_t(p.colours), palette.size()));
  for (size_t c = 0; c < table.size(); ++c) {
    const PanelRgb& colour = table[c];
    if (p.colours == 2)
      map[c] = (colour.r >= 0x80) + (colour.g >= 0x80) + (colour.b >= 0x80) >= 2 ? 1 : 0;
    else
      map[c] = NearestColour(colour, targets);
  }

  const int tbits = p.colours == 2 ? 1 : p.colours == 16 ? 4 : 8;
  const size_t perByte = size_t(8 / tbits);
  std::vector<std::vector<uint8_t>> rows;
  if (!p.vertical) {
    const size_t rowPixels = (w + perByte - 1) / perByte * perByte;
    for (size_t r = 0; r < h; ++r) {
      std::span<const uint8_t> src = srcRows[h - 1 - r];
      std::vector<uint8_t> row(rowPixels, 0);
      for (size_t x = 0; x < rowPixels; ++x) {
        auto v = SourcePixel(src, bits, x);
        row[x] = v ? map[*v] : 0;
      }
      rows.push_back(std::move(row));
    }
  } else {
    // A quarter turn clockwise: new row r is old column r, read from the bottom row up.
    const size_t rowPixels = (h + perByte - 1) / perByte * perByte;
    for (size_t r = 0; r < w; ++r) {
      std::vector<uint8_t> row(rowPixels, 0);
      for (size_t c = 0; c < h; ++c) {
        auto v = SourcePixel(srcRows[c], bits, r);  // source rows are stored bottom-up
        row[c] = v ? map[*v] : 0;
      }
      rows.push_back(std::move(row));
    }
  }
  plat::Bytes data = PackRows(rows, p.colours, p.invertMono);
  if (p.compress) data = CompressRuns(data);
  PadTo4(data);
  out.bytes(data);
  return out.take();
}

namespace {

// Walks a slot-ordered list; item() appends one member's item to data (false: the step fails).
template <typename Item>
bool WalkList(BuildSession& s, const std::vector<UsedMember>& list, plat::Bytes& data,
              SlotItems& slots, Item item) {
  uint32_t next = 0;
  for (const UsedMember& m : list) {
    if (m.slot < 0 || uint32_t(m.slot) < next) {
      s.LogF("Member[%s] : slot %d out of order.\n", m.name.c_str(), m.slot);
      return false;
    }
    for (; next < uint32_t(m.slot); ++next) slots.offsets.push_back(kNone);
    slots.offsets.push_back(static_cast<uint32_t>(data.size()));
    if (!item(m)) return false;
    next = uint32_t(m.slot) + 1;
  }
  slots.slotCount = static_cast<uint16_t>(next);
  return true;
}

std::optional<plat::Bytes> BuildTextureItem(YraBuild& b, const std::string& name) {
  BuildSession& s = b.session;
  auto path = MakeFilePath(s, kKindTextureFile, name.c_str());
  if (!path || !plat::IsFile(*path)) {
    s.LogF("Texture[%s.TEX] does not exist.(EL030)\n", name.c_str());
    LogKindFileWhy(s, kKindTextureFile, name.c_str());
    return std::nullopt;
  }
  auto file = plat::LoadFile(*path);
  if (!file || file->size() < kDataHeader) {
    s.LogF("Texture[%s.TEX] corrupted.(EL031)\n", name.c_str());
    LogKindFileWhy(s, kKindTextureFile, name.c_str(), "it is too short for a texture");
    return std::nullopt;
  }
  uint16_t sx = U16(*file, 270), sy = U16(*file, 272);
  if (s.project->portrait) std::swap(sx, sy);
  plat::ByteWriter w(b.panel);
  w.u16(sx);
  w.u16(sy);
  plat::Bytes item = w.take();
  s.project->rotationBase = static_cast<uint16_t>(U16(*file, 272) - 1);
  if (b.convertTexture) {
    if (b.convertTexture(name, *file, item) < 0) return std::nullopt;
  } else {
    item.insert(item.end(), 4, 0xFF);  // no figures: the end mark alone
  }
  return item;
}

std::optional<plat::Bytes> BuildBitmapItem(YraBuild& b, const std::string& name) {
  BuildSession& s = b.session;
  auto path = MakeFilePath(s, kKindBitmapFile, name.c_str());
  if (!path || !plat::IsFile(*path)) {
    s.LogF("Bitmap[%s.BMP] does not exist.(EL040)\n", name.c_str());
    LogKindFileWhy(s, kKindBitmapFile, name.c_str());
    return std::nullopt;
  }
  auto file = plat::LoadFile(*path);
  if (!file || file->size() < 54 || (*file)[0] != 'B' || (*file)[1] != 'M') {
    s.LogF("Bitmap[%s.BMP] corrupted.(EL041)\n", name.c_str());
    LogKindFileWhy(s, kKindBitmapFile, name.c_str(), "it is not a bitmap file");
    return std::nullopt;
  }
  if (b.littleEndian) {
    // The panel reads the file itself: only its sizes are taken here.
    plat::ByteWriter w(plat::Endian::Little);
    w.u16(static_cast<uint16_t>(I32(*file, 18)));
    w.u16(static_cast<uint16_t>(I32(*file, 22)));
    w.bytes(*file);
    plat::Bytes item = w.take();
    PadTo4(item);
    return item;
  }
  const uint16_t flags = ImageFlagsWord(s);
  const int code = (flags >> 2) & 3;
  BitmapPacking p;
  p.colours = code == 1 ? 2 : code == 2 ? 16 : code == 3 ? 256 : 0;
  p.vertical = s.project->portrait != 0;
  p.compress = s.project->compressBitmaps != 0;
  p.invertMono = s.modelExtension && s.modelExtension->invertMonoBitmaps != 0;
  std::vector<PanelRgb> palette;
  if (p.colours > 2) palette = ReadPadPalette(s, name, size_t(p.colours));
  auto item = BigEndianBitmapItem(*file, p, palette);
  if (!item) s.LogF("Bitmap[%s.BMP] corrupted.(EL041)\n", name.c_str());
  return item;
}

bool SameList(const std::vector<UsedMember>& a, const std::vector<UsedMember>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].slot != b[i].slot || !plat::EqualsNoCase(a[i].name, b[i].name)) return false;
  return true;
}

// Digest of the records the member section is made from besides the files: the image flags,
// the libraries' names and files, the bitmap pad, the used texts and the global screen's name.
std::string MemberRecordsText(YraBuild& b) {
  BuildSession& s = b.session;
  plat::ByteWriter w(plat::Endian::Little);
  auto text = [&w](const char* t) {
    if (!t) {
      w.u32(0xFFFFFFFF);
      return;
    }
    const size_t n = std::strlen(t);
    w.u32(uint32_t(n));
    w.bytes({reinterpret_cast<const uint8_t*>(t), n});
  };
  w.u16(ImageFlagsWord(s));
  w.u16(s.modelExtension ? s.modelExtension->invertMonoBitmaps : 0xFFFF);
  w.u8(s.IsPacModel() ? 1 : 0);
  text(s.registrations ? s.registrations->names[0] : nullptr);
  for (const MKC_LIB* lib : {s.textureLibrary, s.bitmapLibrary}) {
    w.u32(lib ? lib->count : 0xFFFFFFFF);
    for (uint16_t i = 0; lib && i < lib->count; ++i) {
      text(lib->entries[i].name);
      text(lib->entries[i].file);
    }
  }
  w.u32(s.bitmapPad ? s.bitmapPad->count : 0xFFFFFFFF);
  for (uint16_t i = 0; s.bitmapPad && i < s.bitmapPad->count; ++i) {
    text(s.bitmapPad->entries[i].bitmap);
    text(s.bitmapPad->entries[i].screen);
  }
  const int16_t count = s.texts ? int16_t(s.texts->count) : 0;
  for (const UsedMember& m : b.used.texts) {
    const int16_t i = s.FindTextIndex(m.name.c_str());
    text(i >= 0 && i < count ? s.texts->entries[i].text : nullptr);
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Digest(w.take())));
  return hex;
}

// 0 use the cache (section 3 is set), 1 rebuild, -1 failed.
int16_t CheckMemberCache(YraBuild& b) {
  BuildSession& s = b.session;
  if (AccessKindFile(s, kKindUse) != 0 || AccessKindFile(s, kKindEnt) != 0) return 1;
  auto ent = ReadKindFile(s, kKindEnt, nullptr);
  if (!ent) {
    s.Log("Cannot read the member cache file.\n");
    return -1;
  }
  if (ent->size() < 28 || plat::LoadU16(ent->data() + 24, b.panel) != ImageFlagsWord(s)) return 1;
  if (AccessKindFile(s, kKindFsb) != 0) return 1;
  auto fsb = ReadKindFile(s, kKindFsb, nullptr);
  if (!fsb) {
    s.Log("Cannot read the member list cache file.\n");
    return -1;
  }
  auto stored = DecodeMemberLists(*fsb);
  if (!stored) return 1;
  const int64_t entTime = GetKindFileTime(s, kKindEnt).value_or(0);
  for (size_t l = 0; l < 3; ++l) {
    if (!SameList((*stored)[l], b.used[l])) return 1;
    if (b.used[l].empty()) continue;
    if (l == 1) {
      if (s.texts && entTime < s.texts->changeTime) return 1;
      continue;
    }
    for (const UsedMember& m : b.used[l]) {
      auto t = GetKindFileTime(s, l == 0 ? kKindTextureFile : kKindBitmapFile, m.name.c_str());
      if (!t) {
        if (l == 0) s.LogF("Texture[%s.TEX] does not exist.(EL030)\n", m.name.c_str());
        else s.LogF("Bitmap[%s.BMP] does not exist.(EL040)\n", m.name.c_str());
        LogKindFileWhy(s, l == 0 ? kKindTextureFile : kKindBitmapFile, m.name.c_str());
        return -1;
      }
      if (*t > entTime) return 1;
    }
  }
  // Times in whole seconds miss a member replaced within the second of the cache file or by one
  // with an older time: the cache is taken only when it and every file it was made from are
  // still the very files its record names, and the records it was made from are the same.
  auto bytes = ReadKindFile(s, kKindMemberStamp, nullptr);
  if (!bytes) return 1;
  const std::vector<OutputStamp> stamps = DecodeOutputStamps(*bytes);
  if (stamps.size() != 1 || stamps[0].name != MemberRecordsText(b) || !IsCurrent(stamps[0], s.statuses))
    return 1;
  b.sections[2] = std::move(*ent);
  return 0;
}

// The record of the member cache file just written: its state, the records and the files read
// to make it.
bool WriteMemberStamp(YraBuild& b, const std::vector<std::pair<int16_t, std::string>>& named) {
  BuildSession& s = b.session;
  auto ent = KindFileStatus(s, kKindEnt);
  if (!ent || !ent->exists) return false;
  OutputStamp stamp;
  stamp.name = MemberRecordsText(b);
  stamp.output = *ent;
  std::set<std::string> seen;
  for (const auto& [kind, path] : named) {
    if (kind == kKindEnt || kind == kKindFsb || kind == kKindUse || !seen.insert(path).second) continue;
    // Each status was taken before the file was read; a file whose times are not older than
    // that moment keeps a digest of its contents as well.
    stamp.inputs.push_back(TakeFileState(s.statuses.Status(path, false), INT64_MAX));
  }
  plat::ByteWriter w(plat::Endian::Little);
  EncodeOutputStamp(w, stamp);
  return WriteKindFile(s, kKindMemberStamp, nullptr, w.take(), 1);
}

}  // namespace

int16_t BuildMemberSection(YraBuild& b) {
  BuildSession& s = b.session;
  int16_t cache = CheckMemberCache(b);
  if (cache < 0) return kStepFailed;
  if (cache == 0) return kStepDone;

  // Every file the section reads is noted, its status taken before it is read.
  NotedFiles noted(s);
  plat::Bytes data;
  std::array<SlotItems, 3> slots;
  bool ok = WalkList(s, b.used.textures, data, slots[0], [&](const UsedMember& m) {
    auto item = BuildTextureItem(b, m.name);
    if (item) data.insert(data.end(), item->begin(), item->end());
    return item.has_value();
  });
  const auto textIndex = TextIndexMap(s);
  ok = ok && WalkList(s, b.used.texts, data, slots[1], [&](const UsedMember& m) {
    auto found = textIndex.find(plat::UpperCase(m.name));
    const int i = found == textIndex.end() ? -1 : found->second;
    if (i < 0) {
      s.LogF("Registered Text[%s] does not exist.(EL050)\n", m.name.c_str());
      return false;
    }
    const char* text = s.texts->entries[i].text;
    plat::Bytes item = TextItem(text ? text : "");
    data.insert(data.end(), item.begin(), item.end());
    return true;
  });
  for (size_t i = 0; ok && i < b.used.bitmaps.size(); ++i) {
    if (b.used.bitmaps[i].slot != int16_t(i)) {
      s.LogF("Bitmap[%s.BMP] : slot %d out of order.\n", b.used.bitmaps[i].name.c_str(),
             b.used.bitmaps[i].slot);
      ok = false;
    }
  }
  ok = ok && WalkList(s, b.used.bitmaps, data, slots[2], [&](const UsedMember& m) {
    auto item = BuildBitmapItem(b, m.name);
    if (item) data.insert(data.end(), item->begin(), item->end());
    return item.has_value();
  });
  const auto named = noted.Take();
  if (!ok) return kStepFailed;

  // Lists, flags, pointer arrays, member data.
  plat::ByteWriter w(b.panel);
  uint32_t arrayAt = 28;
  std::array<uint32_t, 3> arrays{};
  for (size_t l = 0; l < 3; ++l) {
    arrays[l] = slots[l].slotCount ? arrayAt : 0;
    w.u16(slots[l].slotCount);
    w.u16(0);
    w.u32(arrays[l]);
    arrayAt += 4u * slots[l].slotCount;
  }
  w.u16(ImageFlagsWord(s));
  w.u16(0);
  const uint32_t dataAt = arrayAt;
  for (size_t l = 0; l < 3; ++l)
    for (uint32_t off : slots[l].offsets) w.u32(off == kNone ? 0 : dataAt + off - arrays[l]);
  w.bytes(data);
  b.sections[2] = w.take();

  DeleteKindFile(s, kKindMemberStamp);
  DeleteKindFile(s, kKindFsb);
  DeleteKindFile(s, kKindEnt);
  if (!WriteKindFile(s, kKindEnt, nullptr, b.sections[2], 1)) {
    s.LogF("Cannot write the member cache file. %s\n", s.writeFailure.c_str());
    return kStepFailed;
  }
  if (WriteUsedMemberList(s, b.used) != 0) {
    s.LogF("Cannot write the used-member list. %s\n", s.writeFailure.c_str());
    return kStepFailed;
  }
  if (!WriteKindFile(s, kKindFsb, nullptr, EncodeMemberLists(b.used), 1)) {
    s.LogF("Cannot write the member list cache file. %s\n", s.writeFailure.c_str());
    return kStepFailed;
  }
  // Without its record the cache is simply made again by the next build.
  WriteMemberStamp(b, named);
  return kStepDone;
}

}  // namespace kiltrum
