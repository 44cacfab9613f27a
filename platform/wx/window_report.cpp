/*
 * Answers a signal with a text snapshot of the program's windows. The signal handler only raises a
 * flag; a repeating timer on the toolkit's event loop finds it, builds the text and replaces the
 * report file, so all toolkit calls stay out of the handler. The builder walks the shown top-level
 * windows, descends through their controls, adds rows and menu items, and ends with the child
 * windows. Each line is a tag followed by tab-separated fields, which is why free text passes
 * through one function that removes tabs and line breaks.
 */
#include "platform/wx/window_report.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/odcombo.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>
#include <wx/vlbox.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/wx/wx_internal.h"


namespace plat {

namespace {

// Requests that come before the next timer tick merge into one report.
std::atomic<bool> g_asked{false};

// Building a report allocates memory and calls the toolkit, neither of which a signal handler may
// do.
void OnRequest(int) { g_asked = true; }

// One field of a line: tabs and line breaks become spaces.
std::string Field(const wxString& s, size_t most = 400) {
  // The limit counts bytes of UTF-8, not letters.
  std::string u(s.utf8_str());
  if (u.size() > most) u.resize(most);
  for (char& c : u)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return u;
}

std::string Rect4(const wxRect& r) {
  return std::to_string(r.x) + "\t" + std::to_string(r.y) + "\t" + std::to_string(r.width) + "\t" +
         std::to_string(r.height);
}

// A row of a list or a tree, on the screen.
void Row(std::string& out, int id, wxWindow* in, const wxRect& client) {
  // The rectangle must be in the client coordinates of the window passed with it; only its
  // position changes, not its size.
  wxPoint at = in->ClientToScreen(client.GetPosition());
  out += "row\t" + std::to_string(id) + "\t" + Rect4(wxRect(at, client.GetSize())) + "\n";
}

constexpr int kMostRows = 60;

// The rows a list or a tree shows now; the kind of control, or "" when it is none of them.
std::string Rows(std::string& out, wxWindow* w) {
  const int id = w->GetId();
  if (auto* list = dynamic_cast<wxListCtrl*>(w)) {
    // The generic list's rows are found in its main window, below the header: the tallest of its
    // children (the main window's class has no class information to find it by).
    wxWindow* main = list;
    for (wxWindow* c : list->GetChildren())
      if (c->IsShown() && (main == list || c->GetSize().y > main->GetSize().y)) main = c;
    const wxSize size = main->GetClientSize();
    long last = -1;
    int shown = 0;
    // Probes downwards one pixel line at a time; an item is reported at the first line that hits
    // it, and the later lines of the same item are skipped.
    for (int y = 1; y < size.y && shown < kMostRows; ++y) {
      int flags = 0;
      long item = list->HitTest(wxPoint(8, y), flags);
      if (item < 0 || item == last) continue;
      wxRect r;
      if (!list->GetItemRect(item, r)) continue;
      // The width is held to the visible area: an item 500 wide and 20 high in a client area 300
      // wide gives a row of 300 by 18.
      Row(out, id, main, wxRect(r.x, y, std::max(8, std::min(r.width, size.x)), std::max(1, r.height - 2)));
      last = item;
      ++shown;
    }
    return "list";
  }
  if (auto* tree = dynamic_cast<wxTreeCtrl*>(w)) {
    int shown = 0;
    for (wxTreeItemId item = tree->GetFirstVisibleItem(); item.IsOk() && shown < kMostRows;
         item = tree->GetNextVisible(item), ++shown) {
      wxRect r;
      // The rectangle is that of the label alone, not of the full row width.
      if (!tree->GetBoundingRect(item, r, true)) break;
      // Items come from top to bottom, so the first one below the client area ends the walk.
      if (r.y >= tree->GetClientSize().y) break;
      Row(out, id, tree, r);
    }
    return "tree";
  }
  if (auto* vl = dynamic_cast<wxVListBox*>(w)) {
    // The end is exclusive: with rows 100 to 189 visible, rows 100 to 159 are reported.
    const size_t end = std::min(vl->GetVisibleRowsEnd(), vl->GetVisibleRowsBegin() + kMostRows);
    for (size_t i = vl->GetVisibleRowsBegin(); i < end; ++i) {
      wxRect r = vl->GetItemRect(i);
      if (!r.IsEmpty()) Row(out, id, vl, r);
    }
    return "list";
  }
  if (auto* lb = dynamic_cast<wxListBox*>(w)) {
    const wxSize size = lb->GetClientSize();
    int last = -1, from = 0, shown = 0;
    // A row is written when the item under the probe changes. The extra step at y == size.y counts
    // as no item and so closes the last row: with rows 20 high in an area 50 high, the third is
    // written as y 40, height 10.
    for (int y = 0; y <= size.y && shown < kMostRows; ++y) {
      int item = y < size.y ? lb->HitTest(wxPoint(4, y)) : -1;
      if (item == last) continue;
      if (last >= 0) {
        Row(out, id, lb, wxRect(0, from, size.x, y - from));
        ++shown;
      }
      last = item;
      from = y;
    }
    return "list";
  }
  return "";
}

std::string KindOf(wxWindow* w, std::string& flags) {
  if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
    if (t->IsMultiLine()) flags += "multiline ";
    return t->IsEditable() ? "edit" : "text";
  }
  // Must come before the wxChoice test, because wxGTK derives wxComboBox from wxChoice.
  if (dynamic_cast<wxComboBox*>(w)) return "combo";
  if (dynamic_cast<wxOwnerDrawnComboBox*>(w) || dynamic_cast<wxChoice*>(w)) return "choice";
  if (dynamic_cast<wxCheckBox*>(w)) return "check";
  if (dynamic_cast<wxRadioButton*>(w)) return "radio";
  if (dynamic_cast<wxButton*>(w)) return "button";
  if (dynamic_cast<wxStaticText*>(w)) return "static";
  if (dynamic_cast<wxBookCtrlBase*>(w)) return "notebook";
  return "";
}

wxString ValueOf(wxWindow* w) {
  // Pages count from 1 here; with none selected the toolkit gives -1, which shows as page 0.
  if (auto* b = dynamic_cast<wxBookCtrlBase*>(w))
    return wxString::Format("page %d of %d", b->GetSelection() + 1, int(b->GetPageCount()));
  if (auto* t = dynamic_cast<wxTextCtrl*>(w)) return t->GetValue();
  if (auto* c = dynamic_cast<wxComboBox*>(w)) return c->GetValue();
  return w->GetLabel();
}

void Controls(std::string& out, unsigned long top, wxWindow* parent) {
  for (wxWindow* w : parent->GetChildren()) {
    // Dialogs can be children of another window, but they get their own entry from BuildReport.
    if (w->IsTopLevel() || !w->IsShownOnScreen()) continue;
    std::string flags;
    std::string kind = KindOf(w, flags);
    const size_t before = out.size();
    // Kept apart because the rows must follow the control's line, whose kind depends on what Rows
    // returns.
    std::string rows;
    std::string listKind = Rows(rows, w);
    if (!listKind.empty()) kind = listKind;
    if (kind.empty()) kind = "window";
    if (!w->IsEnabled()) flags += "disabled ";
    if (w->HasFocus()) flags += "focus ";
    out.insert(before, "ctl\t" + std::to_string(top) + "\t" + std::to_string(w->GetId()) + "\t" + kind + "\t" +
                           Rect4(w->GetScreenRect()) + "\t" + flags + "\t" + Field(ValueOf(w)) + "\n");
    out += rows;
    // The children of lists, trees and combo boxes are their own parts.
    if (listKind.empty() && kind != "combo" && kind != "choice") Controls(out, top, w);
  }
}

// The path gathers labels with a leading bar that is dropped on output: "&File" and
// "&Open\tCtrl+O" give "&File|&Open Ctrl+O". A submenu writes no line itself, only its items do.
void MenuItems(std::string& out, wxMenu* menu, const std::string& path) {
  for (wxMenuItem* mi : menu->GetMenuItems()) {
    if (mi->IsSeparator()) continue;
    const std::string p = path + "|" + Field(mi->GetItemLabel());
    if (mi->IsSubMenu()) {
      MenuItems(out, mi->GetSubMenu(), p);
      continue;
    }
    out += "menu\t" + std::string(mi->IsEnabled() ? "1" : "0") + "\t" +
           std::string(mi->IsCheckable() && mi->IsChecked() ? "1" : "0") + "\t" + p.substr(1) + "\n";
  }
}

std::string BuildReport() {
  std::string out = "report\n";
  for (wxWindow* top : wxTopLevelWindows) {
    if (!top->IsShown()) continue;
    const unsigned long xid = wxi::XWindowOf(top);
    // A window without a parent is written with owner 0.
    wxWindow* owner = top->GetParent() ? wxGetTopLevelParent(top->GetParent()) : nullptr;
    const char* kind = dynamic_cast<wxFrame*>(top) ? "frame" : dynamic_cast<wxDialog*>(top) ? "dialog" : "window";
    auto* dlg = dynamic_cast<wxDialog*>(top);
    const wxRect client(top->ClientToScreen(wxPoint(0, 0)), top->GetClientSize());
    out += "top\t" + std::to_string(xid) + "\t" + kind + "\t" + (dlg && dlg->IsModal() ? "modal" : "-") + "\t" +
           std::to_string(owner ? wxi::XWindowOf(owner) : 0) + "\t" + Rect4(top->GetScreenRect()) + "\t" + Rect4(client) +
           "\t" + Field(static_cast<wxTopLevelWindow*>(top)->GetTitle()) + "\n";
    Controls(out, xid, top);
    if (auto* frame = dynamic_cast<wxFrame*>(top); frame && frame->GetMenuBar()) {
      wxMenuBar* bar = frame->GetMenuBar();
      for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        MenuItems(out, bar->GetMenu(i), "|" + Field(bar->GetMenuLabel(i)));
    }
  }
  for (const wxi::ChildReport& c : wxi::ChildWindows())
    out += "child\t" + std::string(c.active ? "1" : "0") + "\t" + (c.shown ? "1" : "0") + "\t" + Field(c.caption) +
           "\t" + Rect4(wxRect(c.viewX, c.viewY, c.viewW, c.viewH)) + "\t" + std::to_string(c.scrollX) + "\t" +
           std::to_string(c.scrollY) + "\t" + (c.focused ? "focus" : "-") + "\n";
  out += "end\n";
  return out;
}

class ReportTimer : public wxTimer {
 public:
  explicit ReportTimer(std::string path) : path_(std::move(path)) {}
  void Notify() override {
    // The flag is cleared before the building starts, so a request arriving meanwhile gets a fresh
    // report at the next tick.
    if (!g_asked.exchange(false)) return;
    const std::string text = BuildReport();
    const std::string tmp = path_ + ".tmp";
    if (FILE* f = std::fopen(tmp.c_str(), "wb")) {
      const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
      // The rename comes only after a full write and a successful close; a reader finds the
      // previous report or the whole new one, never a part.
      if (std::fclose(f) == 0 && ok) std::rename(tmp.c_str(), path_.c_str());
    }
  }

 private:
  std::string path_;
};

}  // namespace

std::string WindowReportText() { return BuildReport(); }

void StartWindowReport() {
  const char* path = std::getenv("QX_WINDOW_REPORT");
  if (!path || !*path) return;
  // Lives as long as the program (the toolkit touches a timer until it stops).
  static ReportTimer* timer = new ReportTimer(path);
  // SIGUSR1 ends a process by default, so a tester must not send it before this handler is in
  // place.
  struct sigaction sa {};
  sa.sa_handler = OnRequest;
  sigemptyset(&sa.sa_mask);
  // Lets restartable system calls interrupted by the signal resume instead of failing with EINTR.
  sa.sa_flags = SA_RESTART;
  sigaction(SIGUSR1, &sa, nullptr);
  // Repeats every 40 ms, which is about the longest a request waits while the event loop is free.
  timer->Start(40);
}

}  // namespace plat
