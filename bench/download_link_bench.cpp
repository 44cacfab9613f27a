// A project of 1,023 screens and its global screen: converting every screen into its compiled file
// and linking them into the transmission file. The generated compiled screens each declare a
// global variable and refer to a part and control of another screen, so the name lookups of the
// link are exercised. Reports the time per screen of the conversion and of the link, and of the
// whole build (all sections, the file and the memory report).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "buildlib/download/yra_build.h"
#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_session.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "buildlib/kiltrum.h"
#include "platform/base/bytes.h"
#include "platform/base/file.h"

namespace {

using plat::Endian;
constexpr int kScreens = 1023;

// One compiled screen with a variable table, a qualified-name table and one part of two controls.
plat::Bytes CompiledScreen(bool global, int index) {
  const Endian e = Endian::Big;
  plat::ByteWriter tables(e);
  // Table 0: the variable COUNTnn (global), used twice.
  tables.u16(1);
  tables.fixedString("COUNT" + std::to_string(index % 50), 22);
  tables.u8(0x40);
  tables.u16(21);
  tables.zeros(22);
  tables.fixedString("P1", 10);
  tables.u16(2);
  tables.u32(0);
  tables.u32(8);
  tables.u32(0);
  for (int t = 1; t < 5; ++t) tables.u16(0);
  // Table 5: a control of the next screen.
  tables.u16(1);
  tables.fixedString("S" + std::to_string(index % kScreens + 1), 10);
  tables.fixedString("P1", 10);
  tables.fixedString("C2", 10);
  tables.u32(4);
  tables.fixedString("P1", 10);
  tables.u16(1);
  for (int t = 6; t < 10; ++t) tables.u16(0);
  tables.u8(0);  // table 10, little-endian count
  tables.u8(0);
  plat::ByteWriter names(e);
  names.fixedString("P1", 10);
  names.u16(2);
  names.fixedString("C1", 10);
  names.fixedString("C2", 10);
  for (int i = 0; i < 12; ++i) names.u8(0xFF);

  const uint32_t codeSize = 64, headSize = 60;
  uint32_t r[7];
  r[0] = 28;
  r[1] = r[0] + uint32_t(tables.size());
  r[2] = r[1] + uint32_t(names.size());
  r[3] = r[2] + 16;
  r[4] = r[3];
  r[5] = r[4] + codeSize;
  r[6] = r[5] + headSize;
  plat::ByteWriter f(Endian::Little);
  f.u16(global ? 1 : 0);
  f.u32(r[5] - r[2]);
  f.u32(0);
  f.u32(headSize);
  f.u16(1);
  while (f.size() < 144) f.u8(0);
  for (uint32_t x : r) f.u32(x);
  f.bytes(tables.data());
  f.bytes(names.data());
  f.zeros(16 + codeSize + headSize + 24);
  return f.take();
}

struct BenchProject {
  std::string folder;
  MKC_PROJ99 record{};
  std::unique_ptr<MKC_REG> reg = std::make_unique<MKC_REG>();
  std::vector<std::string> names;
  kiltrum::BuildSession session;

  BenchProject() {
    folder = (std::filesystem::temp_directory_path() / "qx_bench_download").string() + "/";
    std::filesystem::create_directories(folder);
    for (auto& r : reg->names) r = "";
    names.reserve(kScreens + 1);
    for (int i = 0; i <= kScreens; ++i) {
      names.push_back(i == 0 ? "BASE" : "S" + std::to_string(i));
      reg->names[i] = names.back().c_str();
      plat::SaveFile(folder + names.back() + ".POB", CompiledScreen(i == 0, i));
    }
    MKC_PROJ& p = record.head;
    p.projectName = "BENCH";
    p.projectFolder = p.outputFolder = p.programFolder = p.systemFolder = folder.c_str();
    p.externalCharFile = p.comment = "";
    p.screenWidth = 640;
    p.screenHeight = 480;
    p.colorBits = 4;
    for (auto& o : p.options) o = "..";
    record.ext.workFolder = folder.c_str();
    record.ext.panelModel = 450;
    session.SetBuildContext99(&record, reg.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
  }
};

void BM_LinkScreens(benchmark::State& state) {
  BenchProject project;
  for (auto _ : state) {
    kiltrum::YraBuild b(project.session);
    b.compiler = kiltrum::MakeLinkCompiler(project.session);
    int16_t r = kiltrum::LinkScreens(b);
    if (r != 0) {
      state.SkipWithError("the generated project did not link cleanly");
      break;
    }
    project.session.log = {};
  }
  state.counters["per_screen"] = benchmark::Counter(double(state.iterations()) * (kScreens + 1),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LinkScreens)->Unit(benchmark::kMillisecond);

void BM_WholeBuild(benchmark::State& state) {
  BenchProject project;
  for (auto _ : state) {
    kiltrum::YraBuild b(project.session);
    b.compiler = kiltrum::MakeLinkCompiler(project.session);
    if (kiltrum::RunYraBuild(b) != 1) {
      state.SkipWithError("the generated project did not build cleanly");
      break;
    }
  }
}
BENCHMARK(BM_WholeBuild)->Unit(benchmark::kMillisecond);

// Converts the project's screens (each a part with a switch and a lamp and a short program) and
// links them.
void BM_ConvertAndLinkProject(benchmark::State& state) {
  BenchProject project;
  auto part = fixtures::LibraryPart(100, 50);
  AppendControl(part->controls, fixtures::Switch("SW", Rect16{{0, 0}, {19, 19}}));
  AppendControl(part->controls, fixtures::Lamp("LA", Rect16{{30, 0}, {49, 19}}));
  part->program.SetText("CONF\nX% = 1\nEND CONF\n");
  auto screen = fixtures::Screen(640, 480);
  AppendPart(screen->parts, fixtures::Part("P1", Rect16{{0, 0}, {99, 49}}, *part));
  const Rect16 whole{Point16{-32768, -32768}, Point16{32767, 32767}};
  const plat::Bytes pad = EncodeScreenFile(*screen, whole, Point16{});
  const plat::Bytes globalPad = EncodeScreenFile(*fixtures::Screen(640, 480), whole, Point16{}, true);
  for (int i = 0; i <= kScreens; ++i)
    plat::SaveFile(project.folder + project.names[size_t(i)] + ".PAD", i == 0 ? globalPad : pad);
  for (auto _ : state) {
    for (int i = 0; i <= kScreens; ++i) {
      std::filesystem::remove(project.folder + project.names[size_t(i)] + ".POB");
      project.session.SetBuildContext99(&project.record, project.reg.get(), nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
      if (kiltrum::MakeScreenPob(project.session, (project.folder + project.names[size_t(i)] + ".PAD").c_str()) != 0) {
        state.SkipWithError("a screen did not convert");
        return;
      }
    }
    kiltrum::YraBuild b(project.session);
    b.compiler = kiltrum::MakeLinkCompiler(project.session);
    if (kiltrum::RunYraBuild(b) != 1) {
      state.SkipWithError("the converted project did not build cleanly");
      return;
    }
  }
  state.counters["per_screen"] = benchmark::Counter(double(state.iterations()) * (kScreens + 1),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConvertAndLinkProject)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
