// The library's own services of the first-generation build: the screen converter's writers of
// the work files, its figure-list conversion for textures and the first-generation compiler's
// global-variable area.
#include "buildlib/compiler/compiler_pac.h"
#include "buildlib/download/yp3_build.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/screens/gen1_files.h"
#include "buildlib/screens/po3_converter.h"
#include "platform/base/codepage.h"

namespace kiltrum {

namespace {

// Connects the first-generation build to the library's compiler, screen converter and file writer
// through the Gen1Services interface. One writer lives as long as the object and serves all the
// work files, and its status is what Severity reports. The two conversions instead create a fresh
// compiler or converter for each call and copy the results into the caller's lists only on
// success. The session is held by reference and must outlive the object.
class LibraryGen1Services final : public Gen1Services {
 public:
  explicit LibraryGen1Services(BuildSession& s) : session_(s), writer_(s) {}

  int16_t CompileGlobalVariables(const std::vector<Gen1GlobalVariable>& table, plat::Bytes& area,
                                 uint32_t& memorySize) override {
    std::vector<compiler::GlobalVariableRecord> records;
    for (const Gen1GlobalVariable& g : table) {
      compiler::GlobalVariableRecord r;
      r.name = g.name;
      r.typeByte = g.kind;
      r.stringLength = g.type;
      r.dimCount = g.dimCount;
      r.dims = g.dims;
      r.number = g.identifier;
      records.push_back(std::move(r));
    }
    // Local to the call, so the finished area can be moved out of it rather than copied.
    compiler::CompilerPac c(session_);
    if (c.CompileGlobalVariablesPac(records, memorySize) != 0) return -1;
    area = std::move(c.globalVariableArea);
    return 0;
  }
  int16_t WriteEdirFile() override { return writer_.WriteEdirFile(); }
  int16_t WriteCfgFile() override { return writer_.WriteCfgFile(); }
  int16_t WriteSrvFile() override { return writer_.WriteSrvFile(); }
  int16_t WriteFigFile(const std::string& texture) override { return writer_.WriteFigFile(texture.c_str()); }
  int16_t WriteChrFile() override { return writer_.WriteChrFile(); }
  int16_t WriteBtmFile(const std::string& bitmap) override { return writer_.WriteBtmFile(bitmap.c_str()); }
  int16_t WriteFonFile() override { return writer_.WriteFonFile(); }

  int16_t ConvertFigureList(std::span<const uint8_t> fig, NumberedList& bitmaps,
                            plat::Bytes& out) override {
    // Declared before the converter that uses it, so it is destroyed after it.
    auto compiler = screens::MakePo3Compiler(session_);
    screens::Po3Converter c(session_, *compiler);
    c.pac.assign(fig.begin(), fig.end());
    c.cursor = 94;
    c.rotationBase = int32_t(session_.project->rotationBase);
    // The converter starts with the names already numbered, so that its own list continues the
    // build's.
    for (const NumberedName& e : bitmaps) c.bitmapNames.push_back({uint16_t(e.number), e.name});
    const size_t known = c.bitmapNames.size();
    if (c.ConvertFigureListPac(1) < 0) return -1;
    // Only entries past the old length are new. With 4 known and 6 afterwards, entries 4 and 5 are
    // added, with the numbers the converter gave them.
    for (size_t i = known; i < c.bitmapNames.size(); ++i)
      bitmaps.push_back({int16_t(c.bitmapNames[i].first), c.bitmapNames[i].second});
    // Appended, so what the caller already gathered stays in front.
    out.insert(out.end(), c.figures.begin(), c.figures.end());
    return 0;
  }
  // Any status other than 1 is reported as 0.
  int16_t Severity() const override { return writer_.status == 1 ? 1 : 0; }

 private:
  BuildSession& session_;
  screens::Gen1FileWriter writer_;
};

}  // namespace

std::unique_ptr<Gen1Services> MakeGen1Services(BuildSession& session) {
  return std::make_unique<LibraryGen1Services>(session);
}

}  // namespace kiltrum
