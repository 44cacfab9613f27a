#pragma once
// The serial block protocol between the loader and the panel: frames, the 16-bit check, the
// codes and the reply records, as pure encoders and decoders shared by the loader and the
// simulated panel. Every number on the line is big-endian.
#include <cstdint>
#include <span>
#include <string>

#include "platform/base/bytes.h"
#include "platform/base/result.h"

namespace ferrandy {

// Codes of the PC and of the panel.
enum BlockCode : uint8_t {
  kCodeStatus = 0x01,
  kCodeDownload = 0x02,
  kCodeEnd = 0x04,
  kCodeUpload = 0x05,
  kCodeAck = 0x06,
  kCodeBootRom = 0x07,
  kCodeTooLarge = 0x11,
  kCodeWriteFailed = 0x12,
  kCodeSettingsError = 0x13,
  kCodeNak = 0x15,
  kCodeSramSize = 0x16,
  kCodeRomVersion = 0x17,
  kProbeSystem = 0x18,
  kProbeUser = 0x0D,
};

constexpr int kBlockSize = 4096;
constexpr int kBlockFrameData = 4098;  // block number and the block
constexpr int kStatusReplySize = 54;
constexpr int kRomReplySize = 40;
constexpr int kBootRomReplySize = 14;
constexpr int kSramReplySize = 6;

// The check over data bytes: the one's complement of their 16-bit big-endian word sum (an odd
// last byte is the high byte of a word whose low byte is 0). 0xFFFF for no data.
uint16_t BlockCheck(std::span<const uint8_t> data);
// 0 when the two received check bytes match the data, -1 otherwise.
int VerifyBlockSum(std::span<const uint8_t> data, uint8_t high, uint8_t low);

// code, complement of the code
plat::Bytes CommandFrame(uint8_t code);
// code, complement, data, check high byte, check low byte
plat::Bytes DataFrame(uint8_t code, std::span<const uint8_t> data);
inline bool IsHeader(uint8_t code, uint8_t complement) { return (code ^ 0xFF) == complement; }

// Download start: speed parameter, number of blocks, size of the last block (1 to 4096).
struct DownloadStart {
  uint16_t speed = 1;
  uint16_t blocks = 0;
  uint16_t lastSize = 0;
};
plat::Bytes EncodeDownloadStart(const DownloadStart& r);
plat::Result<DownloadStart> DecodeDownloadStart(std::span<const uint8_t> data);

// Reply to the upload start: number of blocks and the size of the last block (0: a full block).
struct UploadInfo {
  uint16_t blocks = 0;
  uint16_t lastSize = 0;
};

struct StatusReply {
  uint16_t display = 0;   // bits 8-11 resolution, bits 0-3 colours
  uint16_t display2 = 0;
  uint16_t romFlag = 0;   // 1: runs from ROM, takes no download
  uint32_t capacity = 0;  // for user data, bytes
  uint32_t stored = 0;    // user data held by the panel, bytes
};
plat::Bytes EncodeStatusReply(const StatusReply& r);
plat::Result<StatusReply> DecodeStatusReply(std::span<const uint8_t> data);

struct BootRomReply {
  char family = 'X';       // "X" or "N"
  std::string version;     // begins with the series digit
  uint8_t sizeClass = 1;   // 1 large, 2 middle
  uint32_t capacity = 0;   // for system programs, bytes
};
plat::Bytes EncodeBootRomReply(const BootRomReply& r);  // the 14 raw bytes
// Decodes any 14 bytes; ok is false when they do not begin 0x07 0x00.
BootRomReply DecodeBootRomReply(std::span<const uint8_t> raw, bool* ok);

struct RomReply {
  std::string romId;  // 7 characters
  char model1 = 'X';
  char model2 = 'X';
  char conversion = 0;  // 't' asks for the first-generation file conversion
};
plat::Bytes EncodeRomReply(const RomReply& r);
RomReply DecodeRomReply(std::span<const uint8_t> data);

struct SramReply {
  bool valid = true;  // both leading bytes 0
  uint32_t size = 0;
};
plat::Bytes EncodeSramReply(const SramReply& r);
SramReply DecodeSramReply(std::span<const uint8_t> data);

// The panel kind that a boot ROM reply stands for, with its log line.
int BootRomKind(std::span<const uint8_t> raw, std::string* logLine);
// The panel kind of a ROM version reply (0 for the first generation), with its log line (empty
// when the table gives none; the first generation's lines are written by the caller).
int RomKind(const RomReply& r, std::string* logLine);

// The speed parameter sent to the panel and the speed code that decides the PC's own rate.
struct RateChoice {
  uint16_t parameter = 1;
  int speedCode = 1;
  bool ask = false;  // the user must first agree to the change
};
// state: 1 for a system program or font, 2 and 5 for user data.
RateChoice SelectRate(int kind, int state, int speedCode);
// The PC's rate for a speed code: 0 when the rate stays, -1 for an unknown code.
int RateOfSpeedCode(int speedCode);

}  // namespace ferrandy
