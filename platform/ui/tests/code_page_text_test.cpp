// Texts kept in the configured code page cross to the controls as UTF-8 in the exchange.
#include <gtest/gtest.h>

#include "platform/base/codepage.h"
#include "platform/ui/headless.h"
#include "platform/ui/window.h"

namespace plat {
namespace {

// Runs one edit field through the exchange with code page 932 set, and collects what the exchange
// reports about input it can't convert.
class CodePageText : public ::testing::Test {
 protected:
  CodePageText() : dialog(Template()), open(dialog) {
    SetCodePage(932);
    SetInvalidInputDetailReporter([this](uint32_t id, std::string_view detail) {
      reported.emplace_back(id, std::string(detail));
    });
  }
  // The reporter is global and holds this fixture's address, so it must be removed before the
  // fixture goes.
  ~CodePageText() override { SetInvalidInputDetailReporter(nullptr); }
  static const DialogTemplate& Template() {
    static const ResourceSet set = ParseResources("dialog 1 \"T\"\n  edit 10 pos=7,7,60,12\nend\n");
    return set.dialogs.at(1);
  }
  // Saves the edit's text through the exchange; false when it failed.
  bool Save(const std::string& shown, std::string& stored, size_t maxBytes) {
    dialog.Item(10).SetText(shown);
    Exchange dx(dialog, true);
    dx.CodePageText(10, stored, maxBytes, 77);
    return dx.ok();
  }

  // The back end must be in use before the dialog is built, and open needs the finished dialog, so
  // this order has to stay.
  HeadlessUi ui;
  ScopedUiBackend use{ui};
  Dialog dialog;
  OpenDialog open;
  std::vector<std::pair<uint32_t, std::string>> reported;
};

TEST_F(CodePageText, LoadShowsUtf8AndSaveStoresTheCodePage) {
  // The literal is split before "A" because A is a hex digit and would be read as part of the
  // escape.
  std::string stored = "\x93\xFA\x96\x7B" "A";  // two kanji and a letter in CP932
  Exchange load(dialog, false);
  load.CodePageText(10, stored, 8, 77);
  EXPECT_EQ(dialog.Item(10).text(), "\xE6\x97\xA5\xE6\x9C\xAC" "A");
  std::string back;
  ASSERT_TRUE(Save(dialog.Item(10).text(), back, 8));
  EXPECT_EQ(back, stored);
}

TEST_F(CodePageText, CutsToTheStoredBytesOnCharacterBoundaries) {
  struct Case {
    // The text takes 2 + 2 + 1 = 5 bytes in CP932. A limit of 3 leaves room for one kanji and half
    // of the next, so 2 bytes are stored; a limit of 1 stores nothing.
    size_t max;
    size_t bytes;
  } cases[] = {{5, 5}, {4, 4}, {3, 2}, {1, 0}, {0, 0}};
  for (const Case& c : cases) {
    std::string stored;
    ASSERT_TRUE(Save("\xE6\x97\xA5\xE6\x9C\xAC" "A", stored, c.max));
    EXPECT_EQ(stored.size(), c.bytes) << c.max;
  }
}

TEST_F(CodePageText, ACharacterTheCodePageLacksFailsNamingIt) {
  std::string stored = "KEEP";
  EXPECT_FALSE(Save("AB\xF0\x9F\x98\x80" "C", stored, 8));
  // A failed save leaves the stored text as it was, without a converted "AB" in it.
  EXPECT_EQ(stored, "KEEP");
  ASSERT_EQ(reported.size(), 1u);
  // The detail is the character in UTF-8, as the user typed it, with the id given to the exchange.
  EXPECT_EQ(reported[0], (std::pair<uint32_t, std::string>{77, "\xF0\x9F\x98\x80"}));
  EXPECT_EQ(dialog.focus(), 10u);
}

}  // namespace
}  // namespace plat
