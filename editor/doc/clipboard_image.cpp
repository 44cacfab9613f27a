/*
 * Packs the selected elements into one run of bytes and splits such a run back into its three
 * blocks, checking only headers and sizes and leaving the bodies undecoded.
 */
#include "editor/doc/clipboard_image.h"

Point16 ClipboardOrigin(const Rect16& selection, int pitch) {
  // Without this a pitch of 0 would divide by zero. With a pitch of 8, 13 becomes 8 and -13
  // becomes -8.
  if (pitch <= 0) return selection.tl;
  return Point16{int16_t(selection.tl.x / pitch * pitch), int16_t(selection.tl.y / pitch * pitch)};
}

plat::Bytes EncodeClipboardImage(const DrawingTable& drawings, const PartTable& parts, const ControlTable& controls,
                                 Point16 origin) {
  plat::ByteWriter w;
  WriteSelectedDrawingsToMemory(w, drawings, origin);
  WriteSelectedPartsToMemory(w, parts, origin, true);
  WriteSelectedControlsToMemory(w, controls, origin, true);
  return w.take();
}

plat::Result<ClipboardBlocks> DecodeClipboardImage(std::span<const uint8_t> image) {
  plat::ByteReader r(image);
  std::span<const uint8_t> out[3];
  // This order must match the order of the writes in EncodeClipboardImage.
  const uint16_t types[3] = {kBlockDrawings, kBlockParts, kBlockControls};
  for (int i = 0; i < 3; ++i) {
    const size_t start = r.pos();
    auto head = DecodeBlockHeader(r, types[i]);
    if (!head) return plat::Fail("the clipboard image is short or its blocks are out of order");
    // Checked before the skip and the subspan, so that neither can pass the end of the image.
    if (head->bodySize > r.remaining()) return plat::Fail("a block of the clipboard image runs past its end");
    r.skip(head->bodySize);
    out[i] = image.subspan(start, BlockHeader::kSize + head->bodySize);
  }
  // The blocks are views into the caller's bytes, which must outlive them.
  return ClipboardBlocks{out[0], out[1], out[2]};
}
