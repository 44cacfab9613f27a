// Writes a whole transmission file for the scripts' tests, which send it to the simulated panel:
//   write_transmission_file FILE SIZE [COLOUR_BITS]
// A ".YP5" (big-endian, later generations) of exactly SIZE bytes, built for COLOUR_BITS (1).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/builders/transmission_builders.h"
#include "platform/base/file.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: write_transmission_file FILE SIZE [COLOUR_BITS]\n", stderr);
    return 2;
  }
  const size_t size = std::strtoul(argv[2], nullptr, 10);
  const int colours = argc > 3 ? std::atoi(argv[3]) : 1;
  const plat::Bytes file = builders::TransmissionFileOfSize(TransmissionKind::Yp5, colours, size, size / 4);
  if (!plat::SaveFile(argv[1], file, plat::Durability::Unsynced)) {
    std::fprintf(stderr, "write_transmission_file: %s cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
