// The device list file of a build (".PLC") as the device editor reads it: whatever the bytes, the
// reader keeps within its 8192 entries, and every entry it stores holds terminated texts within
// their limits, the new device equal to the old one and the entry shown.
#include <cstring>
#include <fstream>

#include "editor/project/commands/device_list_file.h"
#include "fuzz/common/fuzz_target.h"
#include "platform/ui/headless.h"

namespace {

template <size_t N>
bool Terminated(const char (&field)[N], size_t limit) {
  return std::memchr(field, 0, N) != nullptr && std::strlen(field) <= limit;
}

int Entry(const uint8_t* data, size_t size) {
  plat::HeadlessUi ui;
  plat::ScopedUiBackend use(ui);
  const std::string path = qxfuzz::ScratchDir() + "/FUZZ.PLC";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  DEV_LIST99 list{};
  InitDeviceList(list);
  const int read = ReadDeviceListFile(list, path);
  QX_FUZZ_CHECK(list.count <= kDeviceListCapacity, "more entries than the array holds");
  if (read) {
    if (list.count > 0) qxfuzz::Reached();
    for (uint32_t i = 0; i < list.count; ++i) {
      const DEV_ENTRY& e = list.entries[i];
      QX_FUZZ_CHECK(e.zero == 0, "an entry read hidden");
      QX_FUZZ_CHECK(Terminated(e.screen, 8) && Terminated(e.part, 8) && Terminated(e.control, 8),
                    "a name over 8 characters or without its end");
      QX_FUZZ_CHECK(Terminated(e.originalDevice, kDeviceNameMax) && Terminated(e.newDevice, kDeviceNameMax),
                    "a device over 22 characters or without its end");
      QX_FUZZ_CHECK(std::strcmp(e.originalDevice, e.newDevice) == 0, "the new device differs from the old one");
      QX_FUZZ_CHECK(e.access <= 1 && e.update <= 1, "access or refresh other than 0 or 1");
    }
  }
  FreeDeviceList(list);
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  return {qxfuzz::Bytes("[PLC DEVICE]\r\n"
                        "000001=MAIN, PUMP1, RUN, 00~M0100, W, E, 1\r\n"
                        "000002=MAIN, , LAMP, 00~D0100, R, C, 4\r\n"),
          qxfuzz::Bytes("header\n[plc device] more\n1=A,B,C,D,R,E,1\n\n2=A, , C, D, x, y, 70000\n")};
}

}  // namespace

QX_FUZZ_TARGET(device_list, Entry, Seeds)
