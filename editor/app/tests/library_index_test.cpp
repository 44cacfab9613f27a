/*
 * Checks the library index, which keeps a tree of numbered classes and the members filed under
 * them, separately for parts, textures and bitmaps. The file tests load an index from text, change
 * it and compare what Encode or Save gives back; the number tests build one in memory. Classes
 * have to be added before their subclasses and members, since both name a class that must already
 * exist. The member caches and category slots follow from this data and are checked beside it.
 */
#include "editor/projectdata/library_index.h"

#include "editor/projectdata/list_file.h"
#include "editor/app/tests/app_fixture.h"

namespace {

using Library = AppFixture;

// A class line is number=parent, name, value, with parent 0 for a top class; a member line is
// name=class, text. The section order and the empty lines are exactly what Encode writes, so the
// round trip can compare whole strings.
const std::string kIndex =
    "[APT]\r\n10000000=00000000, Switches, 4\r\n11000000=10000000, Round, -1\r\n\r\n"
    "[APT-MEMBER]\r\nSW1=11000000, /lib/APT/SW1.APT\r\n\r\n"
    "[TEX]\r\n10000000=00000000, Walls, 0\r\n\r\n"
    "[TEX-MEMBER]\r\nBRICK=10000000, /lib/TEX/BRICK.TEX\r\nWOOD=10000000, /lib/TEX/WOOD.TEX\r\n\r\n"
    "[BMP]\r\n\r\n[BMP-MEMBER]\r\n\r\n";

TEST_F(Library, RoundTripsAndFillsTheCaches) {
  Put("A.PLB", kIndex);
  LibraryIndex index;
  ASSERT_EQ(index.Load(dir + "A.PLB"), 1);
  EXPECT_TRUE(index.IsLoaded());
  EXPECT_FALSE(index.IsChanged());
  EXPECT_EQ(index.Encode(), kIndex);
  // The -1 in the file is kept as an unsigned 32-bit value.
  EXPECT_EQ(index.FindClass(11000000, kLibraryParts)->value, 0xFFFFFFFFu);
  ASSERT_EQ(index.GetMemberCache(kLibraryTextures).size(), 2u);
  EXPECT_STREQ(index.GetMemberCache(kLibraryTextures)[1].text, "/lib/TEX/WOOD.TEX");
  EXPECT_EQ(index.GetCategorySlot(0, kLibraryParts), 10000000u);
  // The parent chain is followed upwards: 11000000 has parent 10000000, whose own parent is 0.
  EXPECT_EQ(index.GetTopClass(11000000, kLibraryParts), 10000000u);
  EXPECT_EQ(index.GetMemberClass("sw1", kLibraryParts), 11000000u);

  // A new bitmap member shows in its cache at once; a part member changes no cache.
  ASSERT_EQ(index.AddClass(index.NextTopClassNumber(kLibraryBitmaps), 0, "Photos", 0, kLibraryBitmaps), 1);
  ASSERT_EQ(index.AddMember("LOGO", 10000000, "/lib/BMP/LOGO.BMP", kLibraryBitmaps), 1);
  EXPECT_EQ(index.GetMemberCache(kLibraryBitmaps).size(), 1u);
  EXPECT_TRUE(index.IsChanged());
  ASSERT_EQ(index.Save(dir + "A.PLB"), 1);
  // The backup holds the file as it was before this save.
  EXPECT_EQ(Get("A.PL_"), kIndex);
  LibraryIndex again;
  ASSERT_EQ(again.Load(dir + "A.PLB"), 1);
  EXPECT_EQ(again.Encode(), index.Encode());
}

TEST_F(Library, LoadFailuresNameTheLine) {
  struct Case {
    const char* file;
    int line;
  } cases[] = {
      {"[APT]\r\n11000000=10000000, Child, 0\r\n10000000=00000000, Parent, 0\r\n", 2},  // parent later
      {"[APT]\r\n10000000=00000000, A, 0\r\n[TEX-MEMBER]\r\nX=10000000, f\r\n", 4},    // class of another kind
      {"[APT]\r\n10000000=00000000, A, 0\r\n[APT-MEMBER]\r\nNINECHARS=10000000, f\r\n", 4},
      {"[APT]\r\n10000000=00000000, A, 0\r\n[APT-MEMBER]\r\nX=10000000, f\r\nx=10000000, g\r\n", 5},
      {"[APT]\r\n10000000=00000000, A\r\n", 2},
      {"[APT]\r\n10000000=00000000, A, 0\r\n10000000=00000000, B, 0\r\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Put("A.PLB", c.file);
    LibraryIndex index;
    EXPECT_EQ(index.Load(dir + "A.PLB"), 0);
    EXPECT_FALSE(index.IsLoaded());
    EXPECT_EQ(LoadErrorDetail,
              "on " + std::to_string(c.line) + " line, error (the number of items or value invalid) exists.");
  }
}

TEST_F(Library, AMissingFileLoadsEmptyAndTheNextSaveCreatesIt) {
  LibraryIndex index;
  ASSERT_EQ(index.Load(dir + "NEW.PLB"), 1);
  EXPECT_FALSE(index.IsLoaded());
  EXPECT_TRUE(index.IsChanged());
  ASSERT_EQ(index.Save(dir + "NEW.PLB"), 1);
  EXPECT_EQ(Get("NEW.PLB"), "[APT]\r\n\r\n[APT-MEMBER]\r\n\r\n[TEX]\r\n\r\n[TEX-MEMBER]\r\n\r\n[BMP]\r\n\r\n[BMP-MEMBER]\r\n\r\n");
}

TEST(LibraryNumbers, FreeClassNumbers) {
  LibraryIndex index;
  EXPECT_EQ(index.NextTopClassNumber(kLibraryParts), 10000000u);
  ASSERT_EQ(index.AddClass(10000000, 0, "A", 0, kLibraryParts), 1);
  ASSERT_EQ(index.AddClass(11000000, 10000000, "B", 0, kLibraryParts), 1);
  // 11000000 is a subclass and does not count here, so the next top class after 10000000 is
  // 10100000.
  EXPECT_EQ(index.NextTopClassNumber(kLibraryParts), 10100000u);
  // 11000000 is taken, so the search goes one step further.
  EXPECT_EQ(index.NextSubClassNumber(10000000, kLibraryParts), 12000000u);
  // The digit to the right of the parent's last nonzero digit is raised: 12340000 ends in its 4,
  // so the next place gives 12341000. The parent 5 has no place further right and gives 15. Apart
  // from 11000000 these parents are not in the index, and a number is still returned.
  struct Case {
    uint32_t parent, want;
  } cases[] = {{10100000, 10110000}, {12340000, 12341000}, {5, 15}, {100, 110}, {11000000, 11100000}};
  for (const auto& c : cases) EXPECT_EQ(index.NextSubClassNumber(c.parent, kLibraryParts), c.want) << c.parent;
  EXPECT_EQ(index.AddClass(12000000, 99, "orphan", 0, kLibraryParts), 0);
  EXPECT_EQ(index.AddClass(10000000, 0, "again", 0, kLibraryParts), 0);
}

TEST(LibraryNumbers, ClassesWithMembersStay) {
  LibraryIndex index;
  ASSERT_EQ(index.AddClass(10000000, 0, "A", 0, kLibraryTextures), 1);
  ASSERT_EQ(index.AddMember("T1", 10000000, "f", kLibraryTextures), 1);
  EXPECT_EQ(index.RemoveClass(10000000, kLibraryTextures), 0);
  // Member names are compared without regard to case, so t1 collides with T1.
  EXPECT_EQ(index.AddMember("t1", 10000000, "g", kLibraryTextures), 0);
  EXPECT_EQ(index.AddMember("T2", 20000000, "g", kLibraryTextures), 0);
  EXPECT_EQ(index.RemoveMember("T1", kLibraryTextures), 1);
  EXPECT_EQ(index.GetMemberCache(kLibraryTextures).size(), 0u);
  EXPECT_EQ(index.RemoveClass(10000000, kLibraryTextures), 1);
}

TEST(LibraryNumbers, CategorySlotsFollowTheTopClasses) {
  LibraryIndex index;
  index.AddClass(10000000, 0, "A", 0, kLibraryParts);
  index.AddClass(10100000, 0, "B", 0, kLibraryParts);
  index.AddClass(10110000, 10100000, "B1", 0, kLibraryParts);
  EXPECT_EQ(index.ResetCategorySlots(), 1);
  EXPECT_EQ(index.GetCategorySlot(1, kLibraryParts), 10100000u);
  // The subclass goes into slot 1 because that slot belongs to its top class 10100000; slot 0 is
  // for the tree of 10000000.
  EXPECT_EQ(index.SetCategorySlot(10110000, kLibraryParts), 1);
  EXPECT_EQ(index.GetCategorySlot(1, kLibraryParts), 10110000u);
  EXPECT_EQ(index.SetCategorySlot(123, kLibraryParts), 0);
  EXPECT_EQ(index.GetCategorySlot(32, kLibraryParts), 0u);
}

}  // namespace
