// The device editor and its four small dialogs, driven headless over a device list file made in
// code and fakes of the build library's calls.
#include "editor/project/commands/device_dialogs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/common/dialogs/keyboard.h"
#include "editor/common/dialogs/tenkey.h"
#include "editor/project/commands/device_list_file.h"
#include "editor/project/tests/project_fixture.h"
#include "editor/res/control_ids.h"
#include "platform/base/file.h"
#include "platform/ui/message_box.h"

namespace {

namespace chg = ctl::ChangeDevice;
namespace da = ctl::DeviceAddition;
namespace edt = ctl::EditDevice;
namespace rpl = ctl::ReplaceDevice;
namespace sqz = ctl::SqueezeDevice;

namespace fs = std::filesystem;

constexpr plat::CtrlId kList = 1491;

// What the fakes of the build library saw.
int gOperationResult = 1;
std::vector<std::string> gOperated;  // "old>new" of every changed entry
std::vector<std::string> gConverted;
int32_t gConvertResult = 1;

int FakeOperation(DEV_LIST99* list) {
  gOperated.clear();
  for (uint32_t i = 0; i < list->count; ++i) {
    const DEV_ENTRY& e = list->entries[i];
    if (EntryText(e.originalDevice) != EntryText(e.newDevice))
      gOperated.push_back(EntryText(e.originalDevice) + ">" + EntryText(e.newDevice));
  }
  return gOperationResult;
}

int32_t FakeConvert(INFO* info) {
  gConverted.push_back(std::string(info->source) + ">" + info->destination);
  if (!gConvertResult) std::snprintf(info->message, sizeof info->message, "cannot convert");
  return gConvertResult;
}

const char* kList3 =
    "[PLC DEVICE]\r\n"
    "000001=MAIN, PUMP1, RUN, D0099, W, E, 1\r\n"
    "000002=MAIN, , LAMP, X17, R, C, 2\r\n"
    "000003=SETTING, LIMIT, SET, MAIN0100, W, E, 4\r\n";

class DeviceEditor : public ProjectTest {
 protected:
  DeviceEditor() {
    app.proj.name = "DEMO";
    app.proj.panel = "410";
    app.proj.options[0] = "90";  // a PLC type whose stations are 01 to 32
    app.proj.SetFolder(root + "/DEMO/");
    fs::create_directories(app.proj.objFolder);
    fs::create_directories(app.proj.obj3Folder);
    WriteFile(app.proj.objFolder + "DEMO.PLC", kList3);
    gOperationResult = 1;
    gConvertResult = 1;
    gOperated.clear();
    gConverted.clear();
  }

  // Runs the editor with the script; the dialog's result.
  int Run(std::function<void(CDlgEditDevice&)> script) {
    ui.OnModal(ctl::dlg::EditDevice, [&](plat::Dialog& d) { script(static_cast<CDlgEditDevice&>(d)); });
    CDlgEditDevice dlg(app, nullptr, DeviceEditCalls{FakeOperation, FakeConvert, check});
    return dlg.DoModal();
  }
  // The device check: every device passes, but for the tests of the check, which take the build
  // library's own.
  DeviceCheckCall check = [](const MKC_PROJ99*, const char*) { return 1; };
  static std::vector<std::string> Column(const plat::Dialog& d, int col) {
    std::vector<std::string> out;
    const plat::Control& list = d.Item(kList);
    for (int r = 0; r < list.rowCount(); ++r) out.push_back(list.RowText(r, col));
    return out;
  }
  static void SelectAll(plat::Dialog& d) {
    for (int r = 0; r < d.Item(kList).rowCount(); ++r) d.UserToggleSelect(kList, r);
  }
};

TEST_F(DeviceEditor, ListShowsEveryEntryWithItsColumnsAndCount) {
  Run([&](CDlgEditDevice& d) {
    EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"D0099", "X17", "MAIN0100"}));
    EXPECT_EQ(Column(d, 2), (std::vector<std::string>{"PUMP1", "", "LIMIT"}));
    EXPECT_EQ(Column(d, 4), (std::vector<std::string>{"Write", "Read", "Write"}));
    EXPECT_EQ(Column(d, 5), (std::vector<std::string>{"Event", "Cyclic", "Event"}));
    EXPECT_EQ(Column(d, 6), (std::vector<std::string>{"1", "2", "4"}));
    EXPECT_EQ(d.Item(edt::StatusLine).text(), "3 devices was defined. 7 devices have been used.");
    EXPECT_FALSE(d.Item(1).enabled());
    EXPECT_FALSE(d.Item(edt::Addition).enabled());
    d.UserToggleSelect(kList, 1);
    EXPECT_TRUE(d.Item(edt::Addition).enabled());
    EXPECT_TRUE(d.Item(3).enabled());
  });
}

TEST_F(DeviceEditor, AdditionReplaceAndChangeEditTheSelectedRows) {
  Run([&](CDlgEditDevice& d) {
    d.UserToggleSelect(kList, 0);
    d.UserToggleSelect(kList, 1);
    ui.OnModal(ctl::dlg::DeviceAddition, [](plat::Dialog& a) {
      EXPECT_EQ(a.focus(), da::Value);
      a.UserClick(da::Octal);  // octal: D0099 ends in no octal digit and stays
      a.UserSetText(da::Value, "1");
      a.UserClick(1);
    });
    d.UserClick(edt::Addition);
    EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"D0099", "X20", "MAIN0100"}));
    EXPECT_TRUE(d.Item(1).enabled());

    ui.OnModal(ctl::dlg::ReplaceDevice, [](plat::Dialog& r) {
      r.UserSetText(rpl::FindDevice, "X");
      r.UserSetText(rpl::NewDevice, "Y");
      r.UserClick(1);
    });
    d.UserClick(edt::Replace);
    EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"D0099", "Y20", "MAIN0100"}));

    ui.OnModal(ctl::dlg::ChangeDevice, [](plat::Dialog& c) {
      EXPECT_EQ(c.Item(chg::PresentDevice).text(), "D0099");
      c.UserSetText(chg::NewDevice, "01~D0100");
      c.UserClick(1);
    });
    ui.OnModal(ctl::dlg::ChangeDevice, [](plat::Dialog&) {});  // the second row's dialog is cancelled: the walk stops
    d.UserClick(3);
    EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"01~D0100", "Y20", "MAIN0100"}));

    // Sorting by "Device" follows the devices as read: D0099, MAIN0100, X17.
    d.UserColumnClick(kList, 0);  // first click: descending
    EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"Y20", "MAIN0100", "01~D0100"}));
    d.UserColumnClick(kList, 0);
    EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"01~D0100", "MAIN0100", "Y20"}));
  });
}

TEST_F(DeviceEditor, SqueezeHidesByTheDeviceAsReadAndAllShowsEveryEntry) {
  Run([&](CDlgEditDevice& d) {
    ui.OnModal(ctl::dlg::SqueezeDevice, [](plat::Dialog& s) {
      EXPECT_EQ(s.Item(sqz::ByScreen).check(), 1);
      EXPECT_TRUE(s.Item(sqz::ScreenName).enabled());
      EXPECT_FALSE(s.Item(sqz::PartsName).enabled());
      EXPECT_FALSE(s.Item(sqz::DeviceName).enabled());
      s.UserClick(sqz::ByDevice);
      EXPECT_FALSE(s.Item(sqz::ScreenName).enabled());
      EXPECT_TRUE(s.Item(sqz::DeviceName).enabled());
      s.UserClick(1);  // no device text
      EXPECT_TRUE(s.IsOpen());
      EXPECT_EQ(s.focus(), sqz::DeviceName);
      s.UserSetText(sqz::DeviceName, "MAIN");
      s.UserClick(1);
    });
    d.UserClick(4);
    EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"MAIN0100"}));
    EXPECT_EQ(d.Item(edt::StatusLine).text(), "1 devices was defined. 4 devices have been used.");

    ui.OnModal(ctl::dlg::SqueezeDevice, [](plat::Dialog& s) {
      EXPECT_EQ(s.Item(sqz::ByScreen).check(), 1);  // always opens with "Screen name"
      s.UserClick(sqz::All);
      EXPECT_FALSE(s.Item(sqz::ScreenName).enabled());
      s.UserClick(1);
    });
    d.UserClick(4);
    EXPECT_EQ(d.Item(kList).rowCount(), 3);
  });
  EXPECT_TRUE(Shown("Device name not inputted."));
}

// The list file keeps screen, part and control names in the code page: the rows show them in
// UTF-8, and a name typed into the squeeze dialog finds its entries.
TEST_F(DeviceEditor, JapaneseNamesShowInUtf8AndSqueezeFindsThem) {
  WriteFile(app.proj.objFolder + "DEMO.PLC",
            "[PLC DEVICE]\r\n"
            "000001=\x95\x5C\x8E\xA6, \x94\x5C\x97\xCD, \x92\x7C, D0099, W, E, 1\r\n"
            "000002=MAIN, , LAMP, X17, R, C, 2\r\n");
  Run([&](CDlgEditDevice& d) {
    EXPECT_EQ(Column(d, 1), (std::vector<std::string>{"表示", "MAIN"}));
    EXPECT_EQ(Column(d, 2), (std::vector<std::string>{"能力", ""}));
    EXPECT_EQ(Column(d, 3), (std::vector<std::string>{"竹", "LAMP"}));
    ui.OnModal(ctl::dlg::SqueezeDevice, [](plat::Dialog& s) {
      s.UserSetText(sqz::ScreenName, "表示");
      s.UserClick(1);
    });
    d.UserClick(4);
    EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"D0099"}));
    ui.OnModal(ctl::dlg::SqueezeDevice, [](plat::Dialog& s) {
      s.UserClick(sqz::ByScreenParts);
      s.UserSetText(sqz::ScreenName, "表示");
      s.UserSetText(sqz::PartsName, "能力");
      s.UserClick(1);
    });
    d.UserClick(4);
    EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"D0099"}));
  });
}

TEST_F(DeviceEditor, SubDialogChecks) {
  struct Case {
    const char* value;
    bool accepted;
  } cases[] = {{"0", false}, {"abc", false}, {"-10000", true}, {"10000", true}, {"999999", true}};
  for (const Case& c : cases) {
    bool open = false;
    ui.OnModal(ctl::dlg::DeviceAddition, [&](plat::Dialog& a) {
      a.UserSetText(da::Value, c.value);
      a.UserClick(1);
      open = a.IsOpen();
    });
    CDlgAddDevice add;
    EXPECT_EQ(add.DoModal() == plat::kIdOk, c.accepted) << c.value;
    EXPECT_EQ(open, !c.accepted) << c.value;
    if (c.accepted) {
      EXPECT_EQ(add.value, std::stoi(c.value));
    }
  }
  EXPECT_TRUE(Shown("Value is 0 or the value that cannot be recognized."));
  // A value that starts with digits and goes on with letters passes the value check (its leading
  // digits are not 0) and is refused by the integer exchange with its own message.
  for (const char* mixedValue : {"12abc", "1x"}) {
    ui.boxes.Clear();
    ui.OnModal(ctl::dlg::DeviceAddition, [mixedValue](plat::Dialog& a) {
      a.Item(da::Value).SetText(mixedValue);
      a.UserClick(1);
      EXPECT_TRUE(a.IsOpen());
      EXPECT_EQ(a.focus(), da::Value);
      a.UserClick(2);
    });
    CDlgAddDevice mixed;
    EXPECT_EQ(mixed.DoModal(), plat::kIdCancel);
    EXPECT_TRUE(Shown("Please enter an integer.")) << mixedValue << testing::PrintToString(Boxes());
    EXPECT_FALSE(Shown("Value is 0 or the value that cannot be recognized.")) << mixedValue;
  }

  ui.OnModal(ctl::dlg::ReplaceDevice, [](plat::Dialog& r) {
    r.UserClick(1);
    EXPECT_EQ(r.focus(), rpl::FindDevice);
  });
  CDlgReplaceDevice replace;
  EXPECT_EQ(replace.DoModal(), plat::kIdCancel);
  EXPECT_TRUE(Shown("Device name before replacing not inputted."));

  ui.OnModal(ctl::dlg::SqueezeDevice, [](plat::Dialog& s) {
    s.UserClick(sqz::ByScreenParts);
    s.UserSetText(sqz::ScreenName, "MAIN");
    s.UserClick(1);
    EXPECT_EQ(s.focus(), sqz::PartsName);
  });
  CDlgSqueezeDevice squeeze;
  EXPECT_EQ(squeeze.DoModal(), plat::kIdCancel);
  EXPECT_TRUE(Shown("Parts name not inputted."));
}

// "Replace device" as the keyboard goes: Tab from the text to replace lands on the new device (not
// on the Set button between them), Shift+Tab goes back; an empty new device, which would delete
// the found text from every selected device, is asked about, and No keeps the dialog open on it.
// "Squeeze device" starts with the keyboard on the chosen method.
TEST_F(DeviceEditor, ReplaceTabsFromFieldToFieldAndAsksBeforeAnEmptyReplacement) {
  constexpr int kTab = 0x09;
  bool stayed = false;
  ui.OnModal(ctl::dlg::ReplaceDevice, [&](plat::Dialog& r) {
    EXPECT_EQ(r.focus(), rpl::FindDevice);
    r.UserSetText(rpl::FindDevice, "a");
    EXPECT_TRUE(r.UserKeyDown(kTab));
    EXPECT_EQ(r.focus(), rpl::NewDevice);
    EXPECT_TRUE(r.UserKeyDown(kTab, true));
    EXPECT_EQ(r.focus(), rpl::FindDevice);
    ui.boxes.QueueAnswer(plat::kIdNo);
    r.UserClick(1);
    stayed = r.IsOpen();
    EXPECT_EQ(r.focus(), rpl::NewDevice);
    ui.boxes.QueueAnswer(plat::kIdYes);
    r.UserClick(1);
  });
  CDlgReplaceDevice replace;
  EXPECT_EQ(replace.DoModal(), plat::kIdOk);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(replace.newDevice, "");
  EXPECT_TRUE(Shown("The new device is empty: the device to replace will be deleted from every selected device. Replace?"));

  plat::CtrlId focus = 0;
  ui.OnModal(ctl::dlg::SqueezeDevice, [&](plat::Dialog& s) {
    focus = s.focus();
    s.UserClick(2);
  });
  CDlgSqueezeDevice squeeze;
  squeeze.DoModal();
  EXPECT_EQ(focus, sqz::ByScreen);
}

TEST_F(DeviceEditor, SetButtonsFillTheFieldsWithinTheirLimits) {
  // The keyboard of a name field takes 8 characters, that of a device field 22.
  auto type = [](plat::Dialog& k) {
    auto& kb = static_cast<CDlgKeyboard&>(k);
    for (int i = 0; i < 30; ++i) kb.InsertKeyText('A');
    k.UserClick(1);
  };
  ui.OnModal(ctl::dlg::SqueezeDevice, [&](plat::Dialog& s) {
    ui.OnModal(ctl::dlg::Keyboard, type);
    s.UserClick(sqz::ScreenNameKeyboard);
    EXPECT_EQ(s.Item(sqz::ScreenName).text(), std::string(8, 'A'));
    EXPECT_EQ(s.focus(), sqz::ScreenName);
    s.UserClick(sqz::ByScreenDevice);
    ui.OnModal(ctl::dlg::Keyboard, type);
    s.UserClick(sqz::DeviceNameKeyboard);
    EXPECT_EQ(s.Item(sqz::DeviceName).text(), std::string(22, 'A'));
  });
  CDlgSqueezeDevice squeeze;
  squeeze.DoModal();

  // The ten-key pad writes its value, cut to an integer.
  ui.OnModal(ctl::dlg::DeviceAddition, [&](plat::Dialog& a) {
    ui.OnModal(ctl::dlg::TenKey, [](plat::Dialog& t) {
      static_cast<CDlgTenKey&>(t).value = -25.75;
      t.EndDialog(plat::kIdOk);
    });
    a.UserClick(da::ValueTenKey);
    EXPECT_EQ(a.Item(da::Value).text(), "-25");
  });
  CDlgAddDevice add;
  add.DoModal();
}

TEST_F(DeviceEditor, SetButtonsOpenTheirPadUnderTheButton) {
  // Each Set button opens its keyboard or ten-key pad centred on the button's left edge with its
  // top on the button's bottom edge, at the button's place on the screen (its dialog's client
  // area and its layout), so that the field beside it stays in view.
  struct Case {
    plat::CtrlId dialog, button, pad;
  };
  const Case cases[] = {
      {ctl::dlg::ChangeDevice, chg::NewDeviceKeyboard, ctl::dlg::Keyboard},
      {ctl::dlg::ReplaceDevice, rpl::FindDeviceKeyboard, ctl::dlg::Keyboard},
      {ctl::dlg::ReplaceDevice, rpl::NewDeviceKeyboard, ctl::dlg::Keyboard},
      {ctl::dlg::DeviceAddition, da::ValueTenKey, ctl::dlg::TenKey},
      {ctl::dlg::SqueezeDevice, sqz::ScreenNameKeyboard, ctl::dlg::Keyboard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    plat::Point expected{-1, -1};
    plat::Rect shown;
    ui.OnModal(c.dialog, [&](plat::Dialog& d) {
      const plat::Point origin = plat::ClientOrigin(d);
      const plat::Rect& p = d.Item(c.button).pos();
      const plat::Size leftTop = ui.DialogUnitsToPixels(plat::Size{p.left, p.top});
      const plat::Size rightBottom = ui.DialogUnitsToPixels(plat::Size{p.right, p.bottom});
      expected = plat::Point{origin.x + leftTop.cx, origin.y + rightBottom.cy};
      ui.OnModal(c.pad, [&](plat::Dialog& pad) {
        shown = pad.windowRect();
        pad.EndDialog(plat::kIdCancel);
      });
      d.UserClick(c.button);
      d.EndDialog(plat::kIdCancel);
    });
    if (c.dialog == ctl::dlg::ChangeDevice) {
      CDlgChangeDevice dlg("D100");
      dlg.DoModal();
    } else if (c.dialog == ctl::dlg::ReplaceDevice) {
      CDlgReplaceDevice dlg;
      dlg.DoModal();
    } else if (c.dialog == ctl::dlg::DeviceAddition) {
      CDlgAddDevice dlg;
      dlg.DoModal();
    } else {
      CDlgSqueezeDevice dlg;
      dlg.DoModal();
    }
    EXPECT_EQ(shown.left + shown.Width() / 2, expected.x);
    EXPECT_EQ(shown.top, expected.y);
  }
}

TEST_F(DeviceEditor, CancelAsksOnlyAfterAChange) {
  EXPECT_EQ(Run([&](CDlgEditDevice& d) { d.UserClick(2); }), plat::kIdCancel);
  EXPECT_TRUE(ui.boxes.shown().empty());

  ui.boxes.QueueAnswer(plat::kIdCancel);
  ui.boxes.QueueAnswer(plat::kIdOk);
  EXPECT_EQ(Run([&](CDlgEditDevice& d) {
              d.UserToggleSelect(kList, 0);
              ui.OnModal(ctl::dlg::DeviceAddition, [](plat::Dialog& a) { a.UserClick(1); });
              d.UserClick(edt::Addition);
              d.UserClick(2);
              EXPECT_TRUE(d.IsOpen());
              d.UserClick(2);
            }),
            plat::kIdCancel);
  EXPECT_EQ(Boxes(), (std::vector<std::string>(2, "Editing will be lost completely, ok ?")));
}

// Change device takes only a device of the project's PLC type, checked by the build library as a
// build checks it: a refused one is named, the field keeps the focus and nothing is changed.
TEST_F(DeviceEditor, ChangeRefusesADeviceThePlcDoesNotHave) {
  check = CheckDevice99;
  const std::string list = app.proj.objFolder + "DEMO.PLC";
  EXPECT_EQ(Run([&](CDlgEditDevice& d) {
              d.UserToggleSelect(kList, 0);
              ui.OnModal(ctl::dlg::ChangeDevice, [&](plat::Dialog& c) {
                for (const char* bad : {"QQ99", "01~QQ99", "00~D0100", ""}) {
                  c.UserSetText(chg::NewDevice, bad);
                  c.UserClick(1);
                  EXPECT_TRUE(c.IsOpen()) << bad;
                  EXPECT_EQ(c.focus(), chg::NewDevice) << bad;
                }
                c.UserClick(2);
              });
              d.UserClick(3);
              EXPECT_EQ(Column(d, 0), (std::vector<std::string>{"D0099", "X17", "MAIN0100"}));
              EXPECT_FALSE(d.Item(1).enabled());  // nothing to write
              d.UserClick(2);
            }),
            plat::kIdCancel);
  EXPECT_TRUE(Shown("Device name [QQ99] is not a device of the connected PLC."));
  EXPECT_TRUE(Shown("Device name [01~QQ99] is not a device of the connected PLC."));
  EXPECT_TRUE(Shown("E200: Invalid input value."));
  EXPECT_TRUE(gOperated.empty());
  EXPECT_EQ(ReadFile(list), kList3);
}

TEST_F(DeviceEditor, OkHandsTheChangesToTheBuildLibrary) {
  gOperationResult = 0;
  ui.boxes.QueueAnswer(plat::kIdOk);  // execute?
  ui.boxes.QueueAnswer(plat::kIdOk);  // E248
  ui.boxes.QueueAnswer(plat::kIdOk);  // execute? (again)
  EXPECT_EQ(Run([&](CDlgEditDevice& d) {
              d.UserToggleSelect(kList, 0);
              ui.OnModal(ctl::dlg::DeviceAddition, [](plat::Dialog& a) { a.UserClick(1); });
              d.UserClick(edt::Addition);
              d.UserClick(1);
              EXPECT_TRUE(d.IsOpen());  // failed: the edits stay
              gOperationResult = 1;
              d.UserClick(1);
            }),
            plat::kIdOk);
  EXPECT_EQ(gOperated, (std::vector<std::string>{"D0099>D0100"}));
  EXPECT_TRUE(Shown("E248: Editing device failed."));
  EXPECT_TRUE(Shown("Device was edited and screen file was update.\nplease build again."));
  EXPECT_TRUE(gConverted.empty());  // a second-generation project converts nothing
}

// Panel 210 is first-generation: every ".PAC" file the build library rewrote is converted back.
TEST_F(DeviceEditor, FirstGenerationScreensChangedAreConvertedBack) {
  app.proj.panel = "210";
  WriteFile(app.proj.obj3Folder + "MAIN.PAC", "old");
  WriteFile(app.proj.obj3Folder + "OTHER.PAC", "old");
  const std::string main = app.proj.obj3Folder + "MAIN.PAC";
  // The fake rewrites MAIN.PAC only, with a later time.
  static std::string touched;
  touched = main;
  gConvertResult = 0;
  ui.boxes.QueueAnswer(plat::kIdOk);
  ui.OnModal(ctl::dlg::EditDevice, [&](plat::Dialog& d) {
    d.UserToggleSelect(kList, 0);
    ui.OnModal(ctl::dlg::DeviceAddition, [](plat::Dialog& a) { a.UserClick(1); });
    d.UserClick(edt::Addition);
    d.UserClick(1);
  });
  CDlgEditDevice dlg(app, nullptr,
                     DeviceEditCalls{[](DEV_LIST99*) {
                                       auto s = plat::GetFileStatus(touched);
                                       plat::SetFileTimes(touched, s->modified + 5000000000, s->modified + 5000000000);
                                       return 1;
                                     },
                                     FakeConvert, check});
  EXPECT_EQ(dlg.DoModal(), plat::kIdOk);
  EXPECT_EQ(gConverted, (std::vector<std::string>{main + ">" + app.proj.dir + "MAIN.PAD"}));
  EXPECT_TRUE(Shown("cannot convert"));  // reported, and the dialog still closes
}

TEST_F(DeviceEditor, UnreadableListShowsNoEditor) {
  WriteFile(app.proj.objFolder + "DEMO.PLC", "[PLC DEVICE]\r\nbroken line\r\n");
  EXPECT_FALSE(RunEditDeviceDialog(app));
  EXPECT_TRUE(ui.modalRuns().empty());
}

// Replace and Addition check every device they make as Change does: when one result is not a
// device of the project's PLC, it is named, no selected row changes and nothing is to be written.
TEST_F(DeviceEditor, ReplaceAndAdditionRefuseDevicesThePlcDoesNotHave) {
  check = CheckDevice99;
  const char* kStationList =
      "[PLC DEVICE]\r\n"
      "000001=MAIN, PUMP1, RUN, 01~D0099, W, E, 1\r\n"
      "000002=MAIN, , LAMP, 01~D0200, R, C, 2\r\n";
  struct Case {
    bool replace;                   // else addition
    const char* find;               // replace: text to find; addition: radix button
    const char* with;               // replace: new text; addition: value
    std::vector<std::string> rows;  // the rows after the operation
    const char* refused;            // the device named in the refusal, or null
  } cases[] = {
      {true, "D", "QQ", {"01~D0099", "01~D0200"}, "01~QQ0099"},
      {true, "0099", "", {"01~D0099", "01~D0200"}, "01~D"},
      {true, "D0099", "D0150", {"01~D0150", "01~D0200"}, nullptr},  // the row without the text stays
      {false, "hex", "1", {"01~D0099", "01~D0200"}, "01~D009A"},
      {false, "dec", "1", {"01~D0100", "01~D0201"}, nullptr},
  };
  for (const Case& c : cases) {
    WriteFile(app.proj.objFolder + "DEMO.PLC", kStationList);
    ui.boxes.Clear();
    if (c.replace && !*c.with) ui.boxes.QueueAnswer(plat::kIdYes);  // an empty replacement is asked about
    ui.boxes.QueueAnswer(plat::kIdOk);  // the refusal, or the loss of the changes on Cancel
    Run([&](CDlgEditDevice& d) {
      SelectAll(d);
      if (c.replace) {
        ui.OnModal(ctl::dlg::ReplaceDevice, [&](plat::Dialog& r) {
          r.UserSetText(rpl::FindDevice, c.find);
          r.UserSetText(rpl::NewDevice, c.with);
          r.UserClick(1);
        });
        d.UserClick(edt::Replace);
      } else {
        ui.OnModal(ctl::dlg::DeviceAddition, [&](plat::Dialog& a) {
          a.UserClick(std::string(c.find) == "hex" ? da::Hex : da::Decimal);
          a.UserSetText(da::Value, c.with);
          a.UserClick(1);
        });
        d.UserClick(edt::Addition);
      }
      EXPECT_EQ(Column(d, 0), c.rows) << c.find << ">" << c.with;
      EXPECT_EQ(d.Item(1).enabled(), c.refused == nullptr) << c.find << ">" << c.with;
      d.UserClick(2);
    });
    if (c.refused) {
      EXPECT_TRUE(Shown(std::string("Device name [") + c.refused + "] is not a device of the connected PLC."))
          << c.refused;
      EXPECT_TRUE(Shown("E200: Invalid input value."));
    } else {
      EXPECT_FALSE(Shown("is not a device of the connected PLC.")) << c.find << ">" << c.with;
    }
  }
  EXPECT_TRUE(gOperated.empty());
}

}  // namespace
