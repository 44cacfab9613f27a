#include "tools/simpanel/usb_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/base/bytes.h"
#include "platform/base/file.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"

namespace simpanel {

using namespace simpanel::usb;

namespace {

// The answers of the vendor requests on the default pipe; empty: the request is refused.
std::vector<uint8_t> VendorAnswer(const UsbPanel& panel, uint8_t type, uint8_t request,
                                  uint16_t length, bool* refused) {
  *refused = false;
  if (type == 0x40 && request == 0x81) return {};  // test data to the panel: taken as it is
  if (type != 0xC0) {
    *refused = true;
    return {};
  }
  switch (request) {
    case 1: return {1, 0};  // client type
    case 2:
      return {static_cast<uint8_t>(panel.receiveSize), static_cast<uint8_t>(panel.receiveSize >> 8),
              static_cast<uint8_t>(panel.sendSize), static_cast<uint8_t>(panel.sendSize >> 8)};
    case 3: return {1};     // receiving enabled
    case 4: return {1, 0};  // sending enabled
    case 5: return {0};     // status
    case 6:
    case 7: return {0};     // client resets
    case 0x80: {            // test data from the panel
      std::vector<uint8_t> d(length);
      for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<uint8_t>(i);
      return d;
    }
    default: *refused = true; return {};
  }
}

}  // namespace

uint32_t MonotonicMs() {
  timespec t {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000u +
                               static_cast<uint64_t>(t.tv_nsec) / 1000000u);
}

Message AnswerUsbRequest(UsbPanel& panel, const Message& request, uint32_t nowMs) {
  if (request.empty()) return {'?', kStall};
  switch (request[0]) {
    case 'W':
      // A packet larger than the panel takes does not get through.
      if (request.size() - 1 > panel.sendSize) return {'w', kStall};
      panel.FromPc(Message(request.begin() + 1, request.end()), nowMs);
      return {'w', kOk};
    case 'R': {
      if (request.size() < 5) return {'r', kStall};
      uint32_t capacity = plat::LoadU32(&request[1], plat::Endian::Little);
      Message packet;
      uint32_t readyAt = 0;
      if (!panel.ReplyPending(&readyAt) || !panel.TakeReply(nowMs, &packet))
        return {'r', kNothingYet};
      if (packet.size() > capacity) return {'r', kOverflow};
      Message reply = {'r', kOk};
      reply.insert(reply.end(), packet.begin(), packet.end());
      return reply;
    }
    case 'C': {
      if (request.size() < 9) return {'c', kStall};
      const uint8_t type = request[1], req = request[2];
      const uint16_t length = plat::LoadU16(&request[7], plat::Endian::Little);
      bool refused = false;
      std::vector<uint8_t> data = VendorAnswer(panel, type, req, length, &refused);
      if (refused) return {'c', kStall, 0, 0};
      uint16_t count = (type & 0x80)
                           ? static_cast<uint16_t>(std::min<size_t>(data.size(), length))
                           : static_cast<uint16_t>(std::min<size_t>(request.size() - 9, length));
      Message reply = {'c', kOk, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
      if (type & 0x80) reply.insert(reply.end(), data.begin(), data.begin() + count);
      return reply;
    }
    case 'H': return {'h', kOk};
    case 'X': return {'x', kOk};
    default: return {'?', kStall};
  }
}

plat::Result<std::unique_ptr<UsbServer>> UsbServer::Listen(const std::string& socketPath,
                                                           UsbPanel& panel) {
  int fd = ListenAt(socketPath);
  if (fd < 0) return plat::Fail("cannot listen at " + socketPath + ": " + std::strerror(errno));
  return std::unique_ptr<UsbServer>(new UsbServer(fd, socketPath, panel));
}

UsbServer::UsbServer(int listenFd, std::string path, UsbPanel& panel)
    : listen_(listenFd), path_(std::move(path)), panel_(panel), buffer_(kMaxMessage) {}

UsbServer::~UsbServer() {
  for (int fd : clients_) close(fd);
  close(listen_);
  unlink(path_.c_str());
}

bool UsbServer::Serve(int waitMs) {
  std::vector<pollfd> fds;
  fds.push_back({listen_, POLLIN, 0});
  for (int fd : clients_) fds.push_back({fd, POLLIN, 0});
  int ready = poll(fds.data(), fds.size(), waitMs);
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return true;
  std::vector<int> gone;
  for (size_t i = 1; i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    ssize_t n = recv(fds[i].fd, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
    if (n <= 0) {
      if (n == 0 || (errno != EAGAIN && errno != EINTR)) gone.push_back(fds[i].fd);
      continue;
    }
    Message request(buffer_.begin(), buffer_.begin() + n);
    Message reply = AnswerUsbRequest(panel_, request, MonotonicMs());
    if (send(fds[i].fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) gone.push_back(fds[i].fd);
  }
  for (int fd : gone) {
    close(fd);
    clients_.erase(std::remove(clients_.begin(), clients_.end(), fd), clients_.end());
  }
  if (fds[0].revents & POLLIN) {
    int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      // Only the user's own programs speak to the panel.
      if (SameUser(fd))
        clients_.push_back(fd);
      else
        close(fd);
    }
  } else if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
    return false;
  }
  return true;
}

namespace {

const char kCard[] = "\\Storage Card";

// The host path of a panel path below the storage card, in the programs' form (the card folder
// as the system names it, the panel's names in the code page as they came); empty for any other
// path. The panel takes only plain names (no "." or "..", no "/"), so the result stays inside
// the folder.
std::string HostPath(const std::string& storedDir, const std::string& panelPath) {
  const std::string card = kCard;
  if (panelPath.size() < card.size()) return {};
  const std::string head = panelPath.substr(0, card.size());
  if (NoCase{}(head, card) || NoCase{}(card, head)) return {};
  if (panelPath.size() == card.size()) return storedDir;
  if (panelPath[card.size()] != '\\') return {};
  return storedDir + "/" + plat::NativePath(panelPath.substr(card.size() + 1));
}

}  // namespace

// The card's folders and files as the host folder holds them now; the number of files, or why
// the folder cannot serve.
plat::Result<int> ReadCard(const std::filesystem::path& root, std::set<std::string, NoCase>& folders,
                           std::map<std::string, UsbBytes, NoCase>& files) {
  namespace fs = std::filesystem;
  std::error_code ec;
  folders = {kCard};
  files.clear();
  int taken = 0;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    std::string rel = fs::relative(it->path(), root, ec).generic_string();
    if (ec || rel.find('\\') != std::string::npos) continue;  // no panel name for it
    // The panel's names are in the code page.
    rel = plat::StoredPath(rel);
    plat::ReplaceChar(rel, '/', '\\');
    const std::string panelPath = std::string(kCard) + "\\" + rel;
    if (it->is_directory(ec)) {
      folders.insert(panelPath);
    } else if (it->is_regular_file(ec)) {
      auto data = plat::LoadFile(plat::StoredPath(it->path().string()));
      if (!data) return plat::Fail("cannot read " + data.error());
      files[panelPath] = std::move(*data);
      ++taken;
    }
  }
  if (ec) return plat::Fail("cannot read " + root.string() + ": " + ec.message());
  return taken;
}

plat::Result<int> AttachStorage(UsbPanel& panel, const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path root(dir);
  // The card is the user's folder: a mistyped name is not made into an empty card.
  if (!fs::exists(fs::symlink_status(root, ec))) return plat::Fail("no such folder: " + dir);
  if (!fs::is_directory(root, ec)) return plat::Fail("not a folder: " + dir);
  auto taken = ReadCard(root, panel.folders, panel.files);
  if (!taken) return taken;
  // The user may add, change or remove files of the folder while the panel runs: the panel holds
  // what the folder holds at each command (a card that can no longer be read holds nothing).
  panel.reload = [root, &panel] {
    if (!ReadCard(root, panel.folders, panel.files)) {
      panel.folders = {kCard};
      panel.files.clear();
    }
  };
  const std::string storedRoot = plat::StoredPath(dir);
  panel.keepFolder = [storedRoot](const std::string& path) {
    const std::string host = HostPath(storedRoot, path);
    std::error_code e;
    if (host.empty()) return true;
    const fs::path disk = plat::DiskPath(host);
    fs::create_directory(disk, e);
    return fs::is_directory(disk, e);
  };
  panel.keepFile = [storedRoot](const std::string& path, const UsbBytes& data) {
    const std::string host = HostPath(storedRoot, path);
    if (host.empty()) return true;
    // Whole or not at all: written to a temporary file of its own beside it, then put in its place.
    return plat::SaveFile(host, data).ok();
  };
  return taken;
}

}  // namespace simpanel
