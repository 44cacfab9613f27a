// A number field that holds no number is reported with the name the user reads beside it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/headless.h"
#include "platform/ui/window.h"

namespace plat {
namespace {

const DialogTemplate& Template() {
  static const ResourceSet set = ParseResources(
      "dialog 1 \"T\"\n"
      "  static 0xFFFF \"Range of X axis(&X):\" pos=7,9,60,8\n"
      "  edit 10 pos=70,7,40,12\n"
      "  static 0xFFFF \"to\" pos=112,9,10,8\n"
      "  edit 11 pos=124,7,40,12\n"
      "  static 0xFFFF \"Ream\" pos=7,25,20,8\n"
      "  edit 12 pos=30,23,40,12\n"
      "  edit 13 pos=70,23,40,12\n"
      "  static 0xFFFF \"Area(&A)\" pos=7,41,40,8\n"
      "  edit 14 pos=7,51,40,12\n"
      "end\n"
      "dialog 2 \"U\"\n"
      "  edit 20 pos=7,7,40,12\n"
      "end\n");
  return set.dialogs.at(1);
}

TEST(FieldLabel, TheLabelOfTheFieldsRow) {
  HeadlessUi ui;
  ScopedUiBackend use{ui};
  Dialog dialog(Template());
  OpenDialog open(dialog);
  struct Case {
    CtrlId field;
    const char* label;
  } cases[] = {
      {10, "Range of X axis"},  // mnemonic and colon taken off
      {11, "Range of X axis"},  // "to" between two fields of one row is passed over
      {12, "Ream"},             // a row without a name ending in ':'
      {13, "Ream"},
      {14, "Area"},             // a label above its field
  };
  for (const Case& c : cases) EXPECT_EQ(dialog.FieldLabel(c.field), c.label) << c.field;
}

TEST(FieldLabel, ANumberFieldNamesItselfWhenItHoldsNoNumber) {
  HeadlessUi ui;
  ScopedUiBackend use{ui};
  Dialog dialog(Template());
  OpenDialog open(dialog);
  std::vector<std::pair<uint32_t, std::string>> reported;
  SetInvalidInputDetailReporter(
      [&](uint32_t id, std::string_view detail) { reported.emplace_back(id, std::string(detail)); });
  dialog.Item(11).SetText("12ab");
  int whole = 0;
  Exchange dx(dialog, true);
  dx.Int(11, whole, 77);
  EXPECT_FALSE(dx.ok());
  EXPECT_EQ(dialog.focus(), 11u);
  dialog.Item(10).SetText("abc");
  std::string text;
  Exchange dx2(dialog, true);
  dx2.NumberText(10, text, 78);
  SetInvalidInputDetailReporter(nullptr);
  EXPECT_EQ(reported, (std::vector<std::pair<uint32_t, std::string>>{{77, "Range of X axis"}, {78, "Range of X axis"}}));
}

}  // namespace
}  // namespace plat
