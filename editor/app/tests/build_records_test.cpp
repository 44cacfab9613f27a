/*
 * Checks how a project and its panel model are turned into the records handed to the build: the
 * descriptor, the registered names, the function rows and the library textures. The fixture's
 * constructor sets up one small project, and each test alters it as needed before calling a fill
 * function with `ctx`. The first tests fill single records in memory they provide; the last two
 * let BuildMakeStructures allocate the whole set and check success, a project without a name and a
 * failed allocation.
 */
#include "editor/projectdata/build_records.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/app/tests/app_fixture.h"

namespace {

// `ctx` holds pointers to the other members, so a change to `project` or `panel` shows in the next
// fill call. The edition number and colour bits are plain values and must be changed in `ctx`
// itself.
class BuildRecords : public AppFixture {
 protected:
  BuildRecords() {
    project.Clear(true);
    project.name = "DEMO";
    project.SetFolder("/p/DEMO/");
    project.panel = "620";
    // This value needs more than 16 bits and the compress value below is neither 0 nor 1, so the
    // descriptor test can see how each is narrowed.
    project.htColor = 0x12345;
    project.compress = 2;
    project.comment = "note";
    project.filePad = "GLOBAL";
    for (int i = 0; i < Project::kOptions; ++i) project.options[i] = "..";
    project.options[0] = "A1";
    project.registrations.SetName("MAIN", 1, kRegistrationScreen);
    project.registrations.SetName("WOOD", 1024, kRegistrationTexture);
    project.registrations.SetName("LAST", 10240, kRegistrationText);
    project.library.AddClass(10000000, 0, "Walls", 0, kLibraryTextures);
    project.library.AddMember("BRICK", 10000000, "/lib/BRICK.TEX", kLibraryTextures);
    panel.code = "620";
    panel.width = 600;
    panel.height = 800;
    ctx.project = &project;
    ctx.panel = &panel;
    ctx.panelColorBits = 8;
    ctx.programFolder = &programFolder;
    ctx.systemFolder = &systemFolder;
    ctx.editionNumber = 1;
  }
  Project project;
  PanelModel panel;
  std::string programFolder = "/opt/qx/", systemFolder = "/opt/qx/SYSTEM/";
  BuildContext ctx;
};

TEST_F(BuildRecords, ProjectDescriptor) {
  MKC_PROJ99 r;
  // The record starts as garbage so that a field the fill leaves out shows up as 0xAB bytes
  // instead of a lucky zero.
  std::memset(&r, 0xAB, sizeof r);
  ASSERT_EQ(FillBuildProject(ctx, &r), 1);
  EXPECT_STREQ(r.head.projectName, "DEMO");
  EXPECT_STREQ(r.head.projectFolder, "/p/DEMO/");
  EXPECT_EQ(r.head.screenWidth, 600);
  EXPECT_EQ(r.head.screenHeight, 800);
  EXPECT_EQ(r.head.colorBits, 8);
  // Portrait follows from the panel's size: 600 wide by 800 high gives 1, and the swapped size
  // further down gives 0.
  EXPECT_EQ(r.head.portrait, 1);
  EXPECT_EQ(r.head.rotationBase, 0);
  // Only the low 16 bits of 0x12345 are kept; likewise the compress value 2 arrives as a plain 1.
  EXPECT_EQ(r.head.halftoneColor, 0x2345);
  EXPECT_EQ(r.head.compressBitmaps, 1);
  EXPECT_STREQ(r.head.externalCharFile, "");
  EXPECT_STREQ(r.head.options[0], "A1");
  EXPECT_STREQ(r.head.options[9], "..");
  EXPECT_STREQ(r.head.programFolder, "/opt/qx/");
  EXPECT_STREQ(r.head.outputFolder, "/p/DEMO/OBJ/");
  EXPECT_STREQ(r.head.systemFolder, "/opt/qx/SYSTEM/");
  EXPECT_STREQ(r.ext.workFolder, "/p/DEMO/OBJ3/");
  EXPECT_EQ(r.ext.panelModel, 620u);
  EXPECT_EQ(r.ext.logReset, 0);
  EXPECT_EQ(r.ext.edition, 0);
  EXPECT_EQ(r.ext.invertMonoBitmaps, 0);

  panel.width = 800;
  panel.height = 600;
  ctx.editionNumber = 2;
  ASSERT_EQ(FillBuildProject(ctx, &r), 1);
  EXPECT_EQ(r.head.portrait, 0);
  // The record's edition is one less than editionNumber: 1 gave 0 above, 2 gives 1 here.
  EXPECT_EQ(r.ext.edition, 1);

  project.name.clear();  // no project: nothing is written
  std::memset(&r, 0xAB, sizeof r);
  EXPECT_EQ(FillBuildProject(ctx, &r), 0);
  EXPECT_EQ(r.ext.logReset, 0xABAB);
}

TEST_F(BuildRecords, RegistrationSlotsAreClearedThenFilled) {
  auto r = std::make_unique<MKC_REG>();
  // Old text in every slot shows that the fill clears slots without a registration, such as 2 and
  // 1024.
  for (auto& s : r->names) s = "stale";
  ASSERT_EQ(FillBuildRegistrations(ctx, r.get()), 1);
  // Slot 0 holds the project's filePad name, not a registration; screen 1 follows in slot 1.
  EXPECT_STREQ(r->names[0], "GLOBAL");
  EXPECT_STREQ(r->names[1], "MAIN");
  EXPECT_STREQ(r->names[2], "");
  EXPECT_STREQ(r->names[1024], "");
  EXPECT_STREQ(r->names[1029], "");  // unregistered texture 5
  // Textures are offset by 1024, so texture 1024 lands in slot 2048.
  EXPECT_STREQ(r->names[2048], "WOOD");
  EXPECT_STREQ(r->names[2049], "");
  // Texts are offset by 2049: 10240 + 2049 = 12289.
  EXPECT_STREQ(r->names[12289], "LAST");
}

// A header line reads name, kind, return type, argument count, then one type per argument. The
// types here run 0, 1, 2, 3 and repeat, so argument 15 has type 3 and argument 16 type 0.
TEST_F(BuildRecords, FunctionRowsFromTheHeaderLines) {
  std::string args17 = "BIG, 2, 1, 17";
  for (int i = 0; i < 17; ++i) args17 += ", " + std::to_string(i % 4);
  project.functions.Append("body1", 1, args17);
  project.functions.Append("body2", 0, "");
  project.functions.Append("body3", 1, "HUGE, 0, 0, 25, 1, 1");
  project.functions.Append("body4", 0, "AVeryLongFunctionNameOfThirtyChars, 1");
  // The rows follow the count in the same block, so its size depends on the number of functions
  // and a plain MKC_FNC variable would be too small.
  auto* r = static_cast<MKC_FNC*>(std::calloc(1, BuildFunctionsSize(4)));
  ASSERT_EQ(FillBuildFunctions(ctx, r), 1);
  ASSERT_EQ(r->count, 4);
  const FNC_ENTRY& a = r->entries[0];
  EXPECT_STREQ(a.name, "BIG");
  EXPECT_EQ(a.kind, 2);
  EXPECT_EQ(a.returnType, 1);
  EXPECT_EQ(a.argumentCount, 17);
  EXPECT_EQ(a.argumentTypes[16], 0);
  EXPECT_EQ(a.argumentTypes[15], 3);
  EXPECT_EQ(a.argumentTypes[17], 0);
  EXPECT_EQ(a.origin, 1);
  EXPECT_STREQ(a.body, "body1");
  const FNC_ENTRY& b = r->entries[1];
  FNC_ENTRY zero{};
  // An empty header line leaves every field before `origin` zero; origin and body are filled
  // regardless and so stay out of the comparison.
  EXPECT_EQ(std::memcmp(&b, &zero, offsetof(FNC_ENTRY, origin)), 0);
  EXPECT_STREQ(b.body, "body2");
  EXPECT_EQ(r->entries[2].argumentCount, 20);  // a count beyond the row's room is cut to it
  EXPECT_EQ(r->entries[2].argumentTypes[1], 1);
  EXPECT_EQ(r->entries[2].argumentTypes[2], 0);
  // The 34 characters are cut to 21, leaving "AVeryLongFunctionName".
  EXPECT_EQ(std::strlen(r->entries[3].name), 21u);
  std::free(r);
}

TEST_F(BuildRecords, MakeStructuresFillsAllSeven) {
  MakeStructureSet set;
  ASSERT_EQ(BuildMakeStructures(ctx, set), 1);
  // A record is allocated even when the project has nothing for it, so its count can be read
  // without a null check.
  EXPECT_EQ(set.texts->count, 0);
  EXPECT_EQ(set.bitmaps->count, 0);
  EXPECT_EQ(set.bitmapPad->count, 0);
  ASSERT_EQ(set.textures->count, 1);
  EXPECT_STREQ(set.textures->entries[0].name, "BRICK");
  EXPECT_STREQ(set.textures->entries[0].file, "/lib/BRICK.TEX");
  EXPECT_STREQ(set.registrations->names[1], "MAIN");
  set.Free();
  EXPECT_EQ(set.project, nullptr);
  set.Free();  // freeing again does nothing

  // A project without a name ends the call before anything is allocated, and no message is shown.
  project.name.clear();
  MakeStructureSet none;
  EXPECT_EQ(BuildMakeStructures(ctx, none), 0);
  EXPECT_EQ(none.project, nullptr);
  EXPECT_TRUE(boxes.shown().empty());
}

int allocations = 0;
// Fails the third call only. The counter is global, so a test must reset it before use.
void* FailThirdAllocation(size_t bytes) { return ++allocations == 3 ? nullptr : std::calloc(1, bytes); }

TEST_F(BuildRecords, AFailedAllocationKeepsWhatWasMade) {
  allocations = 0;
  MakeStructureSet set;
  // A failure does not undo the earlier allocations: the first two records stay in the set, and
  // the caller must call Free even after a result of 0.
  EXPECT_EQ(BuildMakeStructures(ctx, set, FailThirdAllocation), 0);
  EXPECT_NE(set.project, nullptr);
  EXPECT_NE(set.registrations, nullptr);
  EXPECT_EQ(set.texts, nullptr);
  EXPECT_EQ(set.functions, nullptr);
  EXPECT_EQ(Headlines(), std::vector<std::string>{"E000: Not enough memory"});
  set.Free();  // frees exactly the two records (the sanitizer sees any leak or double free)
}

}  // namespace
