// Operation-code expressions (a control's filter such as "X*0.1+5"): in both byte orders the
// same words come out, and compiled code is whole words ending with the word 0.
#include <algorithm>

#include "buildlib/compiler/opcode_expr.h"
#include "fuzz/common/fuzz_target.h"

namespace {

using namespace kiltrum::compiler;

// Each kind compiles the same text twice, so the two byte orders check each other. The view has no
// terminating NUL and may be empty.
int Entry(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (int kind : {kOperationReal, kOperationInteger}) {
    OperationCode big = CompileOperationCode(text, kind, plat::Endian::Big);
    OperationCode little = CompileOperationCode(text, kind, plat::Endian::Little);
    QX_FUZZ_CHECK(big.result == little.result, "the byte order changed whether the text compiles");
    if (big.result == 0) qxfuzz::Reached();
    if (big.result != 0) {
      // Empty code would fail the word checks below, so a refused text goes no further.
      QX_FUZZ_CHECK(big.code.empty(), "a refused expression left code");
      continue;
    }
    // This has to hold first: the check for the final word steps back 4 bytes from the end, and
    // the loop uses the big-endian size to index both buffers.
    QX_FUZZ_CHECK(big.code.size() >= 4 && big.code.size() % 4 == 0, "code that is not whole words");
    QX_FUZZ_CHECK(big.code.size() == little.code.size(), "the byte orders gave code of different sizes");
    QX_FUZZ_CHECK(std::all_of(big.code.end() - 4, big.code.end(), [](uint8_t b) { return b == 0; }),
                  "code that does not end with the word 0");
    // The little-endian word is read backwards from its end: the word 5 is 00 00 00 05 in one
    // buffer and 05 00 00 00 in the other, so the reversed bytes match.
    for (size_t i = 0; i < big.code.size(); i += 4)
      QX_FUZZ_CHECK(std::equal(big.code.begin() + i, big.code.begin() + i + 4,
                               std::make_reverse_iterator(little.code.begin() + i + 4)),
                    "word " + std::to_string(i / 4) + " differs between the byte orders");
  }
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  for (const char* t : {"X", "X*0.1+5", "(1+2)*X", "-X*2", "7/2.0", "1e1*X", " \tX \t* 2 ", "X/3-1.5E-2", "-(X+1)/-2"})
    out.push_back(qxfuzz::Bytes(t));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(opcode_expr, Entry, Seeds)
