// Section 3 of the ".YP3": the textures, registered texts and bitmaps that the screens use, in
// the panel's form, kept in the ".EN3" file and reused while nothing it was built from changed.
// The ".FSB" work file keeps the lists it was built from; the ".USE" file lists them for the
// editor.
#include <algorithm>
#include <cstring>

#include "buildlib/download/report_files.h"
#include "buildlib/download/yp3_build.h"
#include "buildlib/download/yra_build.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "platform/base/codepage.h"

namespace kiltrum {

namespace {

// Collects textures, texts and bitmaps into one data area and puts a head and three offset tables
// in front of it. BuildMemberSectionPac first writes the work files, then asks CheckUpToDate
// whether the stored section can be taken over; only otherwise does it convert the members one by
// one. TextItemPac and BitmapItemPac produce single items of even length. At the end the section
// is saved with the lists it came from, which the next run compares with its own.
constexpr plat::Endian kBig = plat::Endian::Big;
// Three table entries of 6 bytes (16-bit count, 32-bit offset) and the flags word at byte 18.
constexpr size_t kSectionHead = 20;
// Size of the header whose last two words, at 90 and 92, are width and height; a shorter file
// counts as corrupted.
constexpr size_t kFigListAt = 94;

// Order matters: the same members in another sequence count as a change. Letter case in names does
// not.
bool SameList(const NumberedList& a, const NumberedList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].number != b[i].number || !plat::EqualsNoCase(a[i].name, b[i].name)) return false;
  return true;
}

UsedMemberLists ToUsedLists(const Yp3Build& b) {
  UsedMemberLists out;
  const NumberedList* lists[3] = {&b.textures, &b.texts, &b.bitmaps};
  for (size_t k = 0; k < 3; ++k)
    for (const NumberedName& e : *lists[k]) out[k].push_back({e.number, e.name});
  return out;
}

// One table of offsets (from the table's start, filled in later) and its items.
struct Table {
  std::vector<uint32_t> itemAt;  // offset of each entry's item in the data area, or none
  std::vector<bool> present;
};

// Yes means that section 3 has been loaded from the stored file, No that it must be built, and
// Missing that a source file is absent and has already been reported.
enum class UpToDate { Yes, No, Missing };

// Compares the flags, the three lists and the file times with the stored build, and sets the
// section only when all of them agree.
UpToDate CheckUpToDate(Yp3Build& b, uint16_t flags) {
  BuildSession& s = b.session;
  if (AccessKindFile(s, kKindUse3) != 0) return UpToDate::No;
  auto en3 = ReadKindFile(s, kKindEn3, nullptr);
  // The flags sit in the last two bytes of the section head. A change of colour, compression or
  // orientation alters them and so forces a rebuild.
  if (!en3 || en3->size() < kSectionHead || plat::LoadU16(en3->data() + 18, kBig) != flags)
    return UpToDate::No;
  auto fsb = ReadKindFile(s, kKindFsb3, nullptr);
  if (!fsb) return UpToDate::No;
  // The lists come in the order in which they were written: textures, texts, bitmaps. Each is
  // decoded only if the one before it was, as they share one reader.
  plat::ByteReader in(*fsb, plat::Endian::Little);
  auto t = DecodeNumberedList(in);
  auto x = t ? DecodeNumberedList(in) : t;
  auto m = x ? DecodeNumberedList(in) : x;
  if (!m || !SameList(*t, b.textures) || !SameList(*x, b.texts) || !SameList(*m, b.bitmaps))
    return UpToDate::No;
  const auto built = GetKindFileTime(s, kKindEn3);
  // Registered texts have one change time for the whole set. Equal times count as up to date, here
  // and for the files below.
  if (!built || (s.texts && *built < s.texts->changeTime)) return UpToDate::No;
  // A stale file only clears this flag instead of returning, so that a missing file later in the
  // lists is still found and reported.
  bool fresh = true;
  for (const NumberedName& e : b.textures) {
    auto time = GetKindFileTime(s, kKindTextureFile, e.name.c_str());
    if (!time) {
      s.LogF("Texture[%s.TEX] does not exist.(EL030)\n", e.name.c_str());
      LogKindFileWhy(s, kKindTextureFile, e.name.c_str());
      return UpToDate::Missing;
    }
    if (*time > *built) fresh = false;
  }
  for (const NumberedName& e : b.bitmaps) {
    auto time = GetKindFileTime(s, kKindBitmapFile, e.name.c_str());
    if (!time) {
      s.LogF("Bitmap[%s.BMP] does not exist.(EL040)\n", e.name.c_str());
      LogKindFileWhy(s, kKindBitmapFile, e.name.c_str());
      return UpToDate::Missing;
    }
    if (*time > *built) fresh = false;
  }
  if (!fresh) return UpToDate::No;
  // Moved only after the last check, so a refused file never ends up in the section.
  b.sections[2] = std::move(*en3);
  return UpToDate::Yes;
}

int16_t ListOrderFault(BuildSession& s, const char* what) {
  s.LogF("The %s list is out of order.\n", what);
  return kGen1Failed;
}

}  // namespace

// Each entry takes 11 bytes, a 16-bit number and a 9-byte name field that gets at most 8
// characters. The byte order is that of the writer passed in.
void EncodeNumberedList(plat::ByteWriter& out, const NumberedList& list) {
  out.i16(int16_t(list.size()));
  for (const NumberedName& e : list) {
    out.i16(e.number);
    out.fixedString(e.name.substr(0, 8), 9);
  }
}

plat::Result<NumberedList> DecodeNumberedList(plat::ByteReader& in) {
  const int16_t count = in.i16();
  // The whole list must be present before the first entry is read: a count of 3 needs 33 more
  // bytes.
  if (!in.ok() || count < 0 || !in.has(size_t(count) * 11)) return plat::Fail("member list is cut short");
  NumberedList list;
  for (int16_t i = 0; i < count; ++i) {
    NumberedName e;
    e.number = in.i16();
    e.name = in.fixedString(9);
    list.push_back(std::move(e));
  }
  return list;
}

// The result is both stored in the section and used to judge whether a stored one still fits. One
// colour bit alone gives 0x84; other depths with compression and portrait give 0x08 + 0x10 + 0x20
// + 0x80 = 0xB8.
uint16_t DisplayFlagsPac(const BuildSession& s) {
  uint16_t flags = s.project->colorBits == 1 ? 4 : 8;
  if (s.project->compressBitmaps) flags |= 0x10;
  if (s.project->portrait) flags |= 0x20;
  return uint16_t(flags | 0x80);
}

plat::Bytes TextItemPac(std::string_view text) {
  plat::Bytes out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A line break CR LF is reduced to its CR; a line feed on its own is kept.
    if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') continue;
    out.push_back(uint8_t(text[i]));
  }
  out.push_back(0);
  // Items have even length: "AB" becomes four bytes with two zeros, while "ABC" needs only its
  // terminator.
  if (out.size() % 2) out.push_back(0);
  return out;
}

// Reorders the bitmap from plane after plane to row after row, with the row of each wanted plane
// in turn. Gives nothing when the header or the plane data is cut short.
std::optional<plat::Bytes> BitmapItemPac(std::span<const uint8_t> btm, const BitmapItemOptions& o) {
  if (btm.size() < 94) return std::nullopt;
  const uint32_t width = plat::LoadU16(btm.data() + 90, plat::Endian::Little);
  const uint32_t height = plat::LoadU16(btm.data() + 92, plat::Endian::Little);
  const uint32_t rowBytes = (width + 7) / 8;
  const size_t plane = size_t(rowBytes) * height;
  // Four planes are required in the source even when only one is put out.
  if (plane * 4 > btm.size() - 94) return std::nullopt;
  const uint8_t* planes = btm.data() + 94;
  // One dot of a plane; the leftmost dot of a byte is its highest bit.
  auto dot = [&](int p, uint32_t x, uint32_t y) {
    return (planes[size_t(p) * plane + size_t(y) * rowBytes + x / 8] >> (7 - x % 8)) & 1;
  };
  const uint32_t outW = o.vertical ? height : width;
  const uint32_t outH = o.vertical ? width : height;
  const uint32_t outRow = (outW + 7) / 8;
  plat::Bytes stream;
  for (uint32_t y = 0; y < outH; ++y) {
    for (int p = 0; p < o.planes; ++p) {
      if (!o.vertical) {
        const uint8_t* row = planes + size_t(p) * plane + size_t(y) * rowBytes;
        stream.insert(stream.end(), row, row + rowBytes);
      } else {
        for (uint32_t bx = 0; bx < outRow; ++bx) {
          uint8_t byte = 0;
          for (uint32_t bit = 0; bit < 8; ++bit) {
            const uint32_t x = bx * 8 + bit;
            // Turns the picture a quarter clockwise: the output dot (x, y) comes from source
            // column y and row height - 1 - x. With height 16, the top left dot is taken from
            // source (0, 15). Bits beyond the width stay 0.
            if (x < outW && dot(p, y, height - 1 - x)) byte |= uint8_t(0x80 >> bit);
          }
          stream.push_back(byte);
        }
      }
      // Rows are padded to an even length: a width of 20 gives 3 bytes and one zero.
      if (outRow % 2) stream.push_back(0);
    }
  }
  plat::ByteWriter w(kBig);
  w.u16(uint16_t(outW));
  w.u16(uint16_t(outH));
  // Width and height stay uncompressed in front. Compression can leave an odd length, so the data
  // is padded once more afterwards.
  plat::Bytes data = o.compress ? CompressRuns(stream) : std::move(stream);
  if (data.size() % 2) data.push_back(0);
  w.bytes(data);
  return w.take();
}

int16_t BuildMemberSectionPac(Yp3Build& b) {
  BuildSession& s = b.session;
  Gen1Services& svc = b.services;
  // These work files, and those of the textures and texts below, are written on every run, even
  // when the stored section is then reused.
  svc.WriteEdirFile();
  svc.WriteCfgFile();
  svc.WriteSrvFile();
  for (const NumberedName& e : b.textures) {
    if (svc.WriteFigFile(e.name) != 0) {
      s.LogF("Cannot write the work file of Texture[%s]. %s\n", e.name.c_str(), s.writeFailure.c_str());
      return kGen1Failed;
    }
  }
  if (svc.WriteChrFile() != 0) {
    s.LogF("Cannot write the text work file. %s\n", s.writeFailure.c_str());
    return kGen1Failed;
  }

  const uint16_t flags = DisplayFlagsPac(s);
  switch (CheckUpToDate(b, flags)) {
    case UpToDate::Yes: return kGen1Done;
    case UpToDate::Missing: return kGen1Failed;
    case UpToDate::No: break;
  }

  // Strictly rising numbers are needed because the last one sets the table size and each number is
  // an index into it. A duplicate is refused as well.
  for (size_t i = 1; i < b.textures.size(); ++i)
    if (b.textures[i].number <= b.textures[i - 1].number) return ListOrderFault(s, "texture");
  for (size_t i = 1; i < b.texts.size(); ++i)
    if (b.texts[i].number <= b.texts[i - 1].number) return ListOrderFault(s, "text");

  const bool vertical = s.project->portrait != 0;
  plat::Bytes data;
  // Entries per table: an item's offset in the data area, or none.
  std::array<std::vector<std::optional<uint32_t>>, 3> tables;

  const int16_t topTexture = b.textures.empty() ? -1 : b.textures.back().number;
  // The table runs from 0 to the highest number: textures 1 and 3 give four entries, with 0 and 2
  // left empty. With no texture the size is -1 + 1 = 0.
  tables[0].assign(size_t(topTexture + 1), std::nullopt);
  for (const NumberedName& e : b.textures) {
    auto fig = ReadKindFile(s, kKindFig, e.name.c_str());
    if (!fig) {
      s.LogF("Texture[%s.TEX] does not exist.(EL030)\n", e.name.c_str());
      return kGen1Failed;
    }
    if (fig->size() < kFigListAt) {
      s.LogF("Texture[%s.TEX] corrupted.(EL031)\n", e.name.c_str());
      return kGen1Failed;
    }
    const uint16_t width = plat::LoadU16(fig->data() + 90, plat::Endian::Little);
    const uint16_t height = plat::LoadU16(fig->data() + 92, plat::Endian::Little);
    // Set anew for each texture before its figures are converted; the value of the last texture
    // remains in the project.
    s.project->rotationBase = uint16_t(height - 1);
    plat::Bytes item;
    plat::ByteWriter w(kBig);
    w.u16(vertical ? height : width);
    w.u16(vertical ? width : height);
    item = w.take();
    if (svc.ConvertFigureList(*fig, b.bitmaps, item) < 0) return kGen1Failed;
    // The offset counts from the start of the data area, since the table sizes are not all known
    // yet; it is converted when the tables are written.
    tables[0][size_t(e.number)] = uint32_t(data.size());
    data.insert(data.end(), item.begin(), item.end());
  }

  const int16_t topText = b.texts.empty() ? -1 : b.texts.back().number;
  tables[1].assign(size_t(topText + 1), std::nullopt);
  for (const NumberedName& e : b.texts) {
    const int16_t index = s.FindTextIndex(e.name.c_str());
    if (index < 0) {
      s.LogF("Registered Text[%s] does not exist.(EL050)\n", e.name.c_str());
      return kGen1Failed;
    }
    const char* text = s.texts->entries[index].text;
    // The text is mapped in a copy, so the registered text of the session stays unchanged. A null
    // text becomes an empty item of two zero bytes.
    std::string copy = text ? text : "";
    s.MapDbcsToLocal(copy.data(), uint16_t(std::min<size_t>(copy.size(), 0xFFFF)));
    plat::Bytes item = TextItemPac(copy);
    tables[1][size_t(e.number)] = uint32_t(data.size());
    data.insert(data.end(), item.begin(), item.end());
  }

  // Bitmap entries are appended, not indexed, so the numbers must run 0, 1, 2 without a gap.
  for (size_t i = 0; i < b.bitmaps.size(); ++i)
    if (b.bitmaps[i].number != int16_t(i)) return ListOrderFault(s, "bitmap");
  BitmapItemOptions options;
  options.planes = s.project->colorBits == 1 ? 1 : 4;
  options.vertical = vertical;
  options.compress = s.project->compressBitmaps != 0;
  for (const NumberedName& e : b.bitmaps) {
    // The conversion reports a missing or damaged bitmap itself; a failed conversion never
    // leaves a panel bitmap to read, whatever an earlier build left behind.
    const size_t logged = s.log.length;
    const bool converted = svc.WriteBtmFile(e.name) == 0;
    auto btm = converted ? ReadKindFile(s, kKindBtm, e.name.c_str()) : std::nullopt;
    if (!btm) {
      // Adds a message only if the conversion has logged none, so one fault is not reported twice.
      if (s.log.length == logged) {
        s.LogF("Bitmap[%s.BMP] does not exist.(EL040)\n", e.name.c_str());
        LogKindFileWhy(s, kKindBitmapFile, e.name.c_str());
      }
      return kGen1Failed;
    }
    auto item = BitmapItemPac(*btm, options);
    if (!item) {
      s.LogF("Bitmap[%s.BMP] corrupted.(EL041)\n", e.name.c_str());
      LogKindFileWhy(s, kKindBitmapFile, e.name.c_str(), "it is not a bitmap file");
      return kGen1Failed;
    }
    tables[2].push_back(uint32_t(data.size()));
    data.insert(data.end(), item->begin(), item->end());
  }

  // Head, flags, tables, data.
  plat::ByteWriter w(kBig);
  uint32_t tableAt = kSectionHead;
  uint32_t dataAt = kSectionHead;
  // All tables lie between head and data: 4, 2 and 1 entries put them at 20, 36 and 44 and the
  // data at 48.
  for (const auto& t : tables) dataAt += uint32_t(4 * t.size());
  for (const auto& t : tables) {
    w.u16(uint16_t(t.size()));
    w.u32(t.empty() ? 0 : tableAt);
    tableAt += uint32_t(4 * t.size());
  }
  w.u16(flags);
  // Starts again at the first table, as each entry is measured from the start of its own table.
  tableAt = kSectionHead;
  for (const auto& t : tables) {
    // With the tables at 20, 36 and 44, a text item 100 bytes into the data gets 48 + 100 - 36 =
    // 112. The data lies behind every table, so a real item cannot get 0, the value of an empty
    // entry.
    for (const auto& item : t) w.u32(item ? dataAt + *item - tableAt : 0);
    tableAt += uint32_t(4 * t.size());
  }
  w.bytes(data);
  b.sections[2] = w.take();

  // Both old files go before either is written. If a write then fails, CheckUpToDate does not find
  // a new section beside an old list, or the reverse, and the next run builds again.
  DeleteKindFile(s, kKindFsb3);
  DeleteKindFile(s, kKindEn3);
  plat::ByteWriter fsb(plat::Endian::Little);
  EncodeNumberedList(fsb, b.textures);
  EncodeNumberedList(fsb, b.texts);
  EncodeNumberedList(fsb, b.bitmaps);
  if (!WriteKindFile(s, kKindEn3, nullptr, b.sections[2], 1) ||
      !WriteKindFile(s, kKindFsb3, nullptr, fsb.data(), 1) ||
      WriteUsedMemberList(s, ToUsedLists(b)) != 0) {
    s.LogF("Cannot write the member files of the project. %s\n", s.writeFailure.c_str());
    return kGen1Failed;
  }
  return kGen1Done;
}

}  // namespace kiltrum
