// The editor's own readers take the registration and text lists a restore of an earlier backup
// wrote.
#include <gtest/gtest.h>

#include <string>

#include "editor/projectdata/registration_list.h"
#include "editor/projectdata/text_list.h"
#include "restore/tests/restore_fixture.h"

namespace {

using draxel::testing::Backup;

TEST(RestoredLists, ReadByTheEditorsReaders) {
  Backup b("restored-lists");
  ASSERT_EQ(b.Step(0), OVR_RESULT_EXISTS);
  ASSERT_EQ(b.Step(OVR_STEP_OVERWRITE_ALL), OVR_RESULT_DONE) << draxel::testing::Message(*b.env);

  RegistrationList regs;
  ASSERT_EQ(regs.Load(b.proj + "NEWPROJ.REG"), 1);
  EXPECT_EQ(regs.Find("SUB", kRegistrationScreen), 2);
  EXPECT_EQ(regs.Find("GREET", kRegistrationText), 1);
  EXPECT_EQ(regs.Find("BRICK", kRegistrationTexture), 1);
  TextList texts;
  ASSERT_EQ(texts.Load(b.proj + "NEWPROJ.STR"), 1);
  std::string text;
  ASSERT_EQ(texts.GetText(text, "GREET"), 1);
  EXPECT_EQ(text, "Hi\r\nthere");
}

}  // namespace
