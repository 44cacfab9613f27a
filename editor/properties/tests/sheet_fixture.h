#pragma once
// A headless user interface, a 640 x 480 display with a cell pitch of 20 and a control table for
// the sheet tests; sheets are driven by a script as a user drives them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/common/tests/ui_fixture.h"
#include "editor/properties/ctrl_sheets.h"
#include "editor/res/control_ids.h"

class SheetTest : public HeadlessTest {
 protected:
  SheetTest() {
    info.area = Rect16{{0, 0}, {639, 479}};
    info.screenWidth = 640;
    info.screenHeight = 480;
    info.cellPitch = 20;
    info.colorBits = 8;
    for (int i = 0; i < 256; ++i) info.palette[size_t(i)] = plat::Rgb(i, 255 - i, i / 2);
    GetSheetServices() = SheetServices{};
  }
  ~SheetTest() override { GetSheetServices() = SheetServices{}; }

  // Queues the user's actions for the next sheet shown.
  void Script(std::function<void(CCtrlSheet&)> script) {
    ui.OnModal(0, [script](plat::Dialog& d) { script(static_cast<CCtrlSheet&>(d)); });
  }
  // Queues typing into one field of a page and pressing Cancel, for a sheet that must leave its
  // record as it was.
  void ScriptTypeThenCancel(int page, plat::CtrlId field, std::string text);
  // The text of the last message box.
  std::string LastBox() const { return ui.boxes.shown().empty() ? "" : ui.boxes.last().box.text; }
  static std::string Invalid(const std::string& why) { return "E200: Invalid input value.\n\n" + why; }

  // Adds a control record to the table.
  void Add(const RecordBytes& rec) { ASSERT_GT(AppendControl(table, rec), -1); }

  ScreenDisplayInfo info;
  ControlTable table;
};

// Sheets of one family run on a copy of a record, as the editor hands one over.
class RecordSheetTest : public SheetTest {
 protected:
  explicit RecordSheetTest(std::string title) : title_(std::move(title)) {}

  template <typename Sheet>
  int Run(RecordBytes& buffer, int32_t restricted = 0) {
    Sheet sheet(&table, &buffer, &info, title_, 0, restricted);
    return sheet.DoModal();
  }
  // Runs a sheet whose script types one field and presses OK; expects the check's message and
  // focus and the record untouched.
  template <typename Sheet>
  void ExpectRefused(const RecordBytes& record, int page, plat::CtrlId field, const std::string& text,
                     const std::string& message, plat::CtrlId focus) {
    ui.boxes.Clear();
    RecordBytes buffer = record;
    plat::CtrlId focused = 0;
    Script([&](CCtrlSheet& s) {
      ASSERT_TRUE(s.SetActivePage(page));
      s.Page(page).Item(field).SetText(text);
      s.UserClick(plat::kIdOk);
      EXPECT_TRUE(s.IsOpen());
      focused = s.Page(page).focus();
    });
    EXPECT_EQ(Run<Sheet>(buffer), plat::kIdCancel) << field << " " << text;
    EXPECT_EQ(LastBox(), Invalid(message)) << field << " " << text;
    EXPECT_EQ(focused, focus);
    EXPECT_EQ(buffer, record);
  }
  // Restricted ("Property of arrangement parts"), the Operation parameter page's "Enable(&P)" box
  // cannot be changed; unrestricted it can.
  template <typename Sheet>
  void ExpectRestrictedEnableBoxGreyed(const RecordBytes& record, uint32_t operationPage) {
    for (int32_t restricted : {0, 1}) {
      RecordBytes buffer = record;
      bool seen = false;
      Script([&](CCtrlSheet& s) {
        for (int i = 0; i < s.pageCount(); ++i) {
          if (s.Page(i).templateId() != operationPage) continue;
          ASSERT_TRUE(s.SetActivePage(i));
          EXPECT_EQ(s.Page(i).Item(ctl::Enable).enabled(), restricted == 0) << operationPage << " " << restricted;
          seen = true;
        }
        s.UserClick(plat::kIdCancel);
      });
      Run<Sheet>(buffer, restricted);
      EXPECT_TRUE(seen) << operationPage;
    }
  }
  // Runs the sheet with a script and expects OK; the record after it.
  template <typename Sheet>
  RecordBytes Ok(const RecordBytes& record, std::function<void(CCtrlSheet&)> script = {}) {
    RecordBytes buffer = record;
    Script([script](CCtrlSheet& s) {
      if (script) script(s);
      s.UserClick(plat::kIdOk);
    });
    EXPECT_EQ(Run<Sheet>(buffer), plat::kIdOk) << LastBox();
    return buffer;
  }

 private:
  std::string title_;
};

// The offsets where two records differ, for readable failures.
inline std::vector<size_t> Differences(const RecordBytes& a, const RecordBytes& b) {
  std::vector<size_t> out;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) out.push_back(i);
  return out;
}

// Shows a page and sets an edit as the user does.
inline void Type(CCtrlSheet& s, int page, plat::CtrlId id, const std::string& text) {
  ASSERT_TRUE(s.SetActivePage(page));
  s.Page(page).UserSetText(id, text);
}

inline void SheetTest::ScriptTypeThenCancel(int page, plat::CtrlId field, std::string text) {
  Script([page, field, text](CCtrlSheet& s) {
    Type(s, page, field, text);
    s.UserClick(plat::kIdCancel);
  });
}
