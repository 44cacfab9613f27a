// The wx back end's controls of dialogs, pages, panes and bars: each model control in a native
// one (owner-drawn lists and combo boxes, pictures, picture buttons and spin arrows drawn here),
// kept in step with the model; and the test hooks that reach the native controls.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dataobj.h>
#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/fontenum.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/odcombo.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>
#include <wx/tooltip.h>
#include <wx/utils.h>
#include <wx/vlbox.h>

#include <dlfcn.h>

#include <algorithm>

#include "platform/wx/wx_peer.h"

namespace plat {

namespace {

// An edit's own font and tab stops: the face when the system has it (else the system's fixed
// pitch face), the height in pixels; tab stops in pixels from the left edge.
void ApplyEditLook(wxTextCtrl& t, const std::optional<Font>& font, const std::vector<int>& tabs) {
  if (font) {
    wxFontInfo info(wxSize(0, font->height > 0 ? font->height : 13));
    info.Family(wxFONTFAMILY_TELETYPE);
    const wxString face = wxString::FromUTF8(font->face.c_str());
    if (!face.empty() && wxFontEnumerator::IsValidFacename(face)) info.FaceName(face);
    if (font->weight >= 700) info.Bold();
    t.SetFont(wxFont(info));
  }
  if (!tabs.empty() && t.IsMultiLine()) {
    wxArrayInt stops;
    for (int px : tabs) stops.Add(px * 254 / 96);  // tenths of a millimetre at 96 dots per inch
    wxTextAttr attr;
    attr.SetTabs(stops);
    t.SetDefaultStyle(attr);
    t.SetStyle(0, t.GetLastPosition(), attr);
  }
}

// The model's limit counts the bytes of the code page (a Japanese letter takes two), where the
// toolkit's counts letters: typing that takes a text beyond it is refused whole, as the toolkit
// refuses a letter beyond its own count, and nothing already there is cut to make room.
bool BeyondByteLimit(const Control& m, const std::string& now) {
  const size_t limit = m.limit();
  if (limit == 0 || (m.style() & style::kEditMultiLine)) return false;
  const size_t bytes = CodePageLength(now);
  return bytes > limit && bytes > CodePageLength(m.text());
}

// A click opens the toolkit's drop-down list in a menu of its own and leaves the keyboard in the
// control that had it, where the arrow keys then went (after a page round trip too). On the
// desktop the list that the user opened has the keyboard: it takes it as its rows drop down.
void TakeKeyboardOnDropDown(wxChoice* ch) {
  using Notify = void (*)(void*, void*, void*);
  using Connect = unsigned long (*)(void*, const char*, Notify, void*, void*, int);
  static const auto connect = reinterpret_cast<Connect>(dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
  if (!connect || !ch->GetHandle()) return;
  const Notify dropped = [](void* widget, void*, void* data) {
    using Get = void (*)(void*, const char*, ...);
    static const auto get = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "g_object_get"));
    int shown = 0;
    if (get) get(widget, "popup-shown", &shown, nullptr);
    auto* list = static_cast<wxChoice*>(data);
    if (shown && list->IsEnabled() && !wxi::KeyboardIn(list)) list->SetFocus();
  };
  // The handler goes with the toolkit's widget, which goes with the control.
  connect(ch->GetHandle(), "notify::popup-shown", dropped, ch, nullptr, 0);
}

}  // namespace

namespace wxi {

bool KeyboardIn(wxWindow* n) {
  bool named = false;
  for (wxWindow* f = wxWindow::FindFocus(); n && f && !named; f = f->GetParent()) named = f == n;
  if (!named) return false;
  using FocusOf = void* (*)(void*);
  using IsAncestor = int (*)(void*, void*);
  static const auto focusOf = reinterpret_cast<FocusOf>(dlsym(RTLD_DEFAULT, "gtk_window_get_focus"));
  static const auto isAncestor = reinterpret_cast<IsAncestor>(dlsym(RTLD_DEFAULT, "gtk_widget_is_ancestor"));
  wxWindow* top = wxGetTopLevelParent(n);
  if (!focusOf || !isAncestor || !top || !top->GetHandle() || !n->GetHandle()) return true;
  void* shown = focusOf(top->GetHandle());
  return shown && (shown == n->GetHandle() || isAncestor(shown, n->GetHandle()));
}

}  // namespace wxi

// The focus mark of a drawn control: a dotted frame one dot inside the rectangle, in black and
// white dots by turns, so that it shows on every colour a swatch can have.
static void DrawFocusMark(wxDC& dc, const wxRect& rect) {
  wxRect r = rect;
  r.Deflate(1);
  if (r.width < 3 || r.height < 3) return;
  const wxPen black(*wxBLACK), white(*wxWHITE);
  int n = 0;
  auto dot = [&](int x, int y) {
    dc.SetPen((n++ & 1) ? white : black);
    dc.DrawPoint(x, y);
  };
  for (int x = r.x; x < r.GetRight(); ++x) dot(x, r.y);
  for (int y = r.y; y < r.GetBottom(); ++y) dot(r.GetRight(), y);
  for (int x = r.GetRight(); x > r.x; --x) dot(x, r.GetBottom());
  for (int y = r.GetBottom(); y > r.y; --y) dot(r.x, y);
  dc.SetPen(wxNullPen);
}

// The owner-drawn controls below paint from the model's control until the model's window goes;
// the toolkit may still paint them until they are deleted, and they then stay empty.
// A drawn drop-down list (colours, tiles, line styles) shows its focus mark on its face while it
// has the keyboard, and a click on it gives it the keyboard, as a list takes it on the desktop
// (the toolkit leaves the caret in the field clicked before, where the arrow keys then went).
// Page Down and Page Up do not move a closed list's choice: its rows are out of sight, and a key
// that means "next page" must not change the value unseen; they page through the open list.
class OwnerCombo : public wxOwnerDrawnComboBox, public wxi::ModelBound {
 public:
  OwnerCombo(wxWindow* parent, int id, wxPoint p, wxSize s, Control* c)
      : wxOwnerDrawnComboBox(parent, id, "", p, s, 0, nullptr, wxCB_READONLY), c_(c) {
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
      const int k = e.GetKeyCode();
      const bool page = k == WXK_PAGEDOWN || k == WXK_PAGEUP || k == WXK_NUMPAD_PAGEDOWN || k == WXK_NUMPAD_PAGEUP;
      if (page && !IsPopupShown()) return;
      e.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      if (!HasFocus()) SetFocus();
      e.Skip();
    });
    auto redraw = [this](wxFocusEvent& e) {
      Refresh();
      e.Skip();
    };
    Bind(wxEVT_SET_FOCUS, redraw);
    Bind(wxEVT_KILL_FOCUS, redraw);
  }
  // The toolkit makes a combo box that gets a child window unable to take the keyboard itself,
  // so that a field inside it takes it instead; the window of the dropped-down list, made as the
  // list first opens, counts as such a child. A drawn list has no field: it goes on taking the
  // keyboard itself. Otherwise, from its first opening on, giving it the keyboard only tells the
  // toolkit's own record (which then names the list) while the display keeps sending the keys
  // to the control that had them, a field of the page once the page has been turned away and back.
  void SetCanFocus(bool) override { wxOwnerDrawnComboBox::SetCanFocus(true); }
  void Detach() override { c_ = nullptr; }
  void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override {
    if (item == wxNOT_FOUND || !c_) return;
    Surface s = c_->Paint(item, rect.width, rect.height, (flags & wxODCB_PAINTING_SELECTED) ? kItemSelected : 0);
    if (s.empty()) dc.DrawText(GetString(static_cast<unsigned>(item)), rect.x + 2, rect.y);
    else dc.DrawBitmap(wxBitmap(ToImage(s)), rect.x, rect.y);
    if ((flags & wxODCB_PAINTING_CONTROL) && HasFocus() && !IsPopupShown()) DrawFocusMark(dc, rect);
  }
  wxCoord OnMeasureItem(size_t) const override { return c_ && c_->itemHeight() > 0 ? c_->itemHeight() : 16; }

 private:
  Control* c_;
};

// A drawn list box shows the focus mark on its current row while it has the keyboard.
class OwnerList : public wxVListBox, public wxi::ModelBound {
 public:
  OwnerList(wxWindow* parent, int id, wxPoint p, wxSize s, Control* c)
      : wxVListBox(parent, id, p, s, wxBORDER_SUNKEN), c_(c) {
    auto redraw = [this](wxFocusEvent& e) {
      Refresh();
      e.Skip();
    };
    Bind(wxEVT_SET_FOCUS, redraw);
    Bind(wxEVT_KILL_FOCUS, redraw);
  }
  void Detach() override { c_ = nullptr; }
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override {
    if (!c_) return;
    Surface s = c_->Paint(static_cast<int>(n), rect.width, rect.height, IsSelected(n) ? kItemSelected : 0);
    if (s.empty()) dc.DrawText(W(c_->ItemText(static_cast<int>(n))), rect.x + 2, rect.y);
    else dc.DrawBitmap(wxBitmap(ToImage(s)), rect.x, rect.y);
    if (HasFocus() && IsCurrent(n)) DrawFocusMark(dc, rect);
  }
  wxCoord OnMeasureItem(size_t) const override { return c_ && c_->itemHeight() > 0 ? c_->itemHeight() : 16; }

 private:
  Control* c_;
};

// A picture painted from the model: the control's own picture, or its owner-draw handler.
class PicturePanel : public wxPanel, public wxi::ModelBound {
 public:
  PicturePanel(wxWindow* parent, int id, wxPoint p, wxSize s, Control* c) : wxPanel(parent, id, p, s), c_(c) {
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      wxSize size = GetClientSize();
      if (!c_) return;
      if (c_->ownerDrawn()) {
        Surface s = c_->Paint(-1, size.x, size.y);
        if (!s.empty()) dc.DrawBitmap(wxBitmap(ToImage(s)), 0, 0);
      } else if (const Surface* b = c_->bitmap()) {
        dc.DrawBitmap(wxBitmap(ToImage(*b)), 0, 0);
      }
    });
  }
  void Detach() override { c_ = nullptr; }

 private:
  Control* c_;
};

// A push button that shows only the model's picture, drawn here on a raised face (the toolkit's
// buttons keep a padding that leaves no room for a picture in a small tool button). The picture
// moves one dot down and right while the button is held; a release over it clicks. A button
// whose owner draws it (a library member's preview) is drawn by the owner in its state (held,
// with the keyboard); the owner hears of the keyboard coming and going through a drawing of the
// focus alone, as it draws its focus mark.
class PictureButton : public wxControl, public wxi::ModelBound {
 public:
  PictureButton(wxWindow* parent, int id, wxPoint p, wxSize s, Control* c, std::function<void()> click)
      : wxControl(parent, id, p, s, wxBORDER_NONE), c_(c), click_(std::move(click)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Draw(); });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { FocusDrawn(e, true); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { FocusDrawn(e, false); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
      down_ = true;
      if (!HasCapture()) CaptureMouse();
      Refresh(false);
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      if (HasCapture()) ReleaseMouse();
      bool was = down_;
      down_ = false;
      Refresh(false);
      if (was && GetClientRect().Contains(e.GetPosition()) && click_) click_();
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { down_ = false; });
  }
  void Detach() override {
    c_ = nullptr;
    click_ = nullptr;
  }

 private:
  void FocusDrawn(wxFocusEvent& e, bool focused) {
    e.Skip();
    if (!c_ || !c_->ownerDrawn()) return;
    const wxSize size = GetClientSize();
    c_->Paint(-1, size.x, size.y, focused ? kItemFocus : 0, kDrawFocus);
    Refresh(false);
  }
  void Draw() {
    wxPaintDC dc(this);
    wxSize size = GetClientSize();
    if (c_ && c_->ownerDrawn()) {
      const uint32_t state = (down_ ? kItemSelected : 0) | (HasFocus() ? kItemFocus : 0);
      Surface s = c_->Paint(-1, size.x, size.y, state, kDrawEntire | (down_ ? kDrawSelect : 0));
      if (!s.empty()) dc.DrawBitmap(wxBitmap(ToImage(s)), 0, 0);
      return;
    }
    dc.SetBrush(wxBrush(wxColour(192, 192, 192)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(0, 0, size.x, size.y);
    wxColour light = down_ ? wxColour(64, 64, 64) : *wxWHITE, dark = down_ ? *wxWHITE : wxColour(64, 64, 64);
    dc.SetPen(wxPen(light));
    dc.DrawLine(0, 0, size.x - 1, 0);
    dc.DrawLine(0, 0, 0, size.y - 1);
    dc.SetPen(wxPen(dark));
    dc.DrawLine(size.x - 1, 0, size.x - 1, size.y);
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    if (const Surface* b = c_ ? c_->bitmap() : nullptr) {
      int x = (size.x - b->width()) / 2 + (down_ ? 1 : 0), y = (size.y - b->height()) / 2 + (down_ ? 1 : 0);
      dc.DrawBitmap(wxBitmap(ToImage(*b)), x, y);
    }
  }

  Control* c_;
  std::function<void()> click_;
  bool down_ = false;
};

// An up-down control drawn here: two arrow buttons stacked. (The toolkit's own spin button needs
// far more room than the templates give it and draws nothing in less.) A press steps once, and
// holding the button repeats.
class SpinArrows : public wxControl, public wxi::ModelBound {
 public:
  SpinArrows(wxWindow* parent, int id, wxPoint p, wxSize s, std::function<void(int)> step)
      : wxControl(parent, id, p, s, wxBORDER_NONE), step_(std::move(step)) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Draw(); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { Press(e.GetY()); });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { Press(e.GetY()); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { Stop(); });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { Stop(); });
    repeat_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (pressed_ == 0 || !step_) return;
      step_(pressed_);
      repeat_.StartOnce(60);
    });
  }
  ~SpinArrows() override {
    repeat_.Stop();
    if (HasCapture()) ReleaseMouse();
  }
  bool AcceptsFocus() const override { return false; }
  // The repeat timer is no window: it is stopped here, and steps go nowhere from now on.
  void Detach() override {
    repeat_.Stop();
    pressed_ = 0;
    step_ = nullptr;
  }
  // For tests: the arrow as a click gives it.
  void Click(int arrow) {
    if (!step_) return;
    pressed_ = arrow;
    step_(arrow);
    pressed_ = 0;
    Refresh();
  }

 protected:
  wxSize DoGetBestSize() const override { return FromDIP(wxSize(16, 22)); }

 private:
  void Press(int y) {
    if (!IsEnabled() || !step_) return;
    pressed_ = y < GetClientSize().y / 2 ? 1 : -1;
    if (!HasCapture()) CaptureMouse();
    Refresh();
    repeat_.StartOnce(400);
    step_(pressed_);
  }
  void Stop() {
    repeat_.Stop();
    pressed_ = 0;
    if (HasCapture()) ReleaseMouse();
    Refresh();
  }
  void Draw() {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    wxSize sz = GetClientSize();
    int half = sz.y / 2;
    wxRect up(0, 0, sz.x, half), down(0, half, sz.x, sz.y - half);
    wxRendererNative& r = wxRendererNative::Get();
    int flags = IsEnabled() ? 0 : static_cast<int>(wxCONTROL_DISABLED);
    r.DrawPushButton(this, dc, up, flags | (pressed_ > 0 ? static_cast<int>(wxCONTROL_PRESSED) : 0));
    r.DrawPushButton(this, dc, down, flags | (pressed_ < 0 ? static_cast<int>(wxCONTROL_PRESSED) : 0));
    wxColour c = wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT);
    dc.SetPen(wxPen(c));
    dc.SetBrush(wxBrush(c));
    Arrow(dc, up, true);
    Arrow(dc, down, false);
  }
  static void Arrow(wxDC& dc, const wxRect& r, bool upwards) {
    int w = std::max(3, std::min(r.width - 6, 7));
    if (w % 2 == 0) --w;
    int h = (w + 1) / 2;
    int cx = r.x + r.width / 2, top = r.y + (r.height - h) / 2;
    wxPoint pts[3];
    if (upwards) {
      pts[0] = wxPoint(cx - w / 2, top + h - 1);
      pts[1] = wxPoint(cx + w / 2, top + h - 1);
      pts[2] = wxPoint(cx, top);
    } else {
      pts[0] = wxPoint(cx - w / 2, top);
      pts[1] = wxPoint(cx + w / 2, top);
      pts[2] = wxPoint(cx, top + h - 1);
    }
    dc.DrawPolygon(3, pts);
  }

  std::function<void(int)> step_;
  wxTimer repeat_;
  int pressed_ = 0;
};

bool NativePeer::Paste(CtrlId cid, wxTextEntry& entry) {
  Control* m = model_.Find(cid);
  if (!m || m->limit() == 0 || (m->style() & style::kEditMultiLine)) return false;
  wxTextDataObject data;
  bool got = false;
  if (wxTheClipboard->Open()) {
    got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
  }
  if (!got) return false;
  const std::string pasted = U(data.GetText());
  std::weak_ptr<bool> alive = alive_;
  User(cid, [&] {
    model_.UserType(cid, pasted);
    if (alive.expired()) return;
    if (Control* kept = model_.Find(cid)) {
      Sync(*kept);
      entry.SetSelection(LetterIndexOf(kept->text(), kept->selStart()), LetterIndexOf(kept->text(), kept->selEnd()));
    }
  });
  return true;
}

void NativePeer::Create(Control& c) {
  const Rect& r = c.pos();
  wxPoint p = Px(r.left, r.top);
  wxSize s = PxSize(r.Width(), r.Height());
  int id = c.id() == 0xFFFF || c.id() == 0 ? wxID_ANY : static_cast<int>(c.id());
  CtrlId cid = c.id();
  placed_[cid] = r;
  if (wxWindow* m = CreateModelControl(*this, host_, c, p, s)) {
    lastKind_ = c.kind();
    natives_[cid] = m;
    return;
  }
  wxWindow* w = nullptr;
  switch (c.kind()) {
    case CtrlKind::Static: {
      long align = c.align() == 1 ? wxALIGN_CENTRE_HORIZONTAL : c.align() == 2 ? wxALIGN_RIGHT : wxALIGN_LEFT;
      w = new wxStaticText(host_, id, W(c.text()), p, s, align | wxST_NO_AUTORESIZE);
      break;
    }
    case CtrlKind::GroupBox: w = new wxStaticBox(host_, id, W(c.text()), p, s); break;
    case CtrlKind::PushButton: {
      if (c.style() & style::kOwnerDraw) {
        w = new PictureButton(host_, id, p, s, &c, [this, cid] { User(cid, [&] { model_.UserClick(cid); }); });
        ForwardMouse(*this, w, cid);  // a picture may follow the pointer
        break;
      }
      // Narrow keys keep their label with the toolkit's tightest padding.
      auto* b = new wxButton(host_, id, W(c.text()), p, s, r.Width() < 40 ? wxBU_EXACTFIT : 0);
      if (c.style() & style::kDefault) b->SetDefault();
      b->Bind(wxEVT_BUTTON, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
      w = b;
      break;
    }
    case CtrlKind::CheckBox:
      if ((c.style() & style::kPushLike) && r.Width() < 40) {
        // The toolkit's toggle buttons drop the label when narrow; a plain button shows it (and
        // such keys show their state in the label).
        auto* b = new wxButton(host_, id, W(c.text()), p, s, wxBU_EXACTFIT);
        b->Bind(wxEVT_BUTTON, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
        w = b;
      } else if (c.style() & style::kPushLike) {
        auto* t = new wxToggleButton(host_, id, W(c.text()), p, s);
        t->Bind(wxEVT_TOGGLEBUTTON, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
        w = t;
      } else {
        auto* b = new wxCheckBox(host_, id, W(c.text()), p, s);
        b->Bind(wxEVT_CHECKBOX, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
        w = b;
      }
      break;
    case CtrlKind::RadioButton: {
      // Native groups start where the model's do; the model decides which button is checked.
      bool starts = (c.style() & style::kGroup) || lastKind_ != CtrlKind::RadioButton;
      auto* b = new wxRadioButton(host_, id, W(c.text()), p, s, starts ? wxRB_GROUP : 0);
      b->Bind(wxEVT_RADIOBUTTON, [this, cid](wxCommandEvent&) { User(cid, [&] { model_.UserClick(cid); }); });
      w = b;
      break;
    }
    case CtrlKind::Edit:
    case CtrlKind::RichEdit: {
      long st = 0;
      if (c.kind() == CtrlKind::RichEdit || (c.style() & style::kEditMultiLine)) st |= wxTE_MULTILINE;
      if (c.style() & style::kEditReadOnly) st |= wxTE_READONLY;
      auto* t = new wxTextCtrl(host_, id, W(c.text()), p, s, st);
      // A digits-only field refuses any other character: its text and selection stay as they were
      // before the key (the toolkit has already put the character in, over the selection).
      auto before = std::make_shared<std::pair<long, long>>(0, 0);
      t->Bind(wxEVT_KEY_DOWN, [t, before](wxKeyEvent& e) {
        t->GetSelection(&before->first, &before->second);
        e.Skip();
      });
      t->Bind(wxEVT_TEXT, [this, cid, t, before](wxCommandEvent&) {
        std::string now = U(t->GetValue());
        Control* m = model_.Find(cid);
        if (!m || m->text() == now) return;
        auto others = [](const std::string& text) {
          return std::count_if(text.begin(), text.end(), [](char ch) { return ch < '0' || ch > '9'; });
        };
        if (((m->style() & style::kEditNumber) && others(now) > others(m->text())) || BeyondByteLimit(*m, now)) {
          t->ChangeValue(W(m->text()));
          t->SetSelection(before->first, before->second);
          wxBell();
          return;
        }
        User(cid, [&] { model_.UserSetText(cid, now); });
      });
      if (st & wxTE_MULTILINE) {
        // The selection a multi-line text had as it lost the focus is the model's until it has
        // the focus again, and shows again then (a click into it places the caret afterwards).
        std::weak_ptr<bool> alive = alive_;
        t->Bind(wxEVT_KILL_FOCUS, [this, alive, cid, t](wxFocusEvent& e) {
          e.Skip();
          Control* m = alive.expired() ? nullptr : model_.Find(cid);
          if (!m) return;
          // A window opening over this one may have taken the selection already, leaving only the
          // caret at one end of it: the model keeps the selection it read last.
          long from = 0, to = 0;
          t->GetSelection(&from, &to);
          const bool taken = from == to && m->selStart() != m->selEnd() &&
                             (from == LetterIndexOf(m->text(), m->selStart()) ||
                              from == LetterIndexOf(m->text(), m->selEnd()));
          if (!taken) PullSelection(cid, t);
        });
        t->Bind(wxEVT_SET_FOCUS, [this, alive, cid, t](wxFocusEvent& e) {
          Control* m = alive.expired() ? nullptr : model_.Find(cid);
          if (m && U(t->GetValue()) == m->text())
            t->SetSelection(LetterIndexOf(m->text(), m->selStart()), LetterIndexOf(m->text(), m->selEnd()));
          e.Skip();
        });
      }
      t->Bind(wxEVT_TEXT_PASTE, [this, cid, t](wxClipboardTextEvent& e) {
        if (!Paste(cid, *t)) e.Skip();  // the toolkit's own paste, then
      });
      t->Bind(wxEVT_CONTEXT_MENU, [this, cid, t](wxContextMenuEvent& e) {
        wxPoint at = e.GetPosition();
        // Asked for from the keyboard: the menu shows at the caret.
        if (at == wxDefaultPosition) {
          wxPoint caret = t->PositionToCoords(t->GetInsertionPoint());
          at = t->ClientToScreen(caret == wxDefaultPosition ? wxPoint(0, 0) : caret);
        }
        User(cid, [&] { model_.UserRightClick(cid, Point{at.x, at.y}); });
      });
      w = t;
      break;
    }
    case CtrlKind::ComboBox:
      if (c.style() & style::kOwnerDraw) {
        auto* o = new OwnerCombo(host_, id, p, wxSize(s.x, -1), &c);
        o->Bind(wxEVT_COMBOBOX, [this, cid, o](wxCommandEvent&) {
          int sel = o->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        w = o;
      } else if ((c.style() & style::kDropDownList) == style::kDropDownList) {
        auto* ch = new wxChoice(host_, id, p, wxSize(s.x, -1));
        TakeKeyboardOnDropDown(ch);
        ch->Bind(wxEVT_CHOICE, [this, cid, ch](wxCommandEvent&) {
          int sel = ch->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        w = ch;
      } else {
        auto* cb = new wxComboBox(host_, id, "", p, wxSize(s.x, -1));
        cb->Bind(wxEVT_COMBOBOX, [this, cid, cb](wxCommandEvent&) {
          int sel = cb->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        cb->Bind(wxEVT_TEXT_PASTE, [this, cid, cb](wxClipboardTextEvent& e) {
          if (!Paste(cid, *cb)) e.Skip();
        });
        // Text typed into the edit field goes to the model as the user's text.
        cb->Bind(wxEVT_TEXT, [this, cid, cb](wxCommandEvent&) {
          std::string now = U(cb->GetValue());
          Control* m = model_.Find(cid);
          if (!m || m->text() == now) return;
          if (BeyondByteLimit(*m, now)) {
            // The caret goes back to where the refused letters were typed.
            const long typed = static_cast<long>(cb->GetValue().length()) - static_cast<long>(W(m->text()).length());
            const long at = std::max(0L, cb->GetInsertionPoint() - std::max(0L, typed));
            cb->ChangeValue(W(m->text()));
            cb->SetInsertionPoint(at);
            wxBell();
            return;
          }
          User(cid, [&] { model_.UserSetText(cid, now); });
        });
        w = cb;
      }
      break;
    case CtrlKind::ListBox:
      if (c.style() & style::kOwnerDraw) {
        auto* l = new OwnerList(host_, id, p, s, &c);
        l->Bind(wxEVT_LISTBOX, [this, cid, l](wxCommandEvent&) {
          int sel = l->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        l->Bind(wxEVT_LISTBOX_DCLICK, [this, cid, l](wxCommandEvent&) {
          int sel = l->GetSelection();
          User(cid, [&] { model_.UserDoubleClick(cid, sel); });
        });
        w = l;
      } else {
        auto* l = new wxListBox(host_, id, p, s);
        l->Bind(wxEVT_LISTBOX, [this, cid, l](wxCommandEvent&) {
          int sel = l->GetSelection();
          User(cid, [&] { model_.UserSelect(cid, sel); });
        });
        l->Bind(wxEVT_LISTBOX_DCLICK, [this, cid, l](wxCommandEvent&) {
          int sel = l->GetSelection();
          User(cid, [&] { model_.UserDoubleClick(cid, sel); });
        });
        w = l;
      }
      break;
    case CtrlKind::ListView:
    case CtrlKind::TreeView:
    case CtrlKind::ScrollBar:
    case CtrlKind::Progress: break;  // made above
    case CtrlKind::Spin: {
      w = new SpinArrows(host_, id, p, s, [this, cid](int arrow) { User(cid, [&] { model_.UserSpinStep(cid, arrow); }); });
      break;
    }
    case CtrlKind::Slider: {
      auto* sl = new wxSlider(host_, id, 0, 0, 100, p, s,
                              (c.style() & style::kVertical) ? wxSL_VERTICAL : wxSL_HORIZONTAL);
      sl->Bind(wxEVT_SLIDER, [this, cid, sl](wxCommandEvent&) {
        int pos = sl->GetValue();
        User(cid, [&] { model_.UserSetPosition(cid, pos); });
      });
      w = sl;
      break;
    }
    case CtrlKind::Picture: {
      // Pictures report a click of the left button.
      w = new PicturePanel(host_, id, p, s, &c);
      w->Bind(wxEVT_LEFT_UP, [this, cid](wxMouseEvent& e) {
        e.Skip();
        User(cid, [&] { model_.UserClick(cid); });
      });
      ForwardMouse(*this, w, cid);  // a picture may follow the pointer (a preview's comment)
      break;
    }
  }
  lastKind_ = c.kind();
  if (!w) return;
  natives_[c.id()] = w;
  // The toolkit draws a check box or radio button no narrower than its mark and label need (it
  // complains when given less): one narrower in the template gets that width.
  if (c.kind() == CtrlKind::CheckBox || c.kind() == CtrlKind::RadioButton) {
    const int need = w->GetBestSize().x;
    if (need > s.x) w->SetSize(p.x, p.y, need, s.y);
  }
}

void NativePeer::Sync(Control& c) {
  auto it = natives_.find(c.id());
  if (it == natives_.end()) return;
  wxWindow* w = it->second;
  // A control disabled or hidden while it has the focus hands the focus on (the toolkit would
  // leave it on the control, or on none, where keys such as Escape no longer reach the dialog).
  const bool passFocus = ((!c.enabled() && w->IsEnabled()) || (!c.visible() && w->IsShown())) &&
                         wxWindow::FindFocus() == w;
  w->Enable(c.enabled());
  if (passFocus) w->Navigate();
  w->Show(c.visible());
  if (c.tipActive()) {
    w->SetToolTip(W(c.tip()));
    wxToolTip::SetDelay(c.tipDelay());
  } else {
    w->UnsetToolTip();
  }
  // A control the program moved (a dialog laying itself out on a resize) moves with it.
  if (auto at = placed_.find(c.id()); at != placed_.end() && !(at->second == c.pos())) {
    at->second = c.pos();
    wxPoint p = Px(c.pos().left, c.pos().top);
    wxSize sz = PxSize(c.pos().Width(), c.pos().Height());
    if (c.kind() == CtrlKind::ComboBox) sz.y = w->GetSize().y;  // a combo keeps its own height
    if (c.kind() == CtrlKind::CheckBox || c.kind() == CtrlKind::RadioButton) sz.x = std::max(sz.x, w->GetBestSize().x);
    w->SetSize(p.x, p.y, sz.x, sz.y);
  }
  if (auto* m = dynamic_cast<ModelControl*>(w)) {
    m->Sync();
    return;
  }
  switch (c.kind()) {
    case CtrlKind::Static:
    case CtrlKind::GroupBox:
      if (U(w->GetLabel()) != c.text()) w->SetLabel(W(c.text()));
      break;
    case CtrlKind::PushButton: {
      auto* b = dynamic_cast<wxButton*>(w);
      if (!b) {
        w->Refresh(false);
        break;
      }
      if (U(b->GetLabel()) != c.text()) b->SetLabel(W(c.text()));
      if (c.bitmap()) b->SetBitmap(wxBitmap(ToImage(*c.bitmap())));
      break;
    }
    case CtrlKind::CheckBox:
      if (auto* t = dynamic_cast<wxToggleButton*>(w)) {
        t->SetValue(c.check() != 0);
        if (U(t->GetLabel()) != c.text()) t->SetLabel(W(c.text()));
      } else if (auto* b = dynamic_cast<wxCheckBox*>(w)) {
        b->SetValue(c.check() != 0);
        if (U(b->GetLabel()) != c.text()) b->SetLabel(W(c.text()));
      } else if (U(w->GetLabel()) != c.text()) {
        w->SetLabel(W(c.text()));
      }
      break;
    case CtrlKind::RadioButton: {
      auto* b = static_cast<wxRadioButton*>(w);
      if (c.check() != 0) b->SetValue(true);  // a native group always keeps one checked
      if (U(b->GetLabel()) != c.text()) b->SetLabel(W(c.text()));
      break;
    }
    case CtrlKind::Edit:
    case CtrlKind::RichEdit: {
      auto* t = static_cast<wxTextCtrl*>(w);
      const wxString shown = W(c.text());
      if (!(c.style() & style::kEditMultiLine) && c.kind() == CtrlKind::Edit) {
        // A limit only stops typing: a longer text the program put there stays whole, where the
        // toolkit would cut it (the model then refuses further typing by itself).
        unsigned long limit = static_cast<unsigned long>(c.limit());
        if (limit != 0 && shown.length() > limit) limit = 0;
        t->SetMaxLength(limit);
      }
      if (const wxString now = t->GetValue(); now != shown) {
        // A text the program lengthened (a log that grows by lines) gets only its new end, so
        // that the toolkit lays out only what is new; its change report finds the model's text.
        if ((c.style() & style::kEditMultiLine) && shown.length() > now.length() && shown.StartsWith(now))
          t->AppendText(shown.Mid(now.length()));
        else
          t->ChangeValue(shown);
      }
      auto& look = looks_[c.id()];
      if (look.first != c.font() || look.second != c.tabStops()) {
        look = {c.font(), c.tabStops()};
        ApplyEditLook(*t, c.font(), c.tabStops());
      }
      t->SetEditable(!(c.style() & style::kEditReadOnly));
      long from = 0, to = 0;
      t->GetSelection(&from, &to);
      const long start = LetterIndexOf(c.text(), c.selStart()), end = LetterIndexOf(c.text(), c.selEnd());
      if (!pulling_ && (from != start || to != end)) t->SetSelection(start, end);
      break;
    }
    case CtrlKind::ComboBox:
    case CtrlKind::ListBox: {
      if (auto* ol = dynamic_cast<OwnerList*>(w)) {
        ol->SetItemCount(static_cast<size_t>(c.count()));
        ol->SetSelection(c.curSel());
        ol->Refresh();
        break;
      }
      auto* ic = dynamic_cast<wxItemContainer*>(w);
      if (!ic) break;
      bool same = static_cast<int>(ic->GetCount()) == c.count();
      for (int i = 0; same && i < c.count(); ++i) same = U(ic->GetString(static_cast<unsigned>(i))) == c.ItemText(i);
      if (!same) {
        wxArrayString items;
        for (const auto& item : c.items()) items.Add(W(item.text));
        ic->Set(items);
      }
      if (auto* cb = dynamic_cast<wxComboBox*>(w); cb && !dynamic_cast<OwnerCombo*>(w)) {
        // The field stops typing at the model's limit, as an edit does (a longer text the
        // program put there stays whole).
        unsigned long limit = static_cast<unsigned long>(c.limit());
        if (limit != 0 && W(c.text()).length() > limit) limit = 0;
        cb->SetMaxLength(limit);
        if (c.curSel() >= 0) {
          cb->SetSelection(c.curSel());
        } else if (U(cb->GetValue()) != c.text()) {
          cb->ChangeValue(W(c.text()));
          if (!pulling_) cb->SetSelection(LetterIndexOf(c.text(), c.selStart()), LetterIndexOf(c.text(), c.selEnd()));
        }
      } else if (auto* oc = dynamic_cast<OwnerCombo*>(w)) {
        oc->SetSelection(c.curSel());
      } else if (auto* ch = dynamic_cast<wxChoice*>(w)) {
        ch->SetSelection(c.curSel());
      } else if (auto* lb = dynamic_cast<wxListBox*>(w)) {
        if (c.curSel() >= 0) lb->SetSelection(c.curSel());
        else lb->SetSelection(wxNOT_FOUND);
      }
      break;
    }
    case CtrlKind::ListView:
    case CtrlKind::TreeView:
    case CtrlKind::ScrollBar:
    case CtrlKind::Progress: break;  // shown above
    case CtrlKind::Spin: w->Refresh(); break;
    case CtrlKind::Slider: {
      auto* sl = static_cast<wxSlider*>(w);
      sl->SetRange(std::min(c.lower(), c.upper()), std::max(c.lower(), c.upper()));
      sl->SetValue(c.position());
      if (c.tickFrequency() > 0 && sl->GetTickFreq() != c.tickFrequency()) sl->SetTickFreq(c.tickFrequency());
      break;
    }
    case CtrlKind::Picture: w->Refresh(); break;
  }
}

void NativePeer::WindowChanged(Window& w) {
  if (paneOf_) {
    // The model keeps the pane on the screen inside its parent's client area; the panel lies at
    // the same place of the parent's native client area.
    Point origin = ClientOrigin(*paneOf_);
    const Rect& r = w.windowRect();
    wxRect want(r.left - origin.x, r.top - origin.y, r.Width(), r.Height());
    // The toolkit draws some controls taller than their template (a drop-down list keeps its own
    // height): the panel holds each shown control whole.
    for (const auto& [id, native] : natives_) {
      if (!native->IsShown()) continue;
      const wxRect c = native->GetRect();
      want.width = std::max(want.width, c.GetRight() + 1);
      want.height = std::max(want.height, c.GetBottom() + 1);
    }
    if (host_->GetRect() != want) host_->SetSize(want);
    // The dialog grows to hold the panel where the pane runs past its client area (a pane placed
    // low beside a list), keeping a margin below and beside it.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(host_->GetParent())) {
      const wxSize client = top->GetClientSize();
      const Size margin = ui_.ui->DialogUnitsToPixels(Size{4, 4});
      wxSize need = client;
      if (want.GetRight() + 1 > client.x) need.x = want.GetRight() + 1 + margin.cx;
      if (want.GetBottom() + 1 > client.y) need.y = want.GetBottom() + 1 + margin.cy;
      if (need != client) top->SetClientSize(need);
    }
    return;
  }
  if (auto* top = dynamic_cast<wxTopLevelWindow*>(host_)) {
    if (U(top->GetTitle()) != w.caption()) top->SetTitle(W(w.caption()));
    const Rect& r = w.windowRect();
    wxPoint at = top->GetPosition();
    // A frame goes to the place and the size its model is given (the main window's kept place),
    // unless the window manager holds it maximised or minimised; the size events that follow
    // tell the model what the window manager made of it.
    if (auto* frame = dynamic_cast<wxFrame*>(top); frame && !building_) {
      const wxSize size = frame->GetSize();
      if (!frame->IsMaximized() && !frame->IsIconized() && r.Width() > 0 && r.Height() > 0 &&
          (at.x != r.left || at.y != r.top || size.x != r.Width() || size.y != r.Height()))
        frame->SetSize(r.left, r.top, r.Width(), r.Height());
      SyncPages();
      return;
    }
    // The place is compared and set as the display server has the window's frame (the model
    // keeps that); the toolkit's own idea of it may lie a frame's width or a caption's height off.
    if (!building_ && top->IsShown()) at = wxi::FrameRect(top).GetPosition();
    if (!building_ && (at.x != r.left || at.y != r.top)) wxi::MoveFrame(top, r.left, r.top);
    // A window that sized itself after it was built (a pane that cuts its button row off)
    // gets the same change natively, or it would run on past the place the model keeps it in.
    const Size want{r.Width(), r.Height()};
    if (!building_ && sized_.cx > 0 && !(want == sized_)) {
      wxSize now = top->GetClientSize();
      top->SetClientSize(now.x + want.cx - sized_.cx, now.y + want.cy - sized_.cy);
      sized_ = want;
    }
  }
  SyncPages();
}

void NativePeer::SyncPages() {
  auto* sheet = dynamic_cast<PropertySheet*>(&model_);
  if (!sheet || !notebook_) return;
  int active = sheet->activeIndex();
  if (active < 0) return;
  PropertyPage& page = sheet->page(active);
  if (page.created() && !pages_.count(&page)) {
    auto* panel = static_cast<wxPanel*>(notebook_->GetPage(static_cast<size_t>(active)));
    auto* peer = new NativePeer(ui_, page, panel, Point{0, 0});
    peer->sheet_ = this;
    peer->Build();
    pages_[&page] = peer;
  }
  if (notebook_->GetSelection() != active) notebook_->ChangeSelection(static_cast<size_t>(active));
}

bool WxUi::SendSpin(const Window& w, CtrlId id, int arrow) {
  auto it = impl_->peers.find(&w);
  auto* spin = it == impl_->peers.end() ? nullptr : dynamic_cast<SpinArrows*>(it->second->Native(id));
  if (!spin) return false;
  spin->Click(arrow);
  return true;
}

namespace {

wxWindow* FindNative(WxUi::Impl& impl, const Window& w, CtrlId id) {
  auto it = impl.peers.find(&w);
  return it == impl.peers.end() ? nullptr : it->second->Native(id);
}

}  // namespace

bool WxUi::SendMouseMove(const Window& w, CtrlId id, Point client) {
  auto it = impl_->peers.find(&w);
  if (it == impl_->peers.end()) return false;
  NativePeer& peer = *it->second;
  wxWindow* n = id == 0 ? peer.host() : peer.Native(id);
  if (!n) return false;
  wxPoint at(client.x, client.y);
  if (id == 0) at += peer.Px(0, 0);  // the model's client area starts at the host's origin
  wxMouseEvent ev(wxEVT_MOTION);
  ev.SetPosition(at);
  ev.SetEventObject(n);
  n->ProcessWindowEvent(ev);
  return true;
}

std::string WxUi::NativeText(const Window& w, CtrlId id) const {
  wxWindow* n = FindNative(*impl_, w, id);
  if (!n) return {};
  if (auto* t = dynamic_cast<wxTextEntry*>(n)) return U(t->GetValue());
  return U(n->GetLabel());
}

void* WxUi::NativeControl(const Window& w, CtrlId id) const { return FindNative(*impl_, w, id); }

Rect WxUi::NativeRect(const Window& w, CtrlId id) const {
  wxWindow* n = FindNative(*impl_, w, id);
  if (!n) return Rect{};
  const wxRect r = n->GetRect();
  return Rect{r.x, r.y, r.x + r.width, r.y + r.height};
}

// The X server knows where a control is: its place does not hang on the window's outer rectangle,
// which moves by a caption's height as the toolkit learns the window manager's borders.
std::optional<Rect> WxUi::ControlOnScreen(const Window& w, CtrlId id) const {
  wxWindow* n = FindNative(*impl_, w, id);
  if (!n) return std::nullopt;
  const wxRect r = n->GetScreenRect();
  return Rect{r.x, r.y, r.x + r.width, r.y + r.height};
}

bool WxUi::DropDownShown(const Window& w, CtrlId id) const {
  wxWindow* n = FindNative(*impl_, w, id);
  if (auto* drawn = dynamic_cast<wxComboCtrl*>(n)) return drawn->IsPopupShown();
  // The toolkit's own drop-down list shows its rows in a menu of the display's toolkit, which
  // says whether it is open.
  if (dynamic_cast<wxChoice*>(n) && n->GetHandle()) {
    using Get = void (*)(void*, const char*, ...);
    static const auto get = reinterpret_cast<Get>(dlsym(RTLD_DEFAULT, "g_object_get"));
    int shown = 0;
    if (get) get(n->GetHandle(), "popup-shown", &shown, nullptr);
    return shown != 0;
  }
  return false;
}

bool WxUi::FocusNative(const Window& w, CtrlId id) {
  wxWindow* n = FindNative(*impl_, w, id);
  if (!n) return false;
  n->SetFocus();
  return true;
}

bool WxUi::HasNativeFocus(const Window& w, CtrlId id) const { return wxi::KeyboardIn(FindNative(*impl_, w, id)); }


bool WxUi::SendClick(const Window& w, CtrlId id) {
  wxWindow* n = FindNative(*impl_, w, id);
  if (!n) return false;
  // A picture takes the release of the left button over it, as the mouse gives it.
  if (dynamic_cast<PicturePanel*>(n)) {
    wxMouseEvent ev(wxEVT_LEFT_UP);
    const wxSize size = n->GetClientSize();
    ev.SetPosition(wxPoint(size.x / 2, size.y / 2));
    ev.SetEventObject(n);
    n->ProcessWindowEvent(ev);
    return true;
  }
  // A drawn button takes the press and the release of the left button, as the mouse gives them.
  if (dynamic_cast<PictureButton*>(n)) {
    const wxSize size = n->GetClientSize();
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
      wxMouseEvent ev(type);
      ev.SetPosition(wxPoint(size.x / 2, size.y / 2));
      ev.SetEventObject(n);
      n->ProcessWindowEvent(ev);
    }
    return true;
  }
  wxEventType type = dynamic_cast<wxToggleButton*>(n)  ? wxEVT_TOGGLEBUTTON
                     : dynamic_cast<wxCheckBox*>(n)     ? wxEVT_CHECKBOX
                     : dynamic_cast<wxRadioButton*>(n)  ? wxEVT_RADIOBUTTON
                                                        : wxEVT_BUTTON;
  wxCommandEvent ev(type, n->GetId());
  ev.SetEventObject(n);
  return n->ProcessWindowEvent(ev);
}

bool WxUi::SendControlKey(const Window& w, CtrlId id, int virtualKey, bool shift, bool ctrl) {
  wxWindow* n = FindNative(*impl_, w, id);
  int key = wxi::WxKeyOf(virtualKey);
  if (!n || key == WXK_NONE) return false;
  wxKeyEvent e(wxEVT_CHAR_HOOK);
  e.m_keyCode = key;
  e.m_shiftDown = shift;
  e.m_controlDown = ctrl;
  e.SetEventObject(n);
  n->ProcessWindowEvent(e);
  return true;
}

bool WxUi::SendText(const Window& w, CtrlId id, const std::string& text) {
  // Edits and the edit field of a combo box.
  auto* t = dynamic_cast<wxTextEntry*>(FindNative(*impl_, w, id));
  if (!t) return false;
  t->SetValue(W(text));  // reports the change as typing does
  t->SetInsertionPointEnd();  // where a typist's caret ends
  return true;
}

bool WxUi::TypeKeys(const Window& w, CtrlId id, const std::string& text) {
  wxWindow* n = FindNative(*impl_, w, id);
  auto* t = dynamic_cast<wxTextEntry*>(n);
  if (!t) return false;
  n->SetFocus();
  PumpWxEvents(2);
  const wxString all = W(text);
  for (wxString::const_iterator it = all.begin(); it != all.end(); ++it) {
    t->WriteText(wxString(*it));  // replaces the selection, as a key does
    PumpWxEvents(2);
  }
  return true;
}

bool WxUi::NativeTextShownWhole(const Window& w, CtrlId id) const {
  auto* t = dynamic_cast<wxTextCtrl*>(FindNative(*impl_, w, id));
  if (!t) return false;
  return t->GetSizeFromTextSize(t->GetTextExtent(t->GetValue())).x <= t->GetSize().x;
}

std::string WxUi::NativeFontFace(const Window& w, CtrlId id) const {
  wxWindow* n = FindNative(*impl_, w, id);
  return n ? U(n->GetFont().GetFaceName()) : std::string();
}

}  // namespace plat
