// From the lamp sheet to the panel data: a lamp set up through its sheet and placed in a part of the
// sample's MAIN screen, the screen saved and the project built; the compiled screen and the device
// list carry the lamp's device.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/doc/doc_kinds.h"
#include "editor/doc/new_control.h"
#include "editor/properties/ctrl_others.h"
#include "editor/properties/tests/sample_build_fixture.h"
#include "model/part_content.h"
#include "platform/base/file.h"

namespace {

class LampToBuild : public SampleBuildTest {
 protected:
  LampToBuild() : SampleBuildTest("lamp_sample") {}
};

// The lamp passes through several forms: the sheet's buffer, a trimmed record, the part's content,
// the saved screen and the built output. Checks along the way show at which step it was lost.
TEST_F(LampToBuild, APlacedLampsDeviceReachesTheCompiledScreen) {
  CQxDoc doc;
  doc.kind = kDocScreen;
  doc.name = doc.memberName = "MAIN";
  ASSERT_EQ(doc.ReadDocumentFile(project.dir + "MAIN.PAD"), 1);
  for (int i = 0; i < 256; ++i) info.palette[size_t(i)] = plat::Rgb(i, i, i);

  int partIndex = -1;
  // There is no break, so the last part of that name is taken; without one, the index stays -1 and
  // the assertion stops the test before it is used.
  for (int i = 0; i < doc.content.parts.count; ++i)
    if (GetPartName(doc.content.parts.slots[size_t(i)]) == "PUMP1") partIndex = i;
  ASSERT_GE(partIndex, 0);
  PartSlot& part = doc.content.parts.slots[size_t(partIndex)];
  LibraryPartData content;
  ASSERT_EQ(LoadPartContent(part.record, content), 1);
  const int width = content.header.Width(), height = content.header.Height();

  // The area is the part's content, not the screen, because the lamp is placed inside the part.
  NewControlArea area{width, height, panel->colorBits, panel->cellPitch};
  RecordBytes buffer = InitNewControlRecord(kCtrlLamp, area, 1);
  // The sheet gets a buffer of full size, padded with zeros; the padding is cut off again below
  // before the record is stored.
  buffer.resize(kControlBufferSize, 0);
  SetControlRecordName(buffer, MakeUniqueControlName(content.controls, kCtrlLamp).value_or("LAM900"));
  Script([](CCtrlSheet& s) {
    Type(s, 1, 1165, "9");  // a 10 x 10 lamp at the part's corner
    Type(s, 1, 1166, "9");
    ASSERT_TRUE(s.SetActivePage(2));
    // A click toggles the box, so it is clicked only when clear; otherwise the operation would be
    // switched off.
    if (s.Page(2).Item(1098).check() == 0) s.Page(2).UserClick(1098);
    s.Page(2).UserSetText(1145, "0");
    s.Page(2).UserSetText(1146, "M0777");
    s.UserClick(plat::kIdOk);
  });
  CCtrlLAM sheet(&content.controls, &buffer, &info, "Lamp", 1, 0);
  ASSERT_EQ(sheet.DoModal(), plat::kIdOk) << LastBox();
  // Only the length given by GetControlRecordSize is kept, so the buffer's padding doesn't get
  // into the part.
  RecordBytes rec(buffer.begin(), buffer.begin() + GetControlRecordSize(buffer));
  EXPECT_EQ(RecRect(rec, 18), (Rect16{{0, 0}, {9, 9}}));
  ASSERT_GE(AppendControl(content.controls, rec), 0);
  // content was loaded out of the part's record, so the added lamp reaches the document only when
  // it is stored back, and this must come before SaveScreen.
  ASSERT_EQ(StorePartContent(part.record, content), 1);

  SaveScreensAs("MAIN");
  ASSERT_EQ(doc.SaveScreen(), 1) << LastBox();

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
      // The slot must be in use before its type and name are compared. The name is taken from the
      // record because it was generated and isn't known beforehand.
      if (slot.Used() && GetElementType(slot) == kCtrlLamp && GetControlName(slot) == GetControlRecordName(rec)) {
        EXPECT_EQ(RecText(slot.record, 90, 16), "M0777");
        found = true;
      }
    }
  }
  EXPECT_TRUE(found);

  std::string log;
  DownloadBuild::Tick tick = Build(log);
  ASSERT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << log;
  ASSERT_NE(tick.result, 0) << log;
  auto pob = plat::LoadFile(project.objFolder + "MAIN.POB");
  ASSERT_TRUE(pob.ok()) << project.objFolder;
  // The station typed as 0 appears in the output with two digits, joined to the device by a tilde:
  // 0 and M0777 give 00~M0777.
  const std::string device = "00~M0777";
  EXPECT_NE(std::search(pob->begin(), pob->end(), device.begin(), device.end()), pob->end());
  auto list = plat::LoadFile(project.objFolder + "SAMPLE.PLC");
  ASSERT_TRUE(list.ok());
  std::string text(list->begin(), list->end());
  // The search stops after LAM because the lamp's number depends on the names already used in the
  // part.
  EXPECT_NE(text.find("PUMP1, LAM"), std::string::npos) << text;
  EXPECT_NE(text.find("00~M0777"), std::string::npos) << text;
}

}  // namespace
