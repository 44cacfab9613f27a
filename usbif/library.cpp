/*
 * Gives out integer handles for panels and their two bulk pipes, and runs transfers and vendor
 * requests through them. An open splits the name into device path and file, shares one open device
 * among the handles on that path, and refuses an open whose access clashes with an existing
 * handle. Later calls copy the handle's entry under the mutex and do their I/O without it; the
 * copy keeps the device open even if another thread closes the handle. Failures are reported as 0
 * or the invalid handle, with the cause in errno.
 */
#include "usbif/library.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

// GCC's access attribute (a compiler without it, as the fuzz build's, takes nothing).
#if defined(__has_cpp_attribute) && __has_cpp_attribute(gnu::access)
#define TORNEL_ACCESS(...) [[gnu::access(__VA_ARGS__)]]
#else
#define TORNEL_ACCESS(...)
#endif

namespace tornel {

namespace {

// Access asked for by an open, and the access it lets other opens of the same file have.
constexpr int kRead = 1;
constexpr int kWrite = 2;
constexpr int kShareRead = 1;
constexpr int kShareWrite = 2;
// Conflicts never tests this bit, so an open that shares nothing else is exclusive for its file.
constexpr int kShareDelete = 4;

constexpr const char kReadPipeName[] = "\\PIPE00";
constexpr const char kWritePipeName[] = "\\PIPE01";
// One backslash and six characters; both pipe names must keep this length, because OpenPath cuts
// exactly this many from the end.
constexpr size_t kPipeNameLength = 7;

constexpr uint8_t kVendorIn = 0xC0;   // device to host, vendor, device
constexpr uint8_t kVendorOut = 0x40;  // host to device, vendor, device
// Size of the buffer behind each vendor request, and so the largest length the two data tests
// accept.
constexpr size_t kControlData = 1024;

// Two opens of one file conflict when either does not share what the other asks for.
bool Conflicts(int oldAccess, int oldShare, int newAccess, int newShare) {
  // The check runs both ways. Two opens for reading and writing with kShareDelete clash on this
  // first line, since 4 & kShareRead is 0; two that share reading and writing pass all four tests.
  if ((newAccess & kRead) && !(oldShare & kShareRead)) return true;
  if ((newAccess & kWrite) && !(oldShare & kShareWrite)) return true;
  if ((oldAccess & kRead) && !(newShare & kShareRead)) return true;
  if ((oldAccess & kWrite) && !(newShare & kShareWrite)) return true;
  return false;
}

// A caller's path argument must end within the path buffer size.
bool CheckPath(const char* path) {
  if (!path) {
    errno = EINVAL;
    return false;
  }
  // strnlen stops at the buffer size, so an unterminated argument is not read beyond it. The
  // longest path accepted has TORNEL_PATH_SIZE - 1 characters.
  if (strnlen(path, TORNEL_PATH_SIZE) >= TORNEL_PATH_SIZE) {
    errno = ENAMETOOLONG;
    return false;
  }
  return true;
}

// `dest` must hold TORNEL_PATH_SIZE bytes. A longer path is cut to leave room for the terminator,
// and bytes after the terminator keep their old content.
void CopyPath(char* dest, const std::string& path) {
  size_t n = std::min(path.size(), size_t{TORNEL_PATH_SIZE - 1});
  std::memcpy(dest, path.data(), n);
  dest[n] = '\0';
}

// Copies the paths into `names`, which holds `capacity` of them. The access attribute gives the
// fortified copies of the run build the buffer's length to check each copy against; kept out of
// line, so that the length stays known where the copies are.
TORNEL_ACCESS(write_only, 1, 3) [[gnu::noinline]] void CopyPaths(char (*names)[TORNEL_PATH_SIZE],
                                                              const std::vector<std::string>& paths,
                                                              int16_t capacity) {
  for (size_t i = 0; i < paths.size() && i < size_t(capacity); ++i) CopyPath(names[i], paths[i]);
}

// An asynchronous transfer that failed: the reason and the error for the caller, and errno.
int32_t AsyncFailed(int32_t* reason, int32_t* error, int32_t why, int e) {
  *reason = why;
  *error = e;
  errno = e;
  return 0;
}

// Low byte first: the bytes 0x34 0x12 give 0x1234.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// One open device, owned jointly by the handles on its path and by calls still using it; it closes
// with the last of them. The time-outs are atomic because they are read and set without the
// library's mutex.
struct Library::Opened {
  std::string path;
  std::unique_ptr<UsbDevice> usb;
  Timeout sendTimeout{TORNEL_DEFAULT_TIMEOUT_MS};
  Timeout recTimeout{TORNEL_DEFAULT_TIMEOUT_MS};
};

Library::Library(std::function<std::unique_ptr<Transport>()> makeTransport)
    : makeTransport_(std::move(makeTransport)) {}

Library::~Library() {
  // Devices close before the transport that made them.
  handles_.clear();
  devices_.clear();
}

// Both callers hold mutex_, which keeps two threads from each making a transport. If the factory
// throws, transport_ stays empty and the next call tries again.
Transport& Library::Usb() {
  if (!transport_) transport_ = makeTransport_();
  return *transport_;
}

std::string Library::ModulePath() const {
  std::lock_guard lock(mutex_);
  return modulePath_;
}

// ---- opening and closing ---------------------------------------------------------------------

int32_t Library::OpenFile(const char* name, int access, int share) {
  if (!CheckPath(name)) return TORNEL_INVALID_HANDLE;
  return OpenPath(name, access, share);
}

int32_t Library::OpenPath(const std::string& name, int access, int share) {
  File file = File::Device;
  std::string devPath = name;
  // The length test keeps the subtraction from wrapping on short names. A name "X\PIPE00" becomes
  // device path "X" with File::ReadPipe; a name without either ending is the device itself.
  if (name.size() >= kPipeNameLength) {
    std::string_view tail(name.data() + name.size() - kPipeNameLength, kPipeNameLength);
    if (tail == kReadPipeName) file = File::ReadPipe;
    if (tail == kWritePipeName) file = File::WritePipe;
    if (file != File::Device) devPath.resize(name.size() - kPipeNameLength);
  }

  // Declared before the lock, so this reference is dropped after the mutex is released.
  std::shared_ptr<Opened> dev;
  std::lock_guard lock(mutex_);
  std::erase_if(devices_, [](const auto& entry) { return entry.second.expired(); });
  // lock() can still come back empty: a transfer ending on another thread may drop the last
  // reference without taking the mutex. The device is then opened afresh below.
  if (auto it = devices_.find(devPath); it != devices_.end()) dev = it->second.lock();
  if (!dev) {
    std::unique_ptr<UsbDevice> usb;
    // The mutex stays held during the open, so two threads cannot open the same path twice.
    // Success without a device counts as ENODEV.
    if (int e = Usb().Open(devPath, usb); e != 0 || !usb) {
      errno = e ? e : ENODEV;
      return TORNEL_INVALID_HANDLE;
    }
    dev = std::make_shared<Opened>();
    dev->path = devPath;
    dev->usb = std::move(usb);
    // The map keeps a weak reference, so it does not hold the device open after its handles are
    // gone.
    devices_[devPath] = dev;
  }
  // Sharing is judged per file: a handle on the read pipe does not stand in the way of one on the
  // write pipe or on the device itself.
  for (const auto& [id, h] : handles_) {
    if (h.dev == dev && h.file == file && Conflicts(h.access, h.share, access, share)) {
      errno = EBUSY;
      return TORNEL_INVALID_HANDLE;
    }
  }
  // Handles are positive, and numbers still in the table are passed over: with 5 and 6 open and 5
  // next, the new handle is 7.
  while (nextHandle_ <= 0 || handles_.count(nextHandle_)) {
    nextHandle_ = nextHandle_ <= 0 ? 1 : nextHandle_ + 1;
  }
  int32_t id = nextHandle_;
  nextHandle_ = id == INT32_MAX ? 1 : id + 1;
  handles_[id] = Handle{dev, file, access, share};
  return id;
}

// The lock ends with this call, as it must: callers go on to OpenPath, which takes the same
// non-recursive mutex.
std::vector<std::string> Library::ListPanels() {
  std::lock_guard lock(mutex_);
  return Usb().List();
}

// Tries the panels in list order. `path` ends as the last one tried, opened or not: if A is busy
// and B opens, it is B. When all fail, errno is that of the last attempt; with no panel listed,
// `path` is untouched.
int32_t Library::OpenFirst(std::string& path) {
  std::vector<std::string> paths = ListPanels();
  for (const auto& p : paths) {
    path = p;
    int32_t h = OpenPath(p, kRead | kWrite, kShareDelete);
    if (h != TORNEL_INVALID_HANDLE) return h;
  }
  if (paths.empty()) errno = ENODEV;
  return TORNEL_INVALID_HANDLE;
}

int32_t Library::OpenDevice() {
  std::string path;
  int32_t h = OpenFirst(path);
  // The buffer keeps its old content when no panel was there to try.
  if (!path.empty()) {
    std::lock_guard lock(mutex_);
    modulePath_ = path;
  }
  return h;
}

int32_t Library::OpenDevice2(char* path) {
  if (!path) {
    errno = EINVAL;
    return TORNEL_INVALID_HANDLE;
  }
  std::string tried;
  int32_t h = OpenFirst(tried);
  if (!tried.empty()) CopyPath(path, tried);
  return h;
}

int32_t Library::OpenDevice3(const char* devicePath) {
  return OpenFile(devicePath, kRead | kWrite, kShareDelete);
}

// The probe finds the panel and must succeed before the pipe is opened. It asks for the device
// exclusively, so a panel with a device handle already open is passed over. Closing the probe may
// close the device, which OpenPath then opens again.
int32_t Library::OpenModulePipe(const char* pipeName) {
  int32_t probe = OpenDevice();
  if (probe == TORNEL_INVALID_HANDLE) return probe;
  std::string path = ModulePath();
  Close(probe);
  return OpenPath(path + pipeName, kRead | kWrite, kShareRead | kShareWrite);
}

int32_t Library::OpenReadPipe() { return OpenModulePipe(kReadPipeName); }

int32_t Library::OpenWritePipe() { return OpenModulePipe(kWritePipeName); }

int32_t Library::OpenReadPipe2(const char* devicePath) {
  // The check covers the caller's part alone; the pipe name is added afterwards, and OpenPath sets
  // no limit on length.
  if (!CheckPath(devicePath)) return TORNEL_INVALID_HANDLE;
  return OpenPath(std::string(devicePath) + kReadPipeName, kRead, 0);
}

int32_t Library::OpenWritePipe2(const char* devicePath) {
  if (!CheckPath(devicePath)) return TORNEL_INVALID_HANDLE;
  return OpenPath(std::string(devicePath) + kWritePipeName, kWrite, 0);
}

int32_t Library::Close(int32_t handle) {
  std::shared_ptr<Opened> last;  // released after the lock, so a device closes outside it
  std::lock_guard lock(mutex_);
  auto it = handles_.find(handle);
  if (it == handles_.end()) {
    errno = EBADF;
    return 0;
  }
  // Moved out so that erasing the entry cannot drop the last reference while the mutex is held.
  last = std::move(it->second.dev);
  handles_.erase(it);
  return 1;
}

int32_t Library::GetDeviceNameList(char (*names)[TORNEL_PATH_SIZE], int16_t* count,
                                   int16_t capacity) {
  // `names` may be null when the capacity is 0 or less; the call then succeeds with a count of 0.
  if (!count || (capacity > 0 && !names)) {
    errno = EINVAL;
    return 0;
  }
  *count = 0;
  std::vector<std::string> usable;
  for (const auto& p : ListPanels()) {
    // A negative capacity is raised to 0 before the conversion, which would otherwise make it
    // huge. With capacity 2 and three usable panels, the third is never tried.
    if (usable.size() >= size_t(std::max<int16_t>(capacity, 0))) break;
    // A panel counts as usable if it opens exclusively at this moment, so one whose device is
    // already open is left out.
    int32_t h = OpenPath(p, kRead | kWrite, kShareDelete);
    if (h == TORNEL_INVALID_HANDLE) continue;
    Close(h);
    usable.push_back(p);
  }
  if (!usable.empty()) CopyPaths(names, usable, capacity);
  *count = static_cast<int16_t>(usable.size());
  return 1;
}

// ---- pipe transfers --------------------------------------------------------------------------

bool Library::Find(int32_t handle, Handle& out) {
  std::lock_guard lock(mutex_);
  auto it = handles_.find(handle);
  if (it == handles_.end()) {
    errno = EBADF;
    return false;
  }
  out = it->second;
  return true;
}

bool Library::FindPipe(int32_t handle, File file, int access, Handle& out) {
  if (!Find(handle, out)) return false;
  // The file decides as well as the access: a handle from OpenReadPipe has both access bits, yet a
  // write through it fails with EBADF.
  if (out.file != file || !(out.access & access)) {
    errno = EBADF;
    return false;
  }
  return true;
}

int32_t Library::Write(int32_t handle, const void* buffer, uint32_t length) {
  if (!buffer && length) {
    errno = EINVAL;
    return 0;
  }
  Handle h;
  if (!FindPipe(handle, File::WritePipe, kWrite, h)) return 0;
  auto* data = const_cast<uint8_t*>(static_cast<const uint8_t*>(buffer));  // OUT: only read
  IoResult r = h.dev->usb->Bulk(Pipe::Out, data, length, h.dev->sendTimeout);
  if (r.error) {
    errno = r.error;
    return 0;
  }
  return 1;
}

int32_t Library::Read(int32_t handle, void* buffer, uint32_t length, uint32_t* bytesRead) {
  if (!bytesRead || (!buffer && length)) {
    errno = EINVAL;
    return 0;
  }
  *bytesRead = 0;
  Handle h;
  if (!FindPipe(handle, File::ReadPipe, kRead, h)) return 0;
  IoResult r = h.dev->usb->Bulk(Pipe::In, static_cast<uint8_t*>(buffer), length,
                                h.dev->recTimeout);
  if (r.error) {
    errno = r.error;
    return 0;
  }
  *bytesRead = static_cast<uint32_t>(r.count);
  return 1;
}

int32_t Library::WriteAsync(int32_t handle, const void* buffer, uint32_t length, int32_t* cancel,
                            int32_t* error, int32_t* reason) {
  if (!cancel || !error || !reason || (!buffer && length)) {
    errno = EINVAL;
    return 0;
  }
  Handle h;
  std::unique_ptr<AsyncTransfer> t;
  // Stands for a failed FindPipe, so a bad handle is reported as a start failure with the same
  // error that errno holds.
  int e = EBADF;
  if (FindPipe(handle, File::WritePipe, kWrite, h)) {
    auto* data = const_cast<uint8_t*>(static_cast<const uint8_t*>(buffer));  // OUT: only read
    e = h.dev->usb->StartBulk(Pipe::Out, data, length, h.dev->sendTimeout, t);
    if (!e && !t) e = EIO;
  }
  if (e) return AsyncFailed(reason, error, TORNEL_REASON_START, e);
  // The flag is written by another thread of the caller; only the value 1 cancels a write.
  std::atomic_ref<int32_t> flag(*cancel);
  // The flag is looked at after each wait of kCancelPollMs that ends with the transfer still
  // running, so a transfer that finishes first is not cancelled.
  while (!t->Wait(kCancelPollMs)) {
    if (flag.load() == 1) {
      flag.store(0);
      *reason = TORNEL_REASON_CANCELLED;
      t->Cancel();
      // The transfer may use the caller's buffer until it has ended, so returning earlier would
      // let the caller free memory still in use. The outcome is not looked at: the write counts as
      // cancelled, and `error` is not written.
      while (!t->Wait(kCancelPollMs)) {
      }
      errno = ECANCELED;
      return 0;
    }
  }
  IoResult r = t->Result();
  if (r.error) return AsyncFailed(reason, error, TORNEL_REASON_ERROR, r.error);
  // A write must move the full length: 500 of 512 bytes gives TORNEL_REASON_SHORT, with `error`
  // left alone.
  if (r.count == length) return 1;
  *reason = TORNEL_REASON_SHORT;
  errno = EIO;
  return 0;
}

int32_t Library::ReadAsync(int32_t handle, void* buffer, uint32_t length, int32_t* got,
                           int32_t* cancel, int32_t* error, int32_t* reason) {
  if (!got || !cancel || !error || !reason || (!buffer && length)) {
    errno = EINVAL;
    return 0;
  }
  Handle h;
  std::unique_ptr<AsyncTransfer> t;
  int e = EBADF;
  if (FindPipe(handle, File::ReadPipe, kRead, h)) {
    e = h.dev->usb->StartBulk(Pipe::In, static_cast<uint8_t*>(buffer), length,
                              h.dev->recTimeout, t);
    if (!e && !t) e = EIO;
  }
  if (e) return AsyncFailed(reason, error, TORNEL_REASON_START, e);
  // Any non-zero flag cancels a read; the read then ends through its completion (ECANCELED).
  std::atomic_ref<int32_t> flag(*cancel);
  while (!t->Wait(kCancelPollMs)) {
    if (flag.load() != 0) {
      // Cleared so that the next poll does not cancel again. The loop goes on until the transfer
      // ends, and its result decides: ECANCELED replaces the reason with TORNEL_REASON_ERROR,
      // while data that still arrived counts as success.
      flag.store(0);
      *reason = TORNEL_REASON_CANCELLED;
      t->Cancel();
    }
  }
  IoResult r = t->Result();
  if (r.error) return AsyncFailed(reason, error, TORNEL_REASON_ERROR, r.error);
  // Unlike a write, a read may return less than asked; just an empty one fails, and `got` then
  // keeps its old value.
  if (r.count == 0) {
    *reason = TORNEL_REASON_SHORT;
    errno = EIO;
    return 0;
  }
  *got = static_cast<int32_t>(r.count);
  return 1;
}

// ---- vendor requests -------------------------------------------------------------------------

bool Library::Vendor(int32_t handle, const Setup& setup, uint8_t* data) {
  Handle h;
  // Find rather than FindPipe: vendor requests go to the device, so a pipe handle serves as well.
  if (!Find(handle, h)) return false;
  IoResult r = h.dev->usb->Control(setup, data, kControlTimeoutMs);
  if (r.error) {
    errno = r.error;
    return false;
  }
  // An answer shorter than asked is an error, so the callers read no byte that the device did not
  // supply.
  if (r.count != setup.length) {
    errno = EIO;
    return false;
  }
  return true;
}

namespace {
// The default for `b` is a non-null literal, so a single pointer can be checked alone. Callers run
// this first, so bad arguments send no request.
bool Missing(const void* a, const void* b = "") {
  if (a && b) return false;
  errno = EINVAL;
  return true;
}
}  // namespace

int32_t Library::GetClientType(int32_t handle, uint8_t* a, uint8_t* b) {
  if (Missing(a, b)) return 0;
  uint8_t d[kControlData] = {};
  if (!Vendor(handle, {kVendorIn, 1, 0, 0, 2}, d)) return 0;
  *a = d[0];
  *b = d[1];
  return 1;
}

int32_t Library::GetClientBufSize(int32_t handle, uint16_t* a, uint16_t* b) {
  if (Missing(a, b)) return 0;
  uint8_t d[kControlData] = {};
  // Two 16-bit values in one answer: the bytes 00 02 40 00 give 512 and 64.
  if (!Vendor(handle, {kVendorIn, 2, 0, 0, 4}, d)) return 0;
  *a = Le16(d);
  *b = Le16(d + 2);
  return 1;
}

int32_t Library::QueryRecEnable(int32_t handle, uint16_t value, uint8_t* out) {
  if (Missing(out)) return 0;
  uint8_t d[kControlData] = {};
  if (!Vendor(handle, {kVendorIn, 3, value, 0, 1}, d)) return 0;
  *out = d[0];
  return 1;
}

int32_t Library::QuerySendEnable(int32_t handle, uint16_t* out) {
  if (Missing(out)) return 0;
  uint8_t d[kControlData] = {};
  if (!Vendor(handle, {kVendorIn, 4, 0, 0, 2}, d)) return 0;
  *out = Le16(d);
  return 1;
}

int32_t Library::GetStatus(int32_t handle, uint8_t* out) {
  if (Missing(out)) return 0;
  uint8_t d[kControlData] = {};
  if (!Vendor(handle, {kVendorIn, 5, 0, 0, 1}, d)) return 0;
  *out = d[0];
  return 1;
}

int32_t Library::ClientRecReset(int32_t handle) {
  uint8_t d[kControlData] = {};
  // The reset asks for one byte back; its value is dropped, but without it the call fails.
  return Vendor(handle, {kVendorIn, 6, 0, 0, 1}, d) ? 1 : 0;
}

int32_t Library::ClientSendReset(int32_t handle) {
  uint8_t d[kControlData] = {};
  return Vendor(handle, {kVendorIn, 7, 0, 0, 1}, d) ? 1 : 0;
}

int32_t Library::InDataTest(int32_t handle, uint32_t length) {
  // Just the low 16 bits count: 0x10010 asks for 16 bytes, while 0x0500 (1280) is refused.
  // OutDataTest checks the full length instead and refuses both.
  uint16_t n = static_cast<uint16_t>(length & 0xFFFF);
  if (n > kControlData) {
    errno = EINVAL;
    return 0;
  }
  uint8_t d[kControlData] = {};
  return Vendor(handle, {kVendorIn, 0x80, 0, 0, n}, d) ? 1 : 0;
}

int32_t Library::OutDataTest(int32_t handle, uint32_t length) {
  if (length > kControlData) {
    errno = EINVAL;
    return 0;
  }
  uint8_t d[kControlData] = {};  // the test data are zeros
  return Vendor(handle, {kVendorOut, 0x81, 0, 0, static_cast<uint16_t>(length)}, d) ? 1 : 0;
}

// ---- driver controls -------------------------------------------------------------------------

int32_t Library::GetTimeout(int32_t handle, Timeout Opened::*which, uint32_t* ms) {
  Handle h;
  // `which` picks the send or the receive time-out of the device behind the handle; the pointer is
  // checked before the handle.
  if (Missing(ms) || !Find(handle, h)) return 0;
  *ms = (*h.dev).*which;
  return 1;
}

int32_t Library::SetTimeout(int32_t handle, Timeout Opened::*which, uint32_t ms) {
  Handle h;
  if (!Find(handle, h)) return 0;
  (*h.dev).*which = ms;
  return 1;
}

int32_t Library::GetSendTimeout(int32_t handle, uint32_t* ms) { return GetTimeout(handle, &Opened::sendTimeout, ms); }

int32_t Library::SetSendTimeout(int32_t handle, uint32_t ms) { return SetTimeout(handle, &Opened::sendTimeout, ms); }

int32_t Library::GetRecTimeout(int32_t handle, uint32_t* ms) { return GetTimeout(handle, &Opened::recTimeout, ms); }

int32_t Library::SetRecTimeout(int32_t handle, uint32_t ms) { return SetTimeout(handle, &Opened::recTimeout, ms); }

int32_t Library::ResetPipe(int32_t handle) {
  Handle h;
  if (!Find(handle, h)) return 0;
  // A device handle names no pipe whose halt could be cleared.
  if (h.file == File::Device) {
    errno = EINVAL;
    return 0;
  }
  if (int e = h.dev->usb->ClearHalt(h.file == File::ReadPipe ? Pipe::In : Pipe::Out)) {
    errno = e;
    return 0;
  }
  return 1;
}

int32_t Library::ResetDevice(int32_t handle) {
  Handle h;
  if (!Find(handle, h)) return 0;
  // Any kind of handle will do, and the reset reaches the device that the other handles on its
  // path share.
  if (int e = h.dev->usb->Reset()) {
    errno = e;
    return 0;
  }
  return 1;
}

int32_t Library::DeleteHandshakeEp(int32_t handle) {
  Handle h;
  // The handle is still checked, so an unknown one gives EBADF and a valid one ENOTSUP; the result
  // is 0 either way.
  if (!Find(handle, h)) return 0;
  errno = ENOTSUP;
  return 0;
}

}  // namespace tornel
