// The compiled-in pictures: every tool button has its picture, and every picture reads.
#include "editor/res/pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "editor/res/res_tables.h"

namespace qxres {
namespace {

// Counts the buttons that need a picture: separators take no cell in the strip, so they must not
// count towards its width.
int Buttons(uint32_t bar) {
  int n = 0;
  for (const auto& b : EditorResources().toolBars.at(bar).buttons) n += b.separator() ? 0 : 1;
  return n;
}

// How many different colours a picture uses (a blank picture has one).
size_t Colours(const plat::Surface& s) {
  std::set<plat::ColorRef> seen(s.pixels().begin(), s.pixels().end());
  return seen.size();
}

TEST(Pictures, EveryToolButtonHasAPictureOfItsOwn) {
  for (uint32_t bar : {133u, 135u, 191u, 192u}) {
    plat::Surface strip = ToolBarPicture(bar);
    // A fatal check, because the loops below read 16 columns for each button and would leave a
    // narrower strip.
    ASSERT_EQ(strip.width(), 16 * Buttons(bar)) << bar;
    ASSERT_EQ(strip.height(), 15);
    std::set<std::vector<plat::ColorRef>> distinct;
    for (int i = 0; i < Buttons(bar); ++i) {
      // One cell's dots, row by row. The set drops equal cells, so two buttons that look alike
      // leave it smaller than the button count.
      std::vector<plat::ColorRef> piece;
      for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x) piece.push_back(strip.Get(i * 16 + x, y));
      distinct.insert(piece);
    }
    EXPECT_EQ(static_cast<int>(distinct.size()), Buttons(bar)) << "two buttons of bar " << bar << " look alike";
    // The strip is drawn from the pictures the buttons' commands lines name, one each.
    std::set<std::string> named;
    for (const auto& b : EditorResources().toolBars.at(bar).buttons) {
      if (b.separator()) continue;
      // at() throws for a command without an entry, so a missing look fails the test just as an
      // empty picture name does.
      const std::string& picture = EditorResources().commandLooks.at(b.command).picture;
      EXPECT_FALSE(picture.empty()) << "bar " << bar << ": command " << b.command << " names no picture";
      EXPECT_TRUE(named.insert(picture).second) << "bar " << bar << ": picture " << picture << " twice";
    }
  }
  EXPECT_TRUE(ToolBarPicture(999).empty());
}

TEST(Pictures, IconsBitmapsAndListImages) {
  for (uint32_t id : {128u, 133u}) {
    EXPECT_EQ(IconPicture(id, true).width(), 32);
    EXPECT_EQ(IconPicture(id, false).width(), 16);
    EXPECT_GT(Colours(IconPicture(id, false)), 3u);
  }
  EXPECT_TRUE(IconPicture(1, true).empty());
  for (uint32_t id : {266u, 267u, 282u}) EXPECT_GT(Colours(BitmapPicture(id)), 1u) << id;
  EXPECT_TRUE(BitmapPicture(265).empty());
  for (bool big : {false, true}) {
    const plat::ImageList& list = ListImages(big);
    int size = big ? 32 : 16;
    EXPECT_EQ(list.size, (plat::Size{size, size}));
    // One image for each value of ListImage, whose last, GlobalScreen, is 7. A new value needs a
    // new cell in both strips.
    ASSERT_EQ(list.images.size(), 8u);  // the last, the global screen
    for (const auto& img : list.images) EXPECT_EQ(img.width(), size);
    EXPECT_EQ(list.images[0].Get(0, 0), plat::kWhite) << "transparent dots are white, the mask colour";
  }
}

TEST(Pictures, ToolButtonStatesComeFromTheUpPicture) {
  for (const char* name : {"NEW", "OPEN", "SAVE", "CUT", "COPY", "PASTE", "UNDO", "DELETE", "FIND", "REPLACE", "TOP",
                           "BOTTOM", "FNC", "TENKEY"}) {
    std::string n = name;
    plat::Surface up = ButtonPicture(n + "U");
    plat::Surface down = ButtonPicture(n + "D");
    plat::Surface off = ButtonPicture(n + "X");
    ASSERT_EQ(up.width(), 16) << n;
    EXPECT_TRUE(ButtonPicture(n + "F") == up);
    // The loops stop one short of 15 rows and 16 columns because the shift pushes the last row and
    // column of the up picture off the edge: dot (14, 13) lands on (15, 14), the last one that
    // remains.
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 15; ++x) ASSERT_EQ(down.Get(x + 1, y + 1), up.Get(x, y)) << n;
    // A disabled picture is painted from three colours only, whatever colours the up picture has.
    for (plat::ColorRef c : off.pixels())
      EXPECT_TRUE(c == kButtonFace || c == plat::kWhite || c == plat::Rgb(128, 128, 128)) << n;
  }
  // The three ways a name is refused: a known button with an unknown state letter, an unknown
  // button with a valid letter, and a state letter with no button name before it.
  EXPECT_TRUE(ButtonPicture("NEWQ").empty());
  EXPECT_TRUE(ButtonPicture("PRINTU").empty());
  EXPECT_TRUE(ButtonPicture("U").empty());

  // Saved for a look at them (under the build folder).
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  for (uint32_t bar : {133u, 135u, 191u, 192u})
    plat::SavePng(ToolBarPicture(bar), QX_BINARY_DIR "/screenshots/toolbar" + std::to_string(bar) + ".png");
}

}  // namespace
}  // namespace qxres
