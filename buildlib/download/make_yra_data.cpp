// The body of the download data build of the later generations: the six steps of YraBuild with
// the library's own script compiler and texture conversion.
#include "buildlib/download/build_stamp.h"
#include "buildlib/download/yra_build.h"
#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/screens/pob_converter.h"
#include "buildlib/screens/screen_compiler.h"

namespace kiltrum {

YraBuild::YraBuild(BuildSession& s)
    : session(s),
      panel(s.IsLittleEndianModel() ? plat::Endian::Little : plat::Endian::Big),
      littleEndian(s.IsLittleEndianModel()) {}

std::optional<int16_t> YraSteps::Step() {
  BuildSession& s = b_.session;
  switch (stage_) {
    case Stage::kLink: {
      const std::optional<int16_t> r = link_.Step();
      if (!r) return std::nullopt;
      running_ = *r;
      const bool go = running_ == kStepDone || running_ == kStepWarnings;
      stage_ = go ? Stage::kDriver : Stage::kOver;
      return go ? std::nullopt : std::optional<int16_t>(running_);
    }
    case Stage::kDriver:
    case Stage::kMember:
    case Stage::kGraphics: {
      const int16_t r = stage_ == Stage::kDriver   ? BuildDriverSection(b_)
                        : stage_ == Stage::kMember ? BuildMemberSection(b_)
                                                   : BuildGraphicsSection(b_);
      if (r < 0) {
        running_ = r;
        stage_ = Stage::kOver;
        return running_;
      }
      stage_ = stage_ == Stage::kDriver ? Stage::kMember : stage_ == Stage::kMember ? Stage::kGraphics : Stage::kFile;
      return std::nullopt;
    }
    case Stage::kFile: {
      std::string why;
      if (s.holdTransmission) {
        // The caller finishes the file: it takes the bytes and puts the whole file in place.
        // The sections are emptied into the file, which the session then keeps as it is.
        auto held = WriteTransmissionFile(s, kKindYp5, TakeYp5File(s, b_.sections));
        if (!held) return FileFailed(held.error());
        stage_ = Stage::kMemory;
        return std::nullopt;
      }
      if (BeginYp5File(s, b_.sections, file_, &why) != 0) return FileFailed(why);
      // The sections are in the file: nothing after this reads them.
      for (plat::Bytes& section : b_.sections) plat::Bytes().swap(section);
      stage_ = Stage::kFileInPlace;
      return std::nullopt;
    }
    case Stage::kFileInPlace:
      if (auto put = file_.commit(); !put) return FileFailed(put.error());
      stage_ = Stage::kMemory;
      return std::nullopt;
    case Stage::kMemory: {
      const int16_t r = CheckMemory(b_);
      if (r == kStepWarnings) {
        running_ = kStepWarnings;
      } else if (r < 0) {
        running_ = r;
        s.heldTransmission.reset();
        DeleteKindFile(s, kKindYp5);
      }
      stage_ = Stage::kOver;
      return running_;
    }
    case Stage::kOver:
      break;
  }
  return running_;
}

int16_t YraSteps::FileFailed(const std::string& why) {
  BuildSession& s = b_.session;
  file_.discard();
  s.heldTransmission.reset();
  auto path = MakeFilePath(s, kKindYp5);
  s.LogF("Cannot write the transmission file[%s]. %s\n", path ? path->c_str() : "", why.c_str());
  // What stands at the name and is no file the build replaces (a read-only file, a pipe, a
  // device, a link to one) is left as it is; an old file of the project's own goes.
  if (!path || !TransmissionNameRefused(*path)) DeleteKindFile(s, kKindYp5);
  running_ = kStepFailed;
  stage_ = Stage::kOver;
  return running_;
}

namespace {

// The six steps one after the other; the step result of the whole.
int16_t RunYraSteps(YraBuild& b) {
  YraSteps steps(b);
  std::optional<int16_t> running;
  while (!(running = steps.Step())) {
  }
  return *running;
}

// Writes the log and frees the sections; the export's result of the step result.
int16_t EndYraBuild(YraBuild& b, int16_t running) {
  b.session.FlushErrorLog(0);
  for (plat::Bytes& section : b.sections) plat::Bytes().swap(section);
  b.screenTable.clear();
  return running == kStepWarnings ? 2 : running == kStepDone ? 1 : 0;
}

// Notes the files of the build in the session while it lives.
struct RecordingFiles {
  RecordingFiles(BuildSession& s, InputRecorder& inputs) : session(s) { session.inputs = &inputs; }
  ~RecordingFiles() { session.inputs = nullptr; }
  BuildSession& session;
};

}  // namespace

int16_t RunYraBuild(YraBuild& b) { return EndYraBuild(b, RunYraSteps(b)); }

namespace {

// MakeYraData5's work in pieces: the up-to-date test and the set-up, the six steps a piece at a
// time (the files the build names are recorded during each), then the log, the status of the
// files the build used (a number of them a piece), and the stamp with the result.
class YraDataPieces : public ProjectBuildPieces {
 public:
  explicit YraDataPieces(BuildSession& s) : session_(s) {}

  std::optional<int16_t> Step() override {
    if (!build_) return Start();
    if (result_) return StoreStamp();
    std::optional<int16_t> running;
    {
      RecordingFiles recording(session_, *inputs_);
      running = steps_->Step();
    }
    if (!running) return std::nullopt;
    stamp_.log.assign(session_.log.text().substr(logStart_));
    result_ = EndYraBuild(*build_, *running);
    if (*result_ == 0) return result_;
    return std::nullopt;
  }

  bool Busy() const override { return steps_ && steps_->SyncRunning(); }

  void Abandon() override {
    if (!build_ || session_.log.capacity == 0 || session_.log.length < logStart_) return;
    session_.log.length = logStart_;
    BufInit(session_.log, 0);  // writes go on from the new length
  }

 private:
  std::optional<int16_t> Start() {
    if (!session_.project) return 0;
    records_ = RecordDigest(session_);
    if (auto result = ReplayCurrentBuild(session_, records_)) return *result;
    // The old stamp goes first: whatever happens to this build, it no longer describes the outputs.
    DeleteKindFile(session_, kKindBuildStamp);
    inputs_.emplace(FileClockNow(), &session_.statuses);
    logStart_ = session_.log.length;
    build_.emplace(session_);
    YraBuild& b = *build_;
    b.compiler = MakeLinkCompiler(session_);
    b.convertTexture = [&session = session_](const std::string& name, std::span<const uint8_t> file,
                                             plat::Bytes& out) -> int16_t {
      auto compiler = screens::MakePobScreenCompiler(session);
      screens::PobConverter c(session, *compiler);
      c.textureName = name;
      c.pad.assign(file.begin(), file.end());
      c.cursor = 288;
      c.rotationBase = static_cast<int16_t>(session.project->rotationBase);
      if (c.ConvertDrawingElementsPob(1, screens::DrawingContext{}) < 0) return -1;
      const plat::Bytes& figures = c.sections[screens::kSecFigures];
      out.insert(out.end(), figures.begin(), figures.end());
      return 0;
    };
    steps_.emplace(b);
    return std::nullopt;
  }

  // The statuses of the files the build used, a number a piece; then the stamp and the result.
  std::optional<int16_t> StoreStamp() {
    if (!inputs_->FinishSome(files_, kStatusesAPiece)) return std::nullopt;
    StoreBuildStamp(session_, stamp_, records_, *result_, std::move(files_));
    return result_;
  }

  static constexpr size_t kStatusesAPiece = 128;
  BuildSession& session_;
  uint64_t records_ = 0;
  std::optional<InputRecorder> inputs_;
  std::optional<int16_t> result_;  // the build's result, once its steps and its log are over
  BuildStamp stamp_;
  std::vector<FileState> files_;
  uint32_t logStart_ = 0;
  std::optional<YraBuild> build_;
  std::optional<YraSteps> steps_;
};

// The first generation's build in one piece.
class Yp3DataPieces : public ProjectBuildPieces {
 public:
  explicit Yp3DataPieces(BuildSession& s) : session_(s) {}
  std::optional<int16_t> Step() override { return MakeYraData3(session_); }

 private:
  BuildSession& session_;
};

}  // namespace

std::unique_ptr<ProjectBuildPieces> BeginYraData5(BuildSession& session) {
  return std::make_unique<YraDataPieces>(session);
}

std::unique_ptr<ProjectBuildPieces> BeginYraData3(BuildSession& session) {
  return std::make_unique<Yp3DataPieces>(session);
}

int16_t MakeYraData5(BuildSession& session) {
  YraDataPieces pieces(session);
  std::optional<int16_t> result;
  while (!(result = pieces.Step())) {
  }
  return *result;
}

}  // namespace kiltrum
