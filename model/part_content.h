#pragma once
// Operations on an arrangement part that reach into its embedded content: the content test, the
// resize (with the switch grid of aligned parts) and the colour conversion. The content is read
// from the record's memory image, changed and written back in place (its length never changes).
#include <cstdint>

#include "model/slot_table.h"
#include "model/data_file.h"

// Reads the content of a part record; a damaged image is reported (E203) and gives 0.
int LoadPartContent(RecordView rec, LibraryPartData& out);

// 1 when a drawing (kind kElementDrawing) or control (kElementControl) of the content lies outside
// the part's area.
int IsPartRecordContentOutside(RecordView rec, uint16_t kind);
int ConvertPartRecordColors(RecordSpan rec, int depthCode);
// The part's box after a drag from oldBox to newBox: grid-fitted for an aligned part, else
// scaled. 0 for a grid unit of 0 (aligned parts) or damaged content.
int ResizePartRecordSwitches(RecordView rec, const Rect16& boxIn, Rect16& boxOut, const Rect16& newBox,
                             const Rect16& oldBox, uint16_t handle, int unit);
int ResizePartRecord(RecordSpan rec, const Rect16& newBox, const Rect16& oldBox, uint16_t handle, int unit);

// Replaces the record's image by the content's memory image (its length may change); the length
// fields of the record follow.
int StorePartContent(RecordBytes& rec, const LibraryPartData& content);

int IsPartContentOutside(const PartSlot& slot, uint16_t kind);
int ConvertPartSlotColors(PartSlot& slot, int depthCode);
int ResizePart(PartSlot& slot, const Rect16& newBox, const Rect16& oldBox, uint16_t handle, int unit);
void ConvertPartColors(PartTable& t, int depthCode);
