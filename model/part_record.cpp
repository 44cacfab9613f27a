/*
 * Builds, reads, changes and picks arrangement-part records directly in their byte buffers, with
 * no state kept between calls. The box in the head is the one position of a part: bounds, corners,
 * handles and picking are worked out from it at each call. MovePartRecord shifts that box, and
 * writing and reading reuse it to take the origin off and put it back.
 */
#include "model/part_record.h"

#include <algorithm>

#include "model/hit_test.h"
#include "model/record_fields.h"
#include "model/stored_record.h"

int IsPartType(uint16_t type) {
  return type == kPartSingle || type == kPartGroupHead || type == kPartGroupMember;
}

uint32_t GetPartRecordSize(RecordView rec) {
  if (!IsPartType(RecType(rec))) return 0;
  return 40 + RecU32(rec, kPartImageLength);
}

RecordBytes MakePartRecord(uint16_t type, std::string_view name, const Rect16& box,
                           std::span<const uint8_t> image) {
  // Zero filling leaves the group, status and member count at 0. A 100-byte image gives a 140-byte
  // record with length word 132 and image length 100.
  RecordBytes rec(kPartImage + image.size(), 0);
  std::copy(image.begin(), image.end(), rec.begin() + kPartImage);
  SetRecU16(rec, kRecordType, type);
  SetRecU32(rec, kRecordLength, uint32_t(rec.size() - kRecordHeadSize));
  SetPartRecordName(rec, name);
  SetRecRect(rec, kPartBox, box);
  SetRecU16(rec, kPartRemovable, 1);
  SetRecU32(rec, kPartImageLength, uint32_t(image.size()));
  return rec;
}

std::string GetPartRecordName(RecordView rec) { return RecText(rec, kPartName, kPartNameSize); }
void SetPartRecordName(RecordSpan rec, std::string_view name) {
  // Names are cut to 8 characters although the field could hold 9 and the zero.
  SetRecText(rec, kPartName, kPartNameSize, name.substr(0, 8));
}
std::string GetPartRecordComment(RecordView rec) { return RecText(rec, kPartComment, kPartCommentSize); }
int IsPartRecordAligned(RecordView rec) { return RecU16(rec, kPartAligned) != 0; }
// The depth code lies inside the image, so with an image shorter than 278 bytes the write is
// dropped.
void SetPartRecordColorDepth(RecordSpan rec, uint16_t depthCode) {
  SetRecU16(rec, kPartDepthCode, depthCode);
}
RecordView GetPartRecordImage(RecordView rec) {
  // Without this check the unsigned subtraction below would wrap for a short record.
  if (rec.size() <= kPartImage) return {};
  // The stored length is capped to the bytes present. The view borrows the record's buffer.
  size_t n = std::min<size_t>(RecU32(rec, kPartImageLength), rec.size() - kPartImage);
  return rec.subspan(kPartImage, n);
}

int GetPartRecordBounds(RecordView rec, Rect16& out) {
  out = RecRect(rec, kPartBox);
  return 1;
}

int GetPartRecordPoints(RecordView rec, Point16* out, int n) {
  return GetRectCorners(out, RecRect(rec, kPartBox), n);
}

int GetPartRecordHandles(RecordView rec, HandleMark* out) {
  return GetRectHandles8(out, RecRect(rec, kPartBox));
}

int HitTestPartRecord(RecordView rec, const PickPoint& pick) {
  Rect16 box = RecRect(rec, kPartBox);
  // A part with this status is picked by its outline only, the others by their whole area.
  if (RecU16(rec, kPartStatus) == kPartClose) return HitRectOutline(pick, box);
  return PtInRectArea(pick, box);
}

int HitTestPartRecordName(RecordView rec, const PickPoint& pick) {
  Rect16 box = RecRect(rec, kPartBox);
  int len = int(GetPartRecordName(rec).size());
  // Each character takes 8 by 8 dots from the top-left corner: a 4-character name at (100, 50)
  // reaches to (132, 58).
  Rect16 label{box.tl, MakePoint16(box.tl.x + 8 * len, box.tl.y + 8)};
  return PtInRectArea(pick, label);
}

int IsPartRecordInsideRect(RecordView rec, const Rect16& rc) {
  return RectInRect16(rc, RecRect(rec, kPartBox));
}

int MovePartRecord(RecordSpan rec, Point16 offset) {
  Rect16 box = RecRect(rec, kPartBox);
  OffsetRect16(offset, box);
  SetRecRect(rec, kPartBox, box);
  return 1;
}

void WritePartRecord(plat::ByteWriter& w, RecordView rec, Point16 origin, bool blankName) {
  // Only the head is changed for the copy; the content image is written as it stands.
  RecordBytes head(rec.begin(), rec.begin() + std::min<size_t>(rec.size(), kPartImage));
  head.resize(kPartImage, 0);
  // Shifts the copy, so the caller's record keeps its place.
  MovePartRecord(head, NegatePoint16(origin));
  if (blankName) SetRecText(head, kPartName, kPartNameSize, "");
  w.u16(RecU16(head, kRecordType));
  w.u16(RecU16(head, kRecordReserved));
  // Taken from the real size, not from the stored length word.
  w.u32(rec.size() >= kRecordHeadSize ? uint32_t(rec.size() - kRecordHeadSize) : 0);
  w.bytes(std::span<const uint8_t>(head).subspan(kRecordHeadSize));
  if (rec.size() > kPartImage) w.bytes(rec.subspan(kPartImage));
}

plat::Result<RecordBytes> ReadPartRecord(plat::ByteReader& r, Point16 origin) {
  auto rec = ReadStoredRecord(r, IsPartType, GetPartRecordSize);
  // Undoes the shift made on writing: with origin (10, 20), a corner stored as (100, 50) returns
  // to (110, 70).
  if (rec) MovePartRecord(*rec, origin);
  return rec;
}
