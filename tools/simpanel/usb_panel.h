#pragma once
// The panel's side of the USB file-transfer protocol: folders and files below "\Storage Card",
// the replies to PUT, GET, CWD and MKD, the data and end packets of a fetched file, and faults
// injected at chosen points. It is fed the packets the PC writes and hands out the packets the
// PC reads, one at a time; it keeps no clock of its own: the caller passes the time in, so the
// same model serves the loader's tests on a virtual clock and the simpanel program in real time.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/result.h"

namespace simpanel {

using UsbBytes = std::vector<uint8_t>;

// The panel's storage compares names without regard to case, as its file system does.
struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const;
};

enum class UsbPoint {
  Put, Get, Cwd, Mkd,  // a command (index: its occurrence)
  Data,                // a data packet of a sent file (index: its number in the file, from 1)
  End,                 // the end packet of a sent file (index: the sent file's occurrence)
  GetData,             // a data packet the panel sends (index: its number in the file, from 1)
  GetEnd,              // the end packet the panel sends (index: the fetched file's occurrence)
};

enum class UsbAction {
  Code,      // answer with this reply code instead (GetData, GetEnd: an end or status packet
             // with this code, so code 1 at GetData is an end before all data)
  Sequence,  // GetData: the packet carries a wrong sequence number
  Sum,       // GetEnd: the packet carries a wrong sum
  Silence,   // no answer at all (GetData: the panel sends nothing more)
};

struct UsbFault {
  UsbPoint point = UsbPoint::Data;
  int index = 1;
  UsbAction action = UsbAction::Code;
  uint8_t code = 0;
  int times = 1;  // how often it strikes before the panel behaves again
};

// "point:index:action[:code][*times]", e.g. "data:2:code:21", "get-end:1:sum", "put:1:silence".
plat::Result<UsbFault> ParseUsbFault(const std::string& text);

class UsbPanel {
 public:
  UsbPanel();
  virtual ~UsbPanel() = default;

  // A packet the PC wrote at the time `nowMs`.
  void FromPc(const UsbBytes& packet, uint32_t nowMs = 0);
  // The next packet for the PC when it is ready at `nowMs`; false when there is none yet.
  bool TakeReply(uint32_t nowMs, UsbBytes* packet);
  // Whether a packet waits, and the time from which it can be read.
  bool ReplyPending(uint32_t* readyAtMs) const;

  // Packets of a kind the PC wrote.
  std::vector<UsbBytes> Written(uint8_t type) const;
  // The path of a name in the current folder ("\" at the start: from the root).
  std::string Resolve(const std::string& name) const;
  // Bytes the stored files take, with the panel's own share.
  int64_t Used() const;

  // The packet sizes the panel names: what it sends and what it takes.
  uint16_t receiveSize = 8192;
  uint16_t sendSize = 8192;
  // Storage: capacity and the bytes the panel's own files take besides the stored files.
  int64_t capacity = 1048576;
  int64_t systemUsed = 262144;
  // How long the panel takes to store a sent file before it answers the end packet, and to take
  // each data packet before it answers that.
  uint32_t storeMs = 0;
  uint32_t dataMs = 0;

  std::set<std::string, NoCase> folders{"\\Storage Card"};
  std::map<std::string, UsbBytes, NoCase> files;  // full path -> content
  std::string cwd = "\\Storage Card";
  std::vector<UsbFault> faults;

  // What passed.
  std::vector<UsbBytes> fromPc;
  std::vector<std::string> commands;

  // Hooks for tests: a forced reply code and text for a command name; a change to the packets
  // of a GET (the reply, the data packets and the end packet) before they go out; an action on
  // each packet from the PC before the panel handles it.
  std::map<std::string, std::pair<int, std::string>> forcedReply;
  std::function<void(std::deque<UsbBytes>&)> mutateGet;
  std::function<void(const UsbBytes&)> onPacket;
  // Called when a sent file has been stored or a folder made, with its path.
  std::function<void(const std::string& path, const UsbBytes& data)> onStored;
  std::function<void(const std::string& path)> onFolderMade;
  // A storage card kept somewhere else (a host folder): `reload` reads its folders and files
  // again before each command, since they may have changed while the panel ran; `keepFile` and
  // `keepFolder` put a stored file or a made folder there and say whether it is there now. A file
  // or folder the card did not take is answered as an error and not stored.
  std::function<void()> reload;
  std::function<bool(const std::string& path, const UsbBytes& data)> keepFile;
  std::function<bool(const std::string& path)> keepFolder;

  // The file being sent by the PC.
  std::string putPath;
  UsbBytes putData;
  uint16_t putSequence = 0;
  int64_t putSize = 0;

 private:
  struct Outgoing {
    UsbBytes packet;
    uint32_t readyAt = 0;
  };
  void Reply(uint8_t code, const std::string& text = {}, uint32_t readyAt = 0);
  void Command(const std::string& text);
  void Status(uint8_t code);
  void Get(const std::string& name);
  const UsbFault* Strike(UsbPoint point, int index);
  // True when the fault at this point replaces the normal reply (it then sent what it sends).
  bool CommandFault(UsbPoint point, int* count);

  std::deque<Outgoing> toPc_;
  // Packets of a GET not yet released: the next goes out when the PC confirms the last one.
  std::deque<UsbBytes> getRest_;
  bool getActive_ = false;
  uint8_t lastReleased_ = 0;  // type of the GET's packet released last
  bool putActive_ = false;
  std::vector<int> struck_;
  int counts_[8] = {};
};

}  // namespace simpanel
