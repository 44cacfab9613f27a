#pragma once
// The check of a built transmission file before it goes to a panel: a ".YP3" of the first
// generation or a ".YP5"/".YP6" of the later ones, with or without the project archive the editor
// appends behind it. The loader runs it before it opens a port or a USB device, the editor's
// download before it starts the loader or copies the file: a file cut short, damaged, or built
// for another panel is refused with what is wrong, and never reaches the panel.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/result.h"

enum class TransmissionKind : uint8_t {
  Yp3 = 1,  // first generation, big-endian, a 100-byte head
  Yp5 = 2,  // later generations, big-endian, a 108-byte head
  Yp6 = 4,  // model codes 600-699, little-endian, a 108-byte head
};

// Which files a panel takes and what it shows.
struct TransmissionExpectation {
  uint8_t kinds = 0x7;  // the TransmissionKind bits allowed
  // The colour bits the data must be built for (1, 4 or 8); 0 when not known.
  int colourBits = 0;
  // The byte order of the check word of a "QXSYSID" archive record: little-endian for model codes
  // 600-699, big-endian below 600. Unknown (the loader does not know the model code; model codes
  // 700-799), either order whose sum holds is taken.
  enum class RecordOrder : uint8_t { Unknown, Big, Little } recordOrder = RecordOrder::Unknown;
};

// What a panel takes: the first generation a ".YP3", the later ones a ".YP5" or ".YP6"; a file
// named with one of the three extensions (in any case) must be of that kind.
TransmissionExpectation ExpectationFor(std::string_view fileName, bool firstGeneration, int colourBits);
// What the editor knows of the project: its panel model code and colour bits.
TransmissionExpectation ExpectationForModel(int modelCode, int colourBits);

struct TransmissionFacts {
  TransmissionKind kind = TransmissionKind::Yp5;
  uint64_t dataEnd = 0;           // where the data the build wrote ends (the archive's offset, or the size)
  bool hasArchive = false;        // an upload archive record stands at the end
  uint32_t archiveLength = 0;
  uint16_t imageFlags = 0;        // section 3's flags word
};

// Checks the whole file: the head against the file's size (the sections back to back from the
// head to the last byte, each length beside its complement), the title check, every section's
// word sum (and check code), the archive record and the sum of what it closes, and the kind and
// colours against what the panel takes. The error says what is wrong, in words for the user.
plat::Result<TransmissionFacts> CheckTransmissionFile(std::span<const uint8_t> file,
                                                      const TransmissionExpectation& expect);

// The most bytes a transmission file may hold: the serial download counts 65,535 blocks of 4,096.
inline constexpr int64_t kTransmissionFileLimit = int64_t{65535} * 4096;

// Reads and checks the file at a path as the system names it; the error names the problem (a
// file that cannot be read, with the system's reason, or what CheckTransmissionFile found).
plat::Result<TransmissionFacts> CheckTransmissionFileAt(const std::string& path,
                                                        const TransmissionExpectation& expect);

// The 16-bit word sum of bytes read as words in the given order (an odd last byte is a word's
// first byte, its second byte 0), and the later files' check code over the same words.
uint16_t TransmissionWordSum(std::span<const uint8_t> bytes, bool littleEndian);
uint16_t TransmissionCheckCode(std::span<const uint8_t> bytes, bool littleEndian);

// The message that refuses a file: its name, what is wrong and that the project must be built
// again.
std::string TransmissionRefusalText(std::string_view shownName, std::string_view problem);
