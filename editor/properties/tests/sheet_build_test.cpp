// From the sheet to the panel data: a switch set up through its sheet and placed in a part of the
// sample's MAIN screen, the screen saved and the project built; the compiled screen and the
// device list carry the new device.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/doc/doc_kinds.h"
#include "editor/doc/new_control.h"
#include "editor/properties/tests/sample_build_fixture.h"
#include "model/part_content.h"
#include "platform/base/file.h"

namespace {

class SheetToBuild : public SampleBuildTest {
 protected:
  SheetToBuild() : SampleBuildTest("sample") {}
};

TEST_F(SheetToBuild, ANewSwitchsDeviceReachesTheCompiledScreen) {
  CQxDoc doc;
  doc.kind = kDocScreen;
  doc.name = doc.memberName = "MAIN";
  ASSERT_EQ(doc.ReadDocumentFile(project.dir + "MAIN.PAD"), 1);

  // Controls reach the panel inside arrangement parts: the new switch goes into the part PUMP1,
  // set up through its sheet on the part's own control table.
  int partIndex = -1;
  for (int i = 0; i < doc.content.parts.count; ++i)
    if (GetPartName(doc.content.parts.slots[size_t(i)]) == "PUMP1") partIndex = i;
  ASSERT_GE(partIndex, 0);
  PartSlot& part = doc.content.parts.slots[size_t(partIndex)];
  LibraryPartData content;
  ASSERT_EQ(LoadPartContent(part.record, content), 1);
  const int width = content.header.Width(), height = content.header.Height();

  NewControlArea area{width, height, panel->colorBits, panel->cellPitch};
  RecordBytes buffer = InitNewControlRecord(kCtrlSwitch, area, 1);
  buffer.resize(kControlBufferSize, 0);
  SetControlRecordName(buffer, MakeUniqueControlName(content.controls, kCtrlSwitch).value_or("SWT900"));
  Script([](CCtrlSheet& s) {
    ASSERT_TRUE(s.SetActivePage(2));
    if (s.Page(2).Item(1098).check() == 0) s.Page(2).UserClick(1098);
    s.Page(2).UserSetText(1145, "0");
    s.Page(2).UserSetText(1146, "D0777");
    s.UserClick(plat::kIdOk);
  });
  CCtrlSWT sheet(&content.controls, &buffer, &info, "Switch", 1, 0);
  ASSERT_EQ(sheet.DoModal(), plat::kIdOk) << LastBox();

  // Placed on the first free cell of the part's switch grid.
  RecordBytes rec(buffer.begin(), buffer.begin() + GetControlRecordSize(buffer));
  const int u = info.cellPitch;
  bool placed = false;
  for (int y = 0; y + u <= height && !placed; y += u)
    for (int x = 0; x + u <= width && !placed; x += u) {
      RecordBytes at = rec;
      MoveControlRecord(at, Point16{int16_t(x), int16_t(y)});
      if (!SwitchOverlapsOthers(content.controls, at)) {
        ASSERT_GE(AppendControl(content.controls, at), 0);
        placed = true;
      }
    }
  ASSERT_TRUE(placed);
  ASSERT_EQ(StorePartContent(part.record, content), 1);

  SaveScreensAs("MAIN");
  ASSERT_EQ(doc.SaveScreen(), 1) << LastBox();

  std::string log;
  DownloadBuild::Tick tick = Build(log);
  ASSERT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << log;
  ASSERT_NE(tick.result, 0) << log;
  auto pob = plat::LoadFile(project.objFolder + "MAIN.POB");
  ASSERT_TRUE(pob.ok()) << project.objFolder;
  const std::string device = "00~D0777";
  EXPECT_NE(std::search(pob->begin(), pob->end(), device.begin(), device.end()), pob->end());
  auto list = plat::LoadFile(project.objFolder + "SAMPLE.PLC");
  ASSERT_TRUE(list.ok());
  EXPECT_NE(std::string(list->begin(), list->end()).find("MAIN, PUMP1, SWT000, 00~D0777, W, E, 1"), std::string::npos)
      << std::string(list->begin(), list->end());
}

}  // namespace
