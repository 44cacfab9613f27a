#pragma once
// The 16-byte head of each block of a data file, of the clipboard image and of a part's memory
// image: type, sub-type, body size, count, extra word, reserved word (little-endian).
#include <cstdint>

#include "platform/base/bytes.h"
#include "platform/base/result.h"

enum BlockType : uint16_t {
  kBlockDrawings = 1,
  kBlockControls = 2,
  kBlockParts = 3,
  kBlockTemplates = 4,
  kBlockProgram = 5,
};

struct BlockHeader {
  uint16_t type = 0;
  uint16_t subType = 0;
  uint32_t bodySize = 0;
  uint16_t count = 0;
  uint16_t extra = 0;
  uint32_t reserved = 0;

  static constexpr size_t kSize = 16;

  void Set(uint16_t t, uint16_t sub, uint32_t body, uint16_t n, uint16_t x) {
    type = t;
    subType = sub;
    bodySize = body;
    count = n;
    extra = x;
    reserved = 0;
  }
  friend bool operator==(const BlockHeader&, const BlockHeader&) = default;
};

void EncodeBlockHeader(plat::ByteWriter& w, const BlockHeader& h);
// Reads 16 bytes; fails on short input or, when expectedType is not 0, on another type.
plat::Result<BlockHeader> DecodeBlockHeader(plat::ByteReader& r, uint16_t expectedType = 0);
