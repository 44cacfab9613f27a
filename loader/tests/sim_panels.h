#pragma once
// The simulated panel (tools/simpanel) started for an end-to-end test: on a pseudo-terminal for
// the serial loader, or behind a local socket that the stand-in USB library (libtornel_sim.so)
// reaches, with its storage card a folder.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "loader/tests/child_process.h"

namespace ferrandy::testing {

inline std::string SimPanelProgram() { return std::string(QX_BINARY_DIR) + "/tools/simpanel/simpanel"; }
inline std::string TornelSimLibrary() { return std::string(QX_BINARY_DIR) + "/tools/simpanel/usb/libtornel_sim.so"; }

// Whether the output file of a panel holds the text.
inline bool OutputSays(const std::filesystem::path& out, const std::string& text) {
  std::ifstream in(out, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {}).find(text) != std::string::npos;
}

// The panel on the pseudo-terminal `tty` (made by the panel; the loader's settings name it), its
// modem lines in `lines`, its output in `out`; null when it did not come up. It is ready once it
// says so (its terminal, link and lines are then in place).
inline std::unique_ptr<Child> StartSerialPanel(const std::filesystem::path& tty, const std::filesystem::path& lines,
                                               const std::filesystem::path& out, std::vector<std::string> options) {
  std::vector<std::string> argv = {SimPanelProgram(), "--link", tty.string(), "--lines", lines.string()};
  argv.insert(argv.end(), options.begin(), options.end());
  auto panel = std::make_unique<Child>(argv, std::vector<std::string>{}, out, false);
  const std::string ready = "simpanel: panel on " + tty.string() + " ";
  if (!panel->started() || !WaitFor([&] { return OutputSays(out, ready); }, std::chrono::seconds(30)))
    return nullptr;
  return panel;
}

// A path for the USB panel's socket in dir: a socket's path has room for about 100 bytes, so a
// deep folder gets one in /tmp instead, removed with this object.
class UsbSocketPath {
 public:
  explicit UsbSocketPath(const std::filesystem::path& dir) : path_((dir / "s").string()) {
    if (path_.size() < 100) return;
    char temp[] = "/tmp/qx-usb-XXXXXX";
    if (mkdtemp(temp) == nullptr) return;
    own_ = temp;
    path_ = own_ + "/s";
  }
  ~UsbSocketPath() {
    if (!own_.empty()) std::filesystem::remove_all(own_);
  }
  UsbSocketPath(const UsbSocketPath&) = delete;
  UsbSocketPath& operator=(const UsbSocketPath&) = delete;
  const std::string& str() const { return path_; }

 private:
  std::string path_, own_;
};

// The panel serving USB on the socket with the card folder as its storage, its output in `out`;
// null when it did not come up.
inline std::unique_ptr<Child> StartUsbPanel(const std::string& socket, const std::filesystem::path& card,
                                            const std::filesystem::path& out, std::vector<std::string> options) {
  std::vector<std::string> argv = {SimPanelProgram(), "--usb", socket, "--storage", card.string(), "--verbose"};
  argv.insert(argv.end(), options.begin(), options.end());
  auto panel = std::make_unique<Child>(argv, std::vector<std::string>{}, out, false);
  if (!panel->started() || !WaitFor([&] { return OutputSays(out, "simpanel: USB panel on " + socket + "\n"); },
                                    std::chrono::seconds(30)))
    return nullptr;
  return panel;
}

// The loader's environment variables that bind the stand-in USB library to the socket.
inline std::vector<std::string> UsbSimEnvironment(const std::string& socket, const std::string& library) {
  return {"FERRANDY_TORNEL=" + library, "TORNEL_SIM_SOCKET=" + socket};
}

}  // namespace ferrandy::testing
