/*
 * Rebuilds a YP3 transmission file with its screen section marked for flash and its parts moved
 * clear of two reserved gaps, and offers size, free space and header checks. ConvertYp3Bytes has
 * TakeApart split the file, MarkFlashTarget patch section 3, and FlashGap give the padding before
 * each part as it is written out again. The directory is filled in last, because padding changes
 * the lengths. The disk is touched only after the rebuild is complete in memory.
 */
#include "loader/yp3_convert.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "model/yp3_file.h"
#include "platform/base/bytes.h"
#include "platform/base/mbcs_name.h"

namespace ferrandy {

using plat::Bytes;
using plat::Endian;

namespace {

constexpr size_t kRecord = 58;
// 64 MiB, or 67108864 bytes; larger input is refused.
constexpr int64_t kLargestFile = int64_t{64} << 20;

bool ReadWholeFile(const std::string& path, Bytes* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // The size is checked before memory is reserved for it; a failed tellg gives -1 and is refused
  // here too.
  if (size < 0 || size > kLargestFile) return false;
  in.seekg(0);
  out->resize(static_cast<size_t>(size));
  return static_cast<bool>(in.read(reinterpret_cast<char*>(out->data()), size));
}

// Each call stands to the left of the &&, so flush, sync and close run even after an earlier
// failure. The sync puts the data on disk before a caller renames the file, and a partial file is
// removed.
bool WriteWholeFile(const std::string& path, const Bytes& data) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = std::fflush(f) == 0 && ok;
  ok = ::fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

std::string BaseOf(const std::string& path) {
  return std::string(plat::WithoutExtension(path));
}

// During the rebuild length can grow beyond data.size(), since it also takes in the padding that
// follows the section.
struct Section {
  int64_t offset = 0;
  int64_t length = 0;
  uint16_t sum = 0;
  Bytes data;
};

// Everything the rebuild needs, taken apart from the transmission file. False when the file
// is malformed: the head is read with the format's reader, which checks every section against
// the file, and the upload record's length is checked against its section.
bool TakeApart(const Bytes& file, Bytes* title, std::array<Section, 4>* sections,
               std::array<int, 4>* order, Bytes* archive, Bytes* record) {
  auto layout = DecodeYp3(file);
  if (!layout) return false;
  title->assign(file.begin(), file.begin() + kYp3TitleSize + 4);
  const auto parts = Yp3Sections(file, *layout);
  for (size_t i = 0; i < 4; ++i) {
    Section& s = (*sections)[i];
    s.offset = layout->directory[i].offset;
    s.length = layout->directory[i].length;
    s.sum = layout->directory[i].sum;
    s.data.assign(parts[i].begin(), parts[i].end());
  }
  *order = {0, 1, 2, 3};
  // Indexes are sorted, not sections, because the index fixes the directory entry and 3 means the
  // screens. Sections with equal offsets stay in index order.
  std::stable_sort(order->begin(), order->end(),
                   [&](int a, int b) { return (*sections)[a].offset < (*sections)[b].offset; });

  // The upload archive record sits at the end of the section that lies last in the file.
  Section& last = (*sections)[(*order)[3]];
  archive->clear();
  record->clear();
  if (last.data.size() < kRecord) return true;
  const uint8_t* rec = last.data.data() + last.data.size() - kRecord;
  // Ten bytes are compared: the nine characters and the NUL.
  if (std::memcmp(rec, "DEVADA001", 10) != 0) return true;
  const uint32_t length = plat::LoadU32(rec + 22, Endian::Big);
  // An odd length is rounded up, 101 to 102; 64 bits keep the largest length from wrapping.
  const uint64_t even = (uint64_t{length} + 1) & ~uint64_t{1};
  if (even + kRecord > last.data.size()) return false;
  // In a section of 1000 bytes with an archive of 101, the cut is at 840: archive in 840 to 940,
  // fill byte at 941, record from 942.
  const size_t cut = last.data.size() - kRecord - static_cast<size_t>(even);
  record->assign(rec, rec + kRecord);
  archive->assign(last.data.begin() + static_cast<std::ptrdiff_t>(cut),
                  last.data.begin() + static_cast<std::ptrdiff_t>(cut + length));
  last.data.resize(cut);
  last.length = static_cast<int64_t>(cut);
  return true;
}

// Marks the screen section for storage in flash. 0 marked, 1 marked before, 3 malformed.
int MarkFlashTarget(Section& screens) {
  Bytes& d = screens.data;
  if (d.size() < 4) return kConvertFailed;
  // The first word gives a position p, the word at p a distance q, and the record starts at p + q.
  // With p 16 and q 8 it starts at 24 and the name field at 44, so at least 50 bytes are needed.
  // The sums are 64-bit so that large values cannot wrap past the checks.
  const uint64_t p = plat::LoadU32(d.data(), Endian::Big);
  if (p + 4 > d.size()) return kConvertFailed;
  const uint64_t q = plat::LoadU32(d.data() + p, Endian::Big);
  if (p + q + 26 > d.size()) return kConvertFailed;
  uint8_t* rec = d.data() + p + q;
  if (rec[0] != 3) return kConvertFailed;
  if (std::memcmp(rec + 20, "FLASH", 5) == 0) return kConvertedBefore;
  std::memcpy(rec + 20, "FLASH", 6);  // with its NUL
  // The name changed bytes that the section's sum covers.
  screens.sum = Yp3SectionSum(d);
  return kConverted;
}

bool GapsEmpty(const Bytes& f) {
  for (int64_t start : {kFlashGap1, kFlashGap2}) {
    for (int64_t i = start; i < start + 640 && i < static_cast<int64_t>(f.size()); ++i)
      if (f[static_cast<size_t>(i)] != 0) return false;
  }
  return true;
}

}  // namespace

// Gives the zero bytes to put before an item so that it avoids the gaps, 0 when it can stay. The
// second gap is tested first, since an item reaching it must go behind it even if it crosses the
// first as well. An end that just touches a gap's start counts as crossing: 20 bytes starting 10
// before the first gap move to its end if below the length limit.
int64_t FlashGap(int64_t position, int64_t length) {
  const int64_t end = position + length;
  if (end >= kFlashGap2 && position < kFlashGap2End) return kFlashGap2End - position;
  if (end < kFlashGap1 || position >= kFlashGap1End) return 0;
  return length < kFlashSectionLimit ? kFlashGap1End - position : kFlashGap2End - position;
}

int ConvertYp3File(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kConvertNoFile;

  Bytes file;
  if (!ReadWholeFile(path, &file)) return kConvertFailed;
  Bytes converted;
  return ConvertYp3Bytes(path, file, &converted);
}

int ConvertYp3Bytes(const std::string& path, const std::vector<uint8_t>& file, std::vector<uint8_t>* converted) {
  if (file.size() > static_cast<size_t>(kLargestFile)) return kConvertFailed;
  const std::string base = BaseOf(path);
  const std::string newPath = base + ".NEW";
  const std::string nowPath = base + ".NOW";
  Bytes title, archive, record;
  std::array<Section, 4> sec;
  std::array<int, 4> order{};
  if (!TakeApart(file, &title, &sec, &order, &archive, &record)) return kConvertFailed;
  int result = MarkFlashTarget(sec[3]);
  // A file marked before or malformed leaves here, with nothing written and converted untouched.
  if (result != kConverted) return result;

  const int64_t total = 100 + sec[0].length + sec[1].length + sec[2].length + sec[3].length;
  // When the file reaches the first gap but the screens fit before it, they go first, directly
  // behind the 100-byte head; otherwise the file's own order is kept.
  if (total >= kFlashGap1 && 100 + sec[3].length < kFlashGap1) order = {3, 1, 2, 0};

  plat::ByteWriter out(Endian::Big);
  out.bytes(title);
  out.zeros(56);
  int64_t pos = 100;
  int prev = -1;
  for (int idx : order) {
    Section& s = sec[idx];
    const int64_t pad = FlashGap(pos, s.length);
    out.zeros(static_cast<size_t>(pad));
    pos += pad;
    // Padding is charged to the section before it, so its end meets the next offset: 1000 bytes at
    // 100 with a pad of 640 become length 1640, and the next section starts at 1740.
    if (prev >= 0) sec[prev].length += pad;
    s.offset = pos;
    out.bytes(s.data);
    pos += s.length;
    prev = idx;
  }
  if (!record.empty() && !archive.empty()) {
    const int64_t length = static_cast<int64_t>(archive.size());
    const int64_t t = ((length + 1) & ~int64_t{1}) + static_cast<int64_t>(kRecord);
    // Archive, fill byte and record are placed as one block, so a gap cannot separate them.
    const int64_t pad = FlashGap(pos, t);
    pos += pad;
    sec[prev].length += pad + t;
    out.zeros(static_cast<size_t>(pad));
    // The record holds absolute positions and must follow the move. For 101 bytes at 5000, offsets
    // 10 and 26 get 5000, offset 18 gets 4999 and offset 30 gets 5100.
    plat::StoreU32(&record[10], static_cast<uint32_t>(pos), Endian::Big);
    plat::StoreU32(&record[26], static_cast<uint32_t>(pos), Endian::Big);
    plat::StoreU32(&record[18], static_cast<uint32_t>(pos - 1), Endian::Big);
    plat::StoreU32(&record[30], static_cast<uint32_t>(pos - 1 + length), Endian::Big);
    out.bytes(archive);
    if (length % 2) out.u8(0);
    const uint16_t sum = static_cast<uint16_t>(Yp3SectionSum(archive) +
                                               Yp3SectionSum({record.data(), 56}));
    // Taken after the positions are stored, because they are part of the sum. The last word is its
    // negative modulo 65536: 0x1234 gives 0xEDCC.
    plat::StoreU16(&record[56], static_cast<uint16_t>(0u - sum), Endian::Big);
    out.bytes(record);
  }
  // The 14-byte entries fill 44 to 99 in index order, whatever order the sections lie in. The last
  // field is the length's complement: 0x400 gives 0xFFFFFBFF.
  for (int i = 0; i < 4; ++i) {
    const size_t at = 44 + 14 * static_cast<size_t>(i);
    out.putU32At(at, static_cast<uint32_t>(sec[i].offset));
    out.putU32At(at + 4, static_cast<uint32_t>(sec[i].length));
    out.putU16At(at + 8, sec[i].sum);
    out.putU32At(at + 10, ~static_cast<uint32_t>(sec[i].length));
  }
  Bytes rebuilt = out.take();
  result = GapsEmpty(rebuilt) ? kConverted : kConvertedGapsUsed;

  // The old file is kept as ".NOW" first; the new one then takes its place in one rename, so
  // the transmission file is never missing and is replaced only by a complete file.
  ::unlink(newPath.c_str());
  if (!WriteWholeFile(newPath, rebuilt)) return kConvertFailed;
  ::unlink(nowPath.c_str());
  // If the backup or the rename fails, the file at path is still the old one and only the new copy
  // is removed.
  if (!WriteWholeFile(nowPath, file) || std::rename(newPath.c_str(), path.c_str()) != 0) {
    ::unlink(newPath.c_str());
    return kConvertFailed;
  }
  *converted = std::move(rebuilt);
  return result;
}

int64_t GetFileSizeByName(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0)
    return -1;
  return static_cast<int64_t>(st.st_size);
}

// The path need not exist yet: "/a/b.yp3" asks about "/a", "b.yp3" about "." and "/b" about "/".
// The answer is capped at 1 GiB, and the product is formed in double so that large disks cannot
// overflow it.
int64_t GetDiskFree(const std::string& path) {
  std::string folder = path;
  size_t slash = folder.find_last_of('/');
  struct stat st{};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  struct statvfs v{};
  if (::statvfs(folder.c_str(), &v) != 0) return -1;
  const double bytes = static_cast<double>(v.f_bavail) * static_cast<double>(v.f_frsize);
  return bytes < 1073741824.0 ? static_cast<int64_t>(bytes) : 1073741824;
}

// Looks at the head and the total size only; the contents of the sections are not examined.
int CheckYp3Bytes(std::span<const uint8_t> file) {
  if (file.size() < kYp3HeadSize) return -1;
  auto layout = DecodeYp3Head(file.first(kYp3HeadSize));
  if (!layout || !layout->TitleCheckHolds()) return -1;
  return layout->ExpectedFileSize() == file.size() ? 0 : -1;
}

int CheckYp3File(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  uint8_t head[kYp3HeadSize];
  // A file shorter than the head fails here.
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return -1;
  auto layout = DecodeYp3Head(head);
  if (!layout || !layout->TitleCheckHolds()) return -1;
  return static_cast<int64_t>(layout->ExpectedFileSize()) == GetFileSizeByName(path) ? 0 : -1;
}

}  // namespace ferrandy
