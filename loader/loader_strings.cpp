/*
 * Turns a numeric message id into the text shown to the user. The texts sit in one constant table
 * ordered by id, and the lookup is a binary search over it, so a new entry has to go in at its
 * sorted place. The caller gets its own copy of the text, or an empty string for an id the table
 * lacks. The table is never written, so lookups need no set-up call and no lock between threads.
 */
#include "loader/loader_strings.h"

#include <algorithm>
#include <iterator>

namespace ferrandy {
namespace {

struct Entry {
  // The search key. Ids have gaps, so an id is not an index into the table.
  int id;
  // Must point to a zero-terminated literal and not be null, because the lookup builds a
  // std::string from it. The bytes are passed on as they stand, and entry 905 ends in two that are
  // not valid UTF-8.
  const char* text;
};

// Ids must rise strictly from entry to entry. One out of order could make the search miss it or
// its neighbours without any error, and of two equal ids only the first would be found. Texts may
// repeat, as under 145 to 148.
constexpr Entry kStrings[] = {
    {128, "YRA is not in download status"},
    {129, "The YRA is not supported"},
    {130, "A ROM version YRA, cannot be download"},
    {131, "Resolution of displays differs"},
    {132, "The numbers of display color differ"},
    {133, "Transmission was canceled"},
    {134, "UBQ is not in download status"},
    {135, "The UBQ is not supported"},
    {136, "A ROM version UBQ, cannot be download"},
    {144, "Error occurred in the setting of transmission."},
    {145, "Error occurred in the communication with YRA"},
    {146, "Error occurred in the communication with YRA"},
    {147, "Error occurred in the communication with YRA"},
    {148, "Error occurred in the communication with YRA"},
    {149, "Error occurred in the communication with UBQ"},
    {150, "Error occurred in the communication with UBQ"},
    {151, "Error occurred in the communication with UBQ"},
    {152, "Error occurred in the communication with UBQ"},
    {153, "An unsupported transmit rate specified"},
    {160, "A bad file specified"},
    {161, "File reading error"},
    {256, "No reply from YRA"},
    {257, "Cannot transmit to serial port"},
    {258, "No reply from UBQ"},
    {368, "Press 'start' to upload"},
    {369, "Upload started"},
    {370, "User data is being transmitted"},
    {376, "No upload data"},
    {377, "File writing error"},
    {378, "Not enough disk space"},
    {384, "Press 'start' to download"},
    {385, "Download started"},
    {386, "User data is being deleted"},
    {387, "User data is being transmitted"},
    {388, "User data transmission finished"},
    {392, "Download data is too large"},
    {393, "User data erasure failed"},
    {394, "User data writing failed"},
    {400, "Firm download started"},
    {401, "Firm data is being deleted"},
    {402, "Firm data is being transmitted"},
    {403, "Firm data deleting failed"},
    {404, "Firm data writing failed"},
    {405, "Invalid file name of system program"},
    {406, "Backup Size too large"},
    {784, "COM"},
    {785, "The specified serial port being possibly using or not installed"},
    {786, "Close the started upload/download and continue ?"},
    {787, "The unexpected error occurred"},
    {788, "Unsupported transmit rate, change and continue ?"},
    {789,
     "When system program download is started and in progress, try as hard as possible to avoid "
     "performing a 'BREAK' operation"},
    {790,
     "Transmit rate exceeding 38.4 KBPS is specified, has the rate ever been used on this "
     "personal computer?"},
    {791,
     "If it is a large scale YRA press 'Yes', or press 'No' if it is a middle scale YRA(Jr)"},
    {900, "Data conversion started"},
    {901, "Data conversion end"},
    {902, "Data conversion failed"},
    {903, "Font download started"},
    {904, "Font data is being deleted"},
    // Followed by a double-byte blank of the panel's code page.
    {905, "Font data is being transmitted\x81\x40"},
    {906, "Font data is deleting failed"},
    {907, "Font data writing failed"},
    {910, "USB device is failure."},
    {911, "USB Communication is failure."},
    {912, "UBQ is not in up/download status."},
    {913, "The UBQ is not supported."},
    {914, "Transmission was canceled."},
    {915, "The directory does not exist."},
    {916, "The directory does not create."},
    {918, "Transmission Start"},
    {919, "UBQ side application cancel"},
    {920, "The file does not exist."},
    {921, "[USB protocol error]Sequential No error."},
    {922, "[USB protocol error]Check Sum error."},
    {923, "[USB protocol error]File Status error."},
    {924, "UBQ side application error."},
    {925, "Transmission Start"},
    {926, "UBQ side application cancel"},
    {927, "The file size is too large."},
    {928, "[USB protocol error]Sequential No error."},
    {929, "[USB protocol error]Check Sum error."},
    {930, "[USB protocol error]File Status error."},
    {931, "UBQ side application error."},
    {932, "The file does not open."},
    {933, "Data is being written."},
};

}  // namespace

// An unknown id gives no error, only an empty string, so a caller that must tell the two apart has
// to test for it.
std::string LoadLoaderString(int id) {
  // Finds the first entry whose id is not less than the one asked for: 133 stops at its own entry,
  // 137 at 144, and 934 runs to the end.
  auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                             [](const Entry& e, int v) { return e.id < v; });
  // The end test must come first, since the end iterator may not be dereferenced. The id
  // comparison then rejects a neighbour, such as 144 found for 137.
  if (it == std::end(kStrings) || it->id != id) return {};
  return it->text;
}

}  // namespace ferrandy
