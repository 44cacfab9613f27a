#pragma once
// Printers of the CUPS print system: the default destination and handing a finished PDF document
// to a printer as one job.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/result.h"

namespace lumisto {

// The default destination (lpoptions, the PRINTER and LPDEST variables, the server's default);
// nothing when there is none or no print server answers.
std::optional<std::string> DefaultPrinterName();

// The names of every destination, as the print server lists them; none without a server.
std::vector<std::string> PrinterNames();

// True when a destination of that name exists.
bool PrinterExists(const std::string& name);

// Sends the PDF file to the printer as one job titled title; the job id.
plat::Result<int> SubmitPdf(const std::string& printer, const std::string& pdfPath, const std::string& title);

}  // namespace lumisto
