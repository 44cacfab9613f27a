// The program icon on every kind of top-level window the windowed back end opens, as the window
// manager reads it (_NET_WM_ICON).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/toplevel.h>

#include "platform/wx/tests/gui_support.h"
#include "platform/wx/wx_internal.h"

QX_GUI_LEAK_SUPPRESSIONS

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

// The sizes of the pictures in a window's _NET_WM_ICON property (width, height, pixels, ...).
std::set<int> WindowManagerIconSizes(unsigned long xid) {
  std::set<int> sizes;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return sizes;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, xid, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i + 1 < count;) {
      sizes.insert(static_cast<int>(v[i]));
      i += 2 + v[i] * v[i + 1];
    }
  }
  if (data) XFree(data);
  XCloseDisplay(d);
  return sizes;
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
          wxMilliSleep(20);
          Look(tries - 1);
        }
        return;
      }
      PumpWxEvents(2);
      for (wxWindow* w : wxTopLevelWindows) {
        auto* top = static_cast<wxTopLevelWindow*>(w);
        if (!top->IsShown()) continue;
        seen.push_back(Seen{std::string(top->GetTitle().utf8_str()), top->GetIcons().GetIconCount(),
                            WindowManagerIconSizes(wxi::XWindowOf(top))});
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
