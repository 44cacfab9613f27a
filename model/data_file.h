#pragma once
// Screen, library-part, group-of-parts and texture data files: the 288-byte header, the payload of
// the file's kind and the blocks that follow it. The same bytes without the file around them are
// the memory image that an arrangement part carries. Every reader checks each length and count
// against the bytes it has; writers build the whole file and save it through a temporary file.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/block_header.h"
#include "model/slot_table.h"
#include "model/template_table.h"
#include "platform/base/bytes.h"
#include "platform/base/result.h"

enum DataFileKind : uint16_t {
  kFileScreen = 1,     // ".PAD"
  kFilePart = 2,       // ".APT"
  kFileGroup = 3,      // ".GPT"
  kFileTexture = 4,    // ".TEX"
  kFileBitmap = 5,     // ".BMP" (extension only; no data-file header)
};

inline constexpr uint16_t kDataFileFormat = 0x0400;

// Library-part info (the 20-byte payload of kind 2).
struct PartInfo {
  uint16_t aligned = 0;
  uint16_t gridX = 0;
  uint16_t gridY = 0;
  std::string backTexture;
  uint16_t backColor = 0;
};

// Group info (the 8-byte payload of kind 3).
struct GroupInfo {
  uint16_t aligned = 0;
  uint16_t gridX = 0;
  uint16_t gridY = 0;
};

class DataFileHeader {
 public:
  static constexpr size_t kSize = 288;
  enum : size_t {
    kSignature = 0,
    kComment = 8,
    kCommentSize = 258,
    kKind = 266,
    kFormat = 268,
    kWidth = 270,
    kHeight = 272,
    kFont = 274,
    kDepth = 276,
    kPitch = 278,
    kIcon = 280,
  };
  // The payload of a library part (kind 2, 20 bytes) and, up to the grid, of a group (kind 3).
  enum : size_t {
    kPayloadAligned = 0,
    kPayloadGridX = 2,
    kPayloadGridY = 4,
    kPayloadBackTexture = 6,
    kPayloadBackTextureSize = 10,
    kPayloadBackColor = 16,
  };

  // Fills a fresh header and allocates the payload of its kind; the colour table (kind 1) gives
  // 3 entries for depth code 1, else 2^depth. Fails when the header is already made or the kind
  // is not 1 to 4 (the fields are filled all the same).
  int Create(std::string_view comment, uint16_t kind, uint16_t format, int16_t width, int16_t height,
             uint16_t font, uint16_t depth, uint16_t pitch, uint16_t icon,
             const uint32_t* colours = nullptr);

  static uint32_t ImageSizeOfKind(uint16_t kind);
  static uint32_t PayloadSizeOfKind(uint16_t kind);
  uint32_t GetImageSize() const { return ImageSizeOfKind(Kind()); }

  std::string GetName() const;
  int SetName(std::string_view comment);

  uint16_t Kind() const { return RecU16(head, kKind); }
  int16_t Width() const { return RecI16(head, kWidth); }
  int16_t Height() const { return RecI16(head, kHeight); }
  uint16_t DepthCode() const { return RecU16(head, kDepth); }
  uint16_t CellPitch() const { return RecU16(head, kPitch); }
  uint16_t Icon() const { return RecU16(head, kIcon); }
  void SetWord(size_t offset, uint16_t v) { SetRecU16(head, offset, v); }

  // Kind 1: copies 3 or 2^depth entries (depth 0: the header's own).
  int GetPalette(uint32_t* table, int depth = 0) const;
  int SetPalette(const uint32_t* table, int depth = 0);
  int GetPartInfo(PartInfo& out) const;
  int SetPartInfo(const PartInfo& info);
  int GetPartOrigin(uint16_t& aligned, uint16_t& x, uint16_t& y) const;
  int SetPartOrigin(uint16_t aligned, uint16_t x, uint16_t y);
  int GetGroupInfo(GroupInfo& out) const;
  int SetGroupInfo(const GroupInfo& info);

  // Signature "QXSYSID" in any case, width 1..1600, height 1..1200, depth 1, 4 or 8, and a cell
  // pitch that is not 0 (the switch grid is divided by it).
  bool IsValid() const;

  // The 288 bytes and the payload; the bytes written.
  size_t ToMemory(plat::ByteWriter& w) const;
  // Reads and checks the header, then the payload of its kind; the bytes consumed.
  plat::Result<size_t> FromMemory(plat::ByteReader& r);

  std::array<uint8_t, kSize> head{};
  plat::Bytes payload;
};

struct ScreenData {
  DataFileHeader header;
  DrawingTable drawings;
  ControlTable controls;
  PartTable parts;
  TemplateTable templates;
  ProgramText program;
};

struct LibraryPartData {
  DataFileHeader header;
  DrawingTable drawings;
  ControlTable controls;
  TemplateTable templates;
  ProgramText program;
};

struct DrawingListData {
  DataFileHeader header;
  DrawingTable drawings;
};

struct PartListData {
  DataFileHeader header;
  PartTable parts;
};

// ---- Reading from a file's bytes (path only names the file in reports) ----
// Each returns 1 or 0; an invalid header is reported as E006 with the path. What was appended to
// the tables before a failure stays.
int ReadScreenData(ScreenData& d, std::span<const uint8_t> file, const std::string& path, Point16 origin = {});
int ReadLibraryPartData(LibraryPartData& d, std::span<const uint8_t> file, const std::string& path,
                        Point16 origin = {});
int ReadDrawingListData(DrawingListData& d, std::span<const uint8_t> file, const std::string& path);
int ReadPartListData(PartListData& d, std::span<const uint8_t> file, const std::string& path);

// Memory image of a library part (no report for an invalid header); bytes consumed, 0 on failure.
size_t ReadLibraryPartDataFromMemory(LibraryPartData& d, plat::ByteReader& r, Point16 origin = {});
size_t WriteLibraryPartDataToMemory(plat::ByteWriter& w, const LibraryPartData& d, Point16 origin = {});
uint32_t GetLibraryPartDataSize(const LibraryPartData& d);

// ---- Encoding a document's file ----
// area: only the controls (library part) or parts (screen) inside it are written.
plat::Bytes EncodeScreenFile(const ScreenData& d, const Rect16& area, Point16 origin, bool globalScreen = false);
plat::Bytes EncodeLibraryPartFile(const LibraryPartData& d, const Rect16& area, Point16 origin);
plat::Bytes EncodeTextureFile(const DrawingListData& d, Point16 origin);
plat::Bytes EncodeGroupFile(const PartListData& d, Point16 origin);

// ---- Files on disk ----
// Loads a whole file; a file that cannot be opened or read is reported (E002, E003).
plat::Result<plat::Bytes> LoadDataFile(const std::string& path, bool report = true);
// Saves through a temporary file and a rename: the old file stays until the new one is complete.
// A failure is reported (E004) and gives 0.
int SaveDataFile(const std::string& path, std::span<const uint8_t> bytes, bool report = true);

int LoadScreenFile(const std::string& path, ScreenData& d);
int LoadLibraryPartFile(const std::string& path, LibraryPartData& d);
int LoadTextureFile(const std::string& path, DrawingListData& d);
int LoadGroupFile(const std::string& path, PartListData& d);

// ---- Free routines on data files ----
uint16_t GetDataFileKind(const std::string& path);
int ReadDataFileHeader(std::array<uint8_t, DataFileHeader::kSize>& out, const std::string& path);
int WriteDataFileHeader(const std::array<uint8_t, DataFileHeader::kSize>& head, const std::string& path);
int ReadDataFilePalette(uint32_t* table256, const std::string& path);
int ReadDataFilePayload8(uint32_t& a, uint32_t& b, const std::string& path);
int ReadDataFileName(std::string& out, const std::string& path);
int ReadDataFileIcon(uint32_t& icon, const std::string& path);
int ReadDataFileSize(uint32_t& width, uint32_t& height, const std::string& path);
int ReadBitmapFileSize(uint32_t& width, uint32_t& height, const std::string& path);
int WriteDataFileSize(uint32_t width, uint32_t height, const std::string& path);
int WriteScreenPalette(const uint32_t* table, int n, const std::string& path);
