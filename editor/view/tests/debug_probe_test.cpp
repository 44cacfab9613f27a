/*
 * Types letter sequences into a view and checks that the matching one opens a single message box,
 * whose text also goes to the environment's reference text callback.
 */
#include "editor/view/debug_probe.h"

#include <gtest/gtest.h>

#include "editor/view/tests/view_test_support.h"

namespace {

using DebugProbe = view_test::ViewFixture;

TEST_F(DebugProbe, TypingTheSequenceShowsTheProbeAndAWrongKeyStartsOver) {
  auto doc = EveryTypeDoc();
  CQxView v;
  ASSERT_TRUE(v.Create(nullptr, plat::Size{640, 480}));
  v.SetupScreen(*doc);
  std::string reference;
  GetViewEnvironment().setReferenceText = [&](const std::string& t) { reference = t; };
  auto type = [&](std::string_view keys) {
    for (char k : keys) {
      v.UserKey(true, k, 1, 0);
      v.UserKey(false, k, 1, 0);
    }
  };
  type("WOWOLFRIM");  // the second W breaks the match and does not start another
  EXPECT_TRUE(ui.boxes.shown().empty());
  type("WOLFRIM");
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  const std::string& text = ui.boxes.last().box.text;
  char counts[64];
  // The expected counts come from the document, so the test follows changes to the sample.
  std::snprintf(counts, sizeof counts, "Grph%d Ctrl0 Part%d\n", doc->content.drawings.count, doc->content.parts.count);
  // Finding the text at position 0 makes this a prefix check; what follows the overlap heading is
  // left open.
  EXPECT_EQ(text.rfind(std::string("*Debug probe*\n") + counts + "snapOff grid20(0,0)\ncondition1,0\nshiftOff ctrlOff\n"
                       "switch on gridOK\n---- overlap check ----\n", 0), 0u)
      << text;
  EXPECT_EQ(reference, text);
  type("KRONYL");
  EXPECT_EQ(ui.boxes.shown().size(), 1u);
}

}  // namespace
