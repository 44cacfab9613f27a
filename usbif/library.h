#pragma once
// The state and logic behind the zuwa exports: a table of open handles over shared devices, the
// module path buffer of the searches, per-device time-outs, the vendor requests and the overlapped
// transfers with their cancel flag. One method per export, same arguments and results; the exports
// only forward to it and keep exceptions in.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "usbif/tornel.h"
#include "usbif/transport.h"

namespace tornel {

// The transport behind the C exports: each shared library that links them (the object library
// tornel_exports) defines it once, libtornel.so with libusb and libtornel_sim.so with its socket.
std::unique_ptr<Transport> MakeExportedTransport();

class Library {
 public:
  // The transport is made on first use, so loading the library touches no USB stack.
  explicit Library(std::function<std::unique_ptr<Transport>()> makeTransport);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  int32_t OpenDevice();
  int32_t OpenDevice2(char* path);
  int32_t OpenDevice3(const char* devicePath);
  int32_t OpenReadPipe();
  int32_t OpenWritePipe();
  int32_t OpenReadPipe2(const char* devicePath);
  int32_t OpenWritePipe2(const char* devicePath);
  int32_t OpenReadPipeAsync(const char* devicePath) { return OpenReadPipe2(devicePath); }
  int32_t OpenWritePipeAsync(const char* devicePath) { return OpenWritePipe2(devicePath); }
  int32_t Close(int32_t handle);
  int32_t GetDeviceNameList(char (*names)[TORNEL_PATH_SIZE], int16_t* count, int16_t capacity);

  int32_t Write(int32_t handle, const void* buffer, uint32_t length);
  int32_t Read(int32_t handle, void* buffer, uint32_t length, uint32_t* bytesRead);
  int32_t WriteAsync(int32_t handle, const void* buffer, uint32_t length, int32_t* cancel,
                     int32_t* error, int32_t* reason);
  int32_t ReadAsync(int32_t handle, void* buffer, uint32_t length, int32_t* got, int32_t* cancel,
                    int32_t* error, int32_t* reason);

  int32_t GetClientType(int32_t handle, uint8_t* a, uint8_t* b);
  int32_t GetClientBufSize(int32_t handle, uint16_t* a, uint16_t* b);
  int32_t QueryRecEnable(int32_t handle, uint16_t value, uint8_t* out);
  int32_t QuerySendEnable(int32_t handle, uint16_t* out);
  int32_t GetStatus(int32_t handle, uint8_t* out);
  int32_t ClientRecReset(int32_t handle);
  int32_t ClientSendReset(int32_t handle);
  int32_t InDataTest(int32_t handle, uint32_t length);
  int32_t OutDataTest(int32_t handle, uint32_t length);

  int32_t GetSendTimeout(int32_t handle, uint32_t* ms);
  int32_t SetSendTimeout(int32_t handle, uint32_t ms);
  int32_t GetRecTimeout(int32_t handle, uint32_t* ms);
  int32_t SetRecTimeout(int32_t handle, uint32_t ms);
  int32_t ResetPipe(int32_t handle);
  int32_t ResetDevice(int32_t handle);
  int32_t DeleteHandshakeEp(int32_t handle);

  // The module path buffer that the searches of OpenDevice and the pipe opens fill.
  std::string ModulePath() const;

  // Time-out of the vendor requests on the default pipe.
  static constexpr unsigned kControlTimeoutMs = 5000;
  // Poll period of the overlapped transfers' cancel flag.
  static constexpr unsigned kCancelPollMs = 10;

 private:
  enum class File { Device, ReadPipe, WritePipe };
  struct Opened;
  using Timeout = std::atomic<uint32_t>;
  struct Handle {
    std::shared_ptr<Opened> dev;
    File file = File::Device;
    int access = 0;
    int share = 0;
  };

  Transport& Usb();
  int32_t OpenFile(const char* name, int access, int share);
  int32_t OpenPath(const std::string& name, int access, int share);
  // Runs the search: the first present panel whose device opens; its path goes to `path`.
  int32_t OpenFirst(std::string& path);
  // Opens a pipe of the panel the search finds, for both directions and shared.
  int32_t OpenModulePipe(const char* pipeName);
  // The paths of the panels present.
  std::vector<std::string> ListPanels();
  bool Find(int32_t handle, Handle& out);
  bool FindPipe(int32_t handle, File file, int access, Handle& out);
  bool Vendor(int32_t handle, const Setup& setup, uint8_t* data);
  int32_t GetTimeout(int32_t handle, Timeout Opened::*which, uint32_t* ms);
  int32_t SetTimeout(int32_t handle, Timeout Opened::*which, uint32_t ms);

  std::function<std::unique_ptr<Transport>()> makeTransport_;
  mutable std::mutex mutex_;
  std::unique_ptr<Transport> transport_;
  std::map<std::string, std::weak_ptr<Opened>> devices_;
  std::map<int32_t, Handle> handles_;
  int32_t nextHandle_ = 1;
  std::string modulePath_;
};

}  // namespace tornel
