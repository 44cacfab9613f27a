#pragma once
// Shared body of the data-file targets: a file that reads must write back to bytes that read
// again, and the second write must give the same bytes as the first (read-write-read is stable).
#include <string>

#include "fuzz/common/fuzz_target.h"
#include "model/data_file.h"
#include "model/reports.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/bytes.h"

namespace qxfuzz {

inline const Rect16 kWholeArea{MakePoint16(-32768, -32768), MakePoint16(32767, 32767)};

// Data: a holder of the file's kind; Read(data, bytes) gives 1 or 0; Encode(data) gives the file.
template <typename Data, typename ReadFn, typename EncodeFn>
int DataFileRoundTrip(const uint8_t* bytes, size_t size, ReadFn read, EncodeFn encode) {
  ReportCapture quiet;
  Data first;
  if (read(first, std::span<const uint8_t>(bytes, size)) != 1) return 0;
  Reached();
  plat::Bytes written = encode(first);
  Data second;
  QX_FUZZ_CHECK(read(second, std::span<const uint8_t>(written)) == 1, "a written file must read back");
  plat::Bytes again = encode(second);
  QX_FUZZ_CHECK(again == written, "read-write-read changed the bytes at " +
                                      std::to_string(std::mismatch(written.begin(), written.end(), again.begin(),
                                                                   again.end()).first - written.begin()));
  return 0;
}

}  // namespace qxfuzz
