// The serial transfer thread's body and its state functions.
#include "loader/serial_transfer.h"

#include "platform/base/path.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstring>

#include "loader/loader_strings.h"
#include "loader/test_hold.h"
#include "loader/yp3_convert.h"
#include "platform/base/mbcs_name.h"

namespace ferrandy {

namespace {

// Rounds up to whole kbytes: 1024 bytes give 1, 1025 give 2.
constexpr int32_t KBytes(int64_t bytes) { return static_cast<int32_t>((bytes + 1023) / 1024); }

// P = size x 100 / 1024, then P / capacity in kbytes rounded up; "---" without a capacity.
std::string Percent(int64_t bytes, int64_t capacityKb) {
  if (capacityKb <= 0) return "---";
  // This division drops the fraction and the next one rounds up. 300000 bytes of 512 kbytes give p
  // = 29296 and then 58; up to 10 bytes give p = 0 and show as 0.
  int64_t p = bytes * 100 / 1024;
  return std::to_string((p + capacityKb - 1) / capacityKb);
}

}  // namespace

SerialTransfer::SerialTransfer(ComPort& port, const LoaderSettings& settings)
    : port_(port), view_(port.view()), settings_(settings), speedCode_(settings.speedCode) {
  // The bytes read (and checked) before the transfer; a caller that read none has the file read
  // once here.
  if (auto it = settings.sent.find(settings.fileList); it != settings.sent.end()) {
    data_ = it->second;
  } else if (settings.mode != kUpload) {
    // An upload reads nothing, as the name is its target. A failed read leaves data_ empty, which
    // the prepare states later report as status 160. The limit is the largest file whose blocks
    // can be numbered in 16 bits.
    if (auto read = ReadFileToSend(settings.fileList, int64_t{65535} * kBlockSize)) data_ = *read;
  }
}

SerialTransfer::~SerialTransfer() { CloseUploadFile(); }

// Gives back -1, the value that ends the loop in Run, so a state function can show its reason and
// stop in one return statement.
int SerialTransfer::Fail(int statusId) {
  ShowStatus(view_, statusId);
  return -1;
}

int SerialTransfer::FailWithFile(int statusId, const std::string& why) {
  std::string text = LoadLoaderString(statusId);
  // Only the table's text is cut; the file name and reason added below keep their full length.
  if (text.size() > 99) text.resize(99);
  // The file and the system's reason after the text (the view takes the code page; the system
  // named the file in UTF-8).
  text += ": " + plat::StoredPath(why);
  view_.SetItemText(kStatusLine, text);
  view_.LogLine(text);
  return -1;
}

// Picks the status for a wait that returned false. A lost port comes before a stop request, and
// the caller's own text is used only when neither applies: a CTS wait given 258 shows 133 if the
// user pressed Break.
int SerialTransfer::WaitFailure(int otherwise) {
  if (port_.Lost()) return kLostPortStatus;
  return port_.StopRequested() ? 133 : otherwise;
}

// Brings the line up at 9600, finds out what panel answers, then lets the state functions carry
// the transfer. Returns 0 on success and -1 on failure. The speed code is taken from the settings
// again because the prepare states may have replaced it in an earlier run.
int SerialTransfer::Run() {
  speedCode_ = settings_.speedCode;
  // Failure exits write Fail(...), end(true): the comma shows the status first, then cleans up,
  // and the -1 from here becomes the result.
  auto end = [&](bool rtsOff) {
    view_.SetProgressPos(0);
    if (rtsOff) port_.SetRts(false);
    port_.PurgePort();
    return -1;
  };

  if (!port_.ApplyBaudRate(9600)) ShowFailure(view_, settings_.diagnostics, "Baudrate change failed.");
  static const int kStartTexts[] = {0, 369, 385, 400, 903};
  // The leading 0 only shifts the table so that mode 1 finds 369; the clamp keeps other mode
  // values inside it.
  ShowStatus(view_, kStartTexts[std::clamp(settings_.mode, 1, 4)]);
  port_.SetRts(true);
  if (!port_.Sleep(1000)) return Fail(WaitFailure(133)), end(true);
  if (!port_.IsCtsOn()) {
    // Without CTS the panel has not seen RTS, or its answer does not come back: say which
    // lines are missing, not only that the panel is not ready.
    view_.SetItemText(kStatusLine, LoadLoaderString(134) +
                                       ": the panel's line signals are missing (CTS stays off after RTS). Check "
                                       "that the panel is on and that the cable carries RTS and CTS.");
    return end(true);
  }

  int startState = 2;
  if (settings_.mode == kUpload || settings_.mode == kDownload) {
    int p = ProbeUserProtocol();
    if (p == 0) return Fail(135), end(true);
    if (p < 0) return end(true);
    // RTS goes off and on again, and CTS must follow both ways, before the panel is asked for its
    // ROM kind.
    port_.SetRts(false);
    if (!port_.WaitForCts(false, 1000, 100)) return Fail(WaitFailure(258)), end(true);
    port_.SetRts(true);
    if (!port_.WaitForCts(true, 2000, 100)) return Fail(WaitFailure(133)), end(true);
    int kind = QueryRomKind();
    if (kind < 0) return end(true);
    port_.panelKind = kind;
    // Kind 0 is accepted only with appconMode set and the other kinds only without it; kind 2 is
    // refused either way.
    if (kind == 2 || (kind == 0) != (settings_.appconMode != 0)) return Fail(135), end(true);
  } else {
    if (settings_.mode == kSystemDownload)
      view_.MessageBox(LoadLoaderString(789), kCaption, true);
    int p = ProbeSystemProtocol();
    if (p == 0) return Fail(135), end(true);
    if (p < 0) return end(true);
    int kind = QueryBootRomKind();
    if (kind < 0) return end(true);
    port_.panelKind = kind;
    if (kind == 2) return Fail(135), end(true);
    startState = 1;
  }
  if (QuerySramSize() != 0) return end(true);

  int state = startState;
  // A positive value names the next state, 0 is success and -1 a failure whose status is already
  // shown. A stop request counts only while a state is still to come, so a Break that arrives
  // after EndTransfer has returned 0 does not turn the finished transfer into a failure.
  while (state > 0) {
    state = StateFunction(state);
    if (state > 0 && port_.StopRequested()) state = Fail(133);
  }
  if (state < 0) return end(true);
  port_.PurgePort();
  return 0;
}

// A user download runs 2, 3, 4, 9 and a system download 1, 3, 4, 9. An upload runs 2, 5, 6, then 7
// for each further block, with 8 after a bad reply, and closes with 9.
int SerialTransfer::StateFunction(int state) {
  switch (state) {
    case 1: return PrepareSystemDownload();
    case 2: return PrepareUserTransfer();
    case 3: return StartDownload();
    case 4: return SendBlocks();
    case 5: return StartUpload();
    case 6: return ReceiveFirstBlock();
    case 7: return ReceiveNextBlock();
    case 8: return RequestBlockAgain();
    case 9: return EndTransfer();
    default: return -1;
  }
}

// Splits the size into blocks, counting a short last one: three full blocks and one byte give 4
// blocks with a last size of 1. An exact multiple has remainder 0, which is turned into a full
// last block. Callers refuse empty files and those above 65535 blocks, so the 16-bit fields hold
// both values.
void SerialTransfer::SetBlocks(int64_t size) {
  blocks_ = static_cast<int>((size + kBlockSize - 1) / kBlockSize);
  lastBlock_ = static_cast<int>(size % kBlockSize);
  if (lastBlock_ == 0) lastBlock_ = kBlockSize;
  start_.blocks = static_cast<uint16_t>(blocks_);
  start_.lastSize = static_cast<uint16_t>(lastBlock_);
  view_.SetProgressRange(blocks_);
  view_.SetProgressPos(0);
}

// Must run before the start command goes out, since it fills in the speed that command carries.
// The state number passed on tells SelectRate which transfer is meant: 1 system, 2 user, 5 upload.
// False means the user said No and 153 is shown.
bool SerialTransfer::ChooseRate(int state) {
  RateChoice c = SelectRate(port_.panelKind.load(), state, speedCode_);
  if (c.ask && !view_.AskYesNo(LoadLoaderString(788), kCaption)) {
    Fail(153);
    return false;
  }
  parameter_ = c.parameter;
  // The panel was told 9600 bit/s (parameter 1): the PC's line stays at 9600 too, with no
  // change and no notice.
  speedCode_ = c.parameter == 1 ? 1 : c.speedCode;
  start_.speed = parameter_;
  return true;
}

// A rate of 0 leaves the line as it is. An unknown code or a failed change only brings up a box;
// the transfer goes on at the present rate, and the next CTS wait or frame shows whether the panel
// still follows.
void SerialTransfer::ChangePcRate() {
  int rate = RateOfSpeedCode(speedCode_);
  if (rate == 0) return;
  if (rate < 0) {
    view_.MessageBox("Don't know what's the baudrate!", kCaption, true);
    return;
  }
  if (!port_.ApplyBaudRate(rate)) ShowFailure(view_, settings_.diagnostics, "Baudrate change failed.");
}

int SerialTransfer::PrepareSystemDownload() {
  SetDlgItemNumber(view_, kDataCapacity, KBytes(systemCapacity_));
  // A file that could not be read becomes -1, so it fails the same test as an empty one.
  fileSize_ = data_ ? static_cast<int64_t>(data_->bytes.size()) : -1;
  if (fileSize_ <= 0) return Fail(160);
  if (fileSize_ > int64_t{65535} * kBlockSize) return Fail(392);
  SetDlgItemNumber(view_, kDataUsage, KBytes(fileSize_));
  SetBlocks(fileSize_);

  int kind = port_.panelKind.load();
  // Kind 8 leaves open which of two file sets fits, so the user decides. The answer is stored in
  // the port because ChooseRate and StartDownload read the kind from there; left at 8,
  // StartDownload would skip the rate change.
  if (kind == 8) {
    kind = view_.AskYesNo(LoadLoaderString(791), kCaption) ? 6 : 7;
    port_.panelKind = kind;
  }
  static const std::vector<std::string> k5 = {"yraf7300.yra", "h7300.yra"};
  static const std::vector<std::string> k6 = {"b7300.yra", "bc7300.yra", "bt7300.yra",
                                              "bk7300.yra", "bm7300.yra", "be7300.yra"};
  static const std::vector<std::string> k7 = {"w7300.yra", "wc7300.yra", "wt7300.yra",
                                              "wk7300.yra", "we7300.yra"};
  static const std::vector<std::string> k9 = {"p0420.wv"};
  static const std::vector<std::string> k10 = {"w7301.yra",  "wc7301.yra", "wt7301.yra",
                                               "wk7301.yra", "wm7301.yra", "we7301.yra"};
  const std::vector<std::string>* names = nullptr;
  switch (kind) {
    case 5: names = &k5; break;
    case 6:
    case 11: names = &k6; break;
    case 7: names = &k7; break;
    case 9: names = &k9; break;
    case 10:
    case 12: names = &k10; break;
    default: break;
  }
  // Only the last part of the path counts, in lower case, so /tmp/B7300.YRA passes for kind 6. A
  // kind without a list takes any name.
  if (names) {
    const std::string name = plat::LowerCase(plat::FileNameOf(settings_.fileList));
    if (std::find(names->begin(), names->end(), name) == names->end()) return Fail(405);
  }
  // Codes 3 to 5 need the user's consent. A No does not end the download but falls back to code 1
  // for kind 5 and code 2 for the others.
  if (speedCode_ == 3 || speedCode_ == 4 || speedCode_ == 5) {
    if (!view_.AskYesNo(LoadLoaderString(790), kCaption)) speedCode_ = kind == 5 ? 1 : 2;
  }
  if (!ChooseRate(1)) return -1;
  return 3;
}

// Fills the fields that need no status reply. A size that was not given leaves its fields
// untouched, and kind 0 shows dashes where no capacity is known.
void SerialTransfer::ShowMemoryBeforeStatus() {
  const int kind = port_.panelKind.load();
  const bool sysGiven = settings_.systemSize != kSizeNotGiven;
  const bool bakGiven = settings_.backupSize != kSizeNotGiven;
  if ((kind == 3 || kind == 4) && sysGiven) {
    SetDlgItemNumber(view_, kDataSystemUsage, KBytes(settings_.systemSize));
    SetDlgItemNumber(view_, kDataSystemCapacity, 512);
    SetDlgItemString(view_, kDataSystemPercent, Percent(settings_.systemSize, 512));
  }
  if (kind == 0) {
    if (sysGiven) {
      SetDlgItemNumber(view_, kDataSystemUsage, KBytes(settings_.systemSize));
      SetDlgItemString(view_, kDataSystemCapacity, "---");
      SetDlgItemString(view_, kDataSystemPercent, "---");
    }
    if (bakGiven) {
      SetDlgItemString(view_, kBackupUsage, "---");
      SetDlgItemString(view_, kBackupCapacity, "---");
      SetDlgItemString(view_, kBackupPercent, "---");
    }
  }
}

int SerialTransfer::PrepareUserTransfer() {
  const int kind = port_.panelKind.load();
  ShowMemoryBeforeStatus();
  if ((kind == 3 || kind == 4) && settings_.backupSize != kSizeNotGiven) {
    const int64_t backup = settings_.backupSize;
    SetDlgItemNumber(view_, kBackupUsage, KBytes(backup));
    // One kbyte of the backup memory is kept out of the usable capacity: 65536 bytes give 63
    // kbytes, and a backup above 64512 bytes is refused. A negative backupMemory_ means no size is
    // known, and the branches below use fixed figures instead.
    if (backupMemory_ >= 0) {
      int64_t cap = backupMemory_ / 1024 - 1;
      SetDlgItemNumber(view_, kBackupCapacity, static_cast<int32_t>(cap));
      SetDlgItemString(view_, kBackupPercent, Percent(backup, cap));
      if (backup > int64_t{backupMemory_} - 1024) return Fail(406);
    } else if (kind == 3) {
      SetDlgItemNumber(view_, kBackupCapacity, 63);
      SetDlgItemString(view_, kBackupPercent, Percent(backup, 63));
      if (backup > 64512) return Fail(406);
    } else if (backup == 0) {
      SetDlgItemNumber(view_, kBackupCapacity, 0);
      SetDlgItemNumber(view_, kBackupPercent, 0);
    } else {
      // For kind 4 without a known memory size the 255 kbytes are for display only; no backup is
      // refused here, unlike for kind 3.
      SetDlgItemNumber(view_, kBackupCapacity, 255);
      SetDlgItemString(view_, kBackupPercent, Percent(backup, 255));
    }
  }

  uint8_t reply[kStatusReplySize] = {};
  int r = 0;
  if (!AskPanel("Send status request command!", kCodeStatus, reply, kStatusReplySize, &r)) return -1;
  if (r != kCodeStatus) return Fail(r == kFrameTimeout ? 258 : 152);
  status_ = *DecodeStatusReply(reply);
  SetDlgItemNumber(view_, kDataCapacity, KBytes(status_.capacity));

  // The display word holds the resolution code in bits 8 to 11 and the colour code in the lowest
  // four: 0x0203 is a 640x480 panel with 256 colours.
  const int resolution = (status_.display >> 8) & 0x0F;
  const int colours = status_.display & 0x0F;
  int need = -1;
  if (settings_.width == 640 && settings_.height == 480) need = 2;
  if (settings_.width == 640 && settings_.height == 400) need = 0;
  if (settings_.width == 320 && settings_.height == 240) need = 1;
  // A data size other than the three above leaves need at -1 and is refused whatever the panel
  // reports.
  if (need < 0 || resolution != need) return Fail(131);
  // Colour codes of the panel: 1 monochrome, 2 16 colours, 3 256 colours (the code its data
  // give 8 colour bits).
  const bool coloursOk = (settings_.colourBits == 1 && (colours == 1 || (colours == 2 && resolution == 2))) ||
                         (settings_.colourBits == 4 && colours == 2) || (settings_.colourBits == 8 && colours == 3);
  if (!coloursOk) return Fail(132);

  if (settings_.mode == kUpload) {
    if (status_.stored == 0) return Fail(376);
    int64_t free = GetDiskFree(settings_.fileList);
    if (free < 0) return FailWithFile(160, settings_.fileList + ": " + std::strerror(errno));
    int64_t existing = GetFileSizeByName(settings_.fileList);
    if (existing > 0) free -= existing;
    if (free < static_cast<int64_t>(status_.stored)) return Fail(378);
    // Blocks are not set up here, as an upload learns their number from the panel's reply in
    // StartUpload.
    return 5;
  }

  if (status_.romFlag == 1) return Fail(136);
  fileSize_ = data_ ? static_cast<int64_t>(data_->bytes.size()) : -1;
  if (fileSize_ <= 0) return Fail(160);
  if (kind == 0 && CheckYp3Bytes(data_->bytes) != 0) return Fail(160);
  SetDlgItemNumber(view_, kDataUsage, KBytes(fileSize_));
  // Rounded up, and shown before the size is refused below, so a file one byte too large reads
  // 101. A capacity of 0 would divide by zero; it gets dashes and then fails the size check.
  if (status_.capacity > 0)
    SetDlgItemNumber(view_, kDataPercent,
                     static_cast<int32_t>((fileSize_ * 100 + status_.capacity - 1) / status_.capacity));
  else
    SetDlgItemString(view_, kDataPercent, "---");
  if (fileSize_ > static_cast<int64_t>(status_.capacity) || fileSize_ > int64_t{65535} * kBlockSize)
    return Fail(392);
  SetBlocks(fileSize_);
  if (!ChooseRate(2)) return -1;
  return 3;
}

// failedTries counts the tries already used up: 1 of 3 at 60 seconds reads "try 2 of 3, at most
// 120 s left".
void SerialTransfer::ShowRetry(const std::string& what, int failedTries, int tries, int seconds) {
  view_.SetItemText(kStatusLine, what + ": try " + std::to_string(failedTries + 1) + " of " + std::to_string(tries) +
                                     ", at most " + std::to_string((tries - failedTries) * seconds) + " s left");
}

// Sends the start record up to three times, then moves the PC to the agreed rate in step with the
// panel. Codes that a repeat cannot cure end the transfer at once; a damaged reply drops RTS and
// is tried again, as are results not listed.
int SerialTransfer::StartDownload() {
  const int mode = settings_.mode;
  const int erasing = mode == kSystemDownload ? 401 : mode == kFontDownload ? 904 : 386;
  ShowStatus(view_, erasing);
  const plat::Bytes record = EncodeDownloadStart(start_);
  bool accepted = false, retried = false;
  for (int i = 0; i < 3 && !accepted; ++i) {
    if (i > 0) {
      ShowRetry("Retry of the download start", i, 3, 60);
      retried = true;
    }
    view_.LogLine("Send download start command!");
    int r = SendDataFrame(kCodeDownload, record.data(), 6, 60);
    switch (r) {
      case kCodeAck: accepted = true; break;
      case kFrameCtsOff: return Fail(133);
      case kFramePortLost: return Fail(kLostPortStatus);
      case kCodeTooLarge: return Fail(392);
      case kCodeWriteFailed:
        return Fail(mode == kSystemDownload ? 403 : mode == kFontDownload ? 906 : 393);
      case kCodeSettingsError: return Fail(144);
      case kFrameBrokenHeader: ShowStatus(view_, 150); port_.SetRts(false); break;
      case kFrameBadCheck: ShowStatus(view_, 151); port_.SetRts(false); break;
      default: break;
    }
  }
  if (!accepted) return Fail(152);
  if (retried) ShowStatus(view_, erasing);  // in place of the retry's notice

  const int kind = port_.panelKind.load();
  // For these kinds the PC's line keeps its rate, whatever speed code was chosen.
  if (kind == 1 || kind == 2 || kind == 8 || kind > 12) return port_.Sleep(1000) ? 4 : Fail(WaitFailure(133));
  if (speedCode_ == 1) return 4;
  // Except for kind 0, the rate changes while RTS is off: CTS must drop too, and only then is RTS
  // raised again. Kind 0 keeps RTS on throughout. Either way CTS must be on before the pause that
  // precedes the first block.
  if (kind != 0) port_.SetRts(false);
  ChangePcRate();
  if (kind != 0) {
    if (!port_.WaitForCts(false, 1000, 0)) return Fail(WaitFailure(258));
    port_.SetRts(true);
  }
  if (!port_.WaitForCts(true, 1000, 0)) return Fail(WaitFailure(258));
  return port_.Sleep(2000) ? 4 : Fail(WaitFailure(133));
}

// Sends each block until the panel acknowledges it, at most three times, then goes to state 9. A
// repeat sends the same buffer, so its block number stays the same.
int SerialTransfer::SendBlocks() {
  const int mode = settings_.mode;
  HoldForTests("sending");
  if (!data_) return Fail(160);
  // The blocks come from the bytes that were checked, not from the file read again.
  const std::vector<uint8_t>& bytes = data_->bytes;
  if (!port_.Sleep(1000)) return Fail(WaitFailure(133));
  const int sending = mode == kSystemDownload ? 402 : mode == kFontDownload ? 905 : 387;
  ShowStatus(view_, sending);
  for (int n = 1; n <= blocks_; ++n) {
    view_.LogLine("Send Block No." + std::to_string(n));
    view_.StepProgress();
    // Clearing the buffer pads a short last block with zeros, because the frame has the same
    // length for every block; the panel knows the true length from the start record.
    std::memset(block_, 0, sizeof block_);
    const size_t at = static_cast<size_t>(n - 1) * kBlockSize;
    if (at < bytes.size()) std::memcpy(block_ + 2, bytes.data() + at, std::min<size_t>(kBlockSize, bytes.size() - at));
    // The block number counts from 1 and takes the first two bytes, high byte first; the data
    // follow at offset 2.
    plat::StoreU16(block_, static_cast<uint16_t>(n), plat::Endian::Big);
    bool sent = false, retried = false;
    for (int i = 0; i < 3 && !sent; ++i) {
      int r = SendDataFrame(kCodeDownload, block_, kBlockFrameData, 60);
      if (r == kCodeAck) {
        sent = true;
      } else if (r == kFrameCtsOff) {
        return Fail(133);
      } else if (r == kFramePortLost) {
        return Fail(kLostPortStatus);
      } else if (r == kCodeWriteFailed) {
        return Fail(mode == kSystemDownload ? 404 : mode == kFontDownload ? 907 : 394);
      } else if (r == kCodeSettingsError) {
        return Fail(144);
      } else {
        view_.LogLine("Retry at block " + std::to_string(n) + "!!!!!");
        // Each try waits up to a minute for the panel: say so as it happens.
        if (i < 2) ShowRetry("Retry at block " + std::to_string(n), i + 1, 3, 60);
        // After the third failure no further try follows, so no notice was shown and none needs
        // replacing.
        retried = i < 2;
      }
    }
    if (!sent) return Fail(152);
    if (retried) ShowStatus(view_, sending);  // in place of the retry's notice
    // The whole file is sent within one state, so the stop check in Run would come only after the
    // last block.
    if (port_.StopRequested()) return Fail(133);
  }
  return 9;
}

int SerialTransfer::StartUpload() {
  if (!ChooseRate(5)) return -1;
  bool started = false;
  for (int i = 0; i < 3 && !started; ++i) {
    view_.LogLine("Send upload start command!");
    // A result of 1 means that uploadInfo_ holds the panel's block count and last size, which are
    // used after the loop.
    int r = SendUploadStart(parameter_, &uploadInfo_);
    switch (r) {
      case 1: started = true; break;
      case kFrameCtsOff: return Fail(133);
      case kFramePortLost: return Fail(kLostPortStatus);
      case kCodeTooLarge: return Fail(376);
      case kCodeSettingsError: return Fail(144);
      case kFrameBrokenHeader: ShowStatus(view_, 150); port_.SetRts(false); break;
      case kFrameBadCheck: ShowStatus(view_, 151); port_.SetRts(false); break;
      case kFrameTimeout: ShowStatus(view_, 258); port_.SetRts(false); break;
      default: break;
    }
  }
  if (!started) return Fail(152);

  const int kind = port_.panelKind.load();
  // Kinds 3 and 4 change the rate with RTS off. Kind 0 changes it only for speed code 2, keeps the
  // line for code 1, and for other codes shows a box and carries on. Further kinds just pause.
  if (kind == 0 || kind == 3 || kind == 4) {
    if (kind != 0) {
      port_.SetRts(false);
      ChangePcRate();
    } else if (speedCode_ == 2) {
      ChangePcRate();
    } else if (speedCode_ != 1) {
      view_.MessageBox("Don't know what's the baudrate!", kCaption, true);
    }
    port_.SetRts(true);
    // The panel answers RTS with CTS; give it the time it needs before the first request,
    // which would otherwise find CTS still off. A panel that stays silent is caught there.
    port_.WaitForCts(true, 1000, 0);
    if (port_.StopRequested() || port_.Lost()) return Fail(WaitFailure(133));
  } else if (!port_.Sleep(1000)) {
    return Fail(WaitFailure(133));
  }

  // A last size of 0 means the last block is full. Four blocks with a last size of 10 are three
  // full blocks and 10 bytes. The sum must equal the stored size from the status reply, so two
  // separate answers of the panel have to agree before a file is begun.
  const int64_t size = uploadInfo_.lastSize != 0
                           ? int64_t{uploadInfo_.blocks - 1} * kBlockSize + uploadInfo_.lastSize
                           : int64_t{uploadInfo_.blocks} * kBlockSize;
  if (uploadInfo_.blocks == 0 || uploadInfo_.lastSize > kBlockSize || size != status_.stored)
    return Fail(144);
  blocks_ = uploadInfo_.blocks;
  // May stay 0 here, unlike after SetBlocks; HandleUploadBlock then takes a full last block.
  lastBlock_ = uploadInfo_.lastSize;
  SetDlgItemNumber(view_, kDataUsage, KBytes(size));
  view_.SetProgressRange(blocks_);
  view_.SetProgressPos(0);
  return 6;
}

// Drops the pending file before showing the status, so that a broken upload leaves the target as
// it was.
int SerialTransfer::FailUpload(int statusId) {
  CloseUploadFile();
  return Fail(statusId);
}

void SerialTransfer::CloseUploadFile() { upload_.discard(); }

// Takes an upload block reply: the next state, or -1 with the status shown. The file is
// written beside its target and put in its place only when the last block is in.
int SerialTransfer::HandleUploadBlock(int result, bool first) {
  (void)result;
  // Only the expected number is written. With expected_ at 5, a block 4 is a repeat and is
  // dropped, while a block 6 means one is missing and ends the upload with 149.
  const int number = plat::LoadU16(block_, plat::Endian::Big);
  if (first && number != 1) return FailUpload(144);
  if (number < expected_) return 7;  // a repeat: acknowledged and dropped
  if (number > expected_ || number > blocks_) return FailUpload(149);
  // The frame always has room for a full block; cutting the last one to its true length keeps the
  // padding out of the file.
  const size_t length = (number == blocks_ && lastBlock_ != 0) ? static_cast<size_t>(lastBlock_) : kBlockSize;
  if (!upload_.write(block_ + 2, length)) {
    // The write's failure is kept, and the commit that is refused for it names file and reason.
    auto kept = upload_.commit();
    const std::string why = kept ? settings_.fileList + ": the file could not be written" : kept.error();
    CloseUploadFile();
    return FailWithFile(377, why);
  }
  if (number == blocks_) {
    // The file is in place before state 9 closes the exchange, so a failure there ends through
    // Fail and not FailUpload. The last block gets no acknowledgement of its own: the end command
    // follows directly.
    if (auto done = upload_.commit(); !done) return FailWithFile(377, done.error());
    return 9;
  }
  expected_ = number + 1;
  return 7;
}

int SerialTransfer::ReceiveFirstBlock() {
  expected_ = 1;
  negatives_ = 0;
  CloseUploadFile();
  // The file list holds the name as the system gives it (UTF-8); the pending file takes the
  // programs' code-page form.
  if (auto begun = upload_.begin(plat::StoredPath(settings_.fileList)); !begun) return FailWithFile(160, begun.error());
  ShowStatus(view_, 370);
  view_.StepProgress();
  return RequestUploadBlock(kCodeUpload, true);
}

int SerialTransfer::ReceiveNextBlock() {
  // Reset with each block asked for in the normal way, so the limit in RequestBlockAgain counts
  // only bad rounds in a row.
  negatives_ = 0;
  ShowStatus(view_, 370);
  view_.StepProgress();
  view_.LogLine("Send upload " + std::to_string(expected_) + "th block request!");
  // The acknowledgement of the block before also asks for the next one, so it may go out only
  // after that block has been written or recognised as a repeat.
  int r = SendCommand(kCodeAck, kCodeDownload, block_, kBlockFrameData, 15);
  if (r == kCodeDownload) return HandleUploadBlock(r, false);
  if (r == kFrameCtsOff) return FailUpload(133);
  if (r == kFramePortLost) return FailUpload(kLostPortStatus);
  return 8;
}

int SerialTransfer::RequestBlockAgain() {
  ++negatives_;
  ShowStatus(view_, 370);
  // The first two visits in a row ask again with kCodeNak; the third gives up without asking.
  if (negatives_ >= 3) return FailUpload(152);
  return RequestUploadBlock(kCodeNak, false);
}

// Asks for an upload block (the first, or the expected one again) up to three times: the next
// state, or -1 with the status shown and the partial file removed. Each try waits up to 15 s for
// the panel; every request after the block's first shows on the status line as it is made, with
// the time the panel has left.
int SerialTransfer::RequestUploadBlock(uint8_t code, bool first) {
  for (int i = 0; i < 3; ++i) {
    if (!first || i > 0) ShowRetry("Retry at block " + std::to_string(first ? 1 : expected_), i, 3, 15);
    view_.LogLine(first ? std::string("Send upload 1st block request!")
                        : "Send upload " + std::to_string(expected_) + "th block request!");
    int r = SendCommand(code, kCodeDownload, block_, kBlockFrameData, 15);
    if (r == kCodeDownload) return HandleUploadBlock(r, first);
    if (r == kFrameCtsOff) return FailUpload(133);
    if (r == kFramePortLost) return FailUpload(kLostPortStatus);
    // A complete answer with another code goes to state 8, which asks with kCodeNak. A negative
    // result other than the two above uses up a try here and repeats the same code.
    if (r >= 0) return 8;
  }
  return FailUpload(152);
}

// Returns both sides to 9600 and closes the exchange. Kinds other than 0 drop RTS before the rate
// change, kind 0 after it and with a short pause. CTS must then follow RTS off and on before the
// end command is sent, at most three times.
int SerialTransfer::EndTransfer() {
  const int kind = port_.panelKind.load();
  if (kind != 0) port_.SetRts(false);
  if (!port_.ApplyBaudRate(9600)) ShowFailure(view_, settings_.diagnostics, "Baudrate change failed.");
  if (kind == 0) {
    port_.SetRts(false);
    if (!port_.Sleep(60)) return Fail(WaitFailure(133));
  }
  if (!port_.WaitForCts(false, 1000, 0)) return Fail(WaitFailure(258));
  port_.SetRts(true);
  if (!port_.WaitForCts(true, 1000, 0)) return Fail(WaitFailure(258));
  int r = 0;
  for (int i = 0; i < 3; ++i) {
    view_.LogLine("Send download end command!");
    r = SendCommand(kCodeEnd, kCodeEnd, nullptr, 0, 3);
    if (r == kCodeEnd) {
      ShowStatus(view_, 388);
      return 0;
    }
    if (r == kFrameCtsOff) return Fail(133);
    if (r == kFramePortLost) return Fail(kLostPortStatus);
    // The panel's error codes end the transfer at once with 149; other results, such as a timeout,
    // lead to another try.
    if (r >= kCodeTooLarge && r <= kCodeSettingsError) {
      port_.SetRts(false);
      return Fail(149);
    }
  }
  return Fail(152);
}

}  // namespace ferrandy
