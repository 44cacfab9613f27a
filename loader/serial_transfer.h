#pragma once
// One serial transfer: the frame routines and identification queries over the loader's port,
// and the state machine that downloads user data, a system program or a font in 4096-byte
// blocks, or uploads the panel's user data into a file.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "loader/block_protocol.h"
#include "loader/com_port.h"
#include "loader/loader_settings.h"
#include "loader/loader_view.h"
#include "platform/base/replace_file.h"

namespace ferrandy {

// Results of the frame routines besides the panel's reply codes.
enum FrameResult : int {
  kFrameNak = 21,
  kFrameBrokenHeader = -1,
  kFrameBadCheck = -2,
  kFrameCtsOff = -3,  // also the result when a Break stopped the wait
  kFrameTimeout = -4,
  kFrameShortWrite = -5,
  kFramePortLost = -6,  // the device hung up or went away
};

// The status a transfer ends with at once when its device hangs up or goes away.
inline constexpr int kLostPortStatus = 152;

class SerialTransfer {
 public:
  SerialTransfer(ComPort& port, const LoaderSettings& settings);
  ~SerialTransfer();

  // The whole transfer of one Start or Retry: 0 done, -1 failed (status shown). The port stays
  // open; RTS is off after a failure.
  int Run();

  // Frame routines.
  int SendCommand(uint8_t code, uint8_t expected, uint8_t* reply, int length, int seconds);
  int SendDataFrame(uint8_t code, const uint8_t* data, int length, int seconds);
  int SendUploadStart(uint16_t parameter, UploadInfo* info);
  int ProbeSystemProtocol();
  int ProbeUserProtocol();
  int QueryBootRomKind();
  int QueryRomKind();
  int QuerySramSize();

  // What the transfer learnt, for tests and the memory display.
  int32_t panelKind() const { return port_.panelKind.load(); }
  int32_t backupMemory() const { return backupMemory_; }
  const DownloadStart& startRecord() const { return start_; }
  int speedCode() const { return speedCode_; }

 private:
  int StateFunction(int state);
  int PrepareSystemDownload();
  int PrepareUserTransfer();
  int StartDownload();
  int SendBlocks();
  int StartUpload();
  int ReceiveFirstBlock();
  int ReceiveNextBlock();
  int RequestBlockAgain();
  int EndTransfer();

  int Fail(int statusId);
  // The same with the file and the system's reason after the status text.
  int FailWithFile(int statusId, const std::string& why);
  // The status of a pause or a wait for CTS that did not end as planned: the lost port, a
  // stop request, else `otherwise`.
  int WaitFailure(int otherwise);
  int WaitReply(int count);
  // CTS on and no Break: 0; otherwise RTS goes off and the result is kFrameCtsOff.
  int LineReady();
  // Sends a query up to three times until the reply of its own code comes: true with the last
  // result in *result, or false with the status shown when CTS dropped or the panel refused.
  bool AskPanel(const char* log, uint8_t code, uint8_t* reply, int length, int* result);
  // Waits for count bytes and reads them into buf: 0, or the frame result.
  int ReadReply(uint8_t* buf, int count);
  // True when a reply head is sound and of the expected code. Otherwise the port is purged and
  // the result is kFrameBrokenHeader (RTS turned off) or the other code.
  bool ExpectedHead(const uint8_t* head, uint8_t expected, int* result);
  int WriteFrame(const plat::Bytes& frame);
  // The status line while a step is tried again: what, the try that comes now, and the time the
  // panel has left to answer before the transfer gives up (each try waits `seconds`).
  void ShowRetry(const std::string& what, int failedTries, int tries, int seconds);
  bool ChooseRate(int state);
  void ChangePcRate();
  int HandleUploadBlock(int result, bool first);
  int RequestUploadBlock(uint8_t code, bool first);
  // Ends an upload that failed: the partial file removed and the status shown; -1.
  int FailUpload(int statusId);
  void CloseUploadFile();
  void SetBlocks(int64_t size);
  void ShowMemoryBeforeStatus();

  ComPort& port_;
  LoaderView& view_;
  const LoaderSettings& settings_;
  int speedCode_ = 3;
  uint16_t parameter_ = 1;
  // The file a download sends, as it was read and checked before the transfer started (after a
  // conversion for a flash panel, the converted bytes); null when there is none.
  std::shared_ptr<const FileContent> data_;
  int64_t fileSize_ = 0;
  int blocks_ = 0;
  int lastBlock_ = 0;
  DownloadStart start_;
  uint32_t systemCapacity_ = 0;
  StatusReply status_;
  int32_t backupMemory_ = -1;
  plat::PendingFile upload_;  // an upload as it arrives, put in place after its last block
  int expected_ = 1;
  int negatives_ = 0;
  UploadInfo uploadInfo_;
  uint8_t block_[kBlockFrameData] = {};
};

}  // namespace ferrandy
