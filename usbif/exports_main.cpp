// The C exports of libtornel.so and of its stand-in libtornel_sim.so: each forwards to the one
// library object and keeps exceptions in. Both libraries link these exports (the object library
// tornel_exports) and differ only in the transport they give MakeExportedTransport.
#include <cerrno>
#include <new>

#include "usbif/library.h"
#include "usbif/tornel.h"

namespace {

// The one Library behind the exports, built on the first call. The language makes this
// initialisation thread-safe, so calls arriving together share one object. It is reached from
// inside Guard, so an exception while building it becomes an error result too, and the next call
// tries again.
tornel::Library& Lib() {
  static tornel::Library lib([] { return tornel::MakeExportedTransport(); });
  return lib;
}

// Runs `fn` and hands back its result, or `failed` when an exception got out of it. `failed` must
// be the value the export's caller reads as failure: kBad where a handle is returned, 0 elsewhere.
// The handlers do no more than set errno, because with noexcept an exception leaving this function
// would end the program.
template <typename Fn>
int32_t Guard(int32_t failed, Fn&& fn) noexcept {
  try {
    // An ordinary failure comes back here with the errno the library set, which is left as it is.
    return fn();
  } catch (const std::bad_alloc&) {
    // Running out of memory has its own handler first, since the general one below would report it
    // as EIO.
    errno = ENOMEM;
  } catch (...) {
    errno = EIO;
  }
  return failed;
}

constexpr int32_t kBad = TORNEL_INVALID_HANDLE;

}  // namespace

extern "C" {

TORNEL_API int32_t zuwaOpenDevice(void) {
  return Guard(kBad, [] { return Lib().OpenDevice(); });
}
// Close looks the handle up in the table that device and pipe handles share and does not check its
// kind, so the three close exports act alike.
TORNEL_API int32_t zuwaCloseDevice(int32_t handle) {
  return Guard(0, [&] { return Lib().Close(handle); });
}
TORNEL_API int32_t zuwaOpenReadPipe(void) {
  return Guard(kBad, [] { return Lib().OpenReadPipe(); });
}
TORNEL_API int32_t zuwaCloseReadPipe(int32_t handle) {
  return Guard(0, [&] { return Lib().Close(handle); });
}
TORNEL_API int32_t zuwaOpenWritePipe(void) {
  return Guard(kBad, [] { return Lib().OpenWritePipe(); });
}
TORNEL_API int32_t zuwaCloseWritePipe(int32_t handle) {
  return Guard(0, [&] { return Lib().Close(handle); });
}
TORNEL_API int32_t zuwaWrite(int32_t handle, const void* buffer, uint32_t length) {
  return Guard(0, [&] { return Lib().Write(handle, buffer, length); });
}
// Once the pointers have passed their check, `bytesRead` is zeroed before the handle is looked up,
// so a bad handle or a failed transfer leaves 0 there.
TORNEL_API int32_t zuwaRead(int32_t handle, void* buffer, uint32_t length, uint32_t* bytesRead) {
  return Guard(0, [&] { return Lib().Read(handle, buffer, length, bytesRead); });
}
TORNEL_API int32_t zuwaControlTrans_GetClientType(int32_t handle, uint8_t* a, uint8_t* b) {
  return Guard(0, [&] { return Lib().GetClientType(handle, a, b); });
}
TORNEL_API int32_t zuwaControlTrans_GetClientBufSize(int32_t handle, uint16_t* receiveSize,
                                                     uint16_t* sendSize) {
  return Guard(0, [&] { return Lib().GetClientBufSize(handle, receiveSize, sendSize); });
}
TORNEL_API int32_t zuwaControlTrans_QueryRecEnable(int32_t handle, uint16_t value, uint8_t* out) {
  return Guard(0, [&] { return Lib().QueryRecEnable(handle, value, out); });
}
TORNEL_API int32_t zuwaControlTrans_QuerySendEnable(int32_t handle, uint16_t* out) {
  return Guard(0, [&] { return Lib().QuerySendEnable(handle, out); });
}
TORNEL_API int32_t zuwaControlTrans_GetStatus(int32_t handle, uint8_t* out) {
  return Guard(0, [&] { return Lib().GetStatus(handle, out); });
}
// The time-outs belong to the open device, so a value set through one handle is read back through
// another handle on the same panel.
TORNEL_API int32_t zuwaDeviceIoControlGetSendTimeout(int32_t handle, uint32_t* ms) {
  return Guard(0, [&] { return Lib().GetSendTimeout(handle, ms); });
}
TORNEL_API int32_t zuwaDeviceIoControlSetSendTimeout(int32_t handle, uint32_t ms) {
  return Guard(0, [&] { return Lib().SetSendTimeout(handle, ms); });
}
TORNEL_API int32_t zuwaDeviceIoControlGetRecTimeout(int32_t handle, uint32_t* ms) {
  return Guard(0, [&] { return Lib().GetRecTimeout(handle, ms); });
}
TORNEL_API int32_t zuwaDeviceIoControlSetRecTimeout(int32_t handle, uint32_t ms) {
  return Guard(0, [&] { return Lib().SetRecTimeout(handle, ms); });
}
// `path` needs room for TORNEL_PATH_SIZE bytes. It receives the last panel tried even when the
// result is kBad, and keeps its content when no panel was listed.
TORNEL_API int32_t zuwaOpenDevice2(char path[TORNEL_PATH_SIZE]) {
  return Guard(kBad, [&] { return Lib().OpenDevice2(path); });
}
TORNEL_API int32_t zuwaOpenReadPipe2(const char* devicePath) {
  return Guard(kBad, [&] { return Lib().OpenReadPipe2(devicePath); });
}
TORNEL_API int32_t zuwaOpenWritePipe2(const char* devicePath) {
  return Guard(kBad, [&] { return Lib().OpenWritePipe2(devicePath); });
}
TORNEL_API int32_t zuwaGetDeviceNameList(char names[][TORNEL_PATH_SIZE], int16_t* count,
                                         int16_t capacity) {
  return Guard(0, [&] { return Lib().GetDeviceNameList(names, count, capacity); });
}
TORNEL_API int32_t zuwaOpenDevice3(const char* devicePath) {
  return Guard(kBad, [&] { return Lib().OpenDevice3(devicePath); });
}
TORNEL_API int32_t zuwaDeviceIoControlResetPipe(int32_t handle) {
  return Guard(0, [&] { return Lib().ResetPipe(handle); });
}
TORNEL_API int32_t zuwaDeviceIoControlResetDevice(int32_t handle) {
  return Guard(0, [&] { return Lib().ResetDevice(handle); });
}
TORNEL_API int32_t zuwaControlTrans_ClientRecReset(int32_t handle) {
  return Guard(0, [&] { return Lib().ClientRecReset(handle); });
}
TORNEL_API int32_t zuwaControlTrans_ClientSendReset(int32_t handle) {
  return Guard(0, [&] { return Lib().ClientSendReset(handle); });
}
TORNEL_API int32_t zuwaDeleteHandshakeEp(int32_t handle) {
  return Guard(0, [&] { return Lib().DeleteHandshakeEp(handle); });
}
// Gives the same kind of handle as zuwaOpenReadPipe2, so it serves zuwaRead and zuwaReadAsync
// alike.
TORNEL_API int32_t zuwaOpenReadPipeAsync(const char* devicePath) {
  return Guard(kBad, [&] { return Lib().OpenReadPipeAsync(devicePath); });
}
TORNEL_API int32_t zuwaOpenWritePipeAsync(const char* devicePath) {
  return Guard(kBad, [&] { return Lib().OpenWritePipeAsync(devicePath); });
}
// Blocks until the transfer has ended; `cancel` is there for another thread to set meanwhile.
// Success leaves `error` and `reason` unwritten, so they mean something only after a 0.
TORNEL_API int32_t zuwaWriteAsync(int32_t handle, const void* buffer, uint32_t length,
                                  int32_t* cancel, int32_t* error, int32_t* reason) {
  return Guard(0, [&] { return Lib().WriteAsync(handle, buffer, length, cancel, error, reason); });
}
TORNEL_API int32_t zuwaReadAsync(int32_t handle, void* buffer, uint32_t length, int32_t* got,
                                 int32_t* cancel, int32_t* error, int32_t* reason) {
  return Guard(0, [&] {
    return Lib().ReadAsync(handle, buffer, length, got, cancel, error, reason);
  });
}
TORNEL_API int32_t zuwaControlTrans_InDataTest(int32_t handle, uint32_t length) {
  return Guard(0, [&] { return Lib().InDataTest(handle, length); });
}
TORNEL_API int32_t zuwaControlTrans_OutDataTest(int32_t handle, uint32_t length) {
  return Guard(0, [&] { return Lib().OutDataTest(handle, length); });
}

}  // extern "C"
