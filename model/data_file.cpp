/*
 * Reads, writes and patches data files made of a 288-byte header, a payload whose size depends on
 * the kind, and a fixed sequence of blocks. Loading takes the whole file into memory and passes
 * one reader through header, tables, templates and program, so each encoder must write its blocks
 * in the order its reader expects. DataFileHeader keeps the raw bytes and decodes fields on
 * demand. The routines at the end work on a path alone: they read just the start of a file and
 * change header or palette in place.
 */
#include "model/data_file.h"

#include <algorithm>
#include <cstring>

#include "model/reports.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/input_limits.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"

namespace {

// Seven letters and the terminator fill the 8 signature bytes, so copies and comparisons of 8
// include the zero that IsValid demands.
constexpr char kSignatureText[] = "QXSYSID";

// Depth 1 gives 3, depth 4 gives 16 and depth 8 gives 256, which at 4 bytes each exactly fills the
// 1024-byte payload. Other depths outside 1 to 8 give 0, so the palette loops then copy nothing.
int PaletteEntries(int depth) { return depth == 1 ? 3 : (depth >= 1 && depth <= 8 ? (1 << depth) : 0); }

void ReportInvalid(const std::string& path) { ReportFileError(kMsgE006, path, kMsgE006Explanation); }

// Reads the header and its payload from the start of a file image; reports an invalid header.
bool ReadHeader(DataFileHeader& h, plat::ByteReader& r, const std::string& path, bool report) {
  auto got = h.FromMemory(r);
  if (!got) {
    // Just a header that fails IsValid is reported. An unknown kind or a payload cut short under a
    // valid header returns false without a message.
    if (report && !h.IsValid()) ReportInvalid(path);
    return false;
  }
  return true;
}

// The program block is last: the file must end with it.
bool ReadTail(TemplateTable& templates, ProgramText& program, plat::ByteReader& r) {
  // Both blocks share the reader, so templates must be consumed before the program; a failure
  // there leaves the program unread.
  return templates.FromMemory(r) != 0 && program.FromMemory(r) != 0;
}

}  // namespace

// ---- DataFileHeader ----

uint32_t DataFileHeader::PayloadSizeOfKind(uint16_t kind) {
  // A screen has room for 256 colours whatever its depth. The 0 of a texture is a real size while
  // the 0 of an unknown kind is not, so callers have to check the kind themselves.
  switch (kind) {
    case kFileScreen: return 1024;
    case kFilePart: return 20;
    case kFileGroup: return 8;
    case kFileTexture: return 0;
    default: return 0;
  }
}

// A library part gives 288 + 20 = 308 and a texture 288; 0 means the kind has no such header.
uint32_t DataFileHeader::ImageSizeOfKind(uint16_t kind) {
  if (kind < kFileScreen || kind > kFileTexture) return 0;
  return uint32_t(kSize) + PayloadSizeOfKind(kind);
}

int DataFileHeader::Create(std::string_view comment, uint16_t kind, uint16_t format, int16_t width,
                           int16_t height, uint16_t font, uint16_t depth, uint16_t pitch, uint16_t icon,
                           const uint32_t* colours) {
  // The signature doubles as the mark of a header already made, so a second call changes nothing.
  // The comparison is exact in case, unlike the one in IsValid.
  if (std::memcmp(head.data(), kSignatureText, 8) == 0) return 0;
  head.fill(0);
  std::memcpy(head.data(), kSignatureText, 8);
  // A long comment is cut to 257 bytes to leave room for the terminator; SetName refuses it
  // instead.
  SetRecText(head, kComment, kCommentSize, comment.substr(0, kCommentSize - 1));
  SetRecU16(head, kKind, kind);
  SetRecU16(head, kFormat, format);
  SetRecI16(head, kWidth, width);
  SetRecI16(head, kHeight, height);
  SetRecU16(head, kFont, font);
  SetRecU16(head, kDepth, depth);
  SetRecU16(head, kPitch, pitch);
  SetRecU16(head, kIcon, icon);
  // Checked after the fields are stored, so a failed call still leaves the signature behind, and a
  // retry on the same object is refused.
  if (kind < kFileScreen || kind > kFileTexture) return 0;
  payload.assign(PayloadSizeOfKind(kind), 0);
  // SetPalette checks the stored kind and the payload size, so both must be in place first.
  // Without colours the palette stays zero.
  if (kind == kFileScreen && colours) SetPalette(colours, depth);
  return 1;
}

std::string DataFileHeader::GetName() const { return RecText(head, kComment, kCommentSize); }

int DataFileHeader::SetName(std::string_view comment) {
  if (comment.size() > kCommentSize - 1) return 0;
  SetRecText(head, kComment, kCommentSize, comment);
  return 1;
}

// The caller's table needs room for the entries of the chosen depth, up to 256. The size test
// covers a header whose bytes were set without its payload.
int DataFileHeader::GetPalette(uint32_t* table, int depth) const {
  if (Kind() != kFileScreen || payload.size() < 1024) return 0;
  int n = PaletteEntries(depth ? depth : DepthCode());
  for (int i = 0; i < n; ++i) table[i] = RecU32(payload, 4 * size_t(i));
  return 1;
}

// Entries beyond the count for the depth keep their old values.
int DataFileHeader::SetPalette(const uint32_t* table, int depth) {
  if (Kind() != kFileScreen || payload.size() < 1024) return 0;
  int n = PaletteEntries(depth ? depth : DepthCode());
  for (int i = 0; i < n; ++i) SetRecU32(payload, 4 * size_t(i), table[i]);
  return 1;
}

// The fields end at byte 18 of the 20; the last two bytes are neither read here nor changed by
// SetPartInfo.
int DataFileHeader::GetPartInfo(PartInfo& out) const {
  if (Kind() != kFilePart || payload.size() < 20) return 0;
  out.aligned = RecU16(payload, kPayloadAligned);
  out.gridX = RecU16(payload, kPayloadGridX);
  out.gridY = RecU16(payload, kPayloadGridY);
  out.backTexture = RecText(payload, kPayloadBackTexture, kPayloadBackTextureSize);
  out.backColor = RecU16(payload, kPayloadBackColor);
  return 1;
}

int DataFileHeader::SetPartInfo(const PartInfo& info) {
  if (Kind() != kFilePart || payload.size() < 20) return 0;
  SetRecU16(payload, kPayloadAligned, info.aligned);
  SetRecU16(payload, kPayloadGridX, info.gridX);
  SetRecU16(payload, kPayloadGridY, info.gridY);
  // The name is cut to 8 bytes although its field holds 10, so at least two bytes remain after it.
  SetRecText(payload, kPayloadBackTexture, kPayloadBackTextureSize, std::string_view(info.backTexture).substr(0, 8));
  SetRecU16(payload, kPayloadBackColor, info.backColor);
  return 1;
}

int DataFileHeader::GetPartOrigin(uint16_t& aligned, uint16_t& x, uint16_t& y) const {
  if (Kind() != kFilePart || payload.size() < 20) return 0;
  aligned = RecU16(payload, kPayloadAligned);
  x = RecU16(payload, kPayloadGridX);
  y = RecU16(payload, kPayloadGridY);
  return 1;
}

// Changes the first three words alone, so the background texture and colour survive, which
// SetPartInfo would replace.
int DataFileHeader::SetPartOrigin(uint16_t aligned, uint16_t x, uint16_t y) {
  if (Kind() != kFilePart || payload.size() < 20) return 0;
  SetRecU16(payload, kPayloadAligned, aligned);
  SetRecU16(payload, kPayloadGridX, x);
  SetRecU16(payload, kPayloadGridY, y);
  return 1;
}

// A group uses the same offsets as a library part for its three words, which take 6 of its 8
// bytes.
int DataFileHeader::GetGroupInfo(GroupInfo& out) const {
  if (Kind() != kFileGroup || payload.size() < 8) return 0;
  out = GroupInfo{RecU16(payload, kPayloadAligned), RecU16(payload, kPayloadGridX), RecU16(payload, kPayloadGridY)};
  return 1;
}

int DataFileHeader::SetGroupInfo(const GroupInfo& info) {
  if (Kind() != kFileGroup || payload.size() < 8) return 0;
  SetRecU16(payload, kPayloadAligned, info.aligned);
  SetRecU16(payload, kPayloadGridX, info.gridX);
  SetRecU16(payload, kPayloadGridY, info.gridY);
  return 1;
}

bool DataFileHeader::IsValid() const {
  // Letter case is ignored for the seven letters, but the eighth byte must be zero.
  std::string_view sig(reinterpret_cast<const char*>(head.data()), 7);
  if (!plat::EqualsNoCase(sig, "QXSYSID") || head[7] != 0) return false;
  int16_t w = Width(), h = Height();
  uint16_t d = DepthCode();
  // Sizes are signed, so a stored value above 32767 reads as negative and fails. The kind is not
  // tested here; callers that need it check it separately.
  return w >= 1 && w <= 1600 && h >= 1 && h <= 1200 && (d == 1 || d == 4 || d == 8) && CellPitch() != 0;
}

size_t DataFileHeader::ToMemory(plat::ByteWriter& w) const {
  w.bytes(head);
  // For an unknown kind the result is 0 although the 288 header bytes are already in the writer.
  if (Kind() < kFileScreen || Kind() > kFileTexture) return 0;
  // The payload is padded with zeros or cut to the size of its kind, so the next block starts
  // where FromMemory will look for it.
  std::vector<uint8_t> pay(PayloadSizeOfKind(Kind()), 0);
  std::copy_n(payload.begin(), std::min(payload.size(), pay.size()), pay.begin());
  w.bytes(pay);
  return kSize + pay.size();
}

plat::Result<size_t> DataFileHeader::FromMemory(plat::ByteReader& r) {
  if (!r.has(kSize)) {
    r.skip(kSize);
    return plat::Fail("data-file header cut short");
  }
  auto bytes = r.view(kSize);
  // IsValid works on the stored bytes, so they are copied before the check. After a failure the
  // object holds the rejected header together with its earlier payload.
  std::copy(bytes.begin(), bytes.end(), head.begin());
  if (!IsValid()) return plat::Fail("data-file header invalid");
  uint16_t kind = Kind();
  if (kind < kFileScreen || kind > kFileTexture) return plat::Fail("data-file kind unknown");
  uint32_t n = PayloadSizeOfKind(kind);
  // A texture needs 0 bytes here and ends up with an empty payload.
  if (!r.has(n)) return plat::Fail("data-file payload cut short");
  auto pay = r.view(n);
  payload.assign(pay.begin(), pay.end());
  return kSize + n;
}

// ---- Holders ----

int ReadScreenData(ScreenData& d, std::span<const uint8_t> file, const std::string& path, Point16 origin) {
  // The order header, drawings, parts, templates, program mirrors EncodeScreenFile. The controls
  // of ScreenData are not part of the file and stay as they were.
  plat::ByteReader r(file);
  if (!ReadHeader(d.header, r, path, true)) return 0;
  if (!ReadDrawingTableFromMemory(r, d.drawings, origin, true)) return 0;
  if (!ReadPartTableFromMemory(r, d.parts, origin)) return 0;
  return ReadTail(d.templates, d.program, r) ? 1 : 0;
}

int ReadLibraryPartData(LibraryPartData& d, std::span<const uint8_t> file, const std::string& path,
                        Point16 origin) {
  // Same sequence as a screen, with a control table in place of the part table.
  plat::ByteReader r(file);
  if (!ReadHeader(d.header, r, path, true)) return 0;
  if (!ReadDrawingTableFromMemory(r, d.drawings, origin, true)) return 0;
  if (!ReadControlTableFromMemory(r, d.controls, origin, BlockSource::File)) return 0;
  return ReadTail(d.templates, d.program, r) ? 1 : 0;
}

int ReadDrawingListData(DrawingListData& d, std::span<const uint8_t> file, const std::string& path) {
  // A texture file ends after its drawings, so no templates or program are read.
  plat::ByteReader r(file);
  if (!ReadHeader(d.header, r, path, true)) return 0;
  return ReadDrawingTableFromMemory(r, d.drawings, Point16{}, true) ? 1 : 0;
}

int ReadPartListData(PartListData& d, std::span<const uint8_t> file, const std::string& path) {
  plat::ByteReader r(file);
  if (!ReadHeader(d.header, r, path, true)) return 0;
  return ReadPartTableFromMemory(r, d.parts, Point16{}) ? 1 : 0;
}

// The image may sit inside a larger buffer, so the result is the distance the reader moved and the
// caller can go on from there. With no path to name, the header is read directly and nothing about
// it is reported. On failure the reader is not moved back.
size_t ReadLibraryPartDataFromMemory(LibraryPartData& d, plat::ByteReader& r, Point16 origin) {
  size_t start = r.pos();
  auto head = d.header.FromMemory(r);
  if (!head) return 0;
  if (!ReadDrawingTableFromMemory(r, d.drawings, origin, true)) return 0;
  if (!ReadControlTableFromMemory(r, d.controls, origin, BlockSource::Memory)) return 0;
  if (!ReadTail(d.templates, d.program, r)) return 0;
  return r.pos() - start;
}

// Writes the blocks in the order that ReadLibraryPartDataFromMemory reads them. The result counts
// just the bytes added by this call, as the writer may already hold others.
size_t WriteLibraryPartDataToMemory(plat::ByteWriter& w, const LibraryPartData& d, Point16 origin) {
  size_t start = w.size();
  if (!d.header.ToMemory(w)) return 0;
  WriteDrawingTableToMemory(w, d.drawings, origin);
  WriteControlTableToMemory(w, d.controls, origin);
  d.templates.ToMemory(w);
  d.program.ToMemory(w);
  return w.size() - start;
}

// Adds up the same five blocks that WriteLibraryPartDataToMemory writes, without writing them; a
// block added there has to be added here too.
uint32_t GetLibraryPartDataSize(const LibraryPartData& d) {
  return d.header.GetImageSize() + GetDrawingTableStoredSize(d.drawings) +
         GetControlTableStoredSize(d.controls) + d.templates.GetImageSize() + d.program.GetImageSize();
}

plat::Bytes EncodeScreenFile(const ScreenData& d, const Rect16& area, Point16 origin, bool globalScreen) {
  plat::ByteWriter w;
  d.header.ToMemory(w);
  if (globalScreen) {
    // A global screen still gets a drawing table, an empty one, because the reader expects that
    // block before the parts.
    DrawingTable empty;
    WriteDrawingTableToMemory(w, empty, origin);
  } else {
    WriteDrawingTableToMemory(w, d.drawings, origin);
  }
  WritePartsInRectToMemory(w, d.parts, area, origin);
  d.templates.ToMemory(w);
  d.program.ToMemory(w);
  return w.take();
}

plat::Bytes EncodeLibraryPartFile(const LibraryPartData& d, const Rect16& area, Point16 origin) {
  plat::ByteWriter w;
  d.header.ToMemory(w);
  WriteDrawingTableToMemory(w, d.drawings, origin);
  // Controls are filtered by area, but drawings, templates and program are written in full.
  WriteControlsInRectToMemory(w, d.controls, area, origin);
  d.templates.ToMemory(w);
  d.program.ToMemory(w);
  return w.take();
}

plat::Bytes EncodeTextureFile(const DrawingListData& d, Point16 origin) {
  plat::ByteWriter w;
  d.header.ToMemory(w);
  WriteDrawingTableToMemory(w, d.drawings, origin);
  return w.take();
}

// Holds just header and parts, the two blocks ReadPartListData reads.
plat::Bytes EncodeGroupFile(const PartListData& d, Point16 origin) {
  plat::ByteWriter w;
  d.header.ToMemory(w);
  WritePartTableToMemory(w, d.parts, origin);
  return w.take();
}

// ---- Files on disk ----

plat::Result<plat::Bytes> LoadDataFile(const std::string& path, bool report) {
  auto got = plat::LoadFile(path, plat::InputLimit(plat::InputKind::DataFile));
  if (!got) {
    // The existence test picks the message: E003 for a file that is there but failed to load, E002
    // for one that is not.
    if (report) ReportFileError(plat::PathExists(path) ? kMsgE003 : kMsgE002, path, kMsgFileExplanation);
    return plat::Fail(got.error());
  }
  return std::move(*got);
}

int SaveDataFile(const std::string& path, std::span<const uint8_t> bytes, bool report) {
  auto ok = plat::SaveFile(path, bytes);
  if (!ok) {
    if (report) ReportFileError(kMsgE004, path, kMsgFileExplanation);
    return 0;
  }
  return 1;
}

// LoadDataFile reports its own failures by default, so this loader and the three below simply
// return 0 when there are no bytes.
int LoadScreenFile(const std::string& path, ScreenData& d) {
  auto bytes = LoadDataFile(path);
  return bytes ? ReadScreenData(d, *bytes, path) : 0;
}
int LoadLibraryPartFile(const std::string& path, LibraryPartData& d) {
  auto bytes = LoadDataFile(path);
  return bytes ? ReadLibraryPartData(d, *bytes, path) : 0;
}
int LoadTextureFile(const std::string& path, DrawingListData& d) {
  auto bytes = LoadDataFile(path);
  return bytes ? ReadDrawingListData(d, *bytes, path) : 0;
}
int LoadGroupFile(const std::string& path, PartListData& d) {
  auto bytes = LoadDataFile(path);
  return bytes ? ReadPartListData(d, *bytes, path) : 0;
}

// ---- Free routines ----

namespace {

// Upper-casing first makes ".pad" and ".PAD" equal. An extension not listed gives 0.
uint16_t KindOfExtension(const std::string& path) {
  const std::string ext = plat::UpperCase(plat::ExtensionOf(path));
  if (ext == ".PAD") return kFileScreen;
  if (ext == ".APT") return kFilePart;
  if (ext == ".GPT") return kFileGroup;
  if (ext == ".TEX") return kFileTexture;
  if (ext == ".BMP") return kFileBitmap;
  return 0;
}

// Reads the first bytes of a file quietly when it is missing, reporting read failures.
bool ReadPrefix(const std::string& path, size_t n, plat::Bytes& out) {
  // A missing file fails without a message, while a file that exists but cannot be opened or read
  // is reported.
  if (!plat::IsFile(path)) return false;
  plat::File f;
  if (!f.open(path, plat::OpenMode::Read)) {
    ReportFileError(kMsgE002, path, kMsgFileExplanation);
    return false;
  }
  out.assign(n, 0);
  size_t got = 0;
  if (!f.read(out.data(), n, &got)) {
    ReportFileError(kMsgE003, path, kMsgFileExplanation);
    return false;
  }
  // A file shorter than n still succeeds with fewer bytes, so callers must check the size they
  // got.
  out.resize(got);
  return true;
}

// The header and payload of a file whose header is valid; E006 for an invalid one.
bool ReadHeaderOf(const std::string& path, DataFileHeader& h) {
  plat::Bytes bytes;
  // 288 + 1024 covers the largest header and payload, that of a screen. Smaller kinds may have
  // shorter files, since FromMemory asks for just their own payload: a group needs 296 bytes.
  if (!ReadPrefix(path, DataFileHeader::kSize + 1024, bytes)) return false;
  plat::ByteReader r(bytes);
  return ReadHeader(h, r, path, true);
}

// Changes bytes inside an existing file and keeps the rest, whereas SaveDataFile replaces the
// whole file. A missing file is not created.
bool OverwriteAt(const std::string& path, size_t offset, std::span<const uint8_t> bytes) {
  if (!plat::IsFile(path)) return false;
  plat::File f;
  if (!f.open(path, plat::OpenMode::ReadWrite)) {
    ReportFileError(kMsgE002, path, kMsgFileExplanation);
    return false;
  }
  if (f.seek(int64_t(offset), plat::SeekOrigin::Begin) < 0 || !f.write(bytes.data(), bytes.size())) {
    ReportFileError(kMsgE004, path, kMsgFileExplanation);
    f.abort();
    return false;
  }
  // The result of closing decides success, though a failure at this point is not reported.
  return f.close();
}

}  // namespace

// The extension and the kind stored in the header must agree, otherwise the result is 0. A bitmap
// is judged by extension alone and never opened. Asking can produce a message, because
// ReadDataFileHeader reports an invalid header.
uint16_t GetDataFileKind(const std::string& path) {
  uint16_t kind = KindOfExtension(path);
  if (kind == 0 || kind == kFileBitmap) return kind;
  std::array<uint8_t, DataFileHeader::kSize> head{};
  if (!ReadDataFileHeader(head, path)) return 0;
  return RecU16(head, DataFileHeader::kKind) == kind ? kind : 0;
}

int ReadDataFileHeader(std::array<uint8_t, DataFileHeader::kSize>& out, const std::string& path) {
  plat::Bytes bytes;
  if (!ReadPrefix(path, DataFileHeader::kSize, bytes)) return 0;
  DataFileHeader h;
  // The length is tested before the copy, which would otherwise leave part of the header at zero.
  if (bytes.size() < DataFileHeader::kSize) {
    ReportInvalid(path);
    return 0;
  }
  std::copy(bytes.begin(), bytes.end(), h.head.begin());
  if (!h.IsValid()) {
    ReportInvalid(path);
    return 0;
  }
  // The caller's array is written just on success. The kind has not been checked at this point.
  out = h.head;
  return 1;
}

// Replaces the first 288 bytes and leaves payload and blocks alone.
int WriteDataFileHeader(const std::array<uint8_t, DataFileHeader::kSize>& head, const std::string& path) {
  return OverwriteAt(path, 0, head) ? 1 : 0;
}

// All 256 entries are copied whatever the depth, so the table must have that much room; GetPalette
// copies just those of the depth.
int ReadDataFilePalette(uint32_t* table256, const std::string& path) {
  DataFileHeader h;
  if (!ReadHeaderOf(path, h) || h.Kind() != kFileScreen) return 0;
  for (size_t i = 0; i < 256; ++i) table256[i] = RecU32(h.payload, 4 * i);
  return 1;
}

// Returns as two 32-bit values the 8 bytes that GetGroupInfo splits into words: a spans the
// aligned and gridX words, b starts at gridY.
int ReadDataFilePayload8(uint32_t& a, uint32_t& b, const std::string& path) {
  DataFileHeader h;
  if (!ReadHeaderOf(path, h) || h.Kind() != kFileGroup) return 0;
  a = RecU32(h.payload, 0);
  b = RecU32(h.payload, 4);
  return 1;
}

int ReadDataFileName(std::string& out, const std::string& path) {
  std::array<uint8_t, DataFileHeader::kSize> head{};
  if (!ReadDataFileHeader(head, path)) {
    // The caller gets text to show even on failure; the return value tells it from a real name.
    out = "File destroyed...";
    return 0;
  }
  out = RecText(head, DataFileHeader::kComment, DataFileHeader::kCommentSize);
  return 1;
}

int ReadDataFileIcon(uint32_t& icon, const std::string& path) {
  std::array<uint8_t, DataFileHeader::kSize> head{};
  // Cleared first, so a failed read leaves 0 and not an old value.
  icon = 0;
  if (!ReadDataFileHeader(head, path)) return 0;
  icon = RecU16(head, DataFileHeader::kIcon);
  return 1;
}

int ReadDataFileSize(uint32_t& width, uint32_t& height, const std::string& path) {
  std::array<uint8_t, DataFileHeader::kSize> head{};
  width = height = 0;
  if (!ReadDataFileHeader(head, path)) return 0;
  // The header has passed IsValid, so both sizes are at least 1 and the conversion to unsigned
  // cannot turn a negative into a huge number.
  width = uint32_t(RecI16(head, DataFileHeader::kWidth));
  height = uint32_t(RecI16(head, DataFileHeader::kHeight));
  return 1;
}

int ReadBitmapFileSize(uint32_t& width, uint32_t& height, const std::string& path) {
  width = height = 0;
  plat::Bytes bytes;
  // The 14-byte file header, then the 40-byte information header with the width and height.
  constexpr size_t kInfoHeader = 14, kHeaders = kInfoHeader + 40;
  if (!ReadPrefix(path, kHeaders, bytes) || bytes.size() < kHeaders) return 0;
  if (bytes[0] != 'B' || bytes[1] != 'M') return 0;
  // Width and height follow the 4-byte size field that opens the information header, so they lie
  // at bytes 18 and 22.
  width = RecU32(bytes, kInfoHeader + 4);
  height = RecU32(bytes, kInfoHeader + 8);
  return 1;
}

// Reads the header, changes two fields and writes all 288 bytes back, so the other fields survive
// and a file without a valid header is left untouched.
int WriteDataFileSize(uint32_t width, uint32_t height, const std::string& path) {
  std::array<uint8_t, DataFileHeader::kSize> head{};
  if (!ReadDataFileHeader(head, path)) return 0;
  SetRecU16(head, DataFileHeader::kWidth, uint16_t(width));
  SetRecU16(head, DataFileHeader::kHeight, uint16_t(height));
  return WriteDataFileHeader(head, path);
}

// Needs a ".PAD" extension as well as a valid header of the screen kind. The palette starts right
// after the header, so 16 colours replace bytes 288 to 351 and later entries keep their values.
int WriteScreenPalette(const uint32_t* table, int n, const std::string& path) {
  if (n < 0 || n > 256 || GetDataFileKind(path) != kFileScreen) return 0;
  plat::ByteWriter w;
  for (int i = 0; i < n; ++i) w.u32(table[i]);
  return OverwriteAt(path, DataFileHeader::kSize, w.data()) ? 1 : 0;
}
