// The loader's decoders of the panel's serial replies: any bytes decode without reading past
// them, and a reply that decodes encodes back to the same reply.
#include "fuzz/common/fuzz_target.h"
#include "loader/block_protocol.h"

namespace {

using namespace ferrandy;

// The same bytes go to each decoder in turn, whatever kind of reply they resemble. A refusal by
// the first two only skips their comparison, and the rest still run.
int Entry(const uint8_t* data, size_t size) {
  std::span<const uint8_t> in(data, size);
  if (auto s = DecodeStatusReply(in)) {
    qxfuzz::Reached();
    // Fields are compared, not bytes, so an input may differ from its encoded form as long as the
    // values survive. The test of again comes first because the second decoding may itself yield
    // nothing.
    auto again = DecodeStatusReply(EncodeStatusReply(*s));
    QX_FUZZ_CHECK(again && again->display == s->display && again->display2 == s->display2 &&
                      again->romFlag == s->romFlag && again->capacity == s->capacity && again->stored == s->stored,
                  "a status reply changed on a round trip");
  }
  if (auto d = DecodeDownloadStart(in)) {
    qxfuzz::Reached();
    auto again = DecodeDownloadStart(EncodeDownloadStart(*d));
    QX_FUZZ_CHECK(again && again->speed == d->speed && again->blocks == d->blocks && again->lastSize == d->lastSize,
                  "a download start changed on a round trip");
  }
  // The results from here on are not checked; the calls are made to run the decoders over
  // arbitrary bytes.
  bool ok = false;
  BootRomReply boot = DecodeBootRomReply(in, &ok);
  std::string line;
  BootRomKind(in, &line);
  RomReply rom = DecodeRomReply(in);
  RomKind(rom, &line);
  SramReply sram = DecodeSramReply(in);
  (void)boot;
  (void)sram;
  // Bytes 0 and 1 act as the sum and the rest as the block. The size test must stay: subspan(2)
  // needs two bytes, and exactly two give an empty block.
  if (size >= 2) VerifyBlockSum(in.subspan(2), data[0], data[1]);
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  out.push_back(EncodeStatusReply({0x0304, 0x0001, 0, 1u << 20, 12345}));
  out.push_back(EncodeDownloadStart({6, 3, 1}));
  out.push_back(EncodeBootRomReply({'X', "510A", 1, 262144}));
  out.push_back(EncodeBootRomReply({'N', "720B", 2, 524288}));
  out.push_back(EncodeRomReply({"R450A01", 'X', 'X', 't'}));
  out.push_back(EncodeSramReply({true, 65536}));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(serial_replies, Entry, Seeds)
