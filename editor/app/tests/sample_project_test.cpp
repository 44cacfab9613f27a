// The bundled sample project, read through the project readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/app/app_settings.h"
#include "editor/projectdata/build_records.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/common/number_string.h"
#include "platform/ui/message_box.h"

namespace {

namespace fs = std::filesystem;

// Binary mode hands over the CR LF line ends as stored, which the byte comparisons with Encode
// rely on.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opens the sample in the order its parts depend on each other: the settings supply the project's
// name, and that name picks the .PRO file in SYSTEM/. The library folder is set before the project
// is loaded. Open returns void because the ASSERT macros require it.
class SampleProject : public ::testing::Test {
 protected:
  // Opens the sample as installed in a program folder.
  void Open(const std::string& programFolder) {
    ASSERT_EQ(table.Load(programFolder + "SYSTEM/ENTRY.INI"), 1);
    AppSettings settings;
    ASSERT_EQ(settings.Load(programFolder + "QX.INI", {1280, 1000, 0}), 1);
    project.libraryFolder = programFolder + "LIB/";
    project.Clear(true);
    project.name = settings.Project;
    ASSERT_EQ(project.Load(programFolder + "SYSTEM/" + project.name + ".PRO", true), 1);
    EXPECT_TRUE(boxes.shown().empty());
  }
  const std::string samples = std::string(QX_SOURCE_DIR) + "/samples/";
  PanelModelTable table;
  Project project;
  plat::HeadlessMessageBoxes boxes;
  // Declared after boxes and so destroyed before it: the backend's scope ends while the object it
  // refers to still exists.
  plat::ScopedMessageBoxBackend use{boxes};
};

TEST_F(SampleProject, LoadsWithEveryGeneration) {
  Open(samples);
  EXPECT_EQ(project.name, "SAMPLE");
  EXPECT_EQ(project.dir, samples + "SAMPLE/");
  EXPECT_EQ(project.objFolder, samples + "SAMPLE/OBJ/");
  EXPECT_EQ(project.registrations.GetUsedCount(kRegistrationScreen), 4);
  EXPECT_EQ(project.texts.GetCount(), 3);
  EXPECT_EQ(project.functions.GetCount(), 3);
  EXPECT_EQ(project.bitmapPads.GetCount(), 2);
  EXPECT_TRUE(project.library.IsLoaded());

  // One flag for each range of model codes. The flags are or-ed over the whole table, so each
  // range needs at least one model, in whatever order the table lists them.
  bool generation[3] = {};
  for (int i = 0; i < table.GetModelCount(); ++i) {
    const std::string& code = table.GetModel(i)->code;
    generation[0] |= IsPanelModel200To399(code);
    generation[1] |= IsPanelModel400To599(code);
    generation[2] |= IsPanelModel600To799(code);
  }
  EXPECT_TRUE(generation[0] && generation[1] && generation[2]);
  EXPECT_EQ(table.GetPairCount(), 6);
  std::string text;
  EXPECT_EQ(project.FormatPropertyList(text, table), 1);

  // Every list file reads back into the same bytes.
  EXPECT_EQ(project.registrations.Encode(), Read(samples + "SAMPLE/SAMPLE.REG"));
  EXPECT_EQ(project.texts.Encode(), Read(samples + "SAMPLE/SAMPLE.STR"));
  EXPECT_EQ(project.library.Encode(), Read(samples + "LIB/SAMPLE.PLB"));
  // The functions come from two files, and Encode takes the file's index: 0 for GENERAL.FNC, 1 for
  // the project's own SAMPLE.FNC.
  EXPECT_EQ(project.functions.Encode(0), Read(samples + "LIB/GENERAL.FNC"));
  EXPECT_EQ(project.functions.Encode(1), Read(samples + "LIB/SAMPLE.FNC"));
  EXPECT_EQ(project.bitmapPads.Encode(), Read(samples + "SAMPLE/SAMPLE.BPL"));

  const PanelModel* panel = table.GetModel(table.FindModel(project.panel));
  ASSERT_NE(panel, nullptr);
  std::string programFolder = samples, systemFolder = samples + "SYSTEM/";
  // The context holds pointers to the project, the panel and both folder strings, so these must
  // outlive the BuildMakeStructures call. The null check above must come first, as colorBits is
  // read through panel.
  BuildContext ctx{&project, panel, panel->colorBits, &programFolder, &systemFolder, 1};
  MakeStructureSet set;
  ASSERT_EQ(BuildMakeStructures(ctx, set), 1);
  EXPECT_EQ(set.project->ext.panelModel, 410u);
  EXPECT_STREQ(set.registrations->names[1], "MAIN");
  // Screen numbers end at 1023, so index 1025 lies past the screens' part of this shared name
  // array.
  EXPECT_STREQ(set.registrations->names[1025], "BRICK");
  EXPECT_STREQ(set.texts->entries[2].name, "TITLE");
  EXPECT_EQ(set.functions->count, 3);
  EXPECT_EQ(set.functions->entries[2].argumentCount, 3);
  EXPECT_EQ(set.bitmaps->count, 2);
  EXPECT_STREQ(set.bitmapPad->entries[1].screen, "TREND");
}

// Saves into a copy, so the bundled sample keeps its files. The lists are marked changed by hand
// because a freshly loaded list counts as unchanged and its Save would write nothing, which would
// prove nothing about the written bytes.
TEST_F(SampleProject, ACopySavesAndOpensAgainUnchanged) {
  const std::string copy = std::string(QX_TEST_TMP) + "/sample_copy/";
  // Clears what an earlier run left: fs::copy with only the recursive option reports an error for
  // a file that already exists.
  fs::remove_all(copy);
  fs::create_directories(copy);
  fs::copy(samples, copy, fs::copy_options::recursive);
  Open(copy);
  const std::string pro = Read(copy + "SYSTEM/SAMPLE.PRO");
  project.registrations.SetChanged(true);
  project.texts.SetChanged(true);
  project.library.SetChanged(true);
  project.functions.SetChanged(true);
  project.bitmapPads.SetChanged(true);
  ASSERT_EQ(project.Save(copy + "SYSTEM/SAMPLE.PRO"), 1);
  for (const char* f : {"SAMPLE/SAMPLE.REG", "SAMPLE/SAMPLE.STR", "SAMPLE/SAMPLE.BPL", "LIB/SAMPLE.PLB",
                        "LIB/SAMPLE.FNC", "SYSTEM/SAMPLE.PRO"})
    EXPECT_EQ(Read(copy + f), Read(samples + f)) << f;
  // The loaded project holds its folder with the program folder in front, yet the saved .PRO must
  // equal the bytes read before the save, so the copy's location must not get into it.
  EXPECT_EQ(Read(copy + "SYSTEM/SAMPLE.PRO"), pro);
}

}  // namespace
