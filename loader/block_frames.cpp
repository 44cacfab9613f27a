// Frame routines and identification queries of the serial transfer.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "loader/loader_strings.h"
#include "loader/serial_transfer.h"
#include "loader/yp3_convert.h"

namespace ferrandy {

// Gives 0 only when the port took the whole frame and no stop is pending. Loss is tested before
// CTS so that a vanished port keeps its own result and RTS is left alone. A stop request ends as
// kFrameCtsOff even when every byte went out, so callers cannot tell it from a dropped CTS.
int SerialTransfer::WriteFrame(const plat::Bytes& frame) {
  int n = port_.WriteCom(frame.data(), static_cast<int>(frame.size()));
  if (n >= static_cast<int>(frame.size()) && !port_.StopRequested()) return 0;
  if (port_.Lost()) return kFramePortLost;
  if (port_.IsCtsOn() && !port_.StopRequested()) return kFrameShortWrite;
  port_.SetRts(false);
  return kFrameCtsOff;
}

// Waits for count bytes under the current deadline: 0 when they are there, otherwise the
// frame result (the port purged, and RTS off when CTS dropped or a Break came).
int SerialTransfer::WaitReply(int count) {
  switch (port_.WaitForBytes(count, true)) {
    case WaitResult::Ready: return 0;
    case WaitResult::Timeout: port_.PurgePort(); return kFrameTimeout;
    case WaitResult::Lost: return kFramePortLost;
    case WaitResult::CtsOff:
    // Both cases leave the switch for the shared ending below, which also withdraws RTS.
    case WaitResult::Stopped: break;
  }
  port_.PurgePort();
  port_.SetRts(false);
  return kFrameCtsOff;
}

namespace {

// One ReadCom may deliver fewer bytes than asked for, so the rest is fetched behind what has
// arrived. ReadCom gives 0 for an error as well as for no data; stopping there keeps the loop from
// spinning.
bool ReadAll(ComPort& port, uint8_t* buf, int count) {
  int done = 0;
  while (done < count) {
    int n = port.ReadCom(buf + done, count - done);
    if (n <= 0) return false;
    done += n;
  }
  return true;
}

}  // namespace

// Tested before a frame is written, so nothing is sent to a panel that holds CTS off or after a
// stop request.
int SerialTransfer::LineReady() {
  if (port_.IsCtsOn() && !port_.StopRequested()) return 0;
  port_.SetRts(false);
  return kFrameCtsOff;
}

// Runs under the deadline the caller has set beforehand. A read that fails although the bytes were
// reported as waiting is returned as a timeout, so callers handle one case less.
int SerialTransfer::ReadReply(uint8_t* buf, int count) {
  if (int r = WaitReply(count)) return r;
  if (ReadAll(port_, buf, count)) return 0;
  port_.PurgePort();
  return kFrameTimeout;
}

// Writes result only when it returns false. A well-formed header of another code is handed back as
// that code: if 0x17 is expected and 11 EE arrives, result becomes 0x11. Only a broken header also
// drops RTS.
bool SerialTransfer::ExpectedHead(const uint8_t* head, uint8_t expected, int* result) {
  if (!IsHeader(head[0], head[1])) {
    port_.PurgePort();
    port_.SetRts(false);
    *result = kFrameBrokenHeader;
    return false;
  }
  if (head[0] == expected) return true;
  // A reply of another code carries no data of the kind asked for: nothing more is read.
  port_.PurgePort();
  *result = head[0];
  return false;
}

// Returns the received code on success and a frame result otherwise. The caller's buffer is filled
// only after the check has matched, so a failed exchange leaves it as it was. Keep seconds at 65
// or less, because SetDeadline uses only the low 16 bits of the milliseconds.
int SerialTransfer::SendCommand(uint8_t code, uint8_t expected, uint8_t* reply, int length,
                                int seconds) {
  if (int r = LineReady()) return r;
  if (int r = WriteFrame(CommandFrame(code))) return r;
  port_.SetDeadline(static_cast<uint32_t>(seconds) * 1000u);
  uint8_t head[2] = {};
  if (int r = ReadReply(head, 2)) return r;
  // 0x15 with 0xEA is itself a valid header, so it must be picked out before ExpectedHead, which
  // would return the bare code 0x15 instead of kFrameNak.
  if (head[0] == kCodeNak && head[1] == 0xEA) {
    port_.PurgePort();
    return kFrameNak;
  }
  if (int r = 0; !ExpectedHead(head, expected, &r)) return r;
  // Without a buffer the header alone is the answer, and data bytes are neither awaited nor read.
  if (!reply) return head[0];
  // The data gets a full waiting time of its own, whatever the header used up.
  port_.SetDeadline(static_cast<uint32_t>(seconds) * 1000u);
  // The two extra bytes hold the check that follows the data, high byte first.
  plat::Bytes data(static_cast<size_t>(length) + 2);
  if (int r = ReadReply(data.data(), length + 2)) return r;
  std::span<const uint8_t> body(data.data(), static_cast<size_t>(length));
  if (VerifyBlockSum(body, data[length], data[length + 1]) != 0) return kFrameBadCheck;
  std::memcpy(reply, data.data(), static_cast<size_t>(length));
  return head[0];
}

// Hands back the code of any well-formed header, a NAK included as 0x15, and leaves its meaning to
// the caller. Unlike SendCommand, it neither purges the port nor drops RTS on a broken header.
int SerialTransfer::SendDataFrame(uint8_t code, const uint8_t* data, int length, int seconds) {
  if (int r = LineReady()) return r;
  if (int r = WriteFrame(DataFrame(code, {data, static_cast<size_t>(length)}))) return r;
  port_.SetDeadline(static_cast<uint32_t>(seconds) * 1000u);
  uint8_t head[2] = {};
  if (int r = ReadReply(head, 2)) return r;
  return IsHeader(head[0], head[1]) ? int{head[0]} : int{kFrameBrokenHeader};
}

int SerialTransfer::SendUploadStart(uint16_t parameter, UploadInfo* info) {
  if (int r = LineReady()) return r;
  // High byte first, as numbers travel on this line: 0x0102 is sent as 01 02.
  const uint8_t p[2] = {static_cast<uint8_t>(parameter >> 8), static_cast<uint8_t>(parameter)};
  if (int r = WriteFrame(DataFrame(kCodeUpload, p))) return r;
  port_.SetDeadline(3000);
  // The header first: a refusal is a bare two-byte reply.
  uint8_t reply[8] = {};
  if (int r = ReadReply(reply, 2)) return r;
  if (int r = 0; !ExpectedHead(reply, kCodeStatus, &r)) return r;
  // Four data bytes and two check bytes remain; the check covers only the four.
  if (int r = ReadReply(reply + 2, 6)) return r;
  if (VerifyBlockSum({reply + 2, 4}, reply[6], reply[7]) != 0) return kFrameBadCheck;
  info->blocks = plat::LoadU16(reply + 2, plat::Endian::Big);
  info->lastSize = plat::LoadU16(reply + 4, plat::Endian::Big);
  // The same value as kCodeStatus. info has been written only on this path.
  return 1;
}

namespace {

// The raw one-byte probe shared by the system and the user-data transfers.
int Probe(ComPort& port, LoaderView& view, const char* log, uint8_t byte, int attempts,
          uint32_t ms) {
  // Gives 1 when the panel echoes the byte, 0 when it answers with another one, and -1 when no
  // answer could be had.
  view.LogLine(log);
  // The first answer of the panel can take the whole of the tries: say what the wait is for.
  view.SetItemText(kStatusLine, "Waiting for the panel to answer (up to " +
                                    std::to_string(static_cast<uint32_t>(attempts) * ms / 1000u) + " s)");
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    if (port.WriteCom(&byte, 1) != 1) {
      ShowStatus(view, port.Lost() ? kLostPortStatus : 257);
      return -1;
    }
    port.SetDeadline(ms);
    WaitResult w = port.WaitForBytes(1, true);
    if (w == WaitResult::Lost) {
      ShowStatus(view, kLostPortStatus);
      return -1;
    }
    if (w == WaitResult::CtsOff || w == WaitResult::Stopped) {
      ShowStatus(view, 133);
      return -1;
    }
    if (w == WaitResult::Timeout) {
      // A timeout is final only on the last try; before that the loop sends the byte again and
      // starts a new deadline.
      if (attempt == attempts) {
        ShowStatus(view, 258);
        return -1;
      }
      view.LogLine("Retry takes place!!!!!!");
      continue;
    }
    uint8_t got = 0;
    if (port.ReadCom(&got, 1) != 1) continue;
    if (got == byte) {
      view.LogLine("New Protocol");
      return 1;
    }
    view.LogLine("Old Protocol");
    return 0;
  }
  return -1;
}

}  // namespace

// Five tries of 3000 ms each, announced as up to 15 s.
int SerialTransfer::ProbeSystemProtocol() {
  return Probe(port_, view_, "CheckFirm!", kProbeSystem, 5, 3000);
}

// Three tries of 10000 ms each, announced as up to 30 s.
int SerialTransfer::ProbeUserProtocol() {
  return Probe(port_, view_, "CheckFirm!", kProbeUser, 3, 10000);
}

// This exchange is raw: the second byte is 0x00 where CommandFrame would put the complement 0xF8,
// and the 14 reply bytes carry no check. SendCommand therefore cannot be used for it.
int SerialTransfer::QueryBootRomKind() {
  view_.LogLine("GetBootRomVer!");
  const uint8_t query[2] = {kCodeBootRom, 0x00};
  if (port_.WriteCom(query, 2) != 2) return Fail(port_.Lost() ? kLostPortStatus : 257);
  port_.SetDeadline(3000);
  WaitResult w = port_.WaitForBytes(kBootRomReplySize, true);
  if (w == WaitResult::Lost) return Fail(kLostPortStatus);
  if (w == WaitResult::CtsOff || w == WaitResult::Stopped) return Fail(133);
  if (w == WaitResult::Timeout) return Fail(258);
  uint8_t raw[kBootRomReplySize] = {};
  if (!ReadAll(port_, raw, kBootRomReplySize)) return Fail(258);
  // The flag is not evaluated here, since BootRomKind decodes the same bytes again and turns a
  // wrong beginning into kind 2.
  bool ok = false;
  BootRomReply r = DecodeBootRomReply(raw, &ok);
  view_.LogLine("Rom version : " + r.version);
  systemCapacity_ = r.capacity;
  std::string log;
  int kind = BootRomKind(raw, &log);
  view_.LogLine(log);
  return kind;
}

// True means that result is for the caller to judge, not that the panel answered: after three
// tries it may still hold a timeout or a NAK. False means that the failure has already been passed
// to Fail.
bool SerialTransfer::AskPanel(const char* log, uint8_t code, uint8_t* reply, int length, int* result) {
  for (int i = 0; i < 3; ++i) {
    view_.LogLine(log);
    *result = SendCommand(code, code, reply, length, 3);
    if (*result == kFrameCtsOff) {
      Fail(133);
      return false;
    }
    if (*result == kFramePortLost) {
      Fail(kLostPortStatus);
      return false;
    }
    if (*result == code) return true;
    // Codes 0x11 to 0x13 are refusals by the panel, so asking again is pointless; timeouts, NAKs
    // and bad checks do use up the remaining tries.
    if (*result >= kCodeTooLarge && *result <= kCodeSettingsError) {
      Fail(149);
      return false;
    }
  }
  return true;
}

int SerialTransfer::QueryRomKind() {
  view_.LogLine("GetRomVer!");
  uint8_t buf[kRomReplySize] = {};
  int r = 0;
  if (!AskPanel("Send status command!", kCodeRomVersion, buf, kRomReplySize, &r)) return -1;
  if (r != kCodeRomVersion) {
    if (r == kFrameTimeout) return Fail(258);
    // A panel that still answers NAK after three tries gets kind 2, the value BootRomKind gives
    // for the old protocol.
    if (r == kFrameNak) {
      view_.LogLine("Unknown YRA type");
      return 2;
    }
    return Fail(152);
  }
  RomReply rom = DecodeRomReply(buf);
  std::string log;
  int kind = RomKind(rom, &log);
  if (!log.empty()) view_.LogLine(log);
  if (kind != 0) return kind;
  // The first generation. A panel that keeps its data in flash takes a converted file; the
  // file is converted only for a transfer meant for that generation.
  if (settings_.mode == kDownload && settings_.appconMode &&
      (rom.conversion == 't' || rom.romId == "73-K518")) {
    view_.LogLine("Start File Conversion!!");
    ShowStatus(view_, 900);
    // The bytes that were checked are converted, and the converted bytes are what is sent.
    std::vector<uint8_t> converted;
    const int result = data_ ? ConvertYp3Bytes(settings_.fileList, data_->bytes, &converted) : kConvertNoFile;
    if (result == kConvertFailed) return Fail(902);
    if (!converted.empty()) {
      // A new object replaces the old one instead of being edited in place, so other holders of
      // the earlier content keep their bytes. The modification time is copied before data_ is
      // exchanged.
      auto content = std::make_shared<FileContent>();
      content->bytes = std::move(converted);
      content->modified = data_->modified;
      data_ = std::move(content);
    }
    ShowStatus(view_, result == kConvertNoFile ? 160 : 901);
  }
  view_.LogLine("QV");
  return 0;
}

// Returns 0 also when no size was learnt; backupMemory_ then stays at -1, which marks the size as
// unknown.
int SerialTransfer::QuerySramSize() {
  view_.LogLine("GetSramSize!");
  backupMemory_ = -1;
  const int kind = port_.panelKind.load();
  // Only kinds 3 and 4 are asked, and only when the settings give a backup size.
  if ((kind != 3 && kind != 4) || settings_.backupSize == kSizeNotGiven) return 0;
  uint8_t buf[kSramReplySize] = {};
  int r = 0;
  for (int i = 0; i < 3; ++i) {
    view_.LogLine("Get Sram Size command!");
    r = SendCommand(kCodeSramSize, kCodeSramSize, buf, kSramReplySize, 3);
    if (r == kFrameCtsOff) return Fail(133);
    if (r == kFramePortLost) return Fail(kLostPortStatus);
    if (r == kCodeSramSize) {
      SramReply s = DecodeSramReply(buf);
      if (!s.valid) return 0;
      // A backup memory below 1 KB cannot be right: say so instead of ending silently.
      if (s.size < 1024) return Fail(152);
      // Limited to the largest int32_t: 0x80000000 would otherwise turn negative and could pass
      // for the unknown mark.
      backupMemory_ = static_cast<int32_t>(s.size > 0x7FFFFFFFu ? 0x7FFFFFFFu : s.size);
      return 0;
    }
    if (r >= kCodeTooLarge && r <= kCodeSettingsError) return Fail(149);
  }
  // Silence or a NAK to the last of the three tries does not stop the transfer; it goes on without
  // a known size.
  if (r == kFrameTimeout) return 0;
  if (r == kFrameNak) {
    view_.LogLine("OLD YRA type");
    return 0;
  }
  return Fail(152);
}

}  // namespace ferrandy
