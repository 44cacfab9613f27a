// From the number indicator's sheet to the panel data: a number indicator of the sample changed
// through its sheet, its screen saved and the project built; the compiled screen carries what
// the sheet's fields say.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "editor/doc/doc_kinds.h"
#include "editor/properties/ctrl_commands.h"
#include "editor/properties/tests/sample_build_fixture.h"
#include "editor/res/control_ids.h"
#include "model/part_content.h"
#include "platform/base/file.h"

namespace {

namespace fs = std::filesystem;

class NumberSheetToBuild : public SampleBuildTest {
 protected:
  NumberSheetToBuild() : SampleBuildTest("sample-number") {}

  // Builds the project; the compiled screen.
  std::vector<uint8_t> BuildScreen(const std::string& screen) {
    std::string log;
    DownloadBuild::Tick tick = Build(log);
    EXPECT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << log;
    EXPECT_NE(tick.result, 0) << log;
    auto pob = plat::LoadFile(project.objFolder + screen + ".POB");
    EXPECT_TRUE(pob.ok()) << project.objFolder;
    return pob.ok() ? *pob : std::vector<uint8_t>{};
  }
};

TEST_F(NumberSheetToBuild, ANumberIndicatorsNewDeviceReachesTheCompiledScreen) {
  // The first number indicator inside an arrangement part of one of the sample's screens.
  std::unique_ptr<CQxDoc> found;
  std::string screen;
  int partIndex = -1, controlIndex = -1;
  LibraryPartData content;
  for (const char* name : {"MAIN", "LEVEL", "SETTING", "TREND", "GLOBAL"}) {
    auto d = std::make_unique<CQxDoc>();
    CQxDoc& doc = *d;
    doc.kind = kDocScreen;
    doc.name = doc.memberName = name;
    ASSERT_EQ(doc.ReadDocumentFile(project.dir + name + ".PAD"), 1) << name;
    for (int p = 0; p < doc.content.parts.count && controlIndex < 0; ++p) {
      content = LibraryPartData{};
      if (LoadPartContent(doc.content.parts.slots[size_t(p)].record, content) != 1) continue;
      for (int c = 0; c < content.controls.count && controlIndex < 0; ++c)
        if (GetElementType(content.controls.slots[size_t(c)]) == kCtrlNumber) {
          partIndex = p;
          controlIndex = c;
        }
    }
    if (controlIndex >= 0) {
      screen = name;
      found = std::move(d);
      break;
    }
  }
  ASSERT_GE(controlIndex, 0) << "the sample has no number indicator";
  CQxDoc& doc = *found;
  const RecordBytes before = content.controls.slots[size_t(controlIndex)].record;
  const std::vector<uint8_t> pobBefore = BuildScreen(screen);
  ASSERT_FALSE(Holds(pobBefore, "00~D0555"));

  // The user edits it as "Property of arrangement parts" does: restricted, operation kept on.
  Script([](CCtrlSheet& s) {
    Type(s, 0, ctl::NumberIndicatorAttribute::PointPosition, "2");
    ASSERT_TRUE(s.SetActivePage(2));
    EXPECT_FALSE(s.Page(2).Item(ctl::NumberIndicatorOperationParameter::Enable).enabled());
    s.Page(2).UserSetText(ctl::NumberIndicatorOperationParameter::Station, "0");
    s.Page(2).UserSetText(ctl::NumberIndicatorOperationParameter::DeviceEdit, "D0555");
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(EditControlInTable(content.controls, controlIndex, info, true), 1) << LastBox();
  const RecordBytes& after = content.controls.slots[size_t(controlIndex)].record;
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(RecI16(after, 36), 2);
  EXPECT_EQ(RecText(after, 110, 16), "D0555");
  ASSERT_EQ(StorePartContent(doc.content.parts.slots[size_t(partIndex)].record, content), 1);

  SaveScreensAs(screen);
  ASSERT_EQ(doc.SaveScreen(), 1) << LastBox();

  // Saved within the second of the first build: the compiled screen would pass as up to date.
  fs::remove(project.objFolder + screen + ".POB");
  const std::vector<uint8_t> pob = BuildScreen(screen);
  EXPECT_TRUE(Holds(pob, "00~D0555"));
  ASSERT_EQ(RecU16(before, 70), 1);
  const std::string oldDevice = RecText(before, 106, 4) + "~" + RecText(before, 110, 16);
  EXPECT_TRUE(Holds(pobBefore, oldDevice)) << oldDevice;
  EXPECT_EQ(Count(pob, oldDevice), Count(pobBefore, oldDevice) - 1) << oldDevice;  // other controls keep it
}

}  // namespace
