#pragma once
// The USB interface library as the loader uses it: loaded by path when USB is chosen, fifteen
// entry points bound by name. A library that lacks one of them is released again and counts as
// unavailable; nothing of it is called.
#include <memory>
#include <string>

#include "usbif/tornel.h"

namespace ferrandy {

// The entry points the loader binds, in the order it binds them.
struct TornelApi {
  decltype(&zuwaGetDeviceNameList) GetDeviceNameList = nullptr;
  decltype(&zuwaOpenDevice3) OpenDevice3 = nullptr;
  decltype(&zuwaCloseDevice) CloseDevice = nullptr;
  decltype(&zuwaControlTrans_GetClientBufSize) GetClientBufSize = nullptr;
  decltype(&zuwaControlTrans_QueryRecEnable) QueryRecEnable = nullptr;
  decltype(&zuwaControlTrans_QuerySendEnable) QuerySendEnable = nullptr;
  decltype(&zuwaOpenReadPipe2) OpenReadPipe2 = nullptr;
  decltype(&zuwaCloseReadPipe) CloseReadPipe = nullptr;
  decltype(&zuwaOpenWritePipe2) OpenWritePipe2 = nullptr;
  decltype(&zuwaCloseWritePipe) CloseWritePipe = nullptr;
  decltype(&zuwaRead) Read = nullptr;
  decltype(&zuwaWrite) Write = nullptr;
  decltype(&zuwaDeviceIoControlResetPipe) ResetPipe = nullptr;
  decltype(&zuwaDeviceIoControlSetRecTimeout) SetRecTimeout = nullptr;
  decltype(&zuwaDeviceIoControlSetSendTimeout) SetSendTimeout = nullptr;
};

class TornelLibrary {
 public:
  virtual ~TornelLibrary() = default;
  const TornelApi& api() const { return api_; }

 protected:
  TornelApi api_;
};

// Loads the library at `path` and binds the entry points; null when it cannot be loaded or lacks
// one (then `why` names the reason).
std::unique_ptr<TornelLibrary> LoadTornel(const std::string& path, std::string* why = nullptr);

// A library given as a table of entry points (a stand-in); null when one is missing.
std::unique_ptr<TornelLibrary> TornelFromTable(const TornelApi& api, std::string* why = nullptr);

// The panel's vendor and product id for the USB interface library ("VVVV:PPPP", the key
// "PanelId" of the section [Usb] in the loader's settings file), handed to it through the
// environment. A value already in the environment is kept. Call before any thread starts.
void ApplyUsbPanelId(const std::string& settingsFile);

// Where the loader looks for the library: the path in FERRANDY_TORNEL when that is set, else
// "libtornel.so" beside the program when it is there (the build tree), else in the installed
// library folder (lib/qx beside the program's bin/), else "libtornel.so" on the library path.
std::string TornelPath();

}  // namespace ferrandy
