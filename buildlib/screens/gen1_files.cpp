/*
 * Builds the project-wide panel files in memory and stores them through Save. The FIG, BTM and FON
 * writers load a source into a PacWriter's pad and append the result to its out buffer, while the
 * others fill a ByteWriter directly from the session's project, text and registration tables. The
 * writers share the session and the status field, which carries warnings and texture errors beside
 * the return value. A warning is stored only over 0, so it never replaces an earlier -1.
 */
#include "buildlib/screens/gen1_files.h"

#include <algorithm>
#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/screens/pac_writer.h"
#include "platform/base/codepage.h"
#include "platform/base/mbcs_name.h"

namespace kiltrum::screens {

namespace {

constexpr char kPanelFolder[] = "C:\\AT\\";
constexpr size_t kCfgFolderField = 34;

void PutName(plat::ByteWriter& out, const std::string& name, size_t field) {
  // Cutting to one byte less than the field leaves room for the closing zero: field 9 keeps 8
  // characters.
  out.fixedString(name.substr(0, field - 1), field);
}

bool Save(BuildSession& s, int16_t kind, const char* name, const plat::ByteWriter& out) {
  if (WriteKindFile(s, kind, name, out.data(), 1)) return true;
  // A failed write may leave part of a file, so it is deleted before the failure is reported.
  DeleteKindFile(s, kind, name);
  return false;
}

std::string FileNamePart(const std::string& path) {
  return std::string(plat::TitleOf(path));
}

}  // namespace

PanelPalette GetPadPaletteRgb(const BuildSession& s, const std::string& bitmapName) {
  // Zero-filled first, so entries that the bitmap's palette does not supply stay 0.
  PanelPalette p{};
  const std::vector<PanelRgb> colours = ReadPadPalette(s, bitmapName, p.size());
  std::copy_n(colours.begin(), std::min(colours.size(), p.size()), p.begin());
  return p;
}

uint8_t NearestPanelColour(bool monochrome, const PanelPalette& palette, PanelRgb colour,
                           uint8_t preferred) {
  // The three channels are summed against 384: 128, 128, 128 gives 1, while 127, 128, 128 gives 0.
  if (monochrome) return int(colour.r) + colour.g + colour.b >= 384 ? 1 : 0;
  // Tested before the search so that a colour present twice in the palette keeps the number it
  // already had. A preferred number of 16 or more is ignored.
  if (preferred < palette.size() && palette[preferred] == colour) return preferred;
  return NearestColour(colour, palette);
}

bool CropTextTo20Lines(std::string& text) {
  int c = 0, n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = uint8_t(text[i]);
    if (b == '\r' || c == 79 || (c == 78 && plat::IsLeadByte(b))) {
      ++n;
      c = 0;
    } else {
      ++c;
    }
    if (n == 20) {
      text.resize(i);
      return true;
    }
  }
  return false;
}

// "D:\WORK\LINE1\" gives "C:\AT\LINE1\". A folder of two characters or fewer, or one without a
// usable separator, gives the panel root alone.
std::string CfgFolderPath(const std::string& folder) {
  std::string path = kPanelFolder;
  if (folder.size() <= 2) return path;
  // The folder's last element with its closing separator (the last character is not looked at).
  const size_t i = plat::LastSeparator(std::string_view(folder).substr(0, folder.size() - 1));
  if (i == std::string::npos || i == 0) return path;
  std::string last = folder.substr(i + 1);
  if (plat::EndsWithSeparator(last)) last.back() = '\\';
  return path + last;
}

int16_t Gen1FileWriter::WriteFigFile(const char* textureName) {
  PacWriter w(session);
  w.screenName = textureName ? textureName : "";
  w.textureFile = true;
  if (w.ReadKindFileToPad(kKindTextureFile, textureName) != 0) return -1;
  // Width and height are read from inside the header at 270 and 272, where InU16 would turn a
  // short file into a silent 0.
  if (w.pad.size() < kDataFileHeaderSize) {
    session.LogF("Failed to read Screen[%s].(EL008)\n", w.screenName.c_str());
    return -1;
  }
  const uint16_t width = InU16(w.pad, 270), height = InU16(w.pad, 272);
  w.WriteSystemFileHeader(kSystemKindScreen, true);
  // Marks the start of the converted block, whose first four bytes are overwritten with the size
  // once the conversion is done. Width goes in the low half and height in the high half: 320 by
  // 240 becomes 0x00F00140.
  const size_t lengthAt = w.out.size();
  if (w.ConvertPadBlockToPac(kPacDrawings) != 0) return -1;
  w.out.putU32At(lengthAt, uint32_t(width) | uint32_t(height) << 16);
  if (w.status == 1 && status == 0) status = 1;
  if (w.status < 0) {
    // A texture inside that is missing or damaged: the figure file would lack its elements.
    status = w.status;
    DeleteKindFile(session, 102, textureName);
    return -1;
  }
  return Save(session, 102, textureName, w.out) ? 0 : -1;
}

int16_t Gen1FileWriter::WriteBtmFile(const char* bitmapName) {
  PacWriter w(session);
  w.screenName = bitmapName ? bitmapName : "";
  if (w.ReadKindFileToPad(kKindBitmapFile, bitmapName) != 0) return -1;
  w.WriteSystemFileHeader(kSystemKindPlain, false);
  if (w.ConvertBitmapPac() != 0) return -1;
  if (w.status == 1 && status == 0) status = 1;
  return Save(session, 103, bitmapName, w.out) ? 0 : -1;
}

int16_t Gen1FileWriter::WriteFonFile() {
  const char* path = session.project ? session.project->externalCharFile : nullptr;
  std::string name = FileNamePart(path ? path : "");
  PacWriter w(session);
  w.screenName = name;
  if (!path || !*path || w.ReadKindFileToPad(8, nullptr) != 0) {
    if (!path || !*path) session.LogF("External character file[%s] does not exist.(EL070)\n", "");
    return -1;
  }
  // The size test comes first so that the subtraction cannot wrap, and the body length is compared
  // without adding to it, so a huge value cannot overflow. A 404-byte pad allows a body of up to
  // 100 bytes. The reads below start from w.cursor, so the check covers them only while it stands
  // at the end of the file header.
  if (w.pad.size() < kDataFileHeaderSize + 16 ||
      InU32(w.pad, kDataFileHeaderSize + 4) > w.pad.size() - kDataFileHeaderSize - 16) {
    session.LogF("Failed to read Screen[%s].(EL008)\n", name.c_str());
    return -1;
  }
  w.WriteSystemFileHeader(kSystemKindPlain, true);
  const uint32_t body = InU32(w.pad, w.cursor + 4);
  w.out.u16(InU16(w.pad, w.cursor + 8));
  w.out.bytes(std::span(w.pad).subspan(w.cursor + 16, body));
  return Save(session, 107, name.c_str(), w.out) ? 0 : -1;
}

// Writes a count, then for each text its name, its length with the closing zero, and its bytes.
// Without a text table the file still gets a count of 0.
int16_t Gen1FileWriter::WriteChrFile() {
  plat::ByteWriter out(plat::Endian::Little);
  EncodeSystemFileHeader(out, {kSystemKindPlain, {}});
  const MKC_STR* texts = session.texts;
  const uint16_t count = texts ? texts->count : 0;
  out.u16(count);
  for (uint16_t i = 0; i < count; ++i) {
    const MKC_STR_ENTRY& e = texts->entries[i];
    std::string source = e.text ? e.text : "";
    std::string text;
    // Drops the LF of a CR LF pair before cropping, which would otherwise count it as a column of
    // the next line. A lone LF stays.
    for (size_t k = 0; k < source.size(); ++k)
      if (!(source[k] == '\n' && k > 0 && source[k - 1] == '\r')) text += source[k];
    std::string name = e.name ? e.name : "";
    if (CropTextTo20Lines(text)) {
      session.LogF("Registered Text[%s] cropped to 20 lines(WL101)\n", name.c_str());
      if (status == 0) status = 1;
    }
    session.MapLocalToDbcs(text.data(), uint16_t(std::min<size_t>(text.size(), 0xFFFF)));
    PutName(out, name, 9);
    // At most 1599 bytes are left after cropping (20 lines of up to 80, less the closing byte), so
    // the length fits 16 bits.
    out.u16(uint16_t(text.size() + 1));
    out.cString(text);
  }
  return Save(session, 104, nullptr, out) ? 0 : -1;
}

int16_t Gen1FileWriter::WriteSrvFile() {
  plat::ByteWriter out(plat::Endian::Little);
  EncodeSystemFileHeader(out, {kSystemKindPlain, {}});
  const MKC_REG* reg = session.registrations;
  struct Range {
    size_t first;
    uint16_t count;
  };
  // Three sections, each with its own count and numbering from 1; slots 0, 1024 and 2049 are
  // passed over. Slot 1030 is written as number 6 of the second section.
  for (Range r : {Range{1, 1023}, Range{1025, 1024}, Range{2050, 1024}}) {
    const size_t countAt = out.size();
    out.u16(0);
    uint16_t n = 0;
    for (uint16_t k = 0; reg && k < r.count; ++k) {
      const char* name = reg->names[r.first + k];
      if (!name || !*name) continue;
      out.u16(uint16_t(k + 1));
      PutName(out, name, 9);
      ++n;
    }
    // Empty names are skipped, so the count is known only now and replaces the placeholder.
    out.putU16At(countAt, n);
  }
  return Save(session, 105, nullptr, out) ? 0 : -1;
}

int16_t Gen1FileWriter::WriteCfgFile() {
  const MKC_PROJ* p = session.project;
  if (!p) return -1;
  const std::string folder = CfgFolderPath(p->projectFolder ? p->projectFolder : "");
  // The panel's field holds 33 characters; a longer path would name another folder.
  if (folder.size() >= kCfgFolderField) {
    // The offset 6 skips the panel root, so the message shows just the folder name.
    session.LogF("Project folder name[%s] is too long for the panel.\n", folder.c_str() + 6);
    return -1;
  }
  plat::ByteWriter out(plat::Endian::Little);
  EncodeSystemFileHeader(out, {kSystemKindPlain, {}});
  PutName(out, folder, kCfgFolderField);
  uint16_t flags = 0;
  if (p->colorBits == 4) flags |= 0x0002;
  // Both dimensions are tested so that a turned screen gets the same size bits: 640 by 480 and 480
  // by 640 both give 0x0210, before the colour and portrait bits.
  flags |= (p->screenWidth == 640 || p->screenHeight == 640) ? 0x0010 : 0x0020;
  if (p->screenHeight == 240 || p->screenHeight == 320) flags |= 0x0100;
  if (p->screenHeight == 480 || p->screenWidth == 480) flags |= 0x0200;
  if (p->portrait) flags |= 0x1000;
  out.u16(flags);
  out.u16(p->halftoneColor);
  out.u16(0);
  out.u16(p->compressBitmaps);
  const std::string fon = FileNamePart(p->externalCharFile ? p->externalCharFile : "");
  // Refused here because PutName would silently shorten the name.
  if (fon.size() > 8) {
    session.LogF("External character file[%s] name is too long for the panel.\n", fon.c_str());
    return -1;
  }
  PutName(out, fon, 9);
  std::string comment = p->comment ? p->comment : "";
  if (comment.size() > 40) comment.resize(40);
  session.MapLocalToDbcs(comment.data(), uint16_t(comment.size()));
  out.fixedString(comment, 41);
  for (int i = 0; i < 8; ++i) {
    std::string o = p->options[i] ? p->options[i] : "..";
    // Options are cut to two characters; a missing one or ".." is stored as an empty field.
    o = o.substr(0, 2);
    if (o == "..") o.clear();
    out.fixedString(o, 3);
  }
  return Save(session, 106, nullptr, out) ? 0 : -1;
}

int16_t Gen1FileWriter::WriteEdirFile() {
  plat::ByteWriter out(plat::Endian::Little);
  // Just the six characters of the root, without closing zero or system-file header.
  out.bytes(std::span(reinterpret_cast<const uint8_t*>(kPanelFolder), 6));
  return Save(session, 110, nullptr, out) ? 0 : -1;
}

}  // namespace kiltrum::screens
