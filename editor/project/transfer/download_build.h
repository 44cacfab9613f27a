#pragma once
// The build loop of the download dialog, without the dialog: each step converts the next
// registered screen through the build library, and once no screen is left builds the project's
// transmission file and packs the project behind it. The dialog drives it from its one-shot
// timer, as many steps per timer event as fit in the event's share of time (the transmission
// file and the packing go in pieces that stop when the share is spent), so that the window stays
// alive and a stop request is read between two screens; a command-line build simply calls Step
// until the build is over.
#include <functional>
#include <string>
#include <string_view>

#include "buildlib/kiltrum.h"
#include "editor/projectdata/build_records.h"
#include "editor/projectdata/registration_list.h"
#include "platform/base/folder_lock.h"

// The build library entry points the loop calls; tests put fakes in their place.
struct DownloadBuildCalls {
  int (*makeScreen)(const char* padPath, MKC_PROJ99*, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*) = MakePadtoPob99;
  // The project's build in one call (a fake's), in place of the library's build in pieces below.
  int (*makeProject)(MKC_PROJ99*, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*, MKC_LIB*, MKC_BMPPAD*) = nullptr;
  int (*beginProject)(MKC_PROJ99*, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*, MKC_LIB*, MKC_BMPPAD*) = BeginYraData99;
  int (*continueProject)(int (*more)(void*), void* context) = ContinueYraData99;
  void (*stopProject)() = StopYraData99;
};

// The transmission file of the project: the output folder, the project name and ".YP3" for panel
// codes 200-399, ".YP6" for 600-699, ".YP5" for every other code (the build library writes the
// big-endian ".YP5" for 700-799 too).
std::string TransmissionFilePath(const MKC_PROJ99& project);

// "-- compilation error --\r\n", the whole "COMPILE.ERR" of the output folder and a closing rule;
// empty when the file cannot be read.
std::string ReadCompileErrors(std::string_view outputFolder);

class DownloadBuild {
 public:
  enum Mode { kIdle = 0, kBuild = 1, kTransmit = 2, kBuildTransmit = 3 };
  static constexpr int kLastScreenSlot = kMaxScreenNumber;
  // What the project's build in pieces and the packing answer while they go on.
  static constexpr int kUnderWay = -1;

  // What one step did, for the dialog to show: the buttons, the beep, the reference bar, the
  // transmission.
  struct Tick {
    // kProjectUnderWay: a piece of the transmission file's build or of the packing is done, and
    // the next step goes on with it. kTransmissionFileBuilt: the library has built the
    // transmission file, and the project's own files are packed behind it from the next step on.
    enum Kind { kStopped, kScreenDone, kScreenFailed, kProjectUnderWay, kTransmissionFileBuilt, kProjectBuilt } kind =
        kStopped;
    int result = 0;                  // 0 failed, 1 done, 2 done with warnings
    bool more = false;               // another tick is needed (start the timer again)
    bool beep = false;
    bool refreshReference = false;   // the build log changed after a failure or the project build
    bool startTransmission = false;  // build then transmit, and the project build did not fail
    bool closeAfterStart = false;    // ... and it built without warnings
    // The transmission file is on its way to the disk on the build library's worker thread: the
    // step gave the time back, and a later one goes on once the file is there.
    bool waiting = false;
  };

  // text and whether the new text is selected (the closing messages are).
  using MessageSink = std::function<void(std::string_view text, bool select)>;

  // records: filled by BuildMakeStructures and kept alive by the caller for the whole build.
  // displayKind: the current panel's display kind ("TFT", "STN", ...) for the colour raise.
  DownloadBuild(MakeStructureSet& records, std::string displayKind, MessageSink sink,
                DownloadBuildCalls calls = {});
  // A transmission file still being built is given up, as Abandon gives it up: nothing of the
  // build (its worker thread neither) outlives it.
  ~DownloadBuild();
  DownloadBuild(const DownloadBuild&) = delete;
  DownloadBuild& operator=(const DownloadBuild&) = delete;

  // Makes sure the output folder and the first-generation work folder exist and takes the lock on
  // the output folder, which the build holds until it ends; with compileAll every file in both is
  // deleted, so each screen is converted afresh. A folder the build cannot write to (nor its log),
  // or one that another build of the project holds, ends the build at its first step with a
  // message that names it (and the other build).
  void PrepareFolders(bool compileAll);
  // Starts a build from screen slot 0 with "Build start\r\n" (or "Build and transmission
  // start\r\n" when the transmission follows the build).
  void Begin(bool thenTransmit);
  // The file system's clock (nanoseconds since 1970) when the build began: every status the build
  // takes of a file is taken later.
  int64_t StartedAt() const { return startedAt_; }
  // One step of a running build; call again while the result says more.
  Tick Step();
  // Whether the next step reads a stop request or converts a screen, rather than builds the
  // project's transmission file or packs the project behind it.
  bool NextStepIsScreen() const;
  // Whether the transmission file's build or the packing has begun and goes on in the next step.
  bool ProjectUnderWay() const { return projectUnderWay_ || combinePending_; }
  // While it answers true, a step goes on with the next piece of the transmission file's build or
  // of the packing (one piece at least, unless the file is on its way to the disk: then the step
  // returns at once, saying it waits); unset, a step does all of either, waiting for the disk.
  std::function<bool()> inTime;
  // Asks a running build to stop at its next tick.
  void RequestStop() {
    if (mode_ != kIdle) stopRequested_ = true;
  }
  // Ends a running build at once, without a message (the window could not go on with it); the
  // library gives up a transmission file it was building.
  void Abandon() {
    if (projectUnderWay_ && calls_.stopProject) calls_.stopProject();
    projectUnderWay_ = false;
    End();
    stopRequested_ = false;
    combinePending_ = false;
  }
  // Mode 2 while the dialog starts the transmission of the existing file, then idle again.
  void BeginTransmit() { mode_ = kTransmit; }
  void EndTransmit() {
    if (mode_ == kTransmit) mode_ = kIdle;
  }
  // Run after a successful project build when the project's own files go with the transmission
  // file, and again while it answers kUnderWay (it packs in pieces while inTime holds); 0 turns
  // the build into a failure, 1 is done.
  std::function<int()> combineProject;
  // Run before the transmission file is built.
  std::function<void()> beforeProject;
  // Tells the build library that the transmission file and memory report of the project build
  // that just ended were changed after it (the project packed behind the file); false when the
  // library keeps no record of that build.
  bool KeepProjectOutputs() { return keepProjectOutputs && keepProjectOutputs(records_.project) == 1; }
  int (*keepProjectOutputs)(MKC_PROJ99*) = KeepYraDataOutputs99;

  Mode mode() const { return mode_; }
  bool stopRequested() const { return stopRequested_; }
  // The transmission file is built and the project is packed behind it in the next step (with
  // the hooks of the step that built the file).
  bool combinePending() const { return combinePending_; }
  // The next registered screen slot from the current one on, skipping empty names (slot 0 is the
  // global screen); the slot after it becomes the current one. -1 when none is left.
  int NextScreenIndex();
  std::string TransmissionFile() const { return TransmissionFilePath(*records_.project); }

 private:
  int64_t startedAt_ = 0;
  Tick BuildScreen(int slot);
  Tick BuildProject();
  // The next pieces of the transmission file's build.
  Tick ContinueProject();
  // The library's result of the transmission file's build.
  Tick ProjectLinked(int result);
  // Packs the project's files behind the transmission file that the step before built.
  Tick CombineProject();
  // The closing of the project build: its messages, the transmission, the end of the build.
  Tick FinishProject(Tick tick);
  bool InTime() const { return !inTime || inTime(); }
  void Append(std::string_view text, bool select = false) {
    if (sink_) sink_(text, select);
  }
  void AppendCompileErrors();
  bool ColourRaiseApplies() const;
  // The build is over: idle again, and the output folder is free for the next build.
  void End() {
    mode_ = kIdle;
    outputLock_.release();
  }

  MakeStructureSet& records_;
  std::string displayKind_;
  MessageSink sink_;
  DownloadBuildCalls calls_;
  Mode mode_ = kIdle;
  bool stopRequested_ = false;
  int nextSlot_ = 0;
  bool projectUnderWay_ = false;  // the transmission file is being built in pieces
  bool combinePending_ = false;  // the transmission file is built; the combine is the next step
  int projectResult_ = 0;        // the library's result of that build
  std::string folderProblem_;  // why an output folder cannot take the build's files
  plat::FolderLock outputLock_;  // held from PrepareFolders to the end of the build
};
