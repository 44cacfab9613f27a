#pragma once
// Arrangement-part records: a library part placed on a screen. The 40-byte head (name, box,
// group, status) is followed by the memory image of the part's content.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/geometry.h"
#include "model/record_access.h"
#include "platform/base/bytes.h"
#include "platform/base/result.h"

enum PartType : uint16_t {
  kPartSingle = 0x300,
  kPartGroupHead = 0x301,
  kPartGroupMember = 0x302,
};

enum : size_t {
  kPartName = 8,
  kPartNameSize = 10,
  kPartBox = 18,
  kPartGroup = 26,
  kPartStatus = 28,
  kPartRemovable = 30,
  kPartMemberCount = 32,
  kPartImageLength = 36,
  kPartImage = 40,
  // Fields of the embedded image, as record offsets.
  kPartComment = 48,
  kPartCommentSize = 258,
  kPartAreaWidth = 310,
  kPartAreaHeight = 312,
  kPartDepthCode = 316,
  kPartAligned = 328,
  kPartGridX = 330,
  kPartGridY = 332,
  kPartBackTexture = 334,
  kPartBackColor = 344,
};

enum PartStatus : uint16_t { kPartGeneral = 0, kPartFrozen = 1, kPartHalftone = 2, kPartClose = 3 };

int IsPartType(uint16_t type);
// 40 + image length; 0 for another type.
uint32_t GetPartRecordSize(RecordView rec);
// A part record around a content image.
RecordBytes MakePartRecord(uint16_t type, std::string_view name, const Rect16& box,
                           std::span<const uint8_t> image);

std::string GetPartRecordName(RecordView rec);
void SetPartRecordName(RecordSpan rec, std::string_view name);
std::string GetPartRecordComment(RecordView rec);
int IsPartRecordAligned(RecordView rec);
void SetPartRecordColorDepth(RecordSpan rec, uint16_t depthCode);
RecordView GetPartRecordImage(RecordView rec);

int GetPartRecordBounds(RecordView rec, Rect16& out);
int GetPartRecordPoints(RecordView rec, Point16* out, int n);
int GetPartRecordHandles(RecordView rec, HandleMark* out);
int HitTestPartRecord(RecordView rec, const PickPoint& pick);
int HitTestPartRecordName(RecordView rec, const PickPoint& pick);
int IsPartRecordInsideRect(RecordView rec, const Rect16& rc);
int MovePartRecord(RecordSpan rec, Point16 offset);

void WritePartRecord(plat::ByteWriter& w, RecordView rec, Point16 origin, bool blankName);
plat::Result<RecordBytes> ReadPartRecord(plat::ByteReader& r, Point16 origin);
