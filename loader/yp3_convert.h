#pragma once
// Conversion of a first-generation transmission file for panels that keep their user data in
// flash memory with two reserved areas, and the small file routines of the serial transfer.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ferrandy {

enum ConvertResult : int {
  kConverted = 0,
  kConvertedBefore = 1,   // the screen section is already marked for flash
  kConvertNoFile = 2,     // the transmission file does not exist
  kConvertFailed = 3,     // a file cannot be read, created or written, or is malformed
  kConvertedGapsUsed = 5, // converted, but a reserved area of the new file holds data
};

constexpr int64_t kFlashGap1 = 507264;  // 0x7BD80, 640 bytes up to 0x7C000
constexpr int64_t kFlashGap1End = 507904;
constexpr int64_t kFlashGap2 = 1031552;  // 0xFBD80, 640 bytes up to 0xFC000
constexpr int64_t kFlashGap2End = 1032192;
constexpr int64_t kFlashSectionLimit = 523649;

// Converts the file in place. On success the old file is kept beside it with the extension
// ".NOW"; on any failure the transmission file stays exactly as it was.
int ConvertYp3File(const std::string& path);

// The same for the bytes of the file at path as they were read before: the converted bytes go to
// *converted (for kConverted and kConvertedGapsUsed), and are written in the file's place as
// above, with the bytes given kept as ".NOW".
int ConvertYp3Bytes(const std::string& path, const std::vector<uint8_t>& file, std::vector<uint8_t>* converted);

// Zero bytes to put in front of a block at position so that it does not run into a reserved area.
int64_t FlashGap(int64_t position, int64_t length);

// Size of the file in bytes, -1 when it cannot be opened.
int64_t GetFileSizeByName(const std::string& path);
// Free bytes of the file system that holds path (or would hold it), at most 1 GiB; -1 on failure.
int64_t GetDiskFree(const std::string& path);
// 0 when the file is a well-formed first-generation transmission file, -1 otherwise.
int CheckYp3File(const std::string& path);
// The same for the bytes of such a file.
int CheckYp3Bytes(std::span<const uint8_t> file);

}  // namespace ferrandy
