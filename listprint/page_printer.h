#pragma once
// One file as the pages of one print document: a text file in portrait orientation with page
// numbers, a bitmap on one landscape page under a date line. The caller starts and ends the
// document around each call.
#include <ctime>
#include <string>

#include "listprint/print_device.h"
#include "listprint/print_settings.h"
#include "platform/gdi/surface.h"

namespace lumisto {

// Longest piece of a text file printed as one line; the rest of a longer line follows on the next.
inline constexpr size_t kMaxPrintLine = 254;

// Prints every line of the file; 1, or -1 when the file cannot be opened or read or a page cannot
// be made.
int PrintTextFile(PrintDevice& device, const std::string& path, const PrintSettings& settings);

// Prints the bitmap on one page with the date line "date    path" above it; 1, or -1 when the
// page cannot be made.
int PrintBitmapFile(PrintDevice& device, const std::string& path, const plat::Surface& bitmap,
                    const PrintSettings& settings, std::time_t now);

}  // namespace lumisto
