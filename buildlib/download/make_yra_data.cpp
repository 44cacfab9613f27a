// The body of the download data build of the later generations: the six steps of YraBuild with
// the library's own script compiler and texture conversion.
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

int16_t RunYraBuild(YraBuild& b) {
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
  s.FlushErrorLog(0);
  for (plat::Bytes& section : b.sections) plat::Bytes().swap(section);
  b.screenTable.clear();
  return running == kStepWarnings ? 2 : running == kStepDone ? 1 : 0;
}

int16_t MakeYraData5(BuildSession& session) {
  if (!session.project) return 0;
  YraBuild b(session);
  b.compiler = MakeLinkCompiler(session);
  b.convertTexture = [&session](std::span<const uint8_t> file, plat::Bytes& out) -> int16_t {
    auto compiler = screens::MakePobScreenCompiler(session);
    screens::PobConverter c(session, *compiler);
    c.pad.assign(file.begin(), file.end());
    c.cursor = 288;
    c.rotationBase = static_cast<int16_t>(session.project->rotationBase);
    if (c.ConvertDrawingElementsPob(1, screens::DrawingContext{}) < 0) return -1;
    const plat::Bytes& figures = c.sections[screens::kSecFigures];
    out.insert(out.end(), figures.begin(), figures.end());
    return 0;
  };
  return RunYraBuild(b);
}

}  // namespace kiltrum
