#include "model/block_header.h"

#include <string>

void EncodeBlockHeader(plat::ByteWriter& w, const BlockHeader& h) {
  w.u16(h.type);
  w.u16(h.subType);
  w.u32(h.bodySize);
  w.u16(h.count);
  w.u16(h.extra);
  w.u32(h.reserved);
}

plat::Result<BlockHeader> DecodeBlockHeader(plat::ByteReader& r, uint16_t expectedType) {
  if (!r.has(BlockHeader::kSize)) {
    r.skip(BlockHeader::kSize);
    return plat::Fail("block header cut short");
  }
  BlockHeader h;
  h.type = r.u16();
  h.subType = r.u16();
  h.bodySize = r.u32();
  h.count = r.u16();
  h.extra = r.u16();
  h.reserved = r.u32();
  if (expectedType != 0 && h.type != expectedType)
    return plat::Fail("block of type " + std::to_string(h.type) + " where type " +
                      std::to_string(expectedType) + " belongs");
  if (!r.has(h.bodySize))
    return plat::Fail("block body of " + std::to_string(h.bodySize) + " bytes runs past the end");
  return h;
}
