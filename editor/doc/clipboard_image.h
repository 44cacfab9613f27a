#pragma once
// The clipboard image: the drawing, part and control blocks of the selected elements, in that
// order, laid out as in a data file and without a file header. Coordinates are relative to the
// image origin; part and control names are blank so that the paste names them afresh.
#include <cstdint>
#include <span>

#include "model/data_file.h"
#include "platform/base/bytes.h"
#include "platform/base/result.h"

// The origin of a selection box: each corner coordinate rounded towards zero to the pitch.
Point16 ClipboardOrigin(const Rect16& selection, int pitch);

// The image of the selected elements of the three tables.
plat::Bytes EncodeClipboardImage(const DrawingTable& drawings, const PartTable& parts, const ControlTable& controls,
                                 Point16 origin);

// The three blocks of an image, each its 16-byte header and body. Fails unless the image starts
// with the three blocks of the right types, each body within the bytes that follow its header
// (a clipboard block may be longer than what it holds).
struct ClipboardBlocks {
  std::span<const uint8_t> drawings, parts, controls;
};
plat::Result<ClipboardBlocks> DecodeClipboardImage(std::span<const uint8_t> image);
