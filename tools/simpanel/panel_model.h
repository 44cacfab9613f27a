#pragma once
// The panel's side of the serial block protocol, as a model that answers the bytes it is fed.
// It serves the loader's tests in-process and the simpanel program over a pseudo-terminal.
// Faults can be injected at chosen points of an exchange.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "loader/block_protocol.h"
#include "platform/base/bytes.h"

namespace simpanel {

enum class Point { Probe, RomQuery, BootQuery, SramQuery, Status, DownloadStart, Block, UploadStart, UploadBlock, End };

enum class Action {
  Nak,          // answer with the negative reply 0x15 0xEA
  BrokenHeader, // a header whose bytes are not complements (0x06 0x06)
  BadCheck,     // reply data with a wrong check
  Silence,      // no answer at all
  CtsDrop,      // drop CTS instead of answering, until RTS is raised again
  Repeat,       // upload: send the block before the one asked for
  Skip,         // upload: send the block after the one asked for
  Code,         // answer with a bare reply code (the panel's errors 0x11 to 0x13)
};

struct Fault {
  Point point = Point::Block;
  int index = 1;      // which occurrence (for blocks: the block number)
  Action action = Action::Nak;
  uint8_t code = 0;   // for Action::Code
  int times = 1;      // how often it strikes before the panel behaves again
};

struct PanelConfig {
  // Identification. A ROM reply with these model letters (first generation: 'A', 'X').
  char model1 = 'X';
  char model2 = 'A';
  std::string romId = "QX-7300";
  char conversion = 0;     // 't': the file must be converted for flash
  bool romNak = false;     // answer the ROM query with NAK (an old panel)
  bool oldProtocol = false;  // answer the probes with another byte
  ferrandy::BootRomReply boot{'X', "3.10", 1, 1u << 20};
  // Status reply: resolution code, colour code, ROM flag, capacity.
  int resolution = 0;  // 0 640x400, 1 320x240, 2 640x480
  int colours = 1;     // 1 monochrome, 2 16 colours, 3 256 colours
  bool romFlag = false;
  uint32_t capacity = 1u << 20;
  uint32_t backupMemory = 0;  // 0: the backup size query is answered with NAK
  plat::Bytes uploadData;     // what an upload brings
  std::vector<Fault> faults;
  bool noLines = false;  // the cable carries no modem lines: CTS never answers RTS
};

class Panel {
 public:
  explicit Panel(PanelConfig config);

  // Bytes from the PC; the panel's answers are appended to out.
  void Receive(std::span<const uint8_t> in, plat::Bytes* out);
  void OnRts(bool on);
  bool Cts() const { return cts_; }
  bool Dsr() const { return true; }

  // The data of the last download that ended with the end command.
  const plat::Bytes& Downloaded() const { return downloaded_; }
  int downloadsCompleted() const { return downloads_; }
  int uploadsCompleted() const { return uploads_; }
  uint16_t lastSpeedParameter() const { return speed_; }
  const std::vector<std::string>& log() const { return log_; }
  const PanelConfig& config() const { return config_; }

 private:
  bool Step(plat::Bytes* out);
  const Fault* Strike(Point p, int index);
  // Sends a reply with data, or the fault's answer instead; false when the fault ate it.
  void Reply(Point p, int index, uint8_t code, const plat::Bytes* data, plat::Bytes* out);
  void SendUploadBlock(int number, plat::Bytes* out);
  void ResetSession();

  PanelConfig config_;
  plat::Bytes in_;
  bool rts_ = false;
  bool cts_ = false;
  bool ctsDropped_ = false;
  std::vector<int> counts_;
  std::vector<int> struck_;
  // Session.
  bool downloading_ = false;
  ferrandy::DownloadStart start_;
  plat::Bytes received_;
  int nextBlock_ = 1;
  bool uploading_ = false;
  int sentBlock_ = 0;
  uint16_t speed_ = 1;
  plat::Bytes downloaded_;
  int downloads_ = 0;
  int uploads_ = 0;
  std::vector<std::string> log_;
};

}  // namespace simpanel
