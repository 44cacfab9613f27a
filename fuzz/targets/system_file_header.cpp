// The header of an earlier backup's system file (".CFG") as the earlier-product restore reads it:
// whatever the bytes, every text stays within its field, writing the fields back and reading
// them again gives the same fields, and the restore accepts the file exactly when the header is
// valid.
#include <fstream>

#include "editor/project/earlier/earlier_restore.h"
#include "fuzz/common/fuzz_target.h"
#include "platform/ui/headless.h"

namespace {

int Entry(const uint8_t* data, size_t size) {
  plat::HeadlessUi ui;
  plat::ScopedUiBackend use(ui);
  auto h = DecodeSystemFileHeader(std::span<const uint8_t>(data, size));
  QX_FUZZ_CHECK(h.has_value() == (size >= SystemFileHeader::kSize), "a header decoded from too few bytes");
  bool valid = false;
  if (h) {
    QX_FUZZ_CHECK(h->signature.size() <= 8 && h->folder.size() <= 34 && h->extChars.size() <= 9 &&
                      h->comment.size() <= 41,
                  "a text longer than its field");
    for (const auto& o : h->options) QX_FUZZ_CHECK(o.size() <= 3, "an option code longer than its field");
    auto again = DecodeSystemFileHeader(EncodeSystemFileHeader(*h));
    QX_FUZZ_CHECK(again && again->comment == h->comment && again->folder == h->folder &&
                      again->config == h->config && again->options == h->options,
                  "the fields change when written back");
    valid = h->SignatureValid() && h->FieldsValid();
    if (valid) qxfuzz::Reached();
  }
  const std::string path = qxfuzz::ScratchDir() + "/FUZZ.CFG";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  RestoreEnv env;
  QX_FUZZ_CHECK(env.LoadSystemFile(path) == valid, "the restore's verdict differs from the header's");
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  SystemFileHeader h;
  h.signature = "YRASYSF";
  h.folder = "C:\\AT\\";
  h.config = 0x0110;
  h.extChars = "KANJI";
  h.comment = "old project";
  h.options = {"10", "R2", "", "", "", "", "", ""};
  qxfuzz::Input valid = EncodeSystemFileHeader(h);
  h.config = 0x0303;
  qxfuzz::Input outOfRange = EncodeSystemFileHeader(h);
  return {valid, outOfRange, qxfuzz::Input(valid.begin(), valid.begin() + 100)};
}

}  // namespace

QX_FUZZ_TARGET(system_file_header, Entry, Seeds)
