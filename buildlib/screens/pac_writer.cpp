// The PAC writer: header, palette, the screen's blocks, the part entries and the parts section.
#include "buildlib/screens/pac_writer.h"

#include <cstdio>
#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"

namespace kiltrum::screens {

namespace {

// The palette area of the input; ConvertPaletteToPac reads at most its first 64 bytes and skips
// the rest.
constexpr size_t kPaletteBytes = 1024;
// In the input's block header the u32 at 4 is the body length and the u16 at 8 the element count.
constexpr size_t kBlockHeader = 16;
// The head of an arrangement part; its u32 at 36 is the length of the embedded image that follows.
constexpr size_t kPartHead = 40;
constexpr size_t kPartPayload = 20;
constexpr uint16_t kGroupHead = 0x301;
constexpr uint16_t kGroupMember = 0x302;

}  // namespace

// Monochrome models get all sixteen words. On the others only words 8 to 15 are enforced, and
// words 0 to 7 come from the screen.
const std::array<uint16_t, 16> kDefaultPacPalette = {0x000, 0x00F, 0x0F0, 0x0FF, 0xF00, 0xF0F,
                                                     0xFF0, 0xFFF, 0x000, 0x669, 0xAAD, 0xFFF,
                                                     0x00F, 0x0F0, 0xF00, 0xFF0};

// For example, the bytes 5F 60 8F give 0x658: 6 from the second byte, 5 from the first and 8 from
// the third.
uint16_t PacColourWord(const uint8_t* e) {
  return uint16_t(((e[1] >> 4) << 8) | ((e[0] >> 4) << 4) | (e[2] >> 4));
}

PacWriter::PacWriter(BuildSession& s) : session(s) {}

void PacWriter::ReportDamaged() {
  session.LogF("Failed to read Screen[%s].(EL008)\n", screenName.c_str());
}

// Most messages print screenName and not name, so it must be set before the call. Pad and cursor
// change only on success.
int16_t PacWriter::ReadKindFileToPad(int16_t kind, const char* name) {
  if (AccessKindFile(session, kind, name) != 0) {
    switch (kind) {
      case kKindPad: session.LogF("Screen[%s] does not exist.(EL006)\n", screenName.c_str()); break;
      case kKindTextureFile:
        session.LogF("Texture[%s.TEX] does not exist.(EL030)\n", screenName.c_str());
        break;
      case kKindBitmapFile:
        session.LogF("Bitmap[%s.BMP] does not exist.(EL040)\n", screenName.c_str());
        break;
      default: {
        auto path = MakeFilePath(session, kind, name);
        session.LogF("External character file[%s] does not exist.(EL070)\n",
                     path ? path->c_str() : "");
      }
    }
    if (kind == kKindPad || kind == kKindTextureFile || kind == kKindBitmapFile) LogKindFileWhy(session, kind, name);
    return -1;
  }
  std::string why;
  auto bytes = ReadKindFile(session, kind, name, &why);
  if (!bytes) {
    session.LogF("Cannot open Screen[%s].(EL007)\n", screenName.c_str());
    if (!why.empty()) session.LogF("%s\n", why.c_str());
    return -1;
  }
  pad = std::move(*bytes);
  cursor = 0;
  return 0;
}

void PacWriter::WriteSystemFileHeader(uint16_t kind, bool withTitle) {
  SystemFileHeader90 h;
  h.kind = kind;
  if (withTitle) {
    // Both bounds are clamped, so a short input gives a shorter span and not one out of range. The
    // cursor still moves by the full header size, and the palette's bounds check then reports the
    // damage.
    size_t n = std::min(pad.size() - std::min(cursor, pad.size()), kDataFileHeaderSize);
    h.title = SystemTitleFrom(session, std::span(pad).subspan(std::min(cursor, pad.size()), n), false);
    cursor += kDataFileHeaderSize;
  }
  EncodeSystemFileHeader(out, h);
}

int16_t PacWriter::ConvertPaletteToPac() {
  if (cursor + kPaletteBytes > pad.size()) {
    ReportDamaged();
    return -1;
  }
  std::array<uint16_t, 16> words = kDefaultPacPalette;
  if (!IsMonochrome(session)) {
    for (size_t i = 0; i < 16; ++i) words[i] = PacColourWord(pad.data() + cursor + 4 * i);
    // The usual screen colours 5F 60 8F and 9F 9F CF reduce to 0x658 and 0x99C, slightly off the
    // panel defaults. Without these two replacements an unchanged screen would fail the comparison
    // below and raise the warning.
    if (words[9] == 0x658) words[9] = 0x669;
    if (words[10] == 0x99C) words[10] = 0xAAD;
    bool reset = false;
    // One differing word among 8 to 15 resets all eight.
    for (size_t i = 8; i < 16; ++i) reset = reset || words[i] != kDefaultPacPalette[i];
    if (reset) {
      session.LogF("Screen[%s] : Color palette set back to default.(WL100)\n", screenName.c_str());
      for (size_t i = 8; i < 16; ++i) words[i] = kDefaultPacPalette[i];
      Warn();
    }
  }
  cursor += kPaletteBytes;
  for (uint16_t w : words) out.u16(w);
  return 0;
}

// Reads the block header at the cursor, checks the body against the input and hands it to the
// converter of its kind. A program is written with a u16 length; the other kinds get a u32 length
// and a count word.
int16_t PacWriter::ConvertPadBlockToPac(int kind) {
  if (cursor + kBlockHeader > pad.size()) {
    ReportDamaged();
    return -1;
  }
  const uint32_t body = InU32(pad, cursor + 4);
  const uint16_t count = InU16(pad, cursor + 8);
  cursor += kBlockHeader;
  // The subtraction can't wrap, because the check above proved that the cursor is within pad.
  if (body > pad.size() - cursor) {
    ReportDamaged();
    return -1;
  }
  const size_t end = cursor + body;
  if (kind == kPacProgram) {
    // The text without its terminating zero; a block without a body counts as an empty text.
    uint16_t n = body == 0 ? 0 : uint16_t(std::min<uint32_t>(body - 1, 0xFFFF));
    out.u16(n);
    if (n != 0) {
      std::string text(reinterpret_cast<const char*>(pad.data() + cursor), n);
      session.MapLocalToDbcs(text.data(), n);
      out.bytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), n));
    }
    cursor = end;
    return 0;
  }
  // The length is known only after the conversion, so a zero holds its place and is overwritten
  // below.
  const size_t lengthAt = out.size();
  out.u32(0);
  const size_t countAt = out.size();
  out.u16(count);
  int16_t rc = 0;
  switch (kind) {
    case kPacDrawings: rc = ConvertDrawingElementsPac(count, end, countAt); break;
    case kPacControls: rc = ConvertControlsToPac(count, end); break;
    case kPacParts:
      // Only the entries are written now. The count and the start position are kept for
      // WritePartsSectionPac, which goes over the same records again after the templates and
      // program.
      partCount = count;
      partDataCursor = cursor;
      rc = WritePartEntriesPac(end);
      break;
    case kPacTemplates: rc = CopyTemplateTableToPac(count, end); break;
    default: rc = -1;
  }
  // The length leaves out its own four bytes: a block with no elements gets 2, for the count word.
  out.putU32At(lengthAt, uint32_t(out.size() - lengthAt - 4));
  // Other kinds jump to the end of the body whatever their converter consumed; parts leave the
  // cursor behind the last record read.
  if (rc == 0 && kind != kPacParts) cursor = end;
  return rc;
}

int16_t PacWriter::CopyTemplateTableToPac(uint16_t count, size_t end) {
  // Each template is two texts, a name and a value. Twice a u16 count can pass 65535, hence the
  // wider counter.
  for (uint32_t i = 0; i < 2u * count; ++i) {
    if (cursor + 4 > end) {
      ReportDamaged();
      return -1;
    }
    uint32_t n = InU32(pad, cursor);
    if (n > end - cursor - 4) {
      ReportDamaged();
      return -1;
    }
    std::string s(reinterpret_cast<const char*>(pad.data() + cursor + 4), n);
    session.MapLocalToDbcs(s.data(), uint16_t(std::min<uint32_t>(n, 0xFFFF)));
    out.u16(uint16_t(n));
    out.bytes(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
    cursor += 4 + n;
  }
  return 0;
}

// Writes one 32-byte entry per part and checks every record's length on the way.
// WritePartsSectionPac uses those lengths unchecked, so this pass has to succeed first.
int16_t PacWriter::WritePartEntriesPac(size_t end) {
  size_t headEntry = 0;
  bool haveHead = false;
  for (uint16_t i = 0; i < partCount; ++i) {
    const size_t rec = cursor;
    if (rec + kPartHead > end) {
      ReportDamaged();
      return -1;
    }
    const uint32_t image = InU32(pad, rec + 36);
    // The image must end inside the block and be long enough for the header and payload fields
    // read below.
    if (image > end - rec - kPartHead || image < kDataFileHeaderSize + kPartPayload) {
      ReportDamaged();
      return -1;
    }
    const uint16_t type = InU16(pad, rec);
    const size_t payload = rec + kPartHead + kDataFileHeaderSize;
    const uint16_t aligned = InU16(pad, payload);
    const size_t at = out.size();
    out.u16(type == kGroupHead ? 1 : 0);
    out.u16(InU16(pad, rec + 26));
    for (int k = 0; k < 4; ++k) out.u16(InU16(pad, rec + 18 + 2 * k));
    std::string name = InText(pad, rec + 8, 10);
    out.fixedString(name.substr(0, 9), 10);
    char key[4];
    // The key is three digits and a zero byte; part 1000 gets "000" again. WritePartsSectionPac
    // must form the same key.
    std::snprintf(key, sizeof key, "%03u", unsigned(i % 1000));
    out.bytes(std::span(reinterpret_cast<const uint8_t*>(key), 4));
    out.u8(uint8_t(InU16(pad, rec + 28)));
    out.u8(uint8_t(InU16(pad, rec + 30)));
    out.u8(uint8_t(aligned));
    out.u8(uint8_t(InU16(pad, payload + 2)));
    out.u8(uint8_t(InU16(pad, payload + 4)));
    out.u8(0);
    // Members act on the latest head before them. Parts of other types in between don't end the
    // group, and a member before the first head changes nothing.
    if (type == kGroupHead) {
      headEntry = at;
      haveHead = true;
    } else if (type == kGroupMember && aligned != 0 && haveHead) {
      // Byte 28 of the head's entry (little-endian pair with byte 29).
      out.putU16At(headEntry + 28, uint16_t(1 | out.data()[headEntry + 29] << 8));
    }
    cursor = rec + kPartHead + image;
  }
  return 0;
}

// Writes the fixed front of a part record and fills partArea and the origin for the conversion of
// the blocks that follow. The cursor ends on the part's first block.
int16_t PacWriter::WritePartHeaderPac(size_t recordEnd) {
  const size_t rec = cursor;
  const size_t image = rec + kPartHead;
  const size_t payload = image + kDataFileHeaderSize;
  if (payload + kPartPayload > recordEnd) {
    ReportDamaged();
    return -1;
  }
  partName = InText(pad, rec + 8, 10);
  const uint16_t width = InU16(pad, image + 270), height = InU16(pad, image + 272);
  partArea.active = true;
  partArea.aligned = InU16(pad, payload);
  partArea.width = width;
  partArea.height = height;
  partArea.texture = InText(pad, payload + 6, 10);
  partArea.colour = InU16(pad, payload + 16);
  // The members keep the signed 16-bit origin, while the record takes only its low byte.
  originX = int16_t(InU16(pad, payload + 2));
  originY = int16_t(InU16(pad, payload + 4));
  SystemFileHeader90 h;
  h.kind = kSystemKindScreen;
  h.title = SystemTitleFrom(session, std::span(pad).subspan(image, kDataFileHeaderSize), true);
  EncodeSystemFileHeader(out, h);
  out.u16(width);
  out.u16(height);
  out.u8(uint8_t(partArea.aligned));
  out.u8(uint8_t(originX));
  out.u8(uint8_t(originY));
  cursor = payload + kPartPayload;
  return 0;
}

int16_t PacWriter::WritePartsSectionPac() {
  // Goes back to the first part record, as the templates and program have moved the cursor on.
  cursor = partDataCursor;
  for (uint16_t i = 0; i < partCount; ++i) {
    const size_t rec = cursor;
    const size_t recordEnd = rec + kPartHead + InU32(pad, rec + 36);
    char key[4];
    std::snprintf(key, sizeof key, "%03u", unsigned(i % 1000));
    out.bytes(std::span(reinterpret_cast<const uint8_t*>(key), 4));
    const size_t lengthAt = out.size();
    out.u32(0);
    if (WritePartHeaderPac(recordEnd) != 0) return -1;
    // This is the order in which DecodePacFile reads a part. ConvertPadBlockToPac checks a body
    // only against the whole input, so the tighter limit of the record is checked here first.
    for (int kind : {kPacDrawings, kPacControls, kPacTemplates, kPacProgram}) {
      // Each block must lie inside the part's record.
      if (cursor + kBlockHeader > recordEnd || InU32(pad, cursor + 4) > recordEnd - cursor - kBlockHeader) {
        ReportDamaged();
        return -1;
      }
      if (ConvertPadBlockToPac(kind) != 0) return -1;
    }
    out.putU32At(lengthAt, uint32_t(out.size() - lengthAt - 4));
    // Skips whatever the record holds behind its program block.
    cursor = recordEnd;
  }
  partName.clear();
  return 0;
}

int16_t PacWriter::MakePadToPac() {
  partArea = {};
  if (ReadKindFileToPad(kKindPad, screenName.c_str()) != 0) return -1;
  out = plat::ByteWriter(plat::Endian::Little);
  bool ok = pad.size() >= kDataFileHeaderSize;
  if (!ok) ReportDamaged();
  if (ok) {
    WriteSystemFileHeader(kSystemKindScreen, true);
    ok = ConvertPaletteToPac() == 0;
  }
  // After a failure the remaining blocks are skipped. The parts block has to come before
  // WritePartsSectionPac, which needs its count and position.
  for (int kind : {kPacDrawings, kPacParts, kPacTemplates, kPacProgram})
    if (ok) ok = ConvertPadBlockToPac(kind) == 0;
  if (ok) {
    out.u16(partCount);
    ok = WritePartsSectionPac() == 0;
  }
  partName.clear();
  if (ok) ok = WriteKindFile(session, kKindPac, screenName.c_str(), out.data(), 1);
  out = plat::ByteWriter(plat::Endian::Little);
  // The swap gives the buffer's memory back, which clear() need not do.
  plat::Bytes().swap(pad);
  // The status can be -1 while ok is still true, so both are tested.
  if (!ok || status == -1) DeleteKindFile(session, kKindPac, screenName.c_str());
  partArea = {};
  return ok ? 0 : -1;
}

}  // namespace kiltrum::screens
