// Every edit of every control sheet, given a text that is no number: a number field refuses it
// with its message naming the field and the focus on it, any other field takes it and shows it again. A field that
// took the text and shows something else (a number read from it) is the fault searched for.
#include <gtest/gtest.h>

#include <set>

#include "editor/doc/new_control.h"
#include "editor/properties/control_kind_rows.h"
#include "editor/properties/ctrl_commands.h"
#include "editor/properties/tests/sheet_fixture.h"
#include "editor/res/control_ids.h"

namespace {

constexpr const char* kNoNumber = "abc";

class NumberFields : public SheetTest {
 protected:
  // A new control of the type as the editor sets one up, named so that its checks pass.
  RecordBytes NewRecord(uint16_t type) const {
    NewControlArea area{640, 480, 8, 20};
    RecordBytes r = InitNewControlRecord(type, area, 1);
    SetControlRecordName(r, "T1");
    if (type == kCtrlSlider) SetRecText(r, 32, 10, "PTR");           // the pointer texture must be named
    if (type == kCtrlSpecialSwitch) SetRecText(r, 42, 14, "SLA001");  // and the character lamp
    r.resize(kControlBufferSize, 0);
    return r;
  }
  int Run(uint16_t type, RecordBytes& buffer) {
    auto sheet = MakeControlSheet(type, &table, &buffer, &info, "Control", 0, 0);
    return sheet ? sheet->DoModal() : -1;
  }
  // The edits a user can type into, page by page.
  std::vector<std::pair<int, plat::CtrlId>> Edits(uint16_t type) {
    RecordBytes buffer = NewRecord(type);
    std::vector<std::pair<int, plat::CtrlId>> out;
    Script([&](CCtrlSheet& s) {
      for (int p = 0; p < s.pageCount(); ++p) {
        EXPECT_TRUE(s.SetActivePage(p)) << type << " page " << p << ": " << LastBox();
        for (const auto& c : s.Page(p).controls()) {
          if (c->IsEditKind() && c->enabled() && c->visible() && !(c->style() & plat::style::kEditReadOnly))
            out.emplace_back(p, c->id());
        }
      }
      s.UserClick(plat::kIdCancel);
    });
    Run(type, buffer);
    return out;
  }
};

TEST_F(NumberFields, EveryEditRefusesANonNumberOrShowsItAgain) {
  // Fields whose text is not a number by design: the PIO output reads any character but '0' as
  // a one bit and shows the sixteen bits.
  const std::set<std::pair<uint16_t, plat::CtrlId>> bitFields{{kCtrlSwitch, ctl::SwitchAttribute::PioOutput}};
  int refused = 0, taken = 0;
  for (const ControlKindEntry& kind : ControlKinds()) {
    const uint16_t type = kind.type;
    for (auto [page, id] : Edits(type)) {
      if (page == 0 && bitFields.count({type, id})) continue;
      SCOPED_TRACE(std::string(kind.Letters()) + " page " + std::to_string(page) + " edit " + std::to_string(id));
      ui.boxes.Clear();
      RecordBytes buffer = NewRecord(type);
      const RecordBytes before = buffer;
      bool open = false;
      plat::CtrlId focus = 0;
      Script([&](CCtrlSheet& s) {
        ASSERT_TRUE(s.SetActivePage(page));
        s.Page(page).Item(id).SetText(kNoNumber);  // as pasted: digits-only edits take it too
        s.UserClick(plat::kIdOk);
        open = s.IsOpen();
        focus = s.Page(page).focus();
        if (open) s.UserClick(plat::kIdCancel);
      });
      int result = Run(type, buffer);
      if (open) {
        ++refused;
        EXPECT_EQ(result, plat::kIdCancel);
        // The message names the field by the label the user reads beside it.
        std::string label;
        Script([&](CCtrlSheet& s) {
          ASSERT_TRUE(s.SetActivePage(page));
          label = s.Page(page).FieldLabel(id);
          s.UserClick(plat::kIdCancel);
        });
        RecordBytes again = NewRecord(type);
        Run(type, again);
        EXPECT_FALSE(label.empty());
        EXPECT_TRUE(LastBox() == Invalid("Enter a number in \"" + label + "\".") ||
                    LastBox() == Invalid("Enter a whole number in \"" + label + "\"."))
            << LastBox();
        EXPECT_EQ(focus, id);
        EXPECT_EQ(buffer, before);
        continue;
      }
      ++taken;
      ASSERT_EQ(result, plat::kIdOk) << LastBox();
      std::string shown;
      Script([&](CCtrlSheet& s) {
        ASSERT_TRUE(s.SetActivePage(page));
        shown = s.Page(page).Item(id).text();
        s.UserClick(plat::kIdCancel);
      });
      Run(type, buffer);
      EXPECT_EQ(shown, kNoNumber) << "the field took a text that is no number and reads back another";
    }
  }
  // Both kinds were met: the sheets have number fields and text fields.
  EXPECT_GT(refused, 40);
  EXPECT_GT(taken, 20);
}

TEST_F(NumberFields, FloatFieldsTakeDecimalNumbersAFloatHolds) {
  struct Case {
    uint16_t type;
    int page;
    plat::CtrlId id;
    const char* text;
    bool ok;
  } cases[] = {
      {kCtrlMeter, 0, ctl::MeterAttribute::RangeFrom, "abc", false},
      {kCtrlMeter, 0, ctl::MeterAttribute::RangeFrom, "-12.5", true},
      {kCtrlMeter, 0, ctl::MeterAttribute::RangeFrom, "1e3", true},
      {kCtrlMeter, 0, ctl::MeterAttribute::RangeFrom, "12abc", false},
      {kCtrlMeter, 0, ctl::MeterAttribute::RangeFrom, "", false},
      {kCtrlMeter, 0, ctl::MeterAttribute::RangeFrom, "1e39", false},  // beyond a float
      {kCtrlPlot, 0, ctl::PlotAttribute::XFrom, "abc", false},
      {kCtrlPlot, 0, ctl::PlotAttribute::XFrom, " 7 ", true},
      {kCtrlNumber, 1, ctl::NumberIndicatorArrangementColor::Image, "nan", false},
      {kCtrlFree, 1, ctl::FreeControlArrangementColor::Image, "inf", false},
      {kCtrlSlider, 1, ctl::SliderArrangementColor::Image, "0x10", false},
      {kCtrlNumberLamp, 1, ctl::NumberLampArrangementColor::NumberImage, "12.5", false},
      {kCtrlNumberLamp, 1, ctl::NumberLampArrangementColor::NumberImage, "-32768", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.id) + " '" + c.text + "'");
    ui.boxes.Clear();
    RecordBytes buffer = NewRecord(c.type);
    Script([&](CCtrlSheet& s) {
      ASSERT_TRUE(s.SetActivePage(c.page));
      s.Page(c.page).Item(c.id).SetText(c.text);
      s.UserClick(plat::kIdOk);
      if (s.IsOpen()) s.UserClick(plat::kIdCancel);
    });
    EXPECT_EQ(Run(c.type, buffer), c.ok ? plat::kIdOk : plat::kIdCancel) << LastBox();
  }
}

}  // namespace
