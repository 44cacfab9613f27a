// From the operation parameter panes to the panel data: the device of a control inside a part of
// the sample's MAIN screen changed through "Property of arrangement parts", the screen saved and
// the project built; the compiled screen carries the new device.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "editor/doc/doc_kinds.h"
#include "editor/properties/arrange_parts.h"
#include "editor/properties/oper_panes.h"
#include "editor/properties/tests/sample_build_fixture.h"
#include "editor/res/control_ids.h"
#include "platform/base/file.h"

namespace {

namespace fs = std::filesystem;

class OperToBuild : public SampleBuildTest {
 protected:
  OperToBuild() : SampleBuildTest("oper_sample") {}
};

TEST_F(OperToBuild, APartsEditedDeviceReachesTheCompiledScreen) {
  CQxDoc doc;
  doc.kind = kDocScreen;
  doc.name = doc.memberName = "MAIN";
  ASSERT_EQ(doc.ReadDocumentFile(project.dir + "MAIN.PAD"), 1);
  SaveScreensAs("MAIN");
  const std::string device = "00~D0555";
  std::string log;
  {
    DownloadBuild::Tick tick = Build(log);
    ASSERT_NE(tick.result, 0) << log;
    auto pob = plat::LoadFile(project.objFolder + "MAIN.POB");
    ASSERT_TRUE(pob.ok());
    ASSERT_FALSE(Holds(*pob, device));
  }

  // The first part whose content lists a control pane.
  bool edited = false;
  for (int i = 0; i < doc.content.parts.count && !edited; ++i) {
    PartSlot& part = doc.content.parts.slots[size_t(i)];
    RecordBytes rec = part.record;
    bool hadPane = false;
    ui.OnModal(ctl::dlg::PropertyArrangementParts, [&](plat::Dialog& d) {
      ui.Advance(1);
      auto& dlg = static_cast<CDlgArrangeProperty&>(d);
      hadPane = dlg.host().pane() && dlg.host().paneType() != 0;
      if (!hadPane) return;
      dlg.host().pane()->UserSetText(ctl::Station, "0");
      dlg.host().pane()->UserSetText(ctl::DeviceEdit, "D0555");
      d.UserClick(plat::kIdOk);
    });
    part.flags |= kSlotBeingEdited;
    CDlgArrangeProperty dlg(0, 1, "", &doc.content.parts, &rec, &info);
    int result = dlg.DoModal();
    part.flags &= uint16_t(~kSlotBeingEdited);
    if (!hadPane) continue;
    ASSERT_EQ(result, plat::kIdOk) << LastBox();
    ASSERT_EQ(ReplacePartRecord(part, rec), 1);
    edited = true;
  }
  ASSERT_TRUE(edited) << "no part of MAIN holds a control with operation parameters";
  doc.modified = 1;
  ASSERT_EQ(doc.SaveScreen(), 1) << LastBox();
  // The saved screen is newer than the first build's output even within the same second.
  fs::last_write_time(project.dir + "MAIN.PAD", fs::file_time_type::clock::now() + std::chrono::seconds(5));

  DownloadBuild::Tick tick = Build(log);
  ASSERT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << log;
  ASSERT_NE(tick.result, 0) << log;
  auto pob = plat::LoadFile(project.objFolder + "MAIN.POB");
  ASSERT_TRUE(pob.ok()) << project.objFolder;
  EXPECT_TRUE(Holds(*pob, device));
}

}  // namespace
