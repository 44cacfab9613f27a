// The list files of a backup ("$LIS$PRO.TXT", "$LIS$TEX.TXT", "$LIS$BMP.TXT") as the restore reads
// them from a backup medium: whatever the bytes, an accepted list names only plain files (nothing
// a restore could write outside its folders) and pairs every member name with one file.
#include <algorithm>
#include <fstream>
#include <string>

#include "editor/projectdata/library_index.h"
#include "editor/project/backup/backup_files.h"
#include "fuzz/common/fuzz_target.h"
#include "platform/ui/headless.h"

namespace {

void Write(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

bool AllPlain(const std::vector<std::string>& names) {
  for (const std::string& n : names)
    if (!IsPlainFileName(n)) return false;
  return true;
}

int Entry(const uint8_t* data, size_t size) {
  plat::HeadlessUi ui;
  plat::ScopedUiBackend use(ui);
  const std::string dir = qxfuzz::ScratchDir() + "/";
  // The input is split into the three lists at its first two NUL bytes.
  size_t cut[2] = {size, size};
  for (size_t i = 0, n = 0; i < size && n < 2; ++i)
    if (data[i] == 0) cut[n++] = i;
  const size_t end1 = cut[0], start2 = std::min(size, end1 + 1), end2 = std::max(start2, cut[1]);
  const size_t start3 = std::min(size, end2 + 1);
  Write(dir + kProjectListFile, data, end1);
  Write(dir + kTextureListFile, data + start2, end2 - start2);
  Write(dir + kBitmapListFile, data + start3, size - start3);
  LibraryIndex index;
  RestoreFileSet set(ProgramFolders{dir, dir, dir});
  set.SetFolders(dir + "project/", dir, "FUZZ", &index, 8);
  if (set.ReadListFiles()) {
    if (!set.projectFiles.empty()) qxfuzz::Reached();
    QX_FUZZ_CHECK(AllPlain(set.projectFiles) && AllPlain(set.textureFiles) && AllPlain(set.bitmapFiles),
                  "a listed file that is not a plain name");
    QX_FUZZ_CHECK(set.textureNames.size() == set.textureFiles.size() && set.bitmapNames.size() == set.bitmapFiles.size(),
                  "member names and files differ in number");
  }
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  using namespace std::string_literals;
  return {qxfuzz::Bytes("DEMO.STR\r\nDEMO.REG\r\nMAIN.PAD\r\n\0BRICK, BRICK.TEX\r\n\0LOGO, LOGO.BMP\r\n"s),
          qxfuzz::Bytes("..\\EVIL.PAD\r\n/etc/passwd\r\n\0A, ..\r\nB\r\n\0, X.BMP\r\n"s)};
}

}  // namespace

QX_FUZZ_TARGET(backup_lists, Entry, Seeds)
