// The editor's check of one library function (ParseFunction): the body is outside text, the
// error file goes to the scratch folder.
#include <cstring>

#include "buildlib/compiler/compiler_pob.h"
#include "fuzz/common/pob_programs.h"

namespace {

int Entry(const uint8_t* data, size_t size) {
  qxfuzz::BuildProject p(450);
  // The copy supplies the terminating NUL that the raw input lacks, and it must outlive the call
  // because the entry only points into it. Read as a C string, the body ends at the first zero
  // byte of the input.
  std::string body(reinterpret_cast<const char*>(data), size);
  FNC_ENTRY entry;
  // The checks on the name and the argument count run even when the function is refused, so both
  // need defined values from the start.
  std::memset(&entry, 0, sizeof entry);
  entry.body = body.c_str();
  std::string errorPath = p.folder + "FUNCTION.ERR";
  int r = kiltrum::compiler::ParseFunctionImpl(p.session, errorPath.c_str(), &entry, &p.project.head,
                                               p.registrations.get(), nullptr, nullptr, nullptr, nullptr);
  // A refusal is an ordinary outcome; only 1 counts as having got through the parser.
  QX_FUZZ_CHECK(r >= -1 && r <= 1, "ParseFunction gave " + std::to_string(r));
  if (r == 1) qxfuzz::Reached();
  QX_FUZZ_CHECK(std::memchr(entry.name, 0, sizeof entry.name) != nullptr, "a function name without its NUL");
  QX_FUZZ_CHECK(entry.argumentCount <= 20, "more than 20 arguments handed back");
  return 0;
}

// Between them the seeds cover integer, string and real functions, a division, a counted loop and
// a block IF.
std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out = {
      qxfuzz::ProgramText({"FUNCTION F(A%, B%)", "F = A% / B%", "END FUNCTION"}),
      qxfuzz::ProgramText({"FUNCTION S$(A$, N%)", "DIM T$ * 20", "T$ = A$", "FOR I% = 1 TO N%", "T$ = T$ + A$",
                           "NEXT I%", "S$ = T$", "END FUNCTION"}),
      qxfuzz::ProgramText({"FUNCTION R!(X!)", "IF X! < 0 THEN", "R! = -X!", "ELSE", "R! = X!", "END IF",
                           "END FUNCTION"}),
  };
  return out;
}

}  // namespace

QX_FUZZ_TARGET(parse_function, Entry, Seeds)
