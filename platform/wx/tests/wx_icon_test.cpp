// The program icon on every kind of top-level window the windowed back end opens, as the window
// manager reads it (_NET_WM_ICON).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/toplevel.h>

#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_icon.h"
#include "platform/wx/wx_internal.h"

namespace plat {
namespace {

const ResourceSet& Res() {
  static const ResourceSet set = ParseResources(R"RES(
dialog 1 "Icon modeless"
  button 1 "OK" default
end
dialog 2 "Icon modal"
  button 1 "OK" default
end
)RES");
  EXPECT_TRUE(set.errors.empty());
  return set;
}

IconImage Picture(int size) {
  wxImage image(size, size);
  image.SetRGB(wxRect(0, 0, size, size), 30, 120, 200);
  wxMemoryOutputStream out;
  image.SaveFile(out, wxBITMAP_TYPE_PNG);
  IconImage picture{size, Bytes(out.GetLength())};
  out.CopyTo(picture.png.data(), picture.png.size());
  return picture;
}

struct Seen {
  std::string title;
  size_t icons = 0;
  std::set<int> managerSizes;
};

// A modal dialog that shows a message box and, while both are up, looks at every shown
// top-level window of the program.
class Looking : public Dialog {
 public:
  Looking() : Dialog(Res().dialogs.at(2)) {}
  std::vector<Seen> seen;
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    SetTimer(1, 20);
    return true;
  }
  void OnTimer(uint32_t id) override {
    KillTimer(id);
    Look(50);
    MessageBoxSpec box;
    box.text = "Saved.";
    box.caption = "Icon box";
    ShowMessageBox(box);
    EndDialog(kIdOk);
  }

 private:
  void Look(int tries) {
    wxTheApp->CallAfter([this, tries] {
      wxTopLevelWindow* box = nullptr;
      for (wxWindow* w : wxTopLevelWindows)
        if (w->IsShown() && static_cast<wxTopLevelWindow*>(w)->GetTitle() == "Icon box")
          box = static_cast<wxTopLevelWindow*>(w);
      if (!box) {
        if (tries > 0) {
          WxTurn();
          Look(tries - 1);
        }
        return;
      }
      // What the program set on its windows is on the X server before another connection reads it.
      WxTurn();
      for (wxWindow* w : wxTopLevelWindows) {
        auto* top = static_cast<wxTopLevelWindow*>(w);
        if (!top->IsShown()) continue;
        seen.push_back(Seen{std::string(top->GetTitle().utf8_str()), top->GetIcons().GetIconCount(),
                            xtest::WindowManagerIconSizes(wxi::XWindowOf(top))});
      }
      dynamic_cast<wxDialog*>(box)->EndModal(wxID_OK);
    });
  }
};

TEST(WxProgramIcon, EveryTopLevelWindowShowsTheProgramIcon) {
  if (!HaveWx()) GTEST_SKIP() << "no display";
  WxUi ui;
  ScopedUiBackend use(ui);
  ui.SetProgramIcon({Picture(16), Picture(48)});
  FrameWindow frame;
  ASSERT_TRUE(frame.Create("Icon frame", Rect{40, 40, 440, 340}));
  Dialog modeless(Res().dialogs.at(1));
  ASSERT_TRUE(modeless.Create());
  Looking modal;
  EXPECT_EQ(modal.DoModal(), kIdOk);
  std::set<std::string> titles;
  for (const Seen& s : modal.seen) {
    SCOPED_TRACE(s.title);
    titles.insert(s.title);
    EXPECT_EQ(s.icons, 2u);
    EXPECT_EQ(s.managerSizes, (std::set<int>{16, 48}));
  }
  EXPECT_EQ(titles, (std::set<std::string>{"Icon frame", "Icon modeless", "Icon modal", "Icon box"}));
  modeless.DestroyWindow();
  frame.DestroyWindow();
  ui.SetProgramIcon({});
}

}  // namespace
}  // namespace plat
