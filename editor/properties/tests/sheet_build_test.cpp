// From the sheet to the panel data: a control set up through its sheet and placed in a part of the
// sample's MAIN screen, the screen saved and the project built; the compiled screen and the
// device list carry the new device.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/doc/doc_kinds.h"
#include "editor/doc/new_control.h"
#include "editor/properties/ctrl_others.h"
#include "editor/properties/tests/sample_build_fixture.h"
#include "editor/res/control_ids.h"
#include "model/part_content.h"
#include "platform/base/file.h"

namespace {

class SheetToBuild : public SampleBuildTest {
 protected:
  SheetToBuild() : SampleBuildTest("sample") {}

  // Controls reach the panel inside arrangement parts: the new control goes into the part PUMP1
  // of MAIN, set up through its sheet on the part's own control table.
  void OpenPart() {
    doc.kind = kDocScreen;
    doc.name = doc.memberName = "MAIN";
    ASSERT_EQ(doc.ReadDocumentFile(project.dir + "MAIN.PAD"), 1);
    int partIndex = -1;
    for (int i = 0; i < doc.content.parts.count; ++i)
      if (GetPartName(doc.content.parts.slots[size_t(i)]) == "PUMP1") partIndex = i;
    ASSERT_GE(partIndex, 0);
    part = &doc.content.parts.slots[size_t(partIndex)];
    ASSERT_EQ(LoadPartContent(part->record, content), 1);
  }
  // A new control of the kind, sized for the part and named with the next free name.
  RecordBytes NewControl(uint16_t kind, const char* fallbackName) {
    NewControlArea area{content.header.Width(), content.header.Height(), panel->colorBits, panel->cellPitch};
    RecordBytes buffer = InitNewControlRecord(kind, area, 1);
    buffer.resize(kControlBufferSize, 0);
    SetControlRecordName(buffer, MakeUniqueControlName(content.controls, kind).value_or(fallbackName));
    return buffer;
  }
  // Stores the part and saves the screen.
  void Save() {
    ASSERT_EQ(StorePartContent(part->record, content), 1);
    SaveScreensAs("MAIN");
    ASSERT_EQ(doc.SaveScreen(), 1) << LastBox();
  }
  // Builds the project; the compiled screen must carry the device. `list` gets the text of the
  // device list.
  void BuildCarrying(const std::string& device, std::string& list) {
    std::string log;
    DownloadBuild::Tick tick = Build(log);
    ASSERT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << log;
    ASSERT_NE(tick.result, 0) << log;
    auto pob = plat::LoadFile(project.objFolder + "MAIN.POB");
    ASSERT_TRUE(pob.ok()) << project.objFolder;
    EXPECT_NE(std::search(pob->begin(), pob->end(), device.begin(), device.end()), pob->end());
    auto bytes = plat::LoadFile(project.objFolder + "SAMPLE.PLC");
    ASSERT_TRUE(bytes.ok());
    list.assign(bytes->begin(), bytes->end());
  }

  CQxDoc doc;
  PartSlot* part = nullptr;
  LibraryPartData content;
};

TEST_F(SheetToBuild, ANewSwitchsDeviceReachesTheCompiledScreen) {
  ASSERT_NO_FATAL_FAILURE(OpenPart());
  const int width = content.header.Width(), height = content.header.Height();
  RecordBytes buffer = NewControl(kCtrlSwitch, "SWT900");
  Script([](CCtrlSheet& s) {
    ASSERT_TRUE(s.SetActivePage(2));
    if (s.Page(2).Item(ctl::SwitchOperationParameter::Enable).check() == 0)
      s.Page(2).UserClick(ctl::SwitchOperationParameter::Enable);
    s.Page(2).UserSetText(ctl::SwitchOperationParameter::Station, "0");
    s.Page(2).UserSetText(ctl::SwitchOperationParameter::DeviceEdit, "D0777");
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

  ASSERT_NO_FATAL_FAILURE(Save());
  std::string list;
  ASSERT_NO_FATAL_FAILURE(BuildCarrying("00~D0777", list));
  EXPECT_NE(list.find("MAIN, PUMP1, SWT000, 00~D0777, W, E, 1"), std::string::npos) << list;
}

TEST_F(SheetToBuild, APlacedLampsDeviceReachesTheCompiledScreen) {
  ASSERT_NO_FATAL_FAILURE(OpenPart());
  for (int i = 0; i < 256; ++i) info.palette[size_t(i)] = plat::Rgb(i, i, i);
  RecordBytes buffer = NewControl(kCtrlLamp, "LAM900");
  Script([](CCtrlSheet& s) {
    Type(s, 1, ctl::LampArrangementColor::BoxRight, "9");  // a 10 x 10 lamp at the part's corner
    Type(s, 1, ctl::LampArrangementColor::BoxBottom, "9");
    ASSERT_TRUE(s.SetActivePage(2));
    if (s.Page(2).Item(ctl::LampOperationParameter::Enable).check() == 0)
      s.Page(2).UserClick(ctl::LampOperationParameter::Enable);
    s.Page(2).UserSetText(ctl::LampOperationParameter::StationNo, "0");
    s.Page(2).UserSetText(ctl::LampOperationParameter::DeviceEdit, "M0777");
    s.UserClick(plat::kIdOk);
  });
  CCtrlLAM sheet(&content.controls, &buffer, &info, "Lamp", 1, 0);
  ASSERT_EQ(sheet.DoModal(), plat::kIdOk) << LastBox();
  RecordBytes rec(buffer.begin(), buffer.begin() + GetControlRecordSize(buffer));
  EXPECT_EQ(RecRect(rec, 18), (Rect16{{0, 0}, {9, 9}}));
  ASSERT_GE(AppendControl(content.controls, rec), 0);

  ASSERT_NO_FATAL_FAILURE(Save());

  // Read back from the saved screen: the lamp is there as set up.
  CQxDoc saved;
  saved.kind = kDocScreen;
  ASSERT_EQ(saved.ReadDocumentFile(project.dir + "MAIN.PAD"), 1);
  bool found = false;
  for (int i = 0; i < saved.content.parts.count; ++i) {
    if (GetPartName(saved.content.parts.slots[size_t(i)]) != "PUMP1") continue;
    LibraryPartData back;
    ASSERT_EQ(LoadPartContent(saved.content.parts.slots[size_t(i)].record, back), 1);
    for (int k = 0; k < back.controls.count; ++k) {
      const ElementSlot& slot = back.controls.slots[size_t(k)];
      if (slot.Used() && GetElementType(slot) == kCtrlLamp && GetControlName(slot) == GetControlRecordName(rec)) {
        EXPECT_EQ(RecText(slot.record, 90, 16), "M0777");
        found = true;
      }
    }
  }
  EXPECT_TRUE(found);

  std::string list;
  ASSERT_NO_FATAL_FAILURE(BuildCarrying("00~M0777", list));
  EXPECT_NE(list.find("PUMP1, LAM"), std::string::npos) << list;
  EXPECT_NE(list.find("00~M0777"), std::string::npos) << list;
}

}  // namespace
