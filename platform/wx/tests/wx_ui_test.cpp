#include "platform/wx/wx_ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <dlfcn.h>
#include <unistd.h>
#include <sstream>

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/button.h>
#include <wx/combo.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/timer.h>

#include "platform/base/process.h"
#include "platform/ui/view.h"
#include "platform/wx/screen_capture.h"
#include "platform/wx/tests/gui_support.h"
#include "platform/wx/tests/x_pointer.h"
#include "platform/wx/tests/x_windows.h"
#include "platform/wx/tests/xdo.h"

QX_GUI_LEAK_SUPPRESSIONS

namespace plat {
namespace {

const ResourceSet& Res() {
  static const ResourceSet set = ParseResources(R"RES(
dialog 1 "Window test"
  static 0xFFFF "Name:" pos=7,9,30,8
  edit 1045 pos=40,7,80,12
  check 1046 "Keep" pos=7,24,60,10
  radio 1047 "A" pos=7,38,30,10 group
  radio 1048 "B" pos=40,38,30,10
  combo 1049 pos=7,52,60,40 dropdownlist
  listbox 1050 pos=7,68,60,30
  listview 1051 pos=72,68,80,30 report
  spin 1052 pos=124,7,10,12 buddy=1045
  slider 1053 pos=72,24,80,15
  button 1 "OK" default
  button 2 "Cancel"
end
dialog 2 "Paste test"
  edit 1045 pos=7,7,80,12
  combo 1054 pos=7,22,80,40
  edit 1055 pos=7,66,160,60 multiline readonly
  button 1 "OK" default
end
dialog 3 "Pane host"
  listbox 1142 pos=7,7,90,60
  button 1 "OK" pos=190,7,50,14 default
  button 2 "Cancel" pos=190,24,50,14
end
dialog 4 "Station pane" size=120,40 child
  edit 1145 pos=7,7,40,12
end
dialog 6 "Selections"
  edit 1055 pos=7,7,160,40 multiline
  combo 1054 pos=7,52,80,40
  button 1 "OK" default
end
dialog 5 "Grows" size=160,60
  listbox 1142 pos=7,7,146,30
  button 1 "OK" pos=49,41,50,14 default
  button 2 "Cancel" pos=103,41,50,14
end
)RES");
  EXPECT_TRUE(set.errors.empty());
  return set;
}

class Gui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveWx()) GTEST_SKIP() << "no display";
  }
};

class Closing : public Dialog {
 public:
  Closing() : Dialog(Res().dialogs.at(1)) {}
  std::string name = "START";
  int ticks = 0;
  bool OnInitDialog() override {
    Item(1049).AddString("x1");
    Item(1049).AddString("x2");
    Dialog::OnInitDialog();
    SetTimer(1, 50);
    return true;
  }
  bool DoDataExchange(Exchange& dx) override {
    dx.Text(1045, name);
    return true;
  }
  void OnTimer(uint32_t) override {
    if (++ticks == 2) {
      Item(1045).SetText("DONE");
      UserClick(kIdOk);
    }
  }
};

// The Windows (Super) keys held on the display's keyboard are seen, each on its own side, and
// no longer once let go (the frame's diagnostic key asks for them with Shift+K).
TEST_F(Gui, WindowsKeysHeldAreSeen) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  WxUi ui;
  EXPECT_FALSE(ui.KeyHeld(vk::kLWin));
  ASSERT_EQ(Xdotool({"keydown", "Super_L"}), 0);
  EXPECT_TRUE(ui.KeyHeld(vk::kLWin));
  EXPECT_FALSE(ui.KeyHeld(vk::kRWin));
  ASSERT_EQ(Xdotool({"keyup", "Super_L"}), 0);
  EXPECT_FALSE(ui.KeyHeld(vk::kLWin));
}

TEST_F(Gui, ModalDialogEndsWhenTheModelEnds) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Closing d;
  EXPECT_EQ(d.DoModal(), kIdOk);
  EXPECT_EQ(d.name, "DONE");
  EXPECT_EQ(d.ticks, 2);
  EXPECT_FALSE(d.created());
}

// Stops its timer in each tick: starts it anew twice, then ends the dialog (modal) or destroys
// itself (modeless).
class StopsInTick : public Dialog {
 public:
  StopsInTick() : Dialog(Res().dialogs.at(1)) {}
  int ticks = 0;
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    SetTimer(1, 10);
    return true;
  }
  void OnTimer(uint32_t id) override {
    ++ticks;
    EXPECT_TRUE(KillTimer(id));
    if (ticks < 3) {
      EXPECT_TRUE(SetTimer(id, 10));
    } else if (modal()) {
      EndDialog(kIdOk);
    } else {
      DestroyWindow();
    }
  }
};

TEST_F(Gui, TimerMayBeStoppedInItsOwnTick) {
  WxUi ui;
  ScopedUiBackend use(ui);
  StopsInTick modal;
  EXPECT_EQ(modal.DoModal(), kIdOk);
  EXPECT_EQ(modal.ticks, 3);

  StopsInTick modeless;
  ASSERT_TRUE(modeless.Create());
  PumpUntil([&] { return !modeless.created(); });
  EXPECT_FALSE(modeless.created());
  EXPECT_EQ(modeless.ticks, 3);
  PumpWxEvents(3);
  EXPECT_EQ(modeless.ticks, 3);
}

// Shows a stop box from its first tick and notes where the box stood, over which window, and
// whether it showed an icon; then closes the box and itself.
// With atInit the box comes from OnInitDialog, before the dialog has a window of its own.
class Boxing : public Dialog {
 public:
  explicit Boxing(bool atInit = false, std::string text = "No printer found.", std::string shot = "message_box_stop")
      : Dialog(Res().dialogs.at(1)), atInit_(atInit), text_(std::move(text)), shot_(std::move(shot)) {}
  wxRect box, owner;
  std::string message;  // the text the box showed
  wxString ownerTitle;
  bool icon = false;
  int answer = 0;
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    if (atInit_) ShowBox();
    SetTimer(1, 20);
    return true;
  }
  void OnTimer(uint32_t id) override {
    KillTimer(id);
    if (!atInit_) ShowBox();
    EndDialog(kIdOk);
  }

 private:
  void ShowBox() {
    Inspect(50);
    MessageBoxSpec s;
    s.text = text_;
    s.caption = "message";
    s.icon = BoxIcon::Stop;
    answer = ShowMessageBox(s);
  }
  bool atInit_;
  std::string text_, shot_;

 private:
  static bool HasIcon(wxWindow* w) {
    for (wxWindow* c : w->GetChildren()) {
      auto* b = dynamic_cast<wxStaticBitmap*>(c);
      if ((b && b->GetBitmap().IsOk() && b->GetBitmap().GetWidth() >= 16) || HasIcon(c)) return true;
    }
    return false;
  }
  // Looks for the shown box once the toolkit has run its events, a few times at most, and
  // measures it once the window manager has placed its owner and it, and nothing moves them.
  void Inspect(int tries) {
    wxTheApp->CallAfter([this, tries] {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* m = dynamic_cast<wxGenericMessageDialog*>(w);
        if (!m || !m->IsShown()) continue;
        int x = 0, y = 0, width = 0, height = 0;
        if (wxWindow* p = m->GetParent(); p && !p->GetLabel().empty()) {
          EXPECT_TRUE(xtest::PlacedWindow(std::string(p->GetLabel().utf8_str()), x, y, width, height, WxTurn));
        }
        EXPECT_TRUE(xtest::PlacedWindow(std::string(m->GetTitle().utf8_str()), x, y, width, height, WxTurn));
        m->Update();
        box = m->GetScreenRect();
        icon = HasIcon(m);
        message = std::string(m->GetMessage().utf8_str());
        if (wxWindow* p = m->GetParent()) {
          owner = p->GetScreenRect();
          ownerTitle = p->GetLabel();
        }
        // The box as it looks, for a person to check.
        std::vector<uint8_t> rgb;
        if (CaptureScreen(box.x, box.y, box.width, box.height, rgb)) {
          wxImage shot(box.width, box.height, false);
          std::copy(rgb.begin(), rgb.end(), shot.GetData());
          std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
          shot.SaveFile(QX_BINARY_DIR "/screenshots/" + shot_ + ".png", wxBITMAP_TYPE_PNG);
        }
        m->EndModal(wxID_OK);
        return;
      }
      if (tries > 0) Inspect(tries - 1);
    });
  }
};

TEST_F(Gui, MessageBoxShowsItsIconCentredOnItsOwner) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Boxing d;
  EXPECT_EQ(d.DoModal(), kIdOk);
  EXPECT_EQ(d.answer, kIdOk);
  ASSERT_FALSE(d.box.IsEmpty());
  EXPECT_TRUE(d.icon);
  EXPECT_EQ(d.ownerTitle, "Window test");
  const wxPoint a = d.box.GetPosition() + d.box.GetSize() / 2, b = d.owner.GetPosition() + d.owner.GetSize() / 2;
  EXPECT_LE(std::abs(a.x - b.x), 2) << a.x << " " << b.x;
  EXPECT_LE(std::abs(a.y - b.y), 2) << a.y << " " << b.y;
  EXPECT_GT(d.box.x + d.box.y, 0);  // not thrown into the corner

  // Before its owner is on the screen, a box stands in the middle of the screen.
  Boxing early(true);
  EXPECT_EQ(early.DoModal(), kIdOk);
  ASSERT_FALSE(early.box.IsEmpty());
  EXPECT_TRUE(early.icon);
  const wxRect screen = wxGetClientDisplayRect();
  const wxPoint c = early.box.GetPosition() + early.box.GetSize() / 2;
  EXPECT_LE(std::abs(c.x - (screen.x + screen.width / 2)), 2) << c.x;
  EXPECT_LE(std::abs(c.y - (screen.y + screen.height / 2)), 2) << c.y;
}

// A modal dialog that makes itself taller as it opens (taking a caller's height) and moves its
// buttons down to the new bottom shows at that height: its buttons lie whole inside the window.
class GrowsAsItOpens : public Dialog {
 public:
  GrowsAsItOpens() : Dialog(Res().dialogs.at(5)) {}
  int by = 0;  // dialog units
  wxSize client;
  std::vector<bool> inside;
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    const Rect r = windowRect();
    const int px = CurrentUi().DialogUnitsToPixels(Size{0, by}).cy;
    MoveWindow(Rect{r.left, r.top, r.right, r.bottom + px});
    for (CtrlId id : {CtrlId(1), CtrlId(2)}) {
      const Rect p = Item(id).pos();
      Item(id).SetPos(Rect{p.left, p.top + by, p.right, p.bottom + by});
    }
    const Rect l = Item(1142).pos();
    Item(1142).SetPos(Rect{l.left, l.top, l.right, l.bottom + by});
    SetTimer(1, 1);
    return true;
  }
  // Measured once the window manager has shown the dialog and nothing moves or sizes it any more.
  void OnTimer(uint32_t id) override {
    KillTimer(id);
    int x = 0, y = 0, width = 0, height = 0;
    EXPECT_TRUE(xtest::PlacedWindow(caption(), x, y, width, height, WxTurn));
    auto& ui = static_cast<WxUi&>(CurrentUi());
    auto* ok = static_cast<wxWindow*>(ui.NativeControl(*this, kIdOk));
    auto* top = wxGetTopLevelParent(ok);
    client = top->GetClientSize();
    const wxRect all(wxPoint(0, 0), client);
    for (CtrlId c : {CtrlId(1), CtrlId(2), CtrlId(1142)}) {
      auto* w = static_cast<wxWindow*>(ui.NativeControl(*this, c));
      inside.push_back(all.Contains(wxRect(top->ScreenToClient(w->GetScreenPosition()), w->GetSize())));
    }
    EndDialog(kIdOk);
  }
};

TEST_F(Gui, ModalDialogTakesTheSizeItGivesItselfAsItOpens) {
  WxUi ui;
  ScopedUiBackend use(ui);
  for (int by : {40, -10}) {
    GrowsAsItOpens d;
    d.by = by;
    EXPECT_EQ(d.DoModal(), kIdOk);
    ASSERT_EQ(d.inside.size(), 3u);
    EXPECT_TRUE(d.inside[0]) << "OK, grown by " << by;
    EXPECT_TRUE(d.inside[1]) << "Cancel, grown by " << by;
    EXPECT_TRUE(d.inside[2]) << "the list, grown by " << by;
    const int template_ = ui.DialogUnitsToPixels(Size{0, 60}).cy;
    const int grown = ui.DialogUnitsToPixels(Size{0, by}).cy;
    EXPECT_NEAR(d.client.y, template_ + grown, 2) << "grown by " << by;
  }
}

// A message with a Japanese name shows the name, not an empty box.
TEST_F(Gui, MessageBoxShowsAJapaneseName) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Boxing d(false, "Control(ポンプ) is out of screen area.", "message_box_code_page");
  EXPECT_EQ(d.DoModal(), kIdOk);
  EXPECT_EQ(d.message, "Control(ポンプ) is out of screen area.");
}

TEST_F(Gui, ModelessDialogShowsTheModelAndSavesAScreenshot) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(Res().dialogs.at(1));
  ASSERT_TRUE(d.Create());
  d.Item(1045).SetText("SWT001");
  d.Item(1046).SetCheck(1);
  d.Item(1050).AddString("one");
  d.Item(1051).InsertColumn(0, "Name", 60);
  d.Item(1051).InsertRow(0, "R0");
  d.Item(1053).SetRange(0, 10);
  d.Item(1053).SetPosition(4);
  PumpWxEvents();
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  std::string path = QX_BINARY_DIR "/screenshots/window_test.png";
  std::filesystem::remove(path);
  EXPECT_TRUE(ui.SaveScreenshot(d, path));
  EXPECT_GT(std::filesystem::file_size(path), 500u);
  d.DestroyWindow();
  EXPECT_FALSE(d.created());
  EXPECT_FALSE(ui.SaveScreenshot(d, path));
}

// Puts a text on the system clipboard.
bool PutOnClipboard(const wxString& text) {
  if (!wxTheClipboard->Open()) return false;
  wxTheClipboard->SetData(new wxTextDataObject(text));
  wxTheClipboard->Close();
  return true;
}

// The user puts the caret before the given letter of a focused field and pastes.
template <typename Field>
void PasteAtLetter(Field& field, long letter) {
  field.SetFocus();
  PumpWxEvents();
  field.SetInsertionPoint(letter);
  field.Paste();
}

// A paste longer than a field's limit keeps the letters that fit at the caret, as a native edit
// with a text limit does; a full field takes none.
TEST_F(Gui, PasteIntoALimitedFieldKeepsTheLettersThatFit) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(Res().dialogs.at(2));
  ASSERT_TRUE(d.Create());
  Control& name = d.Item(1045);
  name.SetLimit(8);
  name.SetText("AB");
  PumpWxEvents();
  auto* native = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(1045));
  ASSERT_NE(native, nullptr);
  std::string letters;
  for (int i = 0; i < 300; ++i) letters += static_cast<char>('a' + i % 26);
  ASSERT_TRUE(PutOnClipboard(wxString::FromUTF8(letters)));
  PasteAtLetter(*native, 1);  // the caret between the two letters
  PumpWxEvents();
  EXPECT_EQ(name.text(), "AabcdefB");
  EXPECT_EQ(native->GetValue().utf8_string(), "AabcdefB");
  native->Paste();
  PumpWxEvents();
  EXPECT_EQ(native->GetValue().utf8_string(), "AabcdefB");
  d.DestroyWindow();
}

// Keys typed right after a paste into a limited field follow the pasted letters: the field shows
// the paste, caret after it, before the program has handled any further event.
TEST_F(Gui, KeysTypedRightAfterAPasteFollowThePastedLetters) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(Res().dialogs.at(2));
  ASSERT_TRUE(d.Create());
  Control& name = d.Item(1045);
  name.SetLimit(20);
  name.SetText("AB");
  PumpWxEvents();
  auto* native = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(1045));
  ASSERT_NE(native, nullptr);
  ASSERT_TRUE(PutOnClipboard(wxString("xyz")));
  PasteAtLetter(*native, 1);
  EXPECT_EQ(native->GetValue().utf8_string(), "AxyzB");
  EXPECT_EQ(native->GetInsertionPoint(), 4);
  native->WriteText(wxString::FromUTF8("ポ"));  // a key typed at once
  PumpWxEvents();
  EXPECT_EQ(name.text(), "AxyzポB");
  EXPECT_EQ(native->GetValue().utf8_string(), "AxyzポB");
  d.DestroyWindow();
}

// A paste into the field of a combo box with a limit keeps the letters that fit at the caret, as
// in an edit field, and keys typed right after it follow the pasted letters.
TEST_F(Gui, PasteIntoALimitedComboFieldKeepsTheLettersThatFit) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(Res().dialogs.at(2));
  ASSERT_TRUE(d.Create());
  Control& find = d.Item(1054);
  find.AddString("older");
  find.SetLimit(8);
  find.SetText("AB");
  PumpWxEvents();
  auto* native = dynamic_cast<wxComboBox*>(wxWindow::FindWindowById(1054));
  ASSERT_NE(native, nullptr);
  std::string letters;
  for (int i = 0; i < 300; ++i) letters += static_cast<char>('a' + i % 26);
  ASSERT_TRUE(PutOnClipboard(wxString::FromUTF8(letters)));
  PasteAtLetter(*native, 1);
  EXPECT_EQ(native->GetValue().utf8_string(), "AabcdefB");
  EXPECT_EQ(native->GetInsertionPoint(), 7);
  PumpWxEvents();
  EXPECT_EQ(find.text(), "AabcdefB");
  EXPECT_EQ(native->GetValue().utf8_string(), "AabcdefB");
  d.DestroyWindow();
}

// The toolkit's routines the chooser tests find and look at its file dialogs with, looked up at
// run time.
struct GList {
  void* data;
  GList* next;
  GList* prev;
};
struct GtkChooserRoutines {
  char* (*currentFolder)(void*) = nullptr;
  void (*release)(void*) = nullptr;
  void (*respond)(void*, int) = nullptr;
  unsigned (*addTimeout)(unsigned, int (*)(void*), void*) = nullptr;
  GList* (*toplevels)() = nullptr;
  void (*freeList)(GList*) = nullptr;
  size_t (*chooserType)() = nullptr;
  size_t (*dialogType)() = nullptr;
  int (*isA)(void*, size_t) = nullptr;
  int (*visible)(void*) = nullptr;
  void* (*buttonFor)(void*, int) = nullptr;
  const char* (*label)(void*) = nullptr;
  void* (*focus)(void*) = nullptr;
  size_t (*entryType)() = nullptr;
  const char* (*entryText)(void*) = nullptr;

  // True when every routine is there (the GTK toolkit).
  bool Found() {
    auto find = [](auto& f, const char* name) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(RTLD_DEFAULT, name));
      return f != nullptr;
    };
    return find(currentFolder, "gtk_file_chooser_get_current_folder") && find(release, "g_free") &&
           find(respond, "gtk_dialog_response") && find(addTimeout, "g_timeout_add") &&
           find(toplevels, "gtk_window_list_toplevels") && find(freeList, "g_list_free") &&
           find(chooserType, "gtk_file_chooser_get_type") && find(dialogType, "gtk_dialog_get_type") &&
           find(isA, "g_type_check_instance_is_a") && find(visible, "gtk_widget_get_visible") &&
           find(buttonFor, "gtk_dialog_get_widget_for_response") && find(label, "gtk_button_get_label") &&
           find(focus, "gtk_window_get_focus") && find(entryType, "gtk_entry_get_type") &&
           find(entryText, "gtk_entry_get_text");
  }
};

// The folder chooser opens in a folder, where a typed path enables Open: the one asked for, the
// nearest existing one above it, or the home folder. Given none (the memory card's chooser before
// any card was chosen) it opened in the toolkit's "Recent" list, which has no folder.
TEST_F(Gui, FolderChooserOpensInAFolder) {
  // The chooser runs the toolkit's own loop: it is found and looked at from a timer of that loop.
  GtkChooserRoutines gtk;
  if (!gtk.Found()) GTEST_SKIP() << "not the GTK toolkit";
  // The chooser keeps its own settings in the desktop's store, which a test display lacks.
  ::setenv("GSETTINGS_BACKEND", "memory", 0);
  const std::filesystem::path here = std::filesystem::path(QX_BINARY_DIR) / "test-tmp/folder-chooser";
  std::filesystem::create_directories(here / "inner");
  const std::string home = std::string(wxGetHomeDir().utf8_str());
  const struct {
    std::string asked, opens;
  } cases[] = {
      {"", home},
      {(here / "inner").string(), (here / "inner").string()},
      {(here / "gone/also gone").string(), here.string()},
  };
  WxUi ui;
  ScopedUiBackend use(ui);
  struct Look {
    const GtkChooserRoutines& gtk;
    std::string shown = "(no chooser)";
    std::chrono::steady_clock::time_point giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  };
  for (const auto& c : cases) {
    Look look{gtk};
    // The toolkit's own idea of the chooser's folder, read once it shows; then it is cancelled.
    gtk.addTimeout(100, [](void* data) -> int {
      auto& l = *static_cast<Look*>(data);
      void* chooser = nullptr;
      GList* all = l.gtk.toplevels();
      for (GList* at = all; at; at = at->next)
        if (l.gtk.isA(at->data, l.gtk.chooserType()) && l.gtk.visible(at->data)) chooser = at->data;
      l.gtk.freeList(all);
      // The chooser shows, and names its folder once it has taken it in, which a loaded machine
      // can delay past the window's showing.
      const bool waiting = std::chrono::steady_clock::now() < l.giveUp;
      if (!chooser) return waiting ? 1 : 0;
      char* folder = l.gtk.currentFolder(chooser);
      if (!folder && waiting) return 1;
      l.shown = folder ? folder : "(no folder)";
      if (folder) l.gtk.release(folder);
      l.gtk.respond(chooser, -6);  // Cancel
      return 0;
    }, &look);
    FolderDialogSpec spec{"Choose", c.asked};
    EXPECT_EQ(ui.RunFolderDialog(spec), kIdCancel);
    EXPECT_EQ(look.shown, c.opens) << "asked for \"" << c.asked << "\"";
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the toolkit's file chooser does as it closes: it writes its settings (here one of them
// turned over and back). Run by the test below in a process of its own.
TEST_F(Gui, DISABLED_ChooserSettingsWrittenAsTheChooserCloses) {
  void* (*settingsNew)(const char*) = nullptr;
  int (*getBool)(void*, const char*) = nullptr;
  int (*setBool)(void*, const char*, int) = nullptr;
  void (*sync)() = nullptr;
  void (*unref)(void*) = nullptr;
  auto find = [](auto& f, const char* name) { f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(RTLD_DEFAULT, name)); };
  find(settingsNew, "g_settings_new");
  find(getBool, "g_settings_get_boolean");
  find(setBool, "g_settings_set_boolean");
  find(sync, "g_settings_sync");
  find(unref, "g_object_unref");
  if (!settingsNew || !getBool || !setBool || !sync || !unref) GTEST_SKIP() << "not the GTK toolkit";
  void* settings = settingsNew("org.gtk.Settings.FileChooser");
  ASSERT_NE(settings, nullptr);
  const int hidden = getBool(settings, "show-hidden");
  setBool(settings, "show-hidden", !hidden);
  setBool(settings, "show-hidden", hidden);
  sync();
  unref(settings);
}

// The file chooser, where no session bus is, writes nothing to standard error: the toolkit keeps
// its settings in memory instead of a settings store that needs the bus.
TEST_F(Gui, TheChooserWritesNothingToStandardErrorWithoutASessionBus) {
  const std::filesystem::path dir = std::filesystem::path(QX_BINARY_DIR) / "test-tmp" / "no-session-bus";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "runtime");
  const std::string err = (dir / "stderr.txt").string();
  const std::string command = "env -u DBUS_SESSION_BUS_ADDRESS -u GSETTINGS_BACKEND XDG_RUNTIME_DIR='" +
                              (dir / "runtime").string() + "' /proc/" + std::to_string(getpid()) +
                              "/exe --gtest_also_run_disabled_tests --gtest_filter=Gui.DISABLED_ChooserSettingsWritten* "
                              ">/dev/null 2>'" + err + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(err);
  const std::string written = ReadAll(err);
  EXPECT_EQ(written.find("dconf"), std::string::npos) << written;
  EXPECT_EQ(written.find("dbus-launch"), std::string::npos) << written;
}

// A field the user leaves (Tab, or a click into another control) is told so, as a folder field
// that takes its folder only then expects: with real keys and a real click under the window
// manager, each leaving reaches the model once, with the text the field had.
TEST_F(Gui, LeavingAFieldByTabOrByAClickTellsTheField) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  class Fields : public Dialog {
   public:
    Fields() : Dialog(Res().dialogs.at(1)) {
      On(1045, Notify::KillFocus, [this] { left.push_back(Item(1045).text()); });
    }
    std::vector<std::string> left;
  };
  WxUi ui;
  ScopedUiBackend use(ui);
  Fields d;
  ASSERT_TRUE(d.Create());
  ASSERT_EQ(ActivateShownWindow("Window test"), 0);
  PumpWxEvents(10);
  ASSERT_EQ(d.focus(), 1045u);
  EXPECT_EQ(Xdotool({"type", "--delay", "30", "ABC"}), 0);
  EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "Tab"}), 0);
  PumpWxEvents(10);
  EXPECT_EQ(d.left, std::vector<std::string>{"ABC"});
  EXPECT_NE(d.focus(), 1045u);
  EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "shift+Tab", "End"}), 0);
  EXPECT_EQ(Xdotool({"type", "--delay", "30", "D"}), 0);
  PumpWxEvents(10);
  EXPECT_EQ(d.focus(), 1045u);
  auto* list = static_cast<wxWindow*>(ui.NativeControl(d, 1050));
  ASSERT_NE(list, nullptr);
  const wxPoint middle = list->ClientToScreen(wxPoint(list->GetClientSize().x / 2, list->GetClientSize().y / 2));
  EXPECT_EQ(Xdotool({"mousemove", "--sync", std::to_string(middle.x), std::to_string(middle.y), "click", "1"}), 0);
  PumpWxEvents(10);
  EXPECT_EQ(d.left, (std::vector<std::string>{"ABC", "ABCD"}));
  EXPECT_EQ(d.focus(), 1050u);
  d.DestroyWindow();
}

// A dialog opened over another twenty times opens each time where it opened first, on the display
// and in the model: the first time right as its owner shows, before the window manager has framed
// the owner, as every later time. Its place is reckoned from its owner's, and neither its own
// openings nor what the manager has made of its owner so far may move it.
TEST_F(Gui, DialogOpenedTwentyTimesOverItsOwnerOpensInOnePlace) {
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  struct Place {
    Rect model;
    int x = -1, y = -1;
  };
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog owner(Res().dialogs.at(3));
  ASSERT_TRUE(owner.Create());
  std::vector<Place> places;
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE("opening " + std::to_string(i + 1));
    Dialog child(Res().dialogs.at(5), &owner);
    ASSERT_TRUE(child.Create());
    Place p;
    int width = 0, height = 0;
    ASSERT_TRUE(xtest::PlacedWindow("Grows", p.x, p.y, width, height, WxTurn));
    p.model = child.windowRect();
    places.push_back(p);
    child.DestroyWindow();
    ASSERT_TRUE(PumpUntil([] { return xtest::ShownWindow("Grows") == 0; }));
  }
  for (size_t i = 1; i < places.size(); ++i) {
    const Place &first = places[0], &now = places[i];
    EXPECT_EQ(now.x, first.x) << "opening " << i + 1;
    EXPECT_EQ(now.y, first.y) << "opening " << i + 1;
    EXPECT_EQ(now.model.left, first.model.left) << "opening " << i + 1;
    EXPECT_EQ(now.model.top, first.model.top) << "opening " << i + 1;
  }
  owner.DestroyWindow();
}

// The file dialog is made as its caller asks: its own button text, its title, opening in the
// folder of the initial name (a pattern such as "*.PAD" names no file), and an open dialog that is
// not told that the file must exist takes a name typed by the user that is not there (the screen
// chooser takes only the folder of what is chosen, and a folder without screens must be choosable).
// Real keys under the window manager: Ctrl+L, the name, Return.
TEST_F(Gui, FileDialogKeepsTheCallersTitleButtonAndFlags) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  GtkChooserRoutines gtk;
  if (!gtk.Found()) GTEST_SKIP() << "not the GTK toolkit";
  ::setenv("GSETTINGS_BACKEND", "memory", 0);
  // A folder without a file of the dialog's kind, named in Japanese (ソフト: a backslash byte in
  // the code page).
  const std::filesystem::path here =
      std::filesystem::path(QX_BINARY_DIR) / "test-tmp/file-dialog" / "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88";
  std::filesystem::remove_all(here);
  std::filesystem::create_directories(here);
  std::ofstream(here / "OTHER.TXT") << "x";
  WxUi ui;
  ScopedUiBackend use(ui);
  FileDialogSpec spec;
  spec.open = true;
  spec.fileName = here.string() + "/*.PAD";
  spec.flags = 0x0004 | 0x0100 | 0x0002;  // hide read-only, no validation, overwrite prompt
  spec.filter = "Screen (*.PAD)|*.PAD|all (*.*)|*.*||";
  spec.title = "Select folder";
  spec.okText = "Select(&S)";
  std::string button = "(no chooser)", folder, entry = "(no entry)";
  // The user's steps, each taken once the chooser shows what the one before did: Ctrl+L once the
  // chooser has the keyboard (at the X server) and has taken in its folder, the name once its
  // location field has the keyboard, Return once the field holds the whole name.
  enum class Step { Shown, Locating, Typing, Ending, Done } step = Step::Shown;
  ProcessId keys{};
  bool running = false;  // xdotool sends the step's keys
  auto send = [&](std::vector<std::string> argv, Step next) {
    argv.insert(argv.begin(), "xdotool");
    running = SpawnProcess("/usr/bin/xdotool", argv, &keys);
    step = running ? next : Step::Done;
  };
  // The chooser's field that has its keyboard, when that is a text field.
  auto field = [&](void* chooser) -> void* {
    void* f = gtk.focus(chooser);
    return f && gtk.isA(f, gtk.entryType()) ? f : nullptr;
  };
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  wxTimer watch;
  watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    void* chooser = nullptr;
    std::vector<void*> dialogs;
    GList* all = gtk.toplevels();
    for (GList* at = all; at; at = at->next) {
      if (!gtk.visible(at->data) || !gtk.isA(at->data, gtk.dialogType())) continue;
      dialogs.push_back(at->data);
      if (gtk.isA(at->data, gtk.chooserType())) chooser = at->data;
    }
    gtk.freeList(all);
    if (running && TryWaitProcess(keys, nullptr)) running = false;
    if (chooser && !running) {
      void* f = field(chooser);
      if (f) entry = gtk.entryText(f);
      switch (step) {
        case Step::Shown:
          // The chooser names its folder once it has taken it in, which a loaded machine can
          // delay past the window's showing.
          if (xtest::KeyboardTitle() == "Select folder") {
            if (char* at = gtk.currentFolder(chooser)) {
              folder = at;
              gtk.release(at);
              if (void* accept = gtk.buttonFor(chooser, -3)) button = gtk.label(accept) ? gtk.label(accept) : "(none)";
              send({"key", "ctrl+l"}, Step::Locating);
            }
          }
          break;
        case Step::Locating:
          if (f) send({"type", "--delay", "40", "NEW.PAD"}, Step::Typing);
          break;
        case Step::Typing:
        case Step::Ending:
          // The chooser takes Return only once it has looked up the typed name's folder, which it
          // tells nobody: while it stays, Return is pressed again, each time once the press before
          // has been delivered.
          if (f && entry == "NEW.PAD") send({"key", "Return"}, Step::Ending);
          break;
        case Step::Done: break;
      }
    }
    if (std::chrono::steady_clock::now() < giveUp) return;
    // Not taken (a box saying the file must exist, say): every dialog is cancelled, the newest first.
    watch.Stop();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) gtk.respond(*it, -6);
  });
  watch.Start(100);
  const int result = ui.RunFileDialog(spec);
  watch.Stop();
  if (running) WaitProcess(keys);
  EXPECT_EQ(button, "Select(_S)");
  EXPECT_EQ(folder, here.string());
  ASSERT_EQ(result, kIdOk) << "the name field held \"" << entry << "\"";
  EXPECT_EQ(spec.fileName, (here / "NEW.PAD").string());
}

// A button disabled while it has the focus (OK while a dialog's run goes on) hands the focus on to
// a live control: left on the disabled button, the focus took the keys away from the dialog, and
// Escape typed by the user no longer closed it once the run had finished.
TEST_F(Gui, EscapeStillClosesADialogWhoseFocusedButtonWasDisabled) {
  if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(Res().dialogs.at(1));
  ASSERT_TRUE(d.Create());
  PumpWxEvents();
  ASSERT_EQ(ActivateShownWindow("Window test"), 0);
  auto* ok = static_cast<wxWindow*>(ui.NativeControl(d, kIdOk));
  ASSERT_NE(ok, nullptr);
  ok->SetFocus();
  PumpWxEvents();
  ASSERT_EQ(wxWindow::FindFocus(), ok);
  d.Item(kIdOk).Enable(false);
  PumpWxEvents();
  wxWindow* focus = wxWindow::FindFocus();
  ASSERT_NE(focus, nullptr);
  EXPECT_NE(focus, ok);
  EXPECT_TRUE(focus->IsEnabled());
  d.Item(kIdOk).Enable(true);  // the run has finished
  PumpWxEvents();
  EXPECT_EQ(Xdotool({"key", "Escape"}), 0);
  PumpWxEvents(5);
  EXPECT_EQ(d.result(), kIdCancel);
  if (d.created()) d.DestroyWindow();
}

// A pane shown inside a dialog that keeps itself open on Escape and hands the focus to the
// dialog's list, as the operation parameter panes do.
class StationPane : public Dialog {
 public:
  explicit StationPane(Dialog& owner) : Dialog(Res().dialogs.at(4), &owner), owner_(owner) {}
  void OnCancel() override { owner_.SetFocusTo(1142); }

 private:
  Dialog& owner_;
};

// Escape typed by a user in a dialog with a list and a pane inside: from the list it cancels the
// dialog (the list kept the key and the dialog stayed open); from a field of the pane it hands
// the focus to the list, and the next Escape cancels.
TEST_F(Gui, EscapeCancelsADialogFromItsListAndAfterItsPane) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  for (CtrlId focus : {CtrlId(1142), CtrlId(1145)}) {
    WxUi ui;
    ScopedUiBackend use(ui);
    Dialog d(Res().dialogs.at(3));
    ASSERT_TRUE(d.Create());
    d.Item(1142).AddString("Switch RUN");
    d.Item(1142).AddString("Lamp STOP");
    d.Item(1142).SetCurSel(0);
    StationPane pane(d);
    ASSERT_TRUE(pane.Create());
    pane.MoveWindow(Rect{10, 110, 250, 160});
    PumpWxEvents();
    ASSERT_EQ(ActivateShownWindow("Pane host"), 0);
    auto* list = static_cast<wxWindow*>(ui.NativeControl(d, 1142));
    auto* native = static_cast<wxWindow*>(ui.NativeControl(focus == 1142 ? static_cast<Dialog&>(d) : pane, focus));
    ASSERT_NE(native, nullptr);
    native->SetFocus();
    PumpWxEvents();
    ASSERT_EQ(wxWindow::FindFocus(), native) << focus;
    if (focus == 1145) {
      EXPECT_EQ(Xdotool({"key", "Escape"}), 0);
      PumpWxEvents(5);
      EXPECT_EQ(d.result(), kStillOpen);
      EXPECT_EQ(wxWindow::FindFocus(), list);
    }
    EXPECT_EQ(Xdotool({"key", "Escape"}), 0);
    PumpWxEvents(5);
    EXPECT_EQ(d.result(), kIdCancel) << focus;
    if (pane.created()) pane.DestroyWindow();
    if (d.created()) d.DestroyWindow();
  }
}

// A pane whose Escape cancels its owner, as the "Operation parameter" panes do.
class CancellingPane : public Dialog {
 public:
  explicit CancellingPane(Dialog& owner) : Dialog(Res().dialogs.at(4), &owner), owner_(owner) {}
  void OnCancel() override { owner_.OnCancel(); }

 private:
  Dialog& owner_;
};

// Runs modal with the pane inside; once shown, Escape is pressed in the pane's field. If the
// dialog does not end, it ends itself with OK after a few seconds.
class PaneOwner : public Dialog {
 public:
  explicit PaneOwner(WxUi& ui) : Dialog(Res().dialogs.at(3)), ui_(ui) {}
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    SetTimer(1, 50);
    return true;
  }
  void OnTimer(uint32_t id) override {
    KillTimer(id);
    if (id == 1) {  // shown: the pane goes in
      pane_ = std::make_unique<CancellingPane>(*this);
      pane_->Create();
      pane_->MoveWindow(Rect{10, 110, 250, 160});
      SetTimer(2, 100);
      return;
    }
    if (id == 3) {
      EndDialog(kIdOk);
      return;
    }
    // Outside the tick: a dialog that ends inside one of its ticks is ended by the timer.
    wxTheApp->CallAfter([this] { EXPECT_TRUE(ui_.SendControlKey(*pane_, 1145, vk::kEscape)); });
    SetTimer(3, 3000);
  }
  void OnDestroy() override {
    if (pane_ && pane_->created()) pane_->DestroyWindow();
    Dialog::OnDestroy();
  }

 private:
  WxUi& ui_;
  std::unique_ptr<CancellingPane> pane_;
};

// Escape in a field of a pane ends the modal dialog the pane is in when the pane cancels it: the
// dialog's own window goes, not only its model (it stayed on the screen, and no key closed it).
TEST_F(Gui, EscapeInAPaneEndsTheModalDialogItCancels) {
  WxUi ui;
  ScopedUiBackend use(ui);
  PaneOwner d(ui);
  EXPECT_EQ(d.DoModal(), kIdCancel);
}

// Keys typed into the field of a combo box with a limit stop at the limit, as in an edit field:
// the letters typed so far stay in their order, and keys typed after a correction go where the
// caret is.
TEST_F(Gui, TypingIntoALimitedComboFieldStopsAtTheLimit) {
  if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(Res().dialogs.at(2));
  ASSERT_TRUE(d.Create());
  Control& find = d.Item(1054);
  find.AddString("older");
  find.SetLimit(8);
  PumpWxEvents();
  auto* native = dynamic_cast<wxComboBox*>(wxWindow::FindWindowById(1054));
  ASSERT_NE(native, nullptr);
  ASSERT_EQ(ActivateShownWindow("Paste test"), 0);
  native->SetFocus();
  PumpWxEvents();
  // The keys go through the server's input queue, as a user's do.
  EXPECT_EQ(Xdotool({"type", "--delay", "30", "ABCDEFGHIJ"}), 0);
  PumpWxEvents();
  EXPECT_EQ(find.text(), "ABCDEFGH");
  EXPECT_EQ(native->GetValue().utf8_string(), "ABCDEFGH");
  EXPECT_EQ(Xdotool({"key", "--delay", "30", "BackSpace", "BackSpace"}), 0);
  EXPECT_EQ(Xdotool({"type", "--delay", "30", "XYZ"}), 0);
  PumpWxEvents();
  EXPECT_EQ(find.text(), "ABCDEFXY");
  EXPECT_EQ(native->GetValue().utf8_string(), "ABCDEFXY");
  d.DestroyWindow();
}

// A field full to its limit in bytes (eleven Japanese letters take 22 bytes of the code page)
// refuses a letter typed at its start, in an edit and in a combo box's field, as it refuses one
// typed at its end: the letters already there all stay. Real keys, as a user types them.
TEST_F(Gui, AFullFieldOfJapaneseLettersRefusesALetterTypedAtItsStart) {
  if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(Res().dialogs.at(2));
  ASSERT_TRUE(d.Create());
  const std::string full = "表示能力表示能力表示能";
  Control& name = d.Item(1045);
  Control& find = d.Item(1054);
  find.AddString("older");
  for (Control* c : {&name, &find}) {
    c->SetLimit(22);
    c->SetText(full);
  }
  PumpWxEvents();
  ASSERT_EQ(ActivateShownWindow("Paste test"), 0);
  for (CtrlId id : {CtrlId{1045}, CtrlId{1054}}) {
    auto* native = wxWindow::FindWindowById(static_cast<int>(id));
    ASSERT_NE(native, nullptr);
    native->SetFocus();
    PumpWxEvents();
    EXPECT_EQ(Xdotool({"key", "--delay", "30", "Home"}), 0);
    EXPECT_EQ(Xdotool({"type", "--delay", "30", "A"}), 0);
    EXPECT_EQ(Xdotool({"key", "--delay", "30", "End"}), 0);
    EXPECT_EQ(Xdotool({"type", "--delay", "30", "B"}), 0);
    PumpWxEvents();
    EXPECT_EQ(d.Item(id).text(), full) << id;
    auto* entry = dynamic_cast<wxTextEntry*>(native);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetValue().utf8_string(), full) << id;
    // One letter less leaves room for a letter of one byte, at the start too.
    d.Item(id).SetText("表示能力表示能力表示A");
    PumpWxEvents();
    EXPECT_EQ(Xdotool({"key", "--delay", "30", "Home"}), 0);
    EXPECT_EQ(Xdotool({"type", "--delay", "30", "Z"}), 0);
    PumpWxEvents();
    EXPECT_EQ(d.Item(id).text(), "Z表示能力表示能力表示A") << id;
  }
  d.DestroyWindow();
}

// The caret of a field with Japanese letters: a paste lands between the letters the user put the
// caret between, and the caret the program sets shows between the same letters.
TEST_F(Gui, CaretCountsLettersInAFieldWithJapaneseText) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(Res().dialogs.at(2));
  ASSERT_TRUE(d.Create());
  Control& name = d.Item(1045);
  name.SetLimit(20);
  name.SetText("ポンプ");
  PumpWxEvents();
  auto* native = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(1045));
  ASSERT_NE(native, nullptr);
  ASSERT_TRUE(PutOnClipboard(wxString("AB")));
  PasteAtLetter(*native, 1);
  PumpWxEvents();
  EXPECT_EQ(name.text(), "ポABンプ");
  EXPECT_EQ(native->GetValue().utf8_string(), "ポABンプ");
  name.SetSel(static_cast<int>(std::string("ポABン").size()), static_cast<int>(std::string("ポABン").size()));
  PumpWxEvents();
  EXPECT_EQ(native->GetInsertionPoint(), 4);
  d.DestroyWindow();
}

// A log that the program lengthens line by line shows all of it, Japanese letters and line ends
// as they stand, with the caret or the selection where the program put them, and is no typing of
// the user's; a log the program starts afresh shows only the new text.
TEST_F(Gui, MultiLineTextTheProgramLengthensShowsWhole) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(Res().dialogs.at(2));
  ASSERT_TRUE(d.Create());
  Control& log = d.Item(1055);
  auto* native = dynamic_cast<wxTextCtrl*>(static_cast<wxWindow*>(ui.NativeControl(d, 1055)));
  ASSERT_NE(native, nullptr);
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += "Deal with screen ポンプ" + std::to_string(i) + "\r\n..finished\r\n";
    log.SetText(text);
    log.SetSel(static_cast<int>(text.size()), static_cast<int>(text.size()));
  }
  PumpWxEvents();
  EXPECT_EQ(native->GetValue(), wxString::FromUTF8(text.c_str()));
  EXPECT_EQ(native->GetInsertionPoint(), native->GetLastPosition());
  EXPECT_EQ(log.text(), text);
  EXPECT_FALSE(log.modified());
  const std::string closing = "....build was finished\r\n";
  log.SetText(text + closing);
  log.SetSel(static_cast<int>(text.size()), static_cast<int>(text.size() + closing.size()));
  PumpWxEvents();
  EXPECT_EQ(native->GetValue(), wxString::FromUTF8((text + closing).c_str()));
  EXPECT_EQ(native->GetStringSelection(), wxString::FromUTF8(closing.c_str()));
  log.SetText("Build start\r\n");
  PumpWxEvents();
  EXPECT_EQ(native->GetValue(), wxString("Build start\r\n"));
  d.DestroyWindow();
}

// A multi-line text keeps its selection while another field selects its own text (the display
// gives the primary selection to one field at a time), and shows it again with the focus.
TEST_F(Gui, MultiLineTextKeepsItsSelectionWhileAnotherFieldSelects) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(Res().dialogs.at(6));
  ASSERT_TRUE(d.Create());
  Control& text = d.Item(1055);
  text.SetText("alpha beta");
  d.Item(1054).SetText("find");
  d.SetFocusTo(1055);
  PumpWxEvents();
  text.SetSel(6, 10);
  PumpWxEvents();
  auto* native = dynamic_cast<wxTextCtrl*>(static_cast<wxWindow*>(ui.NativeControl(d, 1055)));
  ASSERT_NE(native, nullptr);
  ASSERT_EQ(native->GetStringSelection(), "beta");
  d.SetFocusTo(1054);
  PumpWxEvents();
  d.Item(1054).SetSel(0, 4);  // the field selects its text, as a Find box's does
  PumpWxEvents();
  ASSERT_EQ(ActivateShownWindow("Selections"), 0);
  EXPECT_EQ(Xdotool({"type", "x"}), 0);  // typing there reads the window's selections
  PumpWxEvents();
  EXPECT_EQ(text.selStart(), 6);
  EXPECT_EQ(text.selEnd(), 10);
  d.SetFocusTo(1055);
  PumpWxEvents();
  EXPECT_EQ(native->GetStringSelection(), "beta");
  EXPECT_EQ(text.selStart(), 6);
  d.DestroyWindow();
}

// A modeless dialog that cuts itself shorter as it initialises (a pane hiding its button row) is
// as short on the display: the native window does not run on past the model's place.
TEST_F(Gui, ModelessDialogThatSizesItselfIsThatSizeOnTheDisplay) {
  class Shrinking : public Dialog {
   public:
    Shrinking() : Dialog(Res().dialogs.at(2)) {}
    bool OnInitDialog() override {
      Dialog::OnInitDialog();
      Rect r = windowRect();
      MoveWindow(Rect{r.left, r.top, r.right, r.bottom - 30});
      return true;
    }
  };
  WxUi ui;
  ScopedUiBackend use(ui);
  Shrinking d;
  ASSERT_TRUE(d.Create());
  PumpWxEvents();
  wxWindow* edit = wxWindow::FindWindowById(1045);
  ASSERT_NE(edit, nullptr);
  wxWindow* native = wxGetTopLevelParent(edit);
  const Size full = ui.DialogUnitsToPixels(d.tmpl().size);
  EXPECT_EQ(native->GetClientSize().y, full.cy - 30);
  EXPECT_EQ(native->GetClientSize().x, full.cx);
  d.DestroyWindow();
}

// A dialog stands where it placed itself even when the window manager first puts its window
// elsewhere (over the middle of the screen or of its owner), however long the program and the
// manager take to come to it: until the manager has answered the dialog's request for its own
// place, a place the window reports is not the dialog's, and the window goes back. A place the
// user gives it later is the dialog's.
TEST_F(Gui, DialogKeepsItsOwnPlaceWhenTheWindowManagerPutsItElsewhereFirst) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  class Placed : public Dialog {
   public:
    Placed() : Dialog(Res().dialogs.at(2)) {}
    bool OnInitDialog() override {
      Dialog::OnInitDialog();
      const Rect r = windowRect();
      MoveWindow(Rect{100, 120, 100 + r.Width(), 120 + r.Height()});
      return true;
    }
  };
  WxUi ui;
  ScopedUiBackend use(ui);
  Placed d;
  ASSERT_TRUE(d.Create());
  // The window manager maps the window and puts it elsewhere before the program has turned its
  // event loop since the window showed.
  SyncWxDisplay();
  ASSERT_TRUE(xtest::WindowManagerCaughtUp());
  const unsigned long shown = xtest::ShownWindow("Paste test");
  ASSERT_NE(shown, 0u) << "the window manager has not mapped the dialog";
  ASSERT_EQ(Xdotool({"windowmove", std::to_string(shown), "700", "500"}), 0);
  ASSERT_TRUE(xtest::WindowManagerCaughtUp());
  {
    // Then, as on a busy machine, the program comes to it seconds later, and the window manager
    // comes to the program's request later still: the place the window reports meanwhile is the
    // manager's, not the dialog's. (The hold is the busy machine, not a wait for anything.)
    xtest::StoppedWindowManager busy;
    if (!busy.ok()) GTEST_SKIP() << "the window manager is not openbox";
    std::this_thread::sleep_for(std::chrono::seconds(4));
    for (int i = 0; i < 10; ++i) WxTurn();
    EXPECT_EQ(d.windowRect().left, 100);
    EXPECT_EQ(d.windowRect().top, 120);
  }
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_TRUE(xtest::PlacedWindow("Paste test", x, y, w, h, WxTurn));
  EXPECT_EQ(d.windowRect().left, 100);
  EXPECT_EQ(d.windowRect().top, 120);
  EXPECT_NEAR(x, 100, 24);
  EXPECT_NEAR(y, 120, 40);
  // The user's move, once the dialog stands at its place, is kept.
  ASSERT_EQ(Xdotool({"windowmove", std::to_string(shown), "400", "300"}), 0);
  ASSERT_TRUE(xtest::PlacedWindow("Paste test", x, y, w, h, WxTurn));
  EXPECT_NEAR(x, 400, 24);
  EXPECT_NEAR(y, 300, 40);
  EXPECT_NEAR(d.windowRect().left, 400, 24);
  EXPECT_NEAR(d.windowRect().top, 300, 40);
  d.DestroyWindow();
}

TEST_F(Gui, SheetShowsItsPagesOnTabs) {
  static const ResourceSet pages = ParseResources(R"RES(
dialog 11 "General"
  static 0xFFFF "Name:" pos=7,9,30,8
  edit 1200 pos=40,7,80,12
end
dialog 12 "Device"
  check 1201 "Use" pos=7,7,60,10
end
)RES");
  WxUi ui;
  ScopedUiBackend use(ui);
  PropertyPage one(pages.dialogs.at(11)), two(pages.dialogs.at(12));
  PropertySheet sheet("Switch");
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  sheet.SetOkText("Arrangement");
  ASSERT_TRUE(sheet.Create());
  one.Item(1200).SetText("SWT001");
  EXPECT_TRUE(sheet.SetActivePage(1));
  EXPECT_TRUE(sheet.SetActivePage(0));
  PumpWxEvents();
  std::string path = QX_BINARY_DIR "/screenshots/sheet_test.png";
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  EXPECT_TRUE(ui.SaveScreenshot(sheet, path));
  sheet.DestroyWindow();
  EXPECT_FALSE(one.created());
  EXPECT_FALSE(two.created());
}

// The toolkit gives a shown sheet's keys to the page under it: Escape there cancels the sheet.
TEST_F(Gui, EscapeInASheetsPageCancelsTheSheet) {
  static const ResourceSet pages = ParseResources(R"RES(
dialog 11 "General"
  edit 1200 pos=40,7,80,12
end
)RES");
  WxUi ui;
  ScopedUiBackend use(ui);
  PropertyPage one(pages.dialogs.at(11));
  PropertySheet sheet("Switch");
  sheet.AddPage(&one);
  ASSERT_TRUE(sheet.Create());
  PumpWxEvents();
  ASSERT_TRUE(ui.SendText(one, 1200, "abc"));
  ASSERT_TRUE(ui.SendControlKey(one, 1200, 0x1B));
  EXPECT_EQ(sheet.result(), kIdCancel);
  sheet.DestroyWindow();
}

// Return in a sheet's page presses the sheet's OK, from a drop-down list too; while a drawn list
// is dropped down, Escape and Return are the list's: Escape closes it, Return takes the row, and
// the sheet stays open. Real keys, as a user types them.
TEST_F(Gui, ReturnInAPagesListPressesOkAndAnOpenListKeepsItsKeys) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  static const ResourceSet pages = ParseResources(R"RES(
dialog 11 "Lists"
  combo 1300 pos=7,7,80,60 dropdownlist
  combo 1301 pos=7,27,80,60 dropdownlist ownerdraw
end
)RES");
  ASSERT_TRUE(pages.errors.empty());
  WxUi ui;
  ScopedUiBackend use(ui);
  PropertyPage one(pages.dialogs.at(11));
  PropertySheet sheet("Lists sheet");
  sheet.AddPage(&one);
  ASSERT_TRUE(sheet.Create());
  for (CtrlId id : {1300, 1301}) {
    for (const char* t : {"0", "1", "2"}) one.Item(id).AddString(t);
    one.Item(id).SetCurSel(0);
  }
  PumpWxEvents(5);
  ASSERT_EQ(ActivateShownWindow("Lists sheet"), 0);
  PumpWxEvents(3);
  auto* drawn = dynamic_cast<wxComboCtrl*>(wxWindow::FindWindowById(1301));
  ASSERT_NE(drawn, nullptr);
  one.SetFocusTo(1301);
  PumpWxEvents(3);
  EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "alt+Down"}), 0);
  EXPECT_TRUE(PumpUntil([&] { return drawn->IsPopupShown(); }));
  EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "Escape"}), 0);
  PumpUntil([&] { return !drawn->IsPopupShown(); });
  PumpWxEvents(2);
  EXPECT_FALSE(drawn->IsPopupShown());
  EXPECT_TRUE(sheet.IsOpen()) << "Escape closed the sheet under the open list";
  EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "alt+Down"}), 0);
  EXPECT_TRUE(PumpUntil([&] { return drawn->IsPopupShown(); }));
  EXPECT_EQ(Xdotool({"key", "Down", "Return"}), 0);
  PumpUntil([&] { return !drawn->IsPopupShown(); });
  PumpWxEvents(2);
  EXPECT_FALSE(drawn->IsPopupShown());
  EXPECT_TRUE(sheet.IsOpen()) << "Return in the open list pressed OK";
  EXPECT_EQ(one.Item(1301).curSel(), 1);
  one.SetFocusTo(1300);
  PumpWxEvents(3);
  EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "Return"}), 0);
  PumpWxEvents(5);
  EXPECT_EQ(sheet.result(), kIdOk);
  if (sheet.IsOpen()) sheet.DestroyWindow();
}

// A sheet and its page that end as objects without DestroyWindow (in either order) take their
// native windows with them: the sheet's window leaves the screen, and no drawn list paints from a
// page's controls that have gone (it read freed memory).
TEST_F(Gui, SheetAndPageThatEndWithoutDestroyWindowTakeTheirWindows) {
  static const ResourceSet pages = ParseResources(R"RES(
dialog 11 "Lists"
  combo 1311 pos=7,7,80,60 dropdownlist ownerdraw
end
dialog 12 "Lists"
  combo 1312 pos=7,7,80,60 dropdownlist ownerdraw
end
)RES");
  ASSERT_TRUE(pages.errors.empty());
  WxUi ui;
  ScopedUiBackend use(ui);
  for (const bool pageFirst : {false, true}) {
    SCOPED_TRACE(pageFirst ? "the page ends first" : "the sheet ends first");
    const uint32_t tmpl = pageFirst ? 12 : 11;
    const CtrlId id = pageFirst ? 1312 : 1311;
    const std::string caption = pageFirst ? "Page ends first" : "Sheet ends first";
    auto page = std::make_unique<PropertyPage>(pages.dialogs.at(tmpl));
    auto sheet = std::make_unique<PropertySheet>(caption);
    sheet->AddPage(page.get());
    ASSERT_TRUE(sheet->Create());
    for (const char* t : {"0", "1", "2"}) page->Item(id).AddString(t);
    page->Item(id).SetCurSel(1);
    PumpWxEvents(5);
    ASSERT_NE(dynamic_cast<wxComboCtrl*>(wxWindow::FindWindowById(id)), nullptr);
    PumpUntil([&] { return xtest::HasTopLevel(caption); });
    ASSERT_TRUE(xtest::HasTopLevel(caption));
    if (pageFirst) page.reset();
    sheet.reset();
    page.reset();
    // A paint that was on its way as the objects ended.
    if (wxWindow* drawn = wxWindow::FindWindowById(id)) {
      drawn->Refresh();
      drawn->Update();
    }
    PumpWxEvents(5);
    PumpUntil([&] { return !xtest::HasTopLevel(caption); });
    EXPECT_FALSE(xtest::HasTopLevel(caption)) << "the sheet's window stayed on the screen";
  }
}

// Alt and a label's access key in a sheet's page, typed as a user does: the focus goes to the
// field the label names (the toolkit alone sent the key to the page's tab and left the focus),
// and a check box's key clicks it. The other page carries the same keys.
TEST_F(Gui, AccessKeysOfAPagesLabelsFocusTheFieldsTheyName) {
  if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
  static const ResourceSet pages = ParseResources(R"RES(
dialog 11 "Attribute"
  static 0xFFFF "Name(&N):" pos=7,9,40,8
  edit 1045 pos=50,7,80,12
  static 0xFFFF "Size X(&X):" pos=7,25,40,8
  edit 1046 pos=50,23,40,12
end
dialog 12 "Arrangement"
  static 0xFFFF "Name(&N):" pos=7,9,40,8
  edit 1047 pos=50,7,60,12 autohscroll
  group 1405 "Ream step" pos=7,24,248,46
  static 1406 "Ream and interval X(&X):" pos=13,37,92,8
  static 1408 "Ream" pos=108,37,20,8
  edit 1132 pos=130,35,26,12 number
  spin 1133 buddy=1132 pos=156,35,10,12
  static 1410 "Grid" pos=180,37,18,8
  edit 1205 pos=200,35,26,12 number
  static 1407 "Ream and interval Y(&Y):" pos=13,53,92,8
  static 1409 "Ream" pos=108,53,20,8
  edit 1134 pos=130,51,26,12 number
  spin 1136 buddy=1134 pos=156,51,10,12
  check 1135 "Keep(&K)" pos=13,74,60,10
end
)RES");
  ASSERT_TRUE(pages.errors.empty());
  WxUi ui;
  ScopedUiBackend use(ui);
  PropertyPage attribute(pages.dialogs.at(11)), arrangement(pages.dialogs.at(12));
  PropertySheet sheet("Access keys");
  sheet.AddPage(&attribute);
  sheet.AddPage(&arrangement);
  ASSERT_TRUE(sheet.Create());
  ASSERT_TRUE(sheet.SetActivePage(1));
  PumpWxEvents(5);
  ASSERT_EQ(ActivateShownWindow("Access keys"), 0);
  PumpWxEvents(3);
  auto focused = [](CtrlId id) {
    wxWindow* f = wxWindow::FindFocus();
    return f && f == wxWindow::FindWindowById(id);
  };
  EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "alt+y"}), 0);
  EXPECT_TRUE(PumpUntil([&] { return focused(1134); }));
  EXPECT_EQ(Xdotool({"type", "--delay", "30", "4"}), 0);
  PumpUntil([&] { return arrangement.Item(1134).text() == "4"; });
  EXPECT_EQ(arrangement.Item(1134).text(), "4");
  EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "alt+x"}), 0);
  EXPECT_TRUE(PumpUntil([&] { return focused(1132); }));
  EXPECT_EQ(Xdotool({"type", "--delay", "30", "3"}), 0);
  PumpUntil([&] { return arrangement.Item(1132).text() == "3"; });
  EXPECT_EQ(arrangement.Item(1132).text(), "3");
  EXPECT_EQ(arrangement.Item(1134).text(), "4");
  EXPECT_EQ(sheet.activeIndex(), 1) << "the page stays";
  EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "alt+k"}), 0);
  PumpWxEvents(5);
  EXPECT_EQ(arrangement.Item(1135).check(), 1);
  EXPECT_TRUE(attribute.Item(1046).text().empty());
  sheet.DestroyWindow();
}

// Saves the window's picture and reads it back.
wxImage Shot(WxUi& ui, const Window& w, const std::string& name) {
  std::filesystem::create_directories(QX_BINARY_DIR "/screenshots");
  std::string path = QX_BINARY_DIR "/screenshots/" + name;
  std::filesystem::remove(path);
  EXPECT_TRUE(ui.SaveScreenshot(w, path));
  wxImage img;
  img.LoadFile(path, wxBITMAP_TYPE_PNG);
  return img;
}

// Pixels of a dialog-unit rectangle of a dialog's picture that are darker than the face colour.
int DarkPixels(WxUi& ui, const wxImage& img, Rect dlu) {
  Size at = ui.DialogUnitsToPixels(Size{dlu.left, dlu.top});
  Size to = ui.DialogUnitsToPixels(Size{dlu.right, dlu.bottom});
  int n = 0;
  for (int y = at.cy; y < to.cy && y < img.GetHeight(); ++y)
    for (int x = at.cx; x < to.cx && x < img.GetWidth(); ++x)
      if (img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y) < 3 * 100) ++n;
  return n;
}

TEST_F(Gui, SpinControlsDrawTheirArrowsAndStepTheBuddy) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(Res().dialogs.at(1));
  ASSERT_TRUE(d.Create());
  d.Item(1052).SetRange(0, 10);
  d.Item(1045).SetText("4");
  PumpWxEvents();
  EXPECT_GT(DarkPixels(ui, Shot(ui, d, "spin_test.png"), Rect{124, 7, 134, 19}), 6);
  EXPECT_TRUE(ui.SendSpin(d, 1052, +1));
  EXPECT_EQ(d.Item(1045).text(), "5");
  EXPECT_EQ(ui.NativeText(d, 1045), "5");
  EXPECT_TRUE(ui.SendSpin(d, 1052, -1));
  EXPECT_TRUE(ui.SendSpin(d, 1052, -1));
  EXPECT_EQ(d.Item(1052).position(), 3);
  d.DestroyWindow();
}

TEST_F(Gui, OwnerDrawnListViewRowsComeFromTheCanvas) {
  static const ResourceSet set = ParseResources(R"RES(
dialog 2 "Colours"
  listview 1060 pos=7,7,120,70 report singlesel ownerdraw
  button 1 "OK" default
  button 2 "Cancel"
end
)RES");
  ASSERT_TRUE(set.errors.empty());
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(set.dialogs.at(2));
  ASSERT_TRUE(d.Create());
  Control& lv = d.Item(1060);
  lv.SetItemHeight(16);
  lv.SetDrawHandler([](DrawItem& di) {
    di.surface->Fill(di.state & kItemSelected ? kBlack : Rgb(0, 0, 255));
    for (int x = 0; x < di.surface->width(); ++x) di.surface->Set(x, di.surface->height() - 1, kWhite);
  });
  lv.InsertColumn(0, "Colour", 90);
  lv.InsertColumn(1, "No.", 60);
  for (int i = 0; i < 3; ++i) lv.InsertRow(i, "C" + std::to_string(i));
  lv.SetRowSelected(1, true);
  PumpWxEvents();
  wxImage img = Shot(ui, d, "owner_list_view_test.png");
  ASSERT_TRUE(img.IsOk());
  int blue = 0, black = 0;
  for (int y = 0; y < img.GetHeight(); ++y) {
    for (int x = 0; x < img.GetWidth(); ++x) {
      int r = img.GetRed(x, y), g = img.GetGreen(x, y), b = img.GetBlue(x, y);
      if (r == 0 && g == 0 && b == 255) ++blue;
      if (r == 0 && g == 0 && b == 0) ++black;
    }
  }
  EXPECT_GT(blue, 2 * 100 * 12);  // two rows of some 100 pixels by 15
  EXPECT_GT(black, 100 * 12);     // the selected row
  d.DestroyWindow();
}

TEST_F(Gui, CaptureAndConfinementHoldTheRealPointer) {
  WxUi ui;
  ScopedUiBackend use(ui);
  Dialog d(Res().dialogs.at(1));
  ASSERT_TRUE(d.Create());
  PumpWxEvents();
  Rect r = d.windowRect();
  Rect clip{r.left + 20, r.top + 20, r.left + 80, r.top + 60};
  ui.SetCapture(&d);
  ui.ClipCursor(&clip);
  EXPECT_TRUE(ui.pointerGrabbed());
  EXPECT_FALSE(xtest::OtherClientCanGrab());
  // The server confines the pointer to a window: one covers the rectangle while confined.
  EXPECT_EQ(xtest::ConfineWindowsAt(clip.left, clip.top, clip.Width(), clip.Height()), 1);
  Rect moved{clip.left + 5, clip.top, clip.right, clip.bottom};
  ui.ClipCursor(&moved);
  EXPECT_EQ(xtest::ConfineWindowsAt(moved.left, moved.top, moved.Width(), moved.Height()), 1);
  int x = 0, y = 0;
  ui.ClipCursor(nullptr);  // still captured, no longer confined
  EXPECT_EQ(xtest::ConfineWindowsAt(moved.left, moved.top, moved.Width(), moved.Height()), 0);
  EXPECT_TRUE(ui.pointerGrabbed());
  EXPECT_FALSE(xtest::OtherClientCanGrab());
  // The program may put the pointer where it wants.
  ui.SetCursorPos(Point{r.left + 30, r.top + 30});
  ASSERT_TRUE(xtest::WarpAndQuery(-1, -1, x, y));
  EXPECT_EQ(x, r.left + 30);
  EXPECT_EQ(y, r.top + 30);
  ui.SetCapture(nullptr);
  EXPECT_FALSE(ui.pointerGrabbed());
  EXPECT_TRUE(xtest::OtherClientCanGrab());
  // A window that goes while it holds the capture lets the pointer go.
  ui.SetCapture(&d);
  EXPECT_TRUE(ui.pointerGrabbed());
  d.DestroyWindow();
  EXPECT_FALSE(ui.pointerGrabbed());
  EXPECT_TRUE(xtest::OtherClientCanGrab());
}

TEST_F(Gui, FrameRoutesMenusAndKeysAndShowsBarsAndPanes) {
  static const ResourceSet set = ParseResources(R"RES(
menu 1
  popup "Edit(&E)"
    item 57635 "Cut(&T)\tCtrl+X"
    item 57634 "Copy(&C)\tCtrl+C"
  end
end
accelerators 1
  key "X" 57635 ctrl
end
toolbar 2
  button 57635 "Cut"
  separator
  button 57634 "Copy"
end
)RES");
  ASSERT_TRUE(set.errors.empty());
  WxUi ui;
  ScopedUiBackend use(ui);
  FrameWindow frame;
  CommandTarget view;
  int cuts = 0;
  bool canCopy = false;
  view.OnCommand(57635, [&] { ++cuts; });
  view.OnCommand(57634, [] {});
  view.OnUpdate(57634, [&](CmdUI& u) { u.enabled = canCopy; });
  frame.SetActiveTarget(&view);
  frame.SetMenu(set.menus.at(1));
  frame.SetAccelerators(set.accelerators.at(1));
  frame.AddToolBar(set.toolBars.at(2), 61218, "Standard", DockSide::Top);
  frame.CreateStatusBar({{"Ready", 0, kPaneStretch}, {"CAP", 0, 0}, {"", 0, 0}});
  frame.SetPaneWidthForText(1, "CAP");
  frame.SetPaneWidthForText(2, "99:99.");
  ASSERT_TRUE(frame.Create("Frame test", Rect{40, 40, 520, 360}));
  frame.SetPaneText(2, "12:34.");
  PumpWxEvents();
  EXPECT_TRUE(ui.SendMenu(frame, 57635));
  EXPECT_EQ(cuts, 1);
  // Bars and panes change while shown: the native ones follow.
  frame.ShowBar(61218, false);
  frame.ShowStatusBar(false);
  PumpWxEvents(2);
  frame.ShowBar(61218, true);
  frame.ShowStatusBar(true);
  canCopy = true;
  frame.UpdateToolBars();
  PumpWxEvents(2);
  wxImage img = Shot(ui, frame, "frame_test.png");
  ASSERT_TRUE(img.IsOk());
  EXPECT_GE(img.GetWidth(), 400);
  // The status bar is back at the bottom (not the grey work space).
  int y = img.GetHeight() - 8;
  EXPECT_FALSE(img.GetRed(60, y) == 160 && img.GetGreen(60, y) == 160 && img.GetBlue(60, y) == 160);
  frame.DestroyWindow();
  EXPECT_FALSE(frame.created());
  EXPECT_FALSE(ui.SaveScreenshot(frame, QX_BINARY_DIR "/screenshots/frame_gone.png"));
}

// While the program holds the pointer (a control waiting to be placed in a view: captured and
// confined), the menus still open from the keyboard and their commands arrive; the pointer is
// held again once the menu has closed.
TEST_F(Gui, KeyboardMenusWorkWhileThePointerIsHeld) {
  if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
  static const ResourceSet set = ParseResources(R"RES(
menu 1
  popup "Screen(&S)"
    item 32806 "Open(&O)..."
  end
  popup "Create(&D)"
    item 32844 "Rectangle(&R)"
  end
end
)RES");
  ASSERT_TRUE(set.errors.empty());
  WxUi ui;
  ScopedUiBackend use(ui);
  FrameWindow frame;
  CommandTarget view;
  int opened = 0, rectangles = 0;
  view.OnCommand(32806, [&] { ++opened; });
  view.OnCommand(32844, [&] { ++rectangles; });
  // A menu's items are brought up to date as it opens: the program's word that it is open.
  int screenMenus = 0, createMenus = 0;
  view.OnUpdate(32806, [&](CmdUI& u) {
    u.enabled = true;
    ++screenMenus;
  });
  view.OnUpdate(32844, [&](CmdUI& u) {
    u.enabled = true;
    ++createMenus;
  });
  frame.SetActiveTarget(&view);
  frame.SetMenu(set.menus.at(1));
  ASSERT_TRUE(frame.Create("Held pointer menus", Rect{60, 60, 560, 400}));
  PumpWxEvents();
  const Rect r = frame.windowRect();
  const Rect clip{r.left + 100, r.top + 120, r.left + 300, r.top + 260};
  ui.ClipCursor(&clip);
  ui.SetCapture(&frame);
  ASSERT_TRUE(ui.pointerGrabbed());
  // The keys go through the server's input queue as a user's do (after the window is found,
  // xdotool would send them to it as synthetic events, which the toolkit ignores).
  ASSERT_EQ(ActivateShownWindow("Held pointer menus"), 0);
  const int screenLooks = screenMenus;
  EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "alt+s"}), 0);
  EXPECT_TRUE(PumpUntil([&] { return screenMenus > screenLooks; })) << "the Screen menu did not open";
  EXPECT_EQ(Xdotool({"key", "o"}), 0);
  EXPECT_TRUE(PumpUntil([&] { return opened != 0; }));
  const int createLooks = createMenus;
  EXPECT_EQ(Xdotool({"key", "--clearmodifiers", "alt+d"}), 0);
  EXPECT_TRUE(PumpUntil([&] { return createMenus > createLooks; })) << "the Create menu did not open";
  EXPECT_EQ(Xdotool({"key", "r"}), 0);
  PumpUntil([&] { return rectangles != 0; });
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(rectangles, 1);
  PumpWxEvents(5);
  EXPECT_TRUE(ui.pointerGrabbed()) << "the pointer is held again";
  EXPECT_EQ(xtest::ConfineWindowsAt(clip.left, clip.top, clip.Width(), clip.Height()), 1);
  ui.SetCapture(nullptr);
  ui.ClipCursor(nullptr);
  EXPECT_FALSE(ui.pointerGrabbed());
  frame.DestroyWindow();
}

// A modal dialog whose OK asks two questions in a row (as saving a part over an existing file
// and library member does), answered with real keys: once the dialog has closed, the main
// window has the keyboard again, and its menus open with Alt.
class AsksTwice : public Dialog {
 public:
  explicit AsksTwice(Window* parent) : Dialog(Res().dialogs.at(1), parent) {}
  std::vector<int> answers;
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    SetTimer(1, 1);
    return true;
  }
  // Where it stands once the window manager has placed it and nothing moves it any more.
  void OnTimer(uint32_t id) override {
    KillTimer(id);
    int x = 0, y = 0, width = 0, height = 0;
    EXPECT_TRUE(xtest::PlacedWindow(caption(), x, y, width, height, WxTurn));
    shownAt = windowRect();
    UserClick(kIdOk);
  }
  Rect shownAt;
  void OnOK() override {
    for (const char* caption : {"First question", "Second question"}) {
      MessageBoxSpec s;
      s.text = "File exists. Overwrite ?";
      s.caption = caption;
      s.icon = BoxIcon::Question;
      s.buttons = BoxButtons::OkCancel;
      answers.push_back(ShowMessageBox(s));
    }
    Dialog::OnOK();
  }
};

// A menu bar of one menu, Screen, with its Open command (32806).
const ResourceSet& ScreenOpenMenu() {
  static const ResourceSet set = ParseResources(R"RES(
menu 1
  popup "Screen(&S)"
    item 32806 "Open(&O)..."
  end
end
)RES");
  return set;
}

TEST_F(Gui, MainWindowHasTheKeysAfterQuestionsAskedFromAModalDialog) {
  if (!std::filesystem::exists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed";
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  const ResourceSet& set = ScreenOpenMenu();
  ASSERT_TRUE(set.errors.empty());
  WxUi ui;
  ScopedUiBackend use(ui);
  FrameWindow frame;
  CommandTarget view;
  int opened = 0;
  view.OnCommand(32806, [&] { ++opened; });
  frame.SetActiveTarget(&view);
  frame.SetMenu(set.menus.at(1));
  ASSERT_TRUE(frame.Create("Questions owner", Rect{60, 60, 560, 400}));
  PumpWxEvents();
  // The dialog has an owner, then none (as the library's save dialog has none): either way it
  // stands over the main window, and the main window has the keys once it has gone.
  for (Window* owner : {static_cast<Window*>(&frame), static_cast<Window*>(nullptr)}) {
    SCOPED_TRACE(owner ? "owned" : "without owner");
    ASSERT_EQ(ActivateShownWindow("Questions owner"), 0);
    // Each box is answered with Return through the server's input queue (to whichever window has
    // the keyboard, as a user's key goes) once it has the keyboard: the window manager names it
    // the active window, and the toolkit has given the keyboard to a control of it (a key that
    // comes before is lost). The boxes are looked at in this process and on the test's own
    // connection to the display, which takes a window that goes while it is read as gone; xdotool's
    // own search and window name died of the X error (BadWindow) then.
    std::vector<std::string> asked;
    bool pressing = false;
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      wxWindow* focus = wxWindow::FindFocus();
      wxWindow* top = focus ? wxGetTopLevelParent(focus) : nullptr;
      const std::string title = top ? std::string(top->GetLabel().utf8_str()) : "";
      if (pressing || title.size() < 9 || title.compare(title.size() - 9, 9, " question") != 0) return;
      if (std::find(asked.begin(), asked.end(), title) != asked.end() || xtest::ActiveTitle() != title) return;
      asked.push_back(title);
      pressing = true;
      EXPECT_EQ(Xdotool({"key", "Return"}), 0);
      pressing = false;
    });
    answer.Start(20);
    AsksTwice d(owner);
    const int opens = opened;
    EXPECT_EQ(d.DoModal(), kIdOk);
    answer.Stop();
    EXPECT_EQ(asked, (std::vector<std::string>{"First question", "Second question"}));
    EXPECT_EQ(d.answers, (std::vector<int>{kIdOk, kIdOk}));
    const Rect main = frame.windowRect();
    const Point middle{(d.shownAt.left + d.shownAt.right) / 2, (d.shownAt.top + d.shownAt.bottom) / 2};
    EXPECT_LE(std::abs(middle.x - (main.left + main.right) / 2), 30);
    EXPECT_LE(std::abs(middle.y - (main.top + main.bottom) / 2), 30);
    auto focusInOwner = [] {
      wxWindow* focus = wxWindow::FindFocus();
      return focus && wxGetTopLevelParent(focus)->GetLabel() == "Questions owner";
    };
    PumpUntil([&] { return xtest::ActiveTitle() == "Questions owner" && focusInOwner(); });
    EXPECT_EQ(xtest::ActiveTitle(), "Questions owner");
    EXPECT_TRUE(focusInOwner());
    EXPECT_TRUE(MenuOpenedByKeys("alt+s"));
    EXPECT_EQ(Xdotool({"key", "o"}), 0);
    PumpUntil([&] { return opened != opens; });
    EXPECT_EQ(opened, opens + 1);
  }
  frame.DestroyWindow();
}

// A box asked for while the main window is still opening, as the editor's start-up messages are
// (an empty project file, a damaged library): it stands above the main window and has the
// keyboard, and a real Escape answers it. It used to open unowned and the window manager stacked
// the main window over it, where it could not be seen.
TEST_F(Gui, BoxAskedAsTheMainWindowOpensIsInFrontWithTheKeyboard) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  WxUi ui;
  ScopedUiBackend use(ui);
  FrameWindow frame;
  ASSERT_TRUE(frame.Create("Opening editor", Rect{40, 40, 900, 700}));
  // The box is looked at while it is up: once it has the keyboard and stands above the main
  // window in three looks in a row, or after some seconds, it is answered with a real Escape.
  bool inFront = false;
  int looks = 0, steady = 0;
  std::vector<std::string> stacking;
  std::string active;
  ProcessId key{};
  wxTimer watch;
  watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ++looks;
    stacking = xtest::ShownTitles();
    active = xtest::ActiveTitle();
    auto box = std::find(stacking.begin(), stacking.end(), "Start-up question");
    auto main = std::find(stacking.begin(), stacking.end(), "Opening editor");
    const bool good = active == "Start-up question" && box != stacking.end() && main != stacking.end() && box < main;
    steady = good ? steady + 1 : 0;
    if (steady < 3 && looks < 60) return;
    watch.Stop();
    inFront = steady >= 3;
    if (inFront) SpawnProcess("/usr/bin/xdotool", {"xdotool", "key", "Escape"}, &key);
    else
      for (wxWindow* top : wxTopLevelWindows)
        if (auto* dlg = dynamic_cast<wxDialog*>(top); dlg && dlg->IsModal()) dlg->EndModal(wxID_OK);
  });
  watch.Start(100);
  MessageBoxSpec s;
  s.text = "E105: The project file is empty.";
  s.caption = "Start-up question";
  s.icon = BoxIcon::Exclamation;
  s.buttons = BoxButtons::OkCancel;
  const int answer = ShowMessageBox(s);
  EXPECT_TRUE(inFront) << "active: " << active << "; stacking: " << ::testing::PrintToString(stacking);
  EXPECT_EQ(answer, kIdCancel);
  int code = -1;
  for (int i = 0; inFront && i < 100 && !TryWaitProcess(key, &code); ++i) PumpWxEvents(1);
  frame.DestroyWindow();
}

// The labels of a window's buttons and of the buttons of the windows in it.
void ButtonLabels(wxWindow* w, std::vector<std::string>& labels) {
  for (wxWindow* c : w->GetChildren()) {
    if (auto* b = dynamic_cast<wxButton*>(c)) labels.push_back(b->GetLabel().utf8_string());
    ButtonLabels(c, labels);
  }
}

// Questions show the access letters of their buttons and take the letters typed as a user types
// them, with or without Alt, as the desktop's boxes do; Escape still cancels, and answers No
// where there is no Cancel.
TEST_F(Gui, QuestionsTakeTheLettersOfTheirButtons) {
  if (!HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  WxUi ui;
  ScopedUiBackend use(ui);
  FrameWindow frame;
  ASSERT_TRUE(frame.Create("Letters owner", Rect{60, 60, 560, 400}));
  PumpWxEvents(3);
  ASSERT_EQ(ActivateShownWindow("Letters owner"), 0);
  struct Case {
    BoxButtons buttons;
    std::string keys;
    int answer;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {BoxButtons::YesNo, "n", kIdNo, {"&Yes", "&No"}},
      {BoxButtons::YesNo, "Y", kIdYes, {"&Yes", "&No"}},
      {BoxButtons::YesNo, "Escape", kIdNo, {"&Yes", "&No"}},
      {BoxButtons::YesNoCancel, "alt+n", kIdNo, {"&Yes", "&No", "Cancel"}},
      {BoxButtons::YesNoCancel, "Escape", kIdCancel, {"&Yes", "&No", "Cancel"}},
      {BoxButtons::AbortRetryIgnore, "i", kIdIgnore, {"&Abort", "&Retry", "&Ignore"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> labels;
    int looks = 0;
    ProcessId key{};
    bool typed = false;
    wxTimer watch;
    // Once the box has the keyboard the keys go through the display's input queue; a box that
    // never gets it, or stays open some seconds after the keys, is closed with an answer no case
    // expects.
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      ++looks;
      if (typed && looks < 120) return;
      if (!typed && looks < 60 && xtest::ActiveTitle() != "Letters question") return;
      for (wxWindow* top : wxTopLevelWindows) {
        auto* dlg = dynamic_cast<wxDialog*>(top);
        if (!dlg || !dlg->IsModal()) continue;
        if (labels.empty()) ButtonLabels(dlg, labels);
        if (looks >= 60 && (!typed || looks >= 120)) dlg->EndModal(wxID_OK);
      }
      if (!typed && looks < 60)
        typed = SpawnProcess("/usr/bin/xdotool", {"xdotool", "key", "--clearmodifiers", c.keys}, &key);
      else watch.Stop();
    });
    watch.Start(100);
    MessageBoxSpec s;
    s.text = "Save changes to SCREEN1 ?";
    s.caption = "Letters question";
    s.icon = BoxIcon::Question;
    s.buttons = c.buttons;
    EXPECT_EQ(ShowMessageBox(s), c.answer) << c.keys;
    int code = -1;
    for (int i = 0; typed && i < 100 && !TryWaitProcess(key, &code); ++i) PumpWxEvents(1);
    std::sort(labels.begin(), labels.end());
    std::vector<std::string> want = c.labels;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(labels, want) << c.keys;
  }
  frame.DestroyWindow();
}

// A tool's menu entry shows a check mark while the tool is at work and no mark at all once it is
// left: not the empty check box the toolkit draws beside an unchecked check item.
TEST_F(Gui, MenuEntryLosesItsMarkWithItsCheck) {
  static const ResourceSet set = ParseResources(R"RES(
menu 1
  popup "Create(&C)"
    item 32844 "Rectangle(&R)"
    item 32845 "Circle(&C)"
  end
end
)RES");
  ASSERT_TRUE(set.errors.empty());
  WxUi ui;
  ScopedUiBackend use(ui);
  FrameWindow frame;
  CommandTarget view;
  int tool = 0;
  for (CtrlId id : {32844u, 32845u}) {
    view.OnCommand(id, [&tool, id] { tool = int(id); });
    view.OnUpdate(id, [&tool, id](CmdUI& u) {
      u.enabled = true;
      u.checked = tool == int(id);
    });
  }
  frame.SetActiveTarget(&view);
  frame.SetMenu(set.menus.at(1));
  ASSERT_TRUE(frame.Create("Menu marks", Rect{40, 40, 420, 300}));
  PumpWxEvents();
  EXPECT_EQ(ui.MenuMark(frame, 32844), 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(ui.SendMenu(frame, 32844));
    EXPECT_EQ(ui.MenuMark(frame, 32844), 1);
    EXPECT_EQ(ui.MenuMark(frame, 32845), 0);
    ASSERT_TRUE(ui.SendMenu(frame, 32845));
    EXPECT_EQ(ui.MenuMark(frame, 32844), 0) << "an empty check box beside the tool left";
    EXPECT_EQ(ui.MenuMark(frame, 32845), 1);
  }
  frame.DestroyWindow();
}

TEST_F(Gui, DialogUnitsFollowTheSystemFont) {
  WxUi ui;
  Size s = ui.DialogUnitsToPixels(Size{4, 8});
  EXPECT_GT(s.cx, 3);
  EXPECT_GT(s.cy, 8);
}

// A dialog without an owner is centred over the main window's client area, at the same place
// each time it opens: the toolkit learns the window manager's borders only as the first dialog
// shows, which used to move the main window's outer rectangle, and every later dialog with it,
// about a caption's height down.
TEST_F(Gui, DialogWithoutOwnerOpensAtTheSamePlaceEachTime) {
  if (!xtest::WindowManagerRuns()) GTEST_SKIP() << "no window manager";
  class Measured : public Dialog {
   public:
    Measured() : Dialog(Res().dialogs.at(2)) {}
    int x = -1, y = -1;
    bool OnInitDialog() override {
      Dialog::OnInitDialog();
      SetTimer(1, 1);
      return true;
    }
    // The place is taken once the window manager has put the dialog there and nothing moves it.
    void OnTimer(uint32_t id) override {
      KillTimer(id);
      int w = 0, h = 0;
      if (!xtest::PlacedWindow("Paste test", x, y, w, h, WxTurn)) x = y = -1;
      EndDialog(kIdOk);
    }
  };
  const ResourceSet& set = ScreenOpenMenu();
  ASSERT_TRUE(set.errors.empty());
  WxUi ui;
  ScopedUiBackend use(ui);
  FrameWindow frame;
  frame.SetMenu(set.menus.at(1));
  ASSERT_TRUE(frame.Create("Centring owner", Rect{40, 40, 900, 700}));
  // The owner stands where the window manager put it before a dialog opens.
  int fx = -1, fy = -1, fw = 0, fh = 0;
  ASSERT_TRUE(xtest::PlacedWindow("Centring owner", fx, fy, fw, fh, WxTurn));
  std::vector<std::pair<int, int>> places;
  for (int i = 0; i < 2; ++i) {
    Measured d;
    EXPECT_EQ(d.DoModal(), kIdOk);
    places.emplace_back(d.x, d.y);
    PumpWxEvents(20);
  }
  ASSERT_GE(places[0].first, 0);
  EXPECT_NEAR(places[1].first, places[0].first, 2);
  EXPECT_NEAR(places[1].second, places[0].second, 2);
  frame.DestroyWindow();
  PumpWxEvents(50);
}

}  // namespace
}  // namespace plat
