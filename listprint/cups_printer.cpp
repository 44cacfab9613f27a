/*
 * Wraps calls to the CUPS client library on the user's default server, holding no state between
 * them and copying names out before the library's lists are freed.
 */
#include "listprint/cups_printer.h"

#include <cups/cups.h>

namespace lumisto {

std::optional<std::string> DefaultPrinterName() {
  // A null name asks for the default destination.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!dest) return std::nullopt;
  std::string name = dest->name ? dest->name : "";
  cupsFreeDests(1, dest);
  if (name.empty()) return std::nullopt;
  return name;
}

std::vector<std::string> PrinterNames() {
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::string> names;
  // Saved option sets of a printer, such as laser/draft, are skipped.
  for (int i = 0; i < n; ++i)
    if (dests[i].name && !dests[i].instance) names.emplace_back(dests[i].name);
  cupsFreeDests(n, dests);
  return names;
}

bool PrinterExists(const std::string& name) {
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
  if (!dest) return false;
  cupsFreeDests(1, dest);
  return true;
}

plat::Result<int> SubmitPdf(const std::string& printer, const std::string& pdfPath, const std::string& title) {
  // The server finds the format from the file's content.
  const int job = cupsPrintFile(printer.c_str(), pdfPath.c_str(), title.c_str(), 0, nullptr);
  // Job ids start at 1, so 0 means failure; the reason has to be read before another CUPS call
  // replaces it.
  if (job == 0) {
    const char* why = cupsLastErrorString();
    return plat::Fail(why && *why ? why : "the print job was refused");
  }
  return job;
}

}  // namespace lumisto
