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

namespace {

// The six steps; the step result of the whole.
int16_t RunYraSteps(YraBuild& b) {
  BuildSession& s = b.session;
  int16_t running = LinkScreens(b);
  bool go = running == kStepDone || running == kStepWarnings;
  for (auto step : {BuildDriverSection, BuildMemberSection, BuildGraphicsSection}) {
    if (!go) break;
    int16_t r = step(b);
    if (r < 0) {
      running = r;
      go = false;
    }
  }
  if (go && WriteYp5File(s, b.sections) != 0) {
    auto path = MakeFilePath(s, kKindYp5);
    s.LogF("Cannot write the transmission file[%s].\n", path ? path->c_str() : "");
    DeleteKindFile(s, kKindYp5);
    running = kStepFailed;
    go = false;
  }
  if (go) {
    int16_t r = CheckMemory(b);
    if (r == kStepWarnings) {
      running = kStepWarnings;
    } else if (r < 0) {
      running = r;
      DeleteKindFile(s, kKindYp5);
    }
  }
  return running;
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

int16_t MakeYraData5(BuildSession& session) {
  if (!session.project) return 0;
  const uint64_t records = RecordDigest(session);
  if (auto result = ReplayCurrentBuild(session, records)) return *result;
  // The old stamp goes first: whatever happens to this build, it no longer describes the outputs.
  DeleteKindFile(session, kKindBuildStamp);
  InputRecorder inputs(FileClockNow(), &session.statuses);
  const uint32_t logStart = session.log.length;
  YraBuild b(session);
  b.compiler = MakeLinkCompiler(session);
  b.convertTexture = [&session](const std::string& name, std::span<const uint8_t> file,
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
  int16_t running;
  {
    RecordingFiles recording(session, inputs);
    running = RunYraSteps(b);
  }
  BuildStamp stamp;
  stamp.log.assign(session.log.text().substr(logStart));
  const int16_t result = EndYraBuild(b, running);
  if (result == 0) return result;
  StoreBuildStamp(session, stamp, records, result, inputs.Finish());
  return result;
}

}  // namespace kiltrum
