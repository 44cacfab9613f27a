/*
 * Fills a caller-owned entry array from the device list file and does the text work that edits and
 * filters those entries. InitDeviceList has to run first, since ReadDeviceListFile gives up on a
 * null array, and FreeDeviceList ends the array's life. Reading splits a line into an entry whose
 * original and new device start out equal. AddToDevice and ReplaceInDevice work on plain strings,
 * so storing a result in an entry is left to the caller, while PassesSqueeze looks at the original
 * device.
 */
#include "editor/project/commands/device_list_file.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/list_file.h"
#include "editor/common/file_classes.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/common/file_routines.h"
#include "editor/res/message_ids.h"
#include "platform/base/codepage.h"
#include "platform/ui/cursor.h"

namespace {

constexpr int kFields = 8;
constexpr size_t kNameMax = 8;

// Folds the case of line but not of head, so head has to be given in upper case.
bool StartsWithNoCase(std::string_view line, std::string_view head) {
  if (line.size() < head.size()) return false;
  for (size_t i = 0; i < head.size(); ++i) {
    char a = line[i], b = head[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (a != b) return false;
  }
  return true;
}

// One entry line into the entry: false for a line of another shape or a field over its limit.
bool ParseEntryLine(const std::string& line, DEV_ENTRY& e) {
  std::vector<std::string> f;
  // One more than needed, so that a line with a ninth field is told from one with eight.
  if (SplitFields(f, line, kFields + 1) != kFields) return false;
  if (f[1].size() > kNameMax || f[2].size() > kNameMax || f[3].size() > kNameMax) return false;
  if (f[4].size() > kDeviceNameMax) return false;
  // Clearing waits until the shape and length checks have passed, so a refused line leaves the
  // slot as it was.
  e = DEV_ENTRY{};
  e.lineNumber = static_cast<uint32_t>(TextToLong(f[0]));
  SetEntryText(e.screen, f[1]);
  SetEntryText(e.part, f[2]);
  SetEntryText(e.control, f[3]);
  SetEntryText(e.originalDevice, f[4]);
  SetEntryText(e.newDevice, f[4]);
  // Anything but R, an empty field included, counts as 1, and the update field does the same with
  // E. A line with "W, E" therefore gives access 1 and update 0.
  e.access = (!f[5].empty() && (f[5][0] == 'R' || f[5][0] == 'r')) ? 0 : 1;
  e.update = (!f[6].empty() && (f[6][0] == 'E' || f[6][0] == 'e')) ? 0 : 1;
  e.pointCount = static_cast<uint16_t>(TextToLong(f[7]));
  return true;
}

}  // namespace

void InitDeviceList(DEV_LIST99& list) {
  list.count = 0;
  list.entries = static_cast<DEV_ENTRY*>(std::calloc(kDeviceListCapacity, sizeof(DEV_ENTRY)));
}

void FreeDeviceList(DEV_LIST99& list) {
  std::free(list.entries);
  list.entries = nullptr;
  list.count = 0;
}

int ReadDeviceListFile(DEV_LIST99& list, const std::string& path) {
  plat::WaitCursor wait;
  if (!list.entries) return 0;
  if (!FileExists(path)) return 0;
  CQxStdioFile file;
  if (!OpenListFile(file, path)) return 0;
  list.count = 0;
  bool inSection = false;
  int lineNo = 0;
  bool malformed = false;
  // Returning false stops the walk. Lines before the section head are skipped; after it each line
  // handed over must parse, and the section has no end mark.
  bool read = ReadListLines(file, lineNo, [&](const std::string& line) {
    if (!inSection) {
      inSection = StartsWithNoCase(line, "[PLC DEVICE]");
      return true;
    }
    // The assignment inside the negation sets the flag and yields false at once. The flag later
    // keeps this stop from being reported as a read error.
    if (list.count >= kDeviceListCapacity) return !(malformed = true);
    if (!ParseEntryLine(line, list.entries[list.count])) return !(malformed = true);
    ++list.count;
    return true;
  });
  file.Close();
  if (!read && !malformed) {
    ShowFileError(msg::E003, path.c_str(), msg::WhyFile);
    return 0;
  }
  return read ? 1 : 0;
}

bool IsRadixDigit(char c, int radix) {
  if (radix == 0) return c >= '0' && c <= '7';
  if (radix == 1) return c >= '0' && c <= '9';
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

size_t FindTrailingNumber(std::string_view device, int radix) {
  // Hexadecimal letters count as digits, so the radix decides where the number starts: "00~D0100"
  // splits at 4 in decimal but at 3 in hexadecimal, where the D belongs to the number.
  size_t start = device.size();
  while (start > 0 && IsRadixDigit(device[start - 1], radix)) --start;
  return start;
}

bool AddToDevice(std::string& device, int radix, int32_t value) {
  size_t start = FindTrailingNumber(device, radix);
  if (start == device.size()) return false;
  const int base = radix == 0 ? 8 : radix == 1 ? 10 : 16;
  // The old digit count becomes the minimum width, which keeps leading zeros: "M0099" plus 1 gives
  // "M0100". A minus sign uses up one place, so "M0001" minus 2 gives "M-001".
  const int width = static_cast<int>(device.size() - start);
  // The sum wraps in 32 bits as the panel's numbers do.
  const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(ParseDigits(device.substr(start), base)) +
                                         static_cast<uint32_t>(value));
  char digits[64];
  if (radix == 0) std::snprintf(digits, sizeof digits, "%0*o", width, static_cast<uint32_t>(n));
  else if (radix == 1) std::snprintf(digits, sizeof digits, "%0*d", width, n);
  else std::snprintf(digits, sizeof digits, "%0*X", width, static_cast<uint32_t>(n));
  device = device.substr(0, start) + digits;
  if (device.size() > kDeviceNameMax) device.resize(kDeviceNameMax);
  return true;
}

bool ReplaceInDevice(std::string& device, std::string_view find, std::string_view replacement) {
  // An empty text would be found at position 0 and turn the replacement into an insertion.
  if (find.empty()) return false;
  size_t at = device.find(find);
  if (at == std::string::npos) return false;
  device = device.substr(0, at) + std::string(replacement) + device.substr(at + find.size());
  if (device.size() > kDeviceNameMax) device.resize(kDeviceNameMax);
  return true;
}

bool PassesSqueeze(const DEV_ENTRY& e, int method, std::string_view screen, std::string_view part,
                   std::string_view device) {
  // A match starts at a character of the code page, never at the second byte of a double-byte one.
  auto has = [](const std::string& text, std::string_view what) {
    // An empty filter text matches at once, even against an empty field, so a blank filter lets
    // entries through.
    for (size_t i = 0; i + what.size() <= text.size(); i += plat::CharLength(text, i))
      if (std::string_view(text).substr(i, what.size()) == what) return true;
    return false;
  };
  const std::string s = EntryText(e.screen), p = EntryText(e.part), d = EntryText(e.originalDevice);
  switch (method) {
    case 1: return has(s, screen);
    case 2: return has(s, screen) && has(p, part);
    case 3: return has(d, device);
    case 4: return has(s, screen) && has(d, device);
    default: return true;
  }
}
