// The per-screen build as the entry point runs it: the session bound to the project's records,
// the library's own compiler, the file written into the output folder.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_inputs.h"
#include "buildlib/screens/tests/screen_test_support.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

using namespace screens_test;

const Rect16 kEverywhere{{-32000, -32000}, {32000, 32000}};

std::unique_ptr<ScreenData> SampleScreen() {
  auto part = fixtures::LibraryPart(100, 50);
  AppendDrawing(part->drawings, fixtures::Rectangle(Rect16{{0, 0}, {99, 49}}, 3));
  AppendControl(part->controls, fixtures::Switch("SW", Rect16{{0, 0}, {19, 19}}));
  AppendControl(part->controls, fixtures::Lamp("LA", Rect16{{30, 0}, {49, 19}}));
  AppendControl(part->controls, fixtures::NumberIndicator("NI", {60, 0}));
  AppendControl(part->controls, fixtures::Bar("BA", Rect16{{0, 25}, {99, 49}}, 3));
  auto screen = fixtures::Screen();
  AppendDrawing(screen->drawings, fixtures::Text({10, 200}, "TITLE"));
  part->program.SetText("CONF\nX% = 1\nEND CONF\n");
  RecordBytes placed = fixtures::Part("P", Rect16{{0, 0}, {99, 49}}, *part);
  AppendPart(screen->parts, placed);
  return screen;
}

TEST(MakeScreenPob, WritesThePanelFileOnBothByteOrders) {
  for (uint32_t model : {500u, 600u}) {
    Project project("entry_" + std::to_string(model), model);
    project.options[0] = "..";
    {
      std::ofstream f(project.PadPath("MAIN"), std::ios::binary);
      plat::Bytes pad = EncodeScreenFile(*SampleScreen(), kEverywhere, {});
      f.write(reinterpret_cast<const char*>(pad.data()), std::streamsize(pad.size()));
    }
    project.Bind();
    ASSERT_EQ(kiltrum::MakeScreenPob(project.session, project.PadPath("MAIN").c_str()), 0)
        << project.Log();
    plat::Bytes pob = project.Pob("MAIN");
    ASSERT_GT(pob.size(), 172u);
    EXPECT_EQ(plat::LoadU16(pob.data() + 54, plat::Endian::Little),
              model == 600 ? 0x8102 : 0x0102);
    EXPECT_EQ(plat::LoadU16(pob.data() + 14, plat::Endian::Little), 1);  // one part
    EXPECT_EQ(plat::LoadU16(pob.data() + 18, plat::Endian::Little), 4);  // four control entries
    // The section table's entries lie inside the file and grow.
    uint32_t last = 0;
    for (size_t i = 0; i < 7; ++i) {
      uint32_t v = plat::LoadU32(pob.data() + 144 + 4 * i, plat::Endian::Little);
      EXPECT_GE(v, last);
      EXPECT_LE(144 + v, pob.size());
      last = v;
    }
    EXPECT_EQ(project.Log(), "");
    // The part's program was compiled: its entry names code.
    const uint32_t directory = plat::LoadU32(pob.data() + 144 + 8, plat::Endian::Little);
    const plat::Endian e = model == 600 ? plat::Endian::Little : plat::Endian::Big;
    const size_t entry = 144 + directory + 16 + 4;
    EXPECT_NE(plat::LoadU32(pob.data() + entry + 4, e), 0u);
  }
}

// The build library as a program loads it, with its screen entry point.
struct LoadedLibrary {
  using Make = int (*)(const char*, MKC_PROJ99*, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*);
  LoadedLibrary() : handle(dlopen(KILTRUM_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {
    if (handle) make = reinterpret_cast<Make>(dlsym(handle, "MakePadtoPob99"));
  }
  ~LoadedLibrary() {
    if (handle) dlclose(handle);
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  void* handle;
  Make make = nullptr;
};

TEST(MakeScreenPob, EntryPointOfTheLibraryWritesTheFile) {
  LoadedLibrary library;
  ASSERT_NE(library.make, nullptr) << dlerror();
  auto make = library.make;

  Project project("entry_export");
  for (size_t i = 0; i < 10; ++i) project.record.head.options[i] = project.options[i].c_str();
  {
    std::ofstream f(project.PadPath("MAIN"), std::ios::binary);
    plat::Bytes pad = EncodeScreenFile(*SampleScreen(), kEverywhere, {});
    f.write(reinterpret_cast<const char*>(pad.data()), std::streamsize(pad.size()));
  }
  EXPECT_EQ(make(project.PadPath("MAIN").c_str(), &project.record, project.registrations.get(),
                 nullptr, nullptr, nullptr),
            1)
      << project.Log();
  EXPECT_TRUE(project.PobExists("MAIN"));
  EXPECT_EQ(project.Log(), "");
  // A screen that is not there: failed, with its line in the log and no file.
  EXPECT_EQ(make(project.PadPath("GONE").c_str(), &project.record, project.registrations.get(),
                 nullptr, nullptr, nullptr),
            0);
  EXPECT_FALSE(project.PobExists("GONE"));
  EXPECT_EQ(project.Log(),
            "Screen[GONE] does not exist.(EL006)\r\n  " + project.PadPath("GONE") + ": No such file or directory\r\n");

  // The plain entry point: the project record without its model extension.
  using MakePlain = int (*)(const char*, MKC_PROJ*, MKC_REG*, MKC_STR*, MKC_FNC*, MKC_LIB*);
  auto plain = reinterpret_cast<MakePlain>(dlsym(library.handle, "MakePadtoPob"));
  ASSERT_NE(plain, nullptr);
  std::filesystem::remove(project.PobPath("MAIN"));
  EXPECT_EQ(plain(project.PadPath("MAIN").c_str(), &project.record.head,
                  project.registrations.get(), nullptr, nullptr, nullptr),
            1)
      << project.Log();
  EXPECT_TRUE(project.PobExists("MAIN"));
}

// The records of what each screen was made from reach the project's ".PBS" in batches while a
// run of a build's screens goes on, every one of them once the run ends, and at once from a call
// that is no part of a run.
TEST(MakeScreenPob, ScreenRecordsReachTheirFileInBatchesAndWhenTheRunEnds) {
  LoadedLibrary library;
  ASSERT_NE(library.make, nullptr) << dlerror();
  auto make = library.make;

  Project project("stamp_batches");
  for (size_t i = 0; i < 10; ++i) project.record.head.options[i] = project.options[i].c_str();
  std::vector<std::string> names{"GLOBAL"};
  for (int i = 1; i < 70; ++i) names.push_back("S" + std::to_string(i));
  names.push_back("SOLO");
  for (size_t i = 0; i + 1 < names.size(); ++i) project.registrations->names[i] = names[i].c_str();
  const plat::Bytes global = EncodeScreenFile(*fixtures::Screen(), kEverywhere, {});
  const plat::Bytes screen = EncodeScreenFile(*SampleScreen(), kEverywhere, {});
  for (const std::string& n : names) project.WritePad(n, n == "GLOBAL" ? global : screen);
  auto records = [&project] {
    std::ifstream f(project.Folder() + "PRJ.PBS", std::ios::binary);
    const plat::Bytes bytes((std::istreambuf_iterator<char>(f)), {});
    return kiltrum::DecodeOutputStamps(bytes).size();
  };
  auto build = [&](const std::string& n) {
    return make(project.PadPath(n).c_str(), &project.record, project.registrations.get(), nullptr, nullptr, nullptr);
  };
  for (size_t i = 0; i < 64; ++i) ASSERT_EQ(build(names[i]), 1) << names[i] << project.Log();
  EXPECT_EQ(records(), 64u);
  for (size_t i = 64; i < 70; ++i) ASSERT_EQ(build(names[i]), 1) << names[i] << project.Log();
  EXPECT_EQ(records(), 64u) << "the run goes on";
  // A call that starts its log afresh is no part of the run: the run's records go first, its own
  // before it returns.
  project.record.ext.logReset = 1;
  ASSERT_EQ(build("SOLO"), 1) << project.Log();
  EXPECT_EQ(records(), 71u);
}

}  // namespace
