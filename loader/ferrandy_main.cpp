// ferrandy: sends a built transmission file to the panel and fetches projects back.
#include <cstdio>

int main() {
  std::puts(
      "ferrandy: the loader of the operator panels (serial port and USB).\n"
      "The transfer protocols are not built yet; nothing was sent.");
  return 1;
}
