/*
 * Provides the table of USB library functions through which the client works, bound either from a
 * shared object or from a table the caller supplies. Both ways run through the same list of entry
 * points and yield null when one is missing, so holders of a TornelLibrary need not test single
 * pointers. Two helpers find the library file and pass the configured panel id on through the
 * environment.
 */
#include "loader/usb_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "platform/base/ini.h"
#include "qx_install_dirs.h"

namespace ferrandy {

namespace {

// Calls fn(name, slot) for each entry point in binding order until it returns false.
template <typename Fn>
bool ForEachEntry(TornelApi& api, Fn&& fn) {
  // The && chain stops at the first false, so a caller's message names the first missing entry.
  // `auto&` keeps the own function type of each slot.
  auto one = [&](const char* name, auto& slot) { return fn(name, slot); };
  return one("zuwaGetDeviceNameList", api.GetDeviceNameList) &&
         one("zuwaOpenDevice3", api.OpenDevice3) && one("zuwaCloseDevice", api.CloseDevice) &&
         one("zuwaControlTrans_GetClientBufSize", api.GetClientBufSize) &&
         one("zuwaControlTrans_QueryRecEnable", api.QueryRecEnable) &&
         one("zuwaControlTrans_QuerySendEnable", api.QuerySendEnable) &&
         one("zuwaOpenReadPipe2", api.OpenReadPipe2) &&
         one("zuwaCloseReadPipe", api.CloseReadPipe) &&
         one("zuwaOpenWritePipe2", api.OpenWritePipe2) &&
         one("zuwaCloseWritePipe", api.CloseWritePipe) && one("zuwaRead", api.Read) &&
         one("zuwaWrite", api.Write) &&
         one("zuwaDeviceIoControlResetPipe", api.ResetPipe) &&
         one("zuwaDeviceIoControlSetRecTimeout", api.SetRecTimeout) &&
         one("zuwaDeviceIoControlSetSendTimeout", api.SetSendTimeout);
}

// Owns the dlopen handle. The function pointers die with this object, so no copy of the table may
// outlive it.
class LoadedLibrary final : public TornelLibrary {
 public:
  explicit LoadedLibrary(void* handle) : handle_(handle) {}
  ~LoadedLibrary() override { dlclose(handle_); }
  TornelApi& table() { return api_; }

 private:
  void* handle_;
};

// Has no handle to release; whoever supplied the functions must keep them valid.
class TableLibrary final : public TornelLibrary {
 public:
  explicit TableLibrary(const TornelApi& api) { api_ = api; }
};

}  // namespace

std::unique_ptr<TornelLibrary> LoadTornel(const std::string& path, std::string* why) {
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
  // library's symbols from serving others loaded afterwards.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (why) *why = dlerror();
    return nullptr;
  }
  auto lib = std::make_unique<LoadedLibrary>(handle);  // released again on a missing entry
  bool complete = ForEachEntry(lib->table(), [&](const char* name, auto& slot) {
    // dlsym returns an untyped pointer; the cast takes its target type from the slot.
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, name));
    if (!slot && why) *why = std::string("missing entry point ") + name;
    return slot != nullptr;
  });
  if (!complete) return nullptr;
  return lib;
}

std::unique_ptr<TornelLibrary> TornelFromTable(const TornelApi& api, std::string* why) {
  // ForEachEntry wants a table it may change, hence the copy; the lambda only reads it.
  TornelApi copy = api;
  bool complete = ForEachEntry(copy, [&](const char* name, auto& slot) {
    if (!slot && why) *why = std::string("missing entry point ") + name;
    return slot != nullptr;
  });
  if (!complete) return nullptr;
  return std::make_unique<TableLibrary>(api);
}

void ApplyUsbPanelId(const std::string& settingsFile) {
  // A non-empty value from the environment wins over the settings file. An empty one counts as
  // unset, which is why setenv below may overwrite.
  if (const char* set = std::getenv(TORNEL_USB_ID_ENV); set && *set) return;
  std::string id = plat::GetProfileString(settingsFile, "Usb", "PanelId", "", 64);
  if (!id.empty()) setenv(TORNEL_USB_ID_ENV, id.c_str(), 1);
}

// Tries the environment variable, the program's own folder, the installed folder and finally the
// bare name, which leaves the search to dlopen.
std::string TornelPath() {
  if (const char* env = std::getenv("FERRANDY_TORNEL"); env && *env) return env;
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  // readlink adds no terminator, so the string is built from the returned length.
  if (n > 0) {
    std::string dir(exe, static_cast<size_t>(n));
    // Keeps the slash: "/opt/a/prog" becomes "/opt/a/".
    dir.resize(dir.rfind('/') + 1);
    std::string beside = dir + "libtornel.so";
    if (access(beside.c_str(), F_OK) == 0) return beside;
    // An installed program: the project's library folder.
    std::string installed = dir + QX_LIBRARY_FOLDER_FROM_PROGRAM "/libtornel.so";
    if (access(installed.c_str(), F_OK) == 0) return installed;
  }
  return "libtornel.so";
}

}  // namespace ferrandy
