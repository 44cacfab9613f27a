/*
 * Calls the message routines with a recording backend in place of real message boxes, then checks
 * the box that was recorded and the value that came back. The fixture installs the backend for one
 * test at a time. A test may first queue an answer or an out-of-memory failure, which the next box
 * uses up. The record grows with each box, so the loops clear it before each case and a count of
 * one means that the routine raised exactly one box.
 */
#include "editor/common/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/res/message_ids.h"
#include "platform/ui/message_box.h"

namespace {

using plat::BoxButtons;
using plat::BoxIcon;

const std::string kE003 = "E003: File cannot be read";
const std::string kWhyFile =
    "Explanation: please confirm the following. File and drive name correct ? Disk been inserted ? "
    "Write prohibit ? object of other application been opened ?";

// The order of the members matters: use is handed a reference to boxes, so boxes must be built
// first and destroyed last.
class Messages : public ::testing::Test {
 protected:
  plat::HeadlessMessageBoxes boxes;
  plat::ScopedMessageBoxBackend use{boxes};
};

// A second or third part that is present gets a blank line before it, even when nothing precedes
// it; an absent part (id 0 or null) adds nothing. So (0, E003, 0) starts with "\n\n", while (E003,
// 0, E003) has one gap, not two. An empty string counts as present: ("a", "", null) gives "a\n\n".
TEST_F(Messages, WarningJoinsPartsWithBlankLines) {
  struct Case {
    // The lambdas capture nothing, so they convert to plain function pointers and routines with
    // different parameters fit one table.
    int (*show)();
    std::string text;
  } cases[] = {
      {[] { return ShowWarning(msg::E003, msg::WhyFile); }, kE003 + "\n\n" + kWhyFile},
      {[] { return ShowWarningId(msg::E003); }, kE003},
      {[] { return ShowWarningIds(0, msg::E003, 0); }, "\n\n" + kE003},
      {[] { return ShowWarningIds(msg::E003, 0, msg::E003); }, kE003 + "\n\n" + kE003},
      {[] { return ShowWarningTexts(nullptr, nullptr, "c"); }, "\n\nc"},
      {[] { return ShowWarningTexts("a", "", nullptr); }, "a\n\n"},
      {[] { return ShowWarningWithText(msg::E003, "MAIN.PAD"); }, kE003 + "\n\nMAIN.PAD"},
      {[] { return ShowWarningIdsWithText(msg::E003, nullptr, msg::WhyFile); }, kE003 + "\n\n" + kWhyFile},
      {[] { return ShowFileError(msg::E002, "/p/A.PAD", msg::WhyFile); },
       "E002: File cannot be opened\n\nFile:/p/A.PAD\n\n" + kWhyFile},
      {[] { return ShowFileError(msg::E002, "", 0); }, "E002: File cannot be opened\n\nFile:"},
      {[] { return ShowOutOfMemory(); },
       "E000: Not enough memory\n\nExplanation: close application please, insufficient memory or "
       "windows internal error happened, restart windows please."},
  };
  for (const auto& c : cases) {
    boxes.Clear();
    EXPECT_EQ(c.show(), 1);
    // ASSERT ends the test here if no box was recorded, before last() is asked for one.
    ASSERT_EQ(boxes.shown().size(), 1u);
    const auto& b = boxes.last().box;
    EXPECT_EQ(b.text, c.text);
    EXPECT_EQ(b.caption, "Message");
    EXPECT_EQ(b.icon, BoxIcon::Exclamation);
    EXPECT_EQ(b.buttons, BoxButtons::Ok);
  }
}

// Texts are put together in the code page and shown converted, whatever their bytes would also
// read as ("\xE5\xB8\x92\x75" is 蟶置 in the code page and well-formed UTF-8 too); a path is
// shown as its file is named, an element the code page cannot hold included; what the user typed
// is shown as typed.
TEST_F(Messages, CodePageTextsAreShownConverted) {
  // In the path row the element that starts with 0xFF has its percent codes decoded (%C3%BC gives
  // ü) and the backslash separator is shown as a slash. The 0x5C inside \x95\x5C is a trail byte
  // and must stay part of its character. The last row passes text that is already in its shown
  // form, so the bytes that ShowInfoText turns into 蟶置 stay 帒u.
  struct Case {
    int (*show)();
    std::string text;
  } cases[] = {
      {[] { return ShowWarningTexts("Control(\x83\x7C\x83\x93\x83\x76) is out of screen area.", nullptr, nullptr); },
       "Control(ポンプ) is out of screen area."},
      {[] { return ShowWarningWithText(msg::E003, "\xE5\xB8\x92\x75.PAD"); }, kE003 + "\n\n蟶置.PAD"},
      {[] { return ShowFileError(msg::E002, "/p/\xFFM%C3%BCller\\\x95\x5C\x8E\xA6.PAD", 0); },
       "E002: File cannot be opened\n\nFile:/p/Müller/表示.PAD"},
      {[] { return ShowInfoText("\xE5\xB8\x92\x75"); }, "蟶置"},
      {[] { return ShowWarningShownTexts("E200", nullptr, "帒u"); }, "E200\n\n帒u"},
  };
  for (const auto& c : cases) {
    boxes.Clear();
    c.show();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().box.text, c.text);
  }
}

// AskYesNoCancelText is asked twice with different answers, which shows that the pressed button is
// passed through and not a fixed value.
TEST_F(Messages, QuestionsAndInfoGiveThePressedButton) {
  struct Case {
    int (*ask)();
    int answer;
    BoxButtons buttons;
    BoxIcon icon;
  } cases[] = {
      {[] { return AskOkCancelText("Q?"); }, plat::kIdCancel, BoxButtons::OkCancel, BoxIcon::Question},
      {[] { return AskYesNoText("Q?"); }, plat::kIdNo, BoxButtons::YesNo, BoxIcon::Question},
      {[] { return AskYesNoCancelText("Q?"); }, plat::kIdCancel, BoxButtons::YesNoCancel,
       BoxIcon::Question},
      {[] { return AskYesNoCancelText("Q?"); }, plat::kIdYes, BoxButtons::YesNoCancel,
       BoxIcon::Question},
      {[] { return ShowInfoText("Q?"); }, plat::kIdOk, BoxButtons::Ok, BoxIcon::Information},
  };
  for (const auto& c : cases) {
    boxes.Clear();
    // Nobody is there to press a button, so the answer must be waiting before the routine opens
    // its box.
    boxes.QueueAnswer(c.answer);
    EXPECT_EQ(c.ask(), c.answer);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().box.text, "Q?");
    EXPECT_EQ(boxes.last().box.caption, "Message");
    EXPECT_EQ(boxes.last().box.buttons, c.buttons);
    EXPECT_EQ(boxes.last().box.icon, c.icon);
  }
  boxes.Clear();
  boxes.QueueAnswer(plat::kIdYes);
  // The form that takes an id looks its text up first, then asks in the same way as the text form.
  EXPECT_EQ(AskYesNo(msg::NameInvalid), plat::kIdYes);
  EXPECT_EQ(boxes.last().box.text, "Name invalid.");
}

// An id of 0 or a null text means there is nothing to ask, so the result is 0 and no box is
// opened. The warnings differ: they leave out the absent part and still show the rest.
TEST_F(Messages, AbsentQuestionOrInfoShowsNothing) {
  EXPECT_EQ(AskYesNo(0), 0);
  EXPECT_EQ(AskOkCancel(0), 0);
  EXPECT_EQ(AskYesNoCancel(0), 0);
  EXPECT_EQ(ShowInfo(0), 0);
  EXPECT_EQ(AskYesNoText(nullptr), 0);
  EXPECT_EQ(AskOkCancelText(nullptr), 0);
  EXPECT_EQ(AskYesNoCancelText(nullptr), 0);
  EXPECT_EQ(ShowInfoText(nullptr), 0);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Messages, LackOfMemoryShowsSystemDownAndGivesZero) {
  int (*const reports[])() = {
      [] { return ShowWarning(msg::E003, msg::WhyFile); },
      [] { return ShowWarningIdsWithText(msg::E003, "x", 0); },
      [] { return ShowFileError(msg::E002, "/p", msg::WhyFile); },
      [] { return AskYesNo(msg::NameInvalid); },
      [] { return AskOkCancel(msg::NameInvalid); },
      [] { return AskYesNoCancel(msg::NameInvalid); },
  };
  for (auto report : reports) {
    boxes.Clear();
    // One queued failure makes only the next box fail. The box that reports it then succeeds and
    // is the only one recorded, yet the routine still returns 0 and not that box's button.
    boxes.QueueOutOfMemory();
    EXPECT_EQ(report(), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().box.text, "System Down... Please stop and exit application");
    EXPECT_EQ(boxes.last().box.icon, BoxIcon::Information);
  }
  // The text routines and the information box itself give 0 with no further box.
  boxes.Clear();
  boxes.QueueOutOfMemory();
  EXPECT_EQ(ShowInfo(msg::SystemDownStopAndExit), 0);
  // The failure queued above was used up by ShowInfo, so this call needs its own.
  boxes.QueueOutOfMemory();
  EXPECT_EQ(ShowWarningTexts("a", nullptr, nullptr), 0);
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
