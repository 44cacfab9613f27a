#pragma once
// The library's one restore run and the single-file conversion. The C exports are thin shims
// over the session that TheSession() gives; only one run exists at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "restore/draxel.h"
#include "restore/earlier_files.h"
#include "restore/restore_messages.h"

namespace draxel {

// Step results (the export adds one).
enum StepResult : int { kStepError = -1, kStepDone = 0, kStepNextDisk = 1, kStepAsk = 2 };

// Status of a texture or bitmap of the backup: its index in the project library, or one of these.
enum : int { kMemberNew = -1, kMemberSkipped = -2 };

struct BackupMember {
  std::string name;
  int status = kMemberNew;
};

// One registration list of the backup: numbers and names.
struct BackupName {
  uint16_t number = 0;
  std::string name;
};

class RestoreSession {
 public:
  // Starts a run (step 0) or continues it with the answer; a step result.
  int Step(OVR_ENV* env, int32_t step);
  // Converts one earlier file; 1 written, 0 not. Ends any run in progress.
  int Single(INFO* info);
  // Forgets the run.
  void Reset();

  // State of the run, for tests.
  int State() const { return state_; }
  const std::vector<std::string>& Slots() const { return slots_; }
  const std::vector<BackupMember>& Textures() const { return textures_; }
  const std::vector<BackupMember>& Bitmaps() const { return bitmaps_; }
  int16_t OffsetX() const { return settings_.dx; }
  int16_t OffsetY() const { return settings_.dy; }

 private:
  int Start();
  int Questions(int answer);
  int TextureQuestions(int answer);
  int BitmapQuestions(int answer);
  // Asks about the next member after the cursor that is in the library; marks the list asked
  // when none is left.
  int AskNext(const std::vector<BackupMember>& list, const char* what, bool& asked);
  int Convert();
  int ConvertFile(int kind, const std::string& name, const std::string& destination, bool global);
  int Fail(uint8_t error, const std::string& name);
  std::string NameOfState() const;
  void SetMessage(const std::string& text);
  void AddWriteBitmap(const std::string& name);
  std::string MemberPath(bool texture, int status) const;

  OVR_ENV* env_ = nullptr;
  bool running_ = false;
  std::string source_;
  std::string project_;
  std::string extChars_;
  FileSettings settings_;
  std::vector<std::string> slots_;
  std::vector<BackupMember> textures_;
  std::vector<BackupMember> bitmaps_;
  size_t textCount_ = 0;
  int state_ = kStateQuestions;
  size_t index_ = 0;
  uint8_t error_ = 0;
  bool texturesAsked_ = false;
  bool bitmapsAsked_ = false;
  bool overwriteAll_ = false;
  int cursor_ = -1;  // the member asked about
};

RestoreSession& TheSession();

}  // namespace draxel
