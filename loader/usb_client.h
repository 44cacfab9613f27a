#pragma once
// The loader's USB file transfer with the panel: packets through the two bulk pipes of the USB
// interface library, and one file operation at a time (send a file, fetch a file, change or make
// a folder). Packets: 1 command text, 2 data, 3 end of a sent file, 4 status from the PC;
// 18 data, 19 end or status, 20/21 reply from the panel.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loader/sent_files.h"
#include "loader/usb_library.h"
#include "platform/serial/tick_clock.h"

namespace ferrandy {

// Packet types.
enum UsbPacket : uint8_t {
  kPacketCommand = 1,
  kPacketData = 2,
  kPacketEnd = 3,
  kPacketStatus = 4,
  kPacketPanelData = 18,
  kPacketPanelEnd = 19,
  kPacketReply = 20,
  kPacketReplyAlt = 21,
};

// Reply and status codes, and the client's own error values.
enum UsbCode : int32_t {
  kUsbPutAccepted = 17,
  kUsbAccepted = 18,        // data or end accepted; PC status: packet accepted, end confirmed
  kUsbBrokenOff = 19,       // PC status: the PC breaks the transfer off; panel: its application did
  kUsbTooLarge = 20,
  kUsbSequenceError = 21,
  kUsbSumError = 22,
  kUsbFileStatusError = 23,
  kUsbApplicationError = 24,
  kUsbGetAccepted = 33,
  kUsbGetBrokenOff = 34,
  kUsbNoSuchFile = 35,      // also: the local file to send cannot be opened
  kUsbPanelAppError = 36,
  kUsbCwdDone = 49,
  kUsbNoFolder = 50,
  kUsbNoFolder2 = 51,
  kUsbMkdDone = 65,
  kUsbCannotMakeFolder = 66,
  kUsbLocalFileShort = 2,   // the local file ended before its size was sent
  kUsbCannotCreate = 32768, // the local file to receive cannot be created
  kUsbPacketFailed = -1,    // a packet cannot be read or written, or has the wrong type
};

// End kinds of a sent file.
enum UsbEndKind : uint8_t { kEndComplete = 1, kEndBrokenOff = 2 };

enum UsbClientState : int32_t {
  kUsbSending = 0,
  kUsbReceiving = 1,
  kUsbFolderCommand = 2,
  kUsbReady = 3,
  kUsbNotConnected = 4,
  kUsbStoring = 6,  // the panel stores the file just sent; no cancel
};

// The library binding, the device and pipe handles and the packet routines.
class UsbPipeClient {
 public:
  // Takes the bound library (null: USB unavailable) and looks the device up once.
  UsbPipeClient(std::unique_ptr<TornelLibrary> library, plat::TickClock& clock);
  virtual ~UsbPipeClient();
  UsbPipeClient(const UsbPipeClient&) = delete;
  UsbPipeClient& operator=(const UsbPipeClient&) = delete;

  bool Loaded() const { return library_ != nullptr; }
  const std::string& DevicePath() const { return devicePath_; }
  uint16_t ReceivePacketSize() const { return receiveSize_; }
  uint16_t SendPacketSize() const { return sendSize_; }

  // Packet routines. The Send* routines return the panel's reply code or -1; the reply's text
  // goes to `replyText` when one is given.
  bool WritePacket(const uint8_t* data, size_t length);
  bool ReadPacket(uint8_t* buffer, size_t capacity, uint32_t* got);
  int32_t SendCommandPacket(const std::string& text, std::string* replyText = nullptr);
  int32_t SendDataPacket(uint16_t sequence, const uint8_t* data, size_t length);
  int32_t SendEndPacket(uint8_t kind, uint8_t sum);
  int32_t SendStatusPacket(uint8_t code);
  // 0 with the bytes after the type (sequence number and data) for a data packet; the code of an
  // end or status packet; -1 otherwise, also when the bytes do not fit.
  int32_t ReceiveDataPacket(uint8_t* buffer, size_t capacity, size_t* length);
  // The code of an end or status packet and its sum byte; -1 for any other packet.
  int32_t ReceiveEndPacket(uint8_t* code, uint8_t* sum);

  // Tries of a packet read or write, and the pause after a failed one.
  static constexpr int kPacketTries = 4;
  static constexpr uint32_t kRetryPauseMs = 10;
  static constexpr uint16_t kDefaultPacketSize = 8192;
  // The room for device paths of the device list call.
  static constexpr int16_t kDeviceSlots = 8;

 public:
  // Why the panel could not be opened: ENODEV when no panel was listed, else the reason the
  // library gave for the failed open (EACCES: the user may not use the device); 0 when it opened.
  int connectError() const { return connectError_; }

 protected:
  bool FindDevice();
  bool OpenDevice();
  bool OpenPipes();
  void ClosePipes();
  void CloseAll();
  bool ReadReply(int32_t* code, std::string* replyText);

  const TornelApi& api() const { return library_->api(); }

  std::unique_ptr<TornelLibrary> library_;
  plat::TickClock& clock_;
  uint16_t receiveSize_ = kDefaultPacketSize;
  uint16_t sendSize_ = kDefaultPacketSize;
  std::string devicePath_;
  std::atomic<int> connectError_{0};
  int32_t device_ = TORNEL_INVALID_HANDLE;
  int32_t readPipe_ = TORNEL_INVALID_HANDLE;
  int32_t writePipe_ = TORNEL_INVALID_HANDLE;
  std::vector<uint8_t> receiveBuffer_;
  std::vector<uint8_t> sendBuffer_;
};

// One file operation at a time, with the state, progress and error that another thread reads.
class UsbFileClient : public UsbPipeClient {
 public:
  UsbFileClient(std::unique_ptr<TornelLibrary> library, plat::TickClock& clock);
  ~UsbFileClient() override;

  int Connect();
  void Disconnect();
  int Cancel();
  // Sends a local file by name, read through one open.
  int PutFile(const std::string& local, const std::string& remote);
  // Sends bytes read before (the file as it was checked).
  int PutContent(const FileContent& content, const std::string& remote);
  int GetFile(const std::string& local, const std::string& remote);
  int ChangeDir(const std::string& folder);
  int MakeDir(const std::string& folder);
  int32_t GetState(int32_t* state, int32_t* progress, int32_t* error) const;
  void ResetState();

  // Storage of the panel from the last folder reply.
  int32_t Capacity() const { return capacity_; }
  int32_t Used() const { return used_; }

  // Receive time-out of the pipes, and the one while the panel stores a sent file.
  static constexpr uint32_t kPipeTimeoutMs = 1000;
  static constexpr uint32_t kStoreTimeoutMs = 60000;

 private:
  void Finish(int32_t error);
  // The PUT of a file of size bytes, its data taken from read (false when it has no more).
  int SendFile(const std::string& remote, int64_t size, time_t modified,
               const std::function<bool(uint8_t*, size_t)>& read);

  std::atomic<int32_t> cancel_{0};
  std::atomic<int32_t> state_{kUsbNotConnected};
  std::atomic<int32_t> error_{0};
  std::atomic<int32_t> progress_{0};
  std::atomic<int32_t> capacity_{0};
  std::atomic<int32_t> used_{0};
};

// The text of a command: the name and each field followed by a TAB.
std::string UsbCommandText(const std::string& command, const std::vector<std::string>& fields);
// A folder for "CWD" and "MKD": a trailing "\" is dropped from a folder of 2 or more characters.
std::string TrimFolder(const std::string& folder);

}  // namespace ferrandy
