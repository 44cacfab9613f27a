/*
 * Turns build results into two text reports and converts the used-member lists to and from their
 * stored bytes. A report is first formatted as a string in memory and then handed to
 * WriteKindFile, so the formatting functions touch no file. The memory report also needs the
 * length of the transmission file, which is looked up before anything is formatted. Encoding,
 * decoding and the list report walk the three lists by the same index, so their order must be
 * changed in all three together.
 */
#include "buildlib/download/report_files.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "platform/base/file.h"

namespace kiltrum {

namespace {

constexpr int16_t kKindMem = 13;
constexpr int16_t kKindUse = 15;
// Two bytes of slot and ten of name, as EncodeMemberLists writes them; the decoder's length check
// depends on this sum.
constexpr size_t kMemberEntrySize = 12;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return {};
  // vsnprintf returns the length the full text would have had, so a longer line is limited to the
  // 511 characters that the buffer really holds.
  return std::string(line, std::min<size_t>(static_cast<size_t>(n), sizeof line - 1));
}

}  // namespace

plat::Bytes EncodeMemberLists(const UsedMemberLists& lists) {
  plat::ByteWriter w(plat::Endian::Little);
  for (size_t l = 0; l < 3; ++l) {
    w.i16(static_cast<int16_t>(lists[l].size()));
    for (const UsedMember& m : lists[l]) {
      w.i16(m.slot);
      w.fixedString(m.name.substr(0, 9), 10);
    }
  }
  return w.take();
}

plat::Result<UsedMemberLists> DecodeMemberLists(std::span<const uint8_t> bytes) {
  plat::ByteReader r(bytes, plat::Endian::Little);
  UsedMemberLists lists;
  for (size_t l = 0; l < 3; ++l) {
    int16_t count = r.i16();
    if (!r.ok() || count < 0) return plat::Fail("member list count missing or negative");
    // The whole list is checked before its first entry is read, so the loop needs no checks of its
    // own: a count of 3 needs 36 bytes. Bytes after the third list are ignored.
    if (!r.has(size_t(count) * kMemberEntrySize)) return plat::Fail("member list cut short");
    for (int16_t i = 0; i < count; ++i) {
      UsedMember m;
      m.slot = r.i16();
      m.name = r.fixedString(10);
      lists[l].push_back(std::move(m));
    }
  }
  return lists;
}

std::string FormatUsedMemberList(const UsedMemberLists& lists) {
  static const char* const kBlocks[3] = {"TEX", "STR", "BMP"};
  std::string out;
  for (size_t l = 0; l < 3; ++l) {
    out += Format("[%s]\n", kBlocks[l]);
    for (const UsedMember& m : lists[l]) out += Format("%04d=%s\n", m.slot, m.name.c_str());
    out += "\n";
  }
  return out;
}

std::string FormatMemoryReport(const std::string& projectName, uint32_t fileLength,
                               uint32_t systemMemory, uint32_t backupUsed,
                               std::span<const MemoryReportRow> rows) {
  std::string out = "[PROJECT]\n";
  out += Format("%-8s=%8ld, %8ld, %8ld\n", projectName.c_str(), long(fileLength),
                long(systemMemory), long(backupUsed));
  out += "\n[PAD]\n";
  for (const MemoryReportRow& r : rows)
    out += Format("%-8s=%8ld, %8ld\n", r.name.c_str(), long(r.codeSize), long(r.memorySize));
  return out;
}

int16_t WriteMemoryReport(const BuildSession& session, std::span<const MemoryReportRow> rows,
                          uint32_t systemMemory, uint32_t backupUsed) {
  auto path = MakeFilePath(session, kKindYp5);
  if (!path) return -1;
  // The data size is the transmission file's: held for the caller, or as it stands on the disk.
  uint64_t size = 0;
  // A held transmission file is measured in memory, so in that case the report does not depend on
  // a file on disk.
  if (session.holdTransmission && session.heldTransmission) {
    size = session.heldTransmission->size();
  } else {
    auto status = plat::GetFileStatus(*path);
    if (!status || !plat::IsFile(*path)) {
      session.writeFailure = plat::ResolvePath(*path) + ": the transmission file it reports on is not there";
      return -1;
    }
    size = static_cast<uint64_t>(status->size);
  }
  std::string name = session.project && session.project->projectName ? session.project->projectName : "";
  std::string text = FormatMemoryReport(name, static_cast<uint32_t>(size), systemMemory, backupUsed, rows);
  const auto* b = reinterpret_cast<const uint8_t*>(text.data());
  return WriteKindFile(session, kKindMem, nullptr, {b, text.size()}, 2) ? 0 : -1;
}

int16_t WriteUsedMemberList(const BuildSession& session, const UsedMemberLists& lists) {
  // The old list goes first, so that a failed write does not leave the previous build's names
  // standing as current ones.
  DeleteKindFile(session, kKindUse);
  std::string text = FormatUsedMemberList(lists);
  const auto* b = reinterpret_cast<const uint8_t*>(text.data());
  return WriteKindFile(session, kKindUse, nullptr, {b, text.size()}, 2) ? 0 : -1;
}

}  // namespace kiltrum
