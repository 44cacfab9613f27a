// lumisto: prints the files named in a list file.
#include <cstdio>

int main() {
  std::puts(
      "lumisto: prints the text and bitmap files named in a list file.\n"
      "Printing is not built yet; nothing was printed.");
  return 1;
}
