/*
 * Moves files between the PC and the panel over a pair of USB pipes, one packet and one answer at
 * a time. The lower class opens the device and pipes and turns packets into reply codes; the upper
 * one builds the PUT, GET, CWD and MKD dialogues from them. Connect must have succeeded first,
 * because it allocates the two packet buffers that the packet routines share; while these are
 * empty, commands and reads fail. An operation blocks its caller and ends in Finish, while state,
 * progress, error and the cancel flag are atomics that another thread can use meanwhile.
 */
#include "loader/usb_client.h"

#include "platform/base/path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/base/bytes.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/replace_file.h"

namespace ferrandy {

namespace {

// The decimal number at the start of a text (from `from`, at most `limit` characters); a number
// too long for any file saturates.
int64_t LeadingNumber(const std::string& text, size_t from = 0, size_t limit = std::string::npos) {
  // The cap leaves room for one more step: 10^15 * 10 + 9 still fits in 64 bits, so the product
  // cannot overflow before min cuts it back.
  constexpr int64_t kCap = 1'000'000'000'000'000;
  int64_t n = 0;
  // npos is tested apart because from + npos would wrap around. A text without a digit at `from`
  // yields 0.
  size_t end = limit == std::string::npos ? text.size() : std::min(text.size(), from + limit);
  for (size_t i = from; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = std::min<int64_t>(n * 10 + (text[i] - '0'), kCap);
  }
  return n;
}

// Only the upper end is cut, since LeadingNumber never yields a negative value: 3000000000 becomes
// 2147483647.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
}

// The local modification time as "%04d%02d%02d%02d%02d%02d".
std::string ModificationTime(time_t when) {
  struct tm t {};
  localtime_r(&when, &t);
  char text[32];
  // struct tm counts months from 0 and years from 1900, hence the corrections: 5 March 2021,
  // 07:08:09 gives "20210305070809".
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

}  // namespace

// The last field gets its TAB too: "PUT" with "A" and "5" gives "PUT", TAB, "A", TAB, "5", TAB.
// Fields are joined as they are, so callers must keep TABs out of them.
std::string UsbCommandText(const std::string& command, const std::vector<std::string>& fields) {
  std::string text = command + '\t';
  for (const auto& f : fields) text += f + '\t';
  return text;
}

// At most one "\" goes: "A\B\" becomes "A\B". The size test keeps a lone "\" and also stops size()
// - 1 from wrapping on an empty folder.
std::string TrimFolder(const std::string& folder) {
  if (folder.size() >= 2 && plat::FindLastChar(folder, '\\') == folder.size() - 1)
    return folder.substr(0, folder.size() - 1);
  return folder;
}

// ---- UsbPipeClient ---------------------------------------------------------------------------

UsbPipeClient::UsbPipeClient(std::unique_ptr<TornelLibrary> library, plat::TickClock& clock)
    : library_(std::move(library)), clock_(clock) {
  // The result is ignored on purpose of the design: OpenDevice looks again, so a panel that
  // appears later is still found.
  if (library_) FindDevice();
}

UsbPipeClient::~UsbPipeClient() { CloseAll(); }

// Takes the first device listed. On failure devicePath_ keeps its former value.
bool UsbPipeClient::FindDevice() {
  char names[kDeviceSlots][TORNEL_PATH_SIZE] = {};
  int16_t count = 0;
  if (!api().GetDeviceNameList(names, &count, kDeviceSlots) || count < 1) return false;
  // Ends the name within its slot, so that the assignment below cannot run on into the next one.
  names[0][TORNEL_PATH_SIZE - 1] = '\0';
  devicePath_ = names[0];
  return true;
}

// Does nothing when the device is already open, so repeated calls keep the handle and the packet
// sizes.
bool UsbPipeClient::OpenDevice() {
  if (device_ != TORNEL_INVALID_HANDLE) return true;
  if (!FindDevice()) {
    connectError_ = ENODEV;
    return false;
  }
  // Cleared first so that a value left by an earlier call is not taken for the reason of this
  // failure; if the library sets none, EIO stands in.
  errno = 0;
  device_ = api().OpenDevice3(devicePath_.c_str());
  if (device_ == TORNEL_INVALID_HANDLE) {
    connectError_ = errno != 0 ? errno : EIO;
    return false;
  }
  connectError_ = 0;
  // The sizes stay at their defaults when the panel does not tell them.
  api().GetClientBufSize(device_, &receiveSize_, &sendSize_);
  return true;
}

// Returns at the first failure and leaves what it has opened so far in the members; the caller
// must then call ClosePipes, as Connect does.
bool UsbPipeClient::OpenPipes() {
  readPipe_ = api().OpenReadPipe2(devicePath_.c_str());
  if (readPipe_ == TORNEL_INVALID_HANDLE) return false;
  if (!api().SetRecTimeout(readPipe_, UsbFileClient::kPipeTimeoutMs)) return false;
  writePipe_ = api().OpenWritePipe2(devicePath_.c_str());
  if (writePipe_ == TORNEL_INVALID_HANDLE) return false;
  return api().SetSendTimeout(writePipe_, UsbFileClient::kPipeTimeoutMs) != 0;
}

void UsbPipeClient::ClosePipes() {
  // api() dereferences library_, so nothing may be called without one.
  if (!library_) return;
  if (readPipe_ != TORNEL_INVALID_HANDLE) api().CloseReadPipe(readPipe_);
  if (writePipe_ != TORNEL_INVALID_HANDLE) api().CloseWritePipe(writePipe_);
  readPipe_ = writePipe_ = TORNEL_INVALID_HANDLE;
}

// Closes the pipes before the device they belong to. Handles are reset and buffers emptied, so a
// second call is harmless; that happens when the derived destructor runs before the base one.
void UsbPipeClient::CloseAll() {
  ClosePipes();
  if (library_ && device_ != TORNEL_INVALID_HANDLE) api().CloseDevice(device_);
  device_ = TORNEL_INVALID_HANDLE;
  receiveBuffer_.clear();
  receiveBuffer_.shrink_to_fit();
  sendBuffer_.clear();
  sendBuffer_.shrink_to_fit();
}

// Each failed try is followed by a pipe reset and a pause, the last one included, so a complete
// failure spends 4 * 10 ms in pauses besides the time of the writes.
bool UsbPipeClient::WritePacket(const uint8_t* data, size_t length) {
  if (!library_ || writePipe_ == TORNEL_INVALID_HANDLE) return false;
  for (int i = 0; i < kPacketTries; ++i) {
    if (api().Write(writePipe_, data, static_cast<uint32_t>(length))) return true;
    api().ResetPipe(writePipe_);
    clock_.SleepMs(kRetryPauseMs);
  }
  return false;
}

// Retries like WritePacket. `got` is passed on as the library set it, so callers limit it to their
// buffer size before using it.
bool UsbPipeClient::ReadPacket(uint8_t* buffer, size_t capacity, uint32_t* got) {
  if (!library_ || readPipe_ == TORNEL_INVALID_HANDLE) return false;
  for (int i = 0; i < kPacketTries; ++i) {
    if (api().Read(readPipe_, buffer, static_cast<uint32_t>(capacity), got)) return true;
    api().ResetPipe(readPipe_);
    clock_.SleepMs(kRetryPauseMs);
  }
  return false;
}

// A reply holds its type at 0, its code at 1 and text from 3 on; byte 2 is not looked at. With n =
// 8 the text has 5 characters, with n = 3 none. The code is one byte, 0 to 255, and so cannot be
// confused with kUsbPacketFailed.
bool UsbPipeClient::ReadReply(int32_t* code, std::string* replyText) {
  uint32_t n = 0;
  if (receiveBuffer_.empty() || !ReadPacket(receiveBuffer_.data(), receiveBuffer_.size(), &n)) {
    return false;
  }
  n = std::min<uint32_t>(n, static_cast<uint32_t>(receiveBuffer_.size()));
  if (n < 2 || (receiveBuffer_[0] != kPacketReply && receiveBuffer_[0] != kPacketReplyAlt)) {
    return false;
  }
  *code = receiveBuffer_[1];
  if (replyText) {
    replyText->clear();
    if (n > 3) replyText->assign(receiveBuffer_.begin() + 3, receiveBuffer_.begin() + n);
  }
  return true;
}

int32_t UsbPipeClient::SendCommandPacket(const std::string& text, std::string* replyText) {
  // One byte goes to the type, so a text may be at most sendBuffer_.size() - 1 long: 8191
  // characters with 8192-byte packets. A longer one is refused before anything is sent, as is
  // every command while the buffer is empty.
  if (sendBuffer_.size() < text.size() + 1) return kUsbPacketFailed;
  sendBuffer_[0] = kPacketCommand;
  std::memcpy(sendBuffer_.data() + 1, text.data(), text.size());
  int32_t code = kUsbPacketFailed;
  if (!WritePacket(sendBuffer_.data(), text.size() + 1) || !ReadReply(&code, replyText)) {
    return kUsbPacketFailed;
  }
  return code;
}

int32_t UsbPipeClient::SendDataPacket(uint16_t sequence, const uint8_t* data, size_t length) {
  if (sendBuffer_.size() < length + 3) return kUsbPacketFailed;
  sendBuffer_[0] = kPacketData;
  // The sequence number goes low byte first: 0x0102 is sent as 02 01. GetFile reads the panel's
  // numbers in the same order.
  sendBuffer_[1] = static_cast<uint8_t>(sequence & 0xFF);
  sendBuffer_[2] = static_cast<uint8_t>(sequence >> 8);
  if (length) std::memcpy(sendBuffer_.data() + 3, data, length);
  int32_t code = kUsbPacketFailed;
  if (!WritePacket(sendBuffer_.data(), length + 3) || !ReadReply(&code, nullptr)) {
    return kUsbPacketFailed;
  }
  return code;
}

// Built on the stack, so it leaves the shared send buffer alone. Waits for the panel's verdict on
// the whole transfer.
int32_t UsbPipeClient::SendEndPacket(uint8_t kind, uint8_t sum) {
  const uint8_t packet[3] = {kPacketEnd, kind, sum};
  int32_t code = kUsbPacketFailed;
  if (!WritePacket(packet, sizeof packet) || !ReadReply(&code, nullptr)) return kUsbPacketFailed;
  return code;
}

// Unlike the other senders it reads no reply: what the panel sends next is data or an end packet,
// which the receive routines must find unread.
int32_t UsbPipeClient::SendStatusPacket(uint8_t code) {
  const uint8_t packet[2] = {kPacketStatus, code};
  return WritePacket(packet, sizeof packet) ? 0 : kUsbPacketFailed;
}

int32_t UsbPipeClient::ReceiveDataPacket(uint8_t* buffer, size_t capacity, size_t* length) {
  uint32_t n = 0;
  if (receiveBuffer_.empty() || !ReadPacket(receiveBuffer_.data(), receiveBuffer_.size(), &n)) {
    return kUsbPacketFailed;
  }
  // Keeps the copy below inside the receive buffer, whatever length was reported.
  n = std::min<uint32_t>(n, static_cast<uint32_t>(receiveBuffer_.size()));
  if (n < 1) return kUsbPacketFailed;
  if (receiveBuffer_[0] == kPacketPanelData) {
    // Refused rather than cut short, since a shortened packet would lose file data unnoticed.
    if (n - 1 > capacity) return kUsbPacketFailed;
    if (n > 1) std::memcpy(buffer, receiveBuffer_.data() + 1, n - 1);
    *length = n - 1;
    return 0;
  }
  if (receiveBuffer_[0] == kPacketPanelEnd && n >= 2) return receiveBuffer_[1];
  return kUsbPacketFailed;
}

// Any code is handed back, not just a successful one, so the caller must compare it. A packet
// without a sum byte counts as sum 0.
int32_t UsbPipeClient::ReceiveEndPacket(uint8_t* code, uint8_t* sum) {
  uint32_t n = 0;
  if (receiveBuffer_.empty() || !ReadPacket(receiveBuffer_.data(), receiveBuffer_.size(), &n)) {
    return kUsbPacketFailed;
  }
  n = std::min<uint32_t>(n, static_cast<uint32_t>(receiveBuffer_.size()));
  if (n < 2 || receiveBuffer_[0] != kPacketPanelEnd) return kUsbPacketFailed;
  *code = receiveBuffer_[1];
  *sum = n >= 3 ? receiveBuffer_[2] : 0;
  return *code;
}

// ---- UsbFileClient ---------------------------------------------------------------------------

UsbFileClient::UsbFileClient(std::unique_ptr<TornelLibrary> library, plat::TickClock& clock)
    : UsbPipeClient(std::move(library), clock) {
  // The outcome shows in the state: kUsbReady or kUsbNotConnected. Connect can be called again
  // later.
  Connect();
}

UsbFileClient::~UsbFileClient() { Disconnect(); }

int UsbFileClient::Connect() {
  cancel_ = 0;
  state_ = kUsbNotConnected;
  if (!Loaded() || !OpenDevice()) return 0;
  // Pipes are opened only when both are closed, so a repeated Connect keeps the open ones. Closing
  // both after a partial failure lets the next attempt start from here again.
  if (readPipe_ == TORNEL_INVALID_HANDLE && writePipe_ == TORNEL_INVALID_HANDLE && !OpenPipes()) {
    ClosePipes();
    return 0;
  }
  // A panel that names packets too small to carry a sequence number and data cannot be served.
  if (sendSize_ <= 3 || receiveSize_ < 3) return 0;
  // Only now do the packet routines have buffers, so the ready state is set after them.
  sendBuffer_.assign(sendSize_, 0);
  receiveBuffer_.assign(receiveSize_, 0);
  state_ = kUsbReady;
  return 1;
}

void UsbFileClient::Disconnect() {
  CloseAll();
  state_ = kUsbNotConnected;
}

// Only raises a flag, which the transfer loops look at between packets; the operation may still be
// running when this returns. Refused during storing, when all data have already gone out.
int UsbFileClient::Cancel() {
  if (state_ == kUsbStoring) return 0;
  cancel_ = 1;
  return 1;
}

int32_t UsbFileClient::GetState(int32_t* state, int32_t* progress, int32_t* error) const {
  // Read once, so that the stored and the returned state agree even if the operation moves on. The
  // three values are separate atomics and not one common snapshot.
  int32_t s = state_;
  if (state) *state = s;
  if (progress) *progress = progress_;
  if (error) *error = error_;
  return s;
}

void UsbFileClient::ResetState() {
  state_ = kUsbReady;
  progress_ = 0;
  error_ = 0;
}

// An error of 0 leaves error_ untouched. The error is stored before the state, so a thread that
// sees kUsbReady also finds the error of the finished operation.
void UsbFileClient::Finish(int32_t error) {
  if (error) error_ = error;
  state_ = kUsbReady;
}

int UsbFileClient::PutFile(const std::string& local, const std::string& remote) {
  error_ = 0;
  progress_ = 0;
  cancel_ = 0;
  state_ = kUsbSending;
  FILE* file = std::fopen(local.c_str(), "rb");
  struct stat st {};
  // The size comes from the open file, not from its name, so it describes the same file that is
  // read. Folders and devices are turned away, having no fixed size to announce.
  if (!file || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
    if (file) std::fclose(file);
    Finish(kUsbNoSuchFile);
    return 0;
  }
  // Pieces are as large as packets; reading them straight from the file sees what is there now.
  std::setvbuf(file, nullptr, _IONBF, 0);
  // A file that shrinks after fstat makes fread fall short and ends the transfer with
  // kUsbLocalFileShort; bytes appended later are not sent.
  const int done = SendFile(remote, st.st_size, st.st_mtime,
                            [&](uint8_t* data, size_t want) { return std::fread(data, 1, want, file) == want; });
  std::fclose(file);
  return done;
}

int UsbFileClient::PutContent(const FileContent& content, const std::string& remote) {
  error_ = 0;
  progress_ = 0;
  cancel_ = 0;
  state_ = kUsbSending;
  size_t at = 0;
  return SendFile(remote, static_cast<int64_t>(content.bytes.size()), content.modified, [&](uint8_t* data, size_t want) {
    // Compared by subtraction, as at never exceeds the size and at + want need not be formed.
    if (want > content.bytes.size() - at) return false;
    std::memcpy(data, content.bytes.data() + at, want);
    at += want;
    return true;
  });
}

// The caller has already reset error, progress and cancel and set the sending state. A `read` call
// must fill the whole piece or return false.
int UsbFileClient::SendFile(const std::string& remote, int64_t size, time_t modified,
                            const std::function<bool(uint8_t*, size_t)>& read) {
  bool done = false;
  int32_t error = 0;

  int32_t reply = SendCommandPacket(UsbCommandText("PUT", {remote, std::to_string(size), ModificationTime(modified)}));
  if (reply != kUsbPutAccepted) {
    error = reply;
  } else {
    // Three bytes go to type and sequence number; Connect has made sure that at least one remains.
    // With 8192-byte packets a file of 20000 bytes goes as 8189, 8189 and 3622.
    const size_t piece = sendSize_ - 3u;
    std::vector<uint8_t> data(piece);
    int64_t sent = 0;
    uint16_t sequence = 0;
    uint8_t sum = 0;
    bool broken = false;
    // An empty file skips the loop and consists of the command and an end packet with sum 0; this
    // also keeps the division by size away from 0.
    while (sent < size) {
      if (cancel_) {
        // Broken off by the user: the panel discards what it got.
        SendEndPacket(kEndBrokenOff, 0);
        error = kUsbBrokenOff;
        broken = true;
        break;
      }
      size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(piece), size - sent));
      if (!read(data.data(), want)) {
        SendEndPacket(kEndBrokenOff, 0);
        error = kUsbLocalFileShort;
        broken = true;
        break;
      }
      // The sum covers file bytes only and wraps at 256: 200 + 100 gives 44.
      for (size_t i = 0; i < want; ++i) sum = static_cast<uint8_t>(sum + data[i]);
      // The number starts at 0 for each file and wraps from 65535 to 0.
      reply = SendDataPacket(sequence++, data.data(), want);
      if (reply != kUsbAccepted) {
        error = reply;
        broken = true;
        break;
      }
      sent += static_cast<int64_t>(want);
      // Counts accepted bytes only, in 64-bit arithmetic: 8189 of 20000 gives 40.
      progress_ = static_cast<int32_t>(sent * 100 / size);
      clock_.SleepMs(1);
    }
    if (!broken) {
      // Set before the end packet goes out, because Cancel refuses from here on.
      state_ = kUsbStoring;
      // The panel answers the end packet once the file is stored, which can take long.
      api().SetRecTimeout(writePipe_, kStoreTimeoutMs);
      reply = SendEndPacket(kEndComplete, sum);
      api().SetRecTimeout(writePipe_, kPipeTimeoutMs);
      if (reply == kUsbAccepted) {
        done = true;
      } else {
        error = reply;
      }
    }
  }
  Finish(done ? 0 : error);
  return done ? 1 : 0;
}

int UsbFileClient::GetFile(const std::string& local, const std::string& remote) {
  state_ = kUsbReceiving;
  // The data go to a temporary file beside the target, which takes its name only when the whole
  // file has arrived: a failed fetch leaves an existing file as it was.
  plat::PendingFile file;
  if (!file.begin(plat::StoredPath(local))) {  // local is named as the system names it (UTF-8)
    Finish(kUsbCannotCreate);
    return 0;
  }

  bool done = false;
  int32_t error = 0;
  std::string replyText;
  int32_t reply = SendCommandPacket(UsbCommandText("GET", {remote}), &replyText);
  if (reply != kUsbGetAccepted) {
    error = reply;
  } else {
    // A reply text without a leading number gives size 0, and the end packet is then expected at
    // once.
    const int64_t size = LeadingNumber(replyText);
    std::vector<uint8_t> packet(receiveSize_);
    int64_t received = 0;
    uint16_t expected = 0;
    uint8_t sum = 0;
    bool broken = false;
    while (received < size) {
      if (cancel_) {
        SendStatusPacket(kUsbBrokenOff);
        error = kUsbBrokenOff;
        broken = true;
        break;
      }
      // Starts at 0 so that an end packet with code 0, which also returns 0 but sets no length, is
      // rejected below as too short.
      size_t length = 0;
      int32_t r = ReceiveDataPacket(packet.data(), packet.size(), &length);
      if (r != 0) {
        if (r == kEndComplete) {  // the end before all data
          SendStatusPacket(kUsbFileStatusError);
          error = kUsbFileStatusError;
        } else if (r == kEndBrokenOff) {
          SendStatusPacket(kUsbAccepted);
          error = kUsbAccepted;
        } else {
          error = r;
        }
        broken = true;
        break;
      }
      if (length < 2) {  // no room for a sequence number: the packet is broken
        error = kUsbPacketFailed;
        broken = true;
        break;
      }
      uint16_t sequence = plat::LoadU16(packet.data(), plat::Endian::Little);
      // Numbers must follow without a gap or repeat, beginning at 0; both sides are 16 bits wide
      // and wrap together.
      if (sequence != expected) {
        SendStatusPacket(kUsbSequenceError);
        error = kUsbSequenceError;
        broken = true;
        break;
      }
      ++expected;
      size_t n = length - 2;
      // Written before the packet is acknowledged, so the panel never hears "accepted" for data
      // that could not be stored here.
      if (n && !file.write(packet.data() + 2, n)) {
        SendStatusPacket(kUsbApplicationError);
        error = kUsbApplicationError;
        broken = true;
        break;
      }
      for (size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + packet[2 + i]);
      if (SendStatusPacket(kUsbAccepted) != 0) {
        error = kUsbPacketFailed;
        broken = true;
        break;
      }
      received += static_cast<int64_t>(n);
      // The last packet may carry more than the announced size, which would show over 100.
      progress_ = static_cast<int32_t>(std::min<int64_t>(received * 100 / size, 100));
      clock_.SleepMs(1);
    }
    if (!broken) {
      uint8_t code = 0, panelSum = 0;
      int32_t r = ReceiveEndPacket(&code, &panelSum);
      // The end code is checked before the sum, as a sum means something only for a complete file.
      if (r != kEndComplete) {
        SendStatusPacket(kUsbFileStatusError);
        error = kUsbFileStatusError;
      } else if (panelSum != sum) {
        SendStatusPacket(kUsbSumError);
        error = kUsbSumError;
      } else {
        SendStatusPacket(kUsbAccepted);
        done = true;
      }
    }
  }
  // The target is replaced only after size, end code and sum agreed. The panel has its
  // confirmation by then, so a failed commit is reported to the local caller alone.
  if (done && !file.commit()) {
    done = false;
    error = kUsbApplicationError;
  }
  Finish(done ? 0 : error);
  return done ? 1 : 0;
}

int UsbFileClient::ChangeDir(const std::string& folder) {
  state_ = kUsbFolderCommand;
  // Cleared first, so that a failed command does not leave the figures of an earlier folder.
  capacity_ = 0;
  used_ = 0;
  std::string text;
  int32_t reply = SendCommandPacket(UsbCommandText("CWD", {TrimFolder(folder)}), &text);
  if (reply < 1) {
    Finish(reply);
    return 0;
  }
  // "capacity\tused\t", each field at most 255 characters; as far as they hold numbers.
  size_t tab = text.find('\t');
  // "1024", TAB, "300", TAB gives capacity 1024 and used 300. Without a TAB used_ stays 0.
  capacity_ = Clamp32(LeadingNumber(text, 0, 255));
  if (tab != std::string::npos) used_ = Clamp32(LeadingNumber(text, tab + 1, 255));
  Finish(reply == kUsbCwdDone ? 0 : reply);
  return reply == kUsbCwdDone ? 1 : 0;
}

// Any reply other than kUsbMkdDone, a failed packet included, becomes the error that GetState
// shows.
int UsbFileClient::MakeDir(const std::string& folder) {
  state_ = kUsbFolderCommand;
  int32_t reply = SendCommandPacket(UsbCommandText("MKD", {TrimFolder(folder)}));
  Finish(reply == kUsbMkdDone ? 0 : reply);
  return reply == kUsbMkdDone ? 1 : 0;
}

}  // namespace ferrandy
