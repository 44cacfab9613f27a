// The check of a transmission file before it is sent (the loader and the editor's download): any
// bytes, under every expectation the two give, are judged without reading past the file; a file
// it passes is one whose sections lie back to back to its end and whose archive, when it has one,
// starts behind its head.
#include "fuzz/common/fuzz_target.h"
#include "model/builders/transmission_builders.h"
#include "model/transmission_check.h"

namespace {

int Entry(const uint8_t* data, size_t size) {
  std::span<const uint8_t> file(data, size);
  const TransmissionExpectation expectations[] = {
      ExpectationFor("P.YP5", false, 0), ExpectationFor("P.YP6", false, 4), ExpectationFor("P.YP3", true, 1),
      ExpectationFor("P", false, 8),     ExpectationForModel(450, 1),       ExpectationForModel(650, 4),
      ExpectationForModel(750, 8),       ExpectationForModel(300, 4)};
  for (const TransmissionExpectation& e : expectations) {
    auto facts = CheckTransmissionFile(file, e);
    if (!facts) {
      QX_FUZZ_CHECK(!facts.error().empty(), "a refusal without words");
      continue;
    }
    qxfuzz::Reached();
    QX_FUZZ_CHECK(facts->dataEnd <= size, "the data's end past the file");
    QX_FUZZ_CHECK(!facts->hasArchive || facts->dataEnd + facts->archiveLength <= size, "an archive past the file");
  }
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  using K = TransmissionKind;
  std::vector<qxfuzz::Input> out;
  out.push_back(builders::TransmissionFileOfSize(K::Yp5, 1, 600, 0));
  out.push_back(builders::TransmissionFileOfSize(K::Yp5, 1, 900, 101));
  out.push_back(builders::TransmissionFileOfSize(K::Yp6, 4, 700, 64));
  out.push_back(builders::TransmissionFileOfSize(K::Yp3, 1, 500, 33));
  out.push_back(builders::TransmissionFileOfSize(K::Yp5, 8, 300, 0));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(transmission_check, Entry, Seeds)
