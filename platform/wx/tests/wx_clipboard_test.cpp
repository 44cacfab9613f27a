// The clipboard of the wx back end: registered formats travel through the system clipboard
// under their names, beside plain text.
#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "platform/wx/tests/gui_support.h"
#include "platform/wx/wx_ui.h"

namespace plat {
namespace {

TEST(WxClipboard, RegisteredFormatReachesTheSystemClipboard) {
  if (!HaveWx()) GTEST_SKIP() << "no display";
  WxUi ui;
  ScopedUiBackend use(ui);
  Clipboard& clip = ui.clipboard();
  const uint32_t format = clip.RegisterFormat("QxDrawTestClipFormat");
  const Bytes image{1, 0, 0, 0, 16, 0, 0, 0, 0, 0xFF, 7};
  ASSERT_TRUE(clip.Open(nullptr));
  ASSERT_TRUE(clip.Empty());
  ASSERT_TRUE(clip.SetData(format, image));
  ASSERT_TRUE(clip.SetData(kClipText, Bytes{'h', 'i', 0}));
  ASSERT_TRUE(clip.Close());

  // Another reader of the system clipboard finds the block under the format's name.
  ASSERT_TRUE(wxTheClipboard->Open());
  wxDataFormat named(wxString("QxDrawTestClipFormat"));
  EXPECT_TRUE(wxTheClipboard->IsSupported(named));
  wxCustomDataObject custom(named);
  ASSERT_TRUE(wxTheClipboard->GetData(custom));
  const auto* p = static_cast<const uint8_t*>(custom.GetData());
  EXPECT_EQ(Bytes(p, p + custom.GetSize()), image);
  wxTextDataObject text;
  ASSERT_TRUE(wxTheClipboard->GetData(text));
  EXPECT_EQ(text.GetText(), "hi");
  wxTheClipboard->Close();

  // A second back end (another window of the editor) reads it through the model.
  WxUi other;
  Clipboard& second = other.clipboard();
  const uint32_t same = second.RegisterFormat("QxDrawTestClipFormat");
  ASSERT_TRUE(second.Open(nullptr));
  EXPECT_EQ(second.GetData(same), std::optional<Bytes>(image));
  second.Close();

  // Text put there by another program replaces the block: it is no longer offered.
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject("other"));
  wxTheClipboard->Close();
  ASSERT_TRUE(clip.Open(nullptr));
  EXPECT_FALSE(clip.IsFormatAvailable(format));
  clip.Close();
}

}  // namespace
}  // namespace plat
